/*
 * Hands each message to one process-wide, replaceable sink or, with none installed, writes it to
 * standard output as a UTF-8 line.
 */
#include "app/status.h"

#include <cstdio>
#include <utility>

namespace quillery {

namespace {
    StatusSink& sink()
    {
        // Built on first use, so callers during static initialisation find it ready.
        static StatusSink s;
        return s;
    }
} // namespace

void status_line(const QString& message)
{
    if (sink()) {
        sink()(message);
        return;
    }
    const QByteArray bytes = message.toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

StatusSink set_status_sink(StatusSink s)
{
    return std::exchange(sink(), std::move(s));
}

} // namespace quillery
