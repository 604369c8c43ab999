/*
 * Passes each status line to the debug log, then to the sink or standard output, then to the
 * window display added last. The sink, the list of displays and the count of failure boxes are
 * function-local statics, made at first use and shared by the functions here.
 */
#include "core/status.h"

#include <cstdio>
#include <utility>
#include <vector>

#include "core/crash.h"

namespace quillery {

namespace {
    StatusSink& sink()
    {
        static StatusSink s;
        return s;
    }

    struct Display {
        // Only compared as an address in remove_status_display, never followed.
        const void* owner;
        StatusDisplay display;
    };
    std::vector<Display>& displays()
    {
        static std::vector<Display> d;
        return d;
    }

    int& boxes()
    {
        static int count = 0;
        return count;
    }
} // namespace

void status_line(const QString& message, StatusKind kind)
{
    // Logged first, so the record is there even if the sink or the display throws.
    DebugLog::write(
        kind == StatusKind::Failure ? QStringLiteral("ERROR") : QStringLiteral("INFO"), message);
    if (sink()) {
        sink()(message);
    } else {
        const QByteArray bytes = message.toUtf8();
        std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
        std::fputc('\n', stdout);
        // Makes the line appear at once, also when standard output is a pipe and would be
        // buffered.
        std::fflush(stdout);
    }
    // Only the last display is asked; when it has no note function, earlier ones do not step in.
    if (!displays().empty() && displays().back().display.note)
        displays().back().display.note(message, kind);
}

StatusSink set_status_sink(StatusSink s)
{
    return std::exchange(sink(), std::move(s));
}

void add_status_display(const void* owner, StatusDisplay display)
{
    displays().push_back({ owner, std::move(display) });
}

void remove_status_display(const void* owner)
{
    // Takes out the owner's displays wherever they stand in the list; if the last one goes, the
    // one before it shows the messages again.
    std::erase_if(displays(), [owner](const Display& d) { return d.owner == owner; });
}

void failure_box_shown(const QString& title, const QString& text)
{
    // Counted before the log is written, so a failure in logging cannot lose the count that
    // run_operation's before-and-after comparison rests on.
    ++boxes();
    DebugLog::write(QStringLiteral("ERROR"), title + QStringLiteral(": ") + text);
}

int failure_boxes_shown()
{
    return boxes();
}

void show_failed_operation(const QString& operation, const QString& reason) noexcept
{
    try {
        if (displays().empty())
            return;
        const StatusDisplay& display = displays().back().display;
        // A named operation falls back to the passing note when the display has no
        // failed_operation function.
        if (!operation.isEmpty() && display.failed_operation)
            display.failed_operation(operation, reason);
        else if (display.note)
            display.note(failed_operation_line(operation, reason), StatusKind::Failure);
    } catch (...) {
        // The failure is in the debug log already; showing it is all that is lost.
    }
}

QString failed_operation_line(const QString& operation, const QString& reason)
{
    return (operation.isEmpty() ? QStringLiteral("An operation") : operation)
        + QStringLiteral(" failed: ") + reason;
}

} // namespace quillery
