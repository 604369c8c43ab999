/*
 * Writes uncaught exceptions, failed operations and crashes to the debug log and standard error
 * with a stack trace. A hook on __cxa_throw records the calls at a throw; the reporting functions,
 * called while that exception is handled, turn the frames into lines for handle_exception.
 * std::terminate also ends there, while fatal signals write straight to file descriptors. Both
 * ways use the log DebugLog opened, and still write to standard error without one.
 */
#include "core/crash.h"

#include <cxxabi.h>
#include <dlfcn.h>
#include <execinfo.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <typeinfo>

#include <QDir>
#include <QFileInfo>

#include "core/errors.h"
#include "core/files.h"
#include "core/places.h"
#include "core/status.h"

namespace quillery {

namespace {

    // The same file seen two ways: the stream for ordinary records, the descriptor for the signal
    // handler, which must not touch the stream's buffer. They are set and cleared together.
    std::FILE* g_log = nullptr;
    int g_log_fd = -1;

    constexpr int kMaxFrames = 64;
    // The chain of calls at the most recent throw on this thread, captured by the
    // __cxa_throw hook below so the crash hook can show where a failure started.
    thread_local void* t_throw_frames[kMaxFrames];
    // Stays 0 on a thread that has not thrown, which makes symbolize return no lines.
    thread_local int t_throw_depth = 0;

    // Turns "N8quillery7IoErrorE" into "quillery::IoError". A name that cannot be demangled is
    // returned as given, and free accepts the null buffer of that case.
    QString demangle(const char* name)
    {
        int status = 0;
        char* out = abi::__cxa_demangle(name, nullptr, nullptr, &status);
        QString result = status == 0 && out ? QString::fromUtf8(out) : QString::fromUtf8(name);
        std::free(out);
        return result;
    }

    // "module(symbol+0x1f) [0x...]" -> "symbol (module)"
    QString describe_frame(const char* raw)
    {
        const QString line = QString::fromUtf8(raw);
        const qsizetype open = line.indexOf(QLatin1Char('('));
        const qsizetype close = line.indexOf(QLatin1Char(')'), open);
        if (open < 0 || close < 0)
            return line;
        // For "/opt/bin/tool(_Z3foov+0x1f) [0x4011]" the module is "tool" and the symbol, cut at
        // the plus sign, is "_Z3foov", giving "foo() (tool)".
        const QString module = QFileInfo(line.left(open)).fileName();
        QString symbol = line.mid(open + 1, close - open - 1);
        const qsizetype plus = symbol.indexOf(QLatin1Char('+'));
        if (plus >= 0)
            symbol = symbol.left(plus);
        if (symbol.isEmpty())
            return QStringLiteral("?? (%1) %2").arg(module, line.mid(close + 1).trimmed());
        return QStringLiteral("%1 (%2)").arg(demangle(symbol.toUtf8().constData()), module);
    }

    // The first `skip` frames, the innermost, are left out because they belong to the function
    // that called backtrace. With depth 5 and skip 1, frames 4, 3, 2 and 1 are listed.
    QStringList symbolize(void* const* frames, int depth, int skip)
    {
        QStringList lines;
        if (depth <= skip)
            return lines;
        char** symbols = backtrace_symbols(frames, depth);
        // Outermost first, innermost last.
        for (int i = depth - 1; i >= skip; --i)
            lines << QStringLiteral("  at ")
                    + (symbols ? describe_frame(symbols[i]) : QStringLiteral("??"));
        std::free(symbols);
        return lines;
    }

    void write_both(const QString& text)
    {
        const QByteArray bytes = text.toUtf8();
        if (g_log) {
            std::fwrite(bytes.constData(), 1, size_t(bytes.size()), g_log);
            std::fflush(g_log);
        }
        std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stderr);
        std::fflush(stderr);
    }

    void terminate_handler()
    {
        // An uncaught exception counts as handled once std::terminate is called, so it can be
        // rethrown and described like one in a catch block.
        if (std::current_exception()) {
            report_current_exception();
        } else {
            void* frames[kMaxFrames];
            const int depth = backtrace(frames, kMaxFrames);
            QStringList trace = symbolize(frames, depth, 1);
            trace << QStringLiteral("std::terminate: called without an active exception");
            handle_exception(QStringLiteral("std::terminate"), QString(), trace);
        }
        // Without this reset, abort would enter fatal_signal_handler and write a second crash
        // record.
        std::signal(SIGABRT, SIG_DFL);
        std::abort();
    }

    // For a crash that C++ cannot catch. Only write() is used on the log's descriptor; the
    // frames are written with backtrace_symbols_fd, which does not allocate.
    void fatal_signal_handler(int sig)
    {
        // A second fatal signal, for example a fault while the trace is being written, skips the
        // report and goes straight to the default action.
        static volatile std::sig_atomic_t entered = 0;
        if (!entered) {
            entered = 1;
            const char* name = sig == SIGSEGV ? "SIGSEGV"
                : sig == SIGABRT              ? "SIGABRT"
                : sig == SIGBUS               ? "SIGBUS"
                : sig == SIGFPE               ? "SIGFPE"
                : sig == SIGILL               ? "SIGILL"
                                              : "signal";
            void* frames[kMaxFrames];
            const int depth = backtrace(frames, kMaxFrames);
            static const char head[] = "CRITICAL:root:Unhandled crash\n";
            char tail[128];
            const int tail_len
                = std::snprintf(tail, sizeof tail, "FatalSignal: %s (signal %d)\n", name, sig);
            for (int fd : { g_log_fd, int(STDERR_FILENO) }) {
                if (fd < 0)
                    continue;
                if (write(fd, head, sizeof head - 1) < 0) { }
                if (write(fd, kTraceHeader, sizeof kTraceHeader - 1) < 0) { }
                for (int i = depth - 1; i >= 0; --i)
                    backtrace_symbols_fd(&frames[i], 1, fd);
                if (write(fd, tail, size_t(tail_len)) < 0) { }
            }
        }
        // With the default action restored, raising the signal again ends the process with that
        // signal as its cause, instead of returning to the instruction that failed.
        std::signal(sig, SIG_DFL);
        std::raise(sig);
    }

} // namespace

void DebugLog::open(const QString& path)
{
    std::FILE* f = std::fopen(QFile::encodeName(path).constData(), "a");
    if (!f)
        throw IoError(file_failure(
            QStringLiteral("Cannot open the debug log"), path, system_error_text(errno)));
    // The old log is closed only after the new one has opened, so a failed open leaves it in use.
    if (g_log)
        std::fclose(g_log);
    g_log = f;
    g_log_fd = fileno(f);
}

void DebugLog::close()
{
    if (g_log)
        std::fclose(g_log);
    g_log = nullptr;
    g_log_fd = -1;
}

void DebugLog::write(const QString& level, const QString& message)
{
    // One record, one line: the lines of a message are joined.
    QString line = message;
    // "a\r\n\nb" at level ERROR is written as "ERROR:root:a b": empty lines leave no extra blank.
    line.remove(QLatin1Char('\r'));
    line = line.split(QLatin1Char('\n'), Qt::SkipEmptyParts).join(QLatin1Char(' '));
    write_raw(level + QStringLiteral(":root:") + line + QLatin1Char('\n'));
}

void DebugLog::write_raw(const QString& text)
{
    if (!g_log)
        return;
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), g_log);
    std::fflush(g_log);
}

QString get_base_path()
{
    char buf[4096];
    // readlink adds no terminating null, so one byte is held back for it. A failed or empty result
    // falls through to the current folder.
    const ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n > 0) {
        buf[n] = '\0';
        return QFileInfo(QString::fromLocal8Bit(buf)).absolutePath();
    }
    return QDir::currentPath();
}

namespace {
    QString& base_folder_ref()
    {
        static QString folder;
        return folder;
    }

    QString& manual_path_ref()
    {
        static QString path;
        return path;
    }
} // namespace

QString base_folder()
{
    if (base_folder_ref().isEmpty())
        base_folder_ref() = get_base_path();
    return base_folder_ref();
}

void set_base_folder(const QString& folder)
{
    base_folder_ref() = folder;
    manual_path_ref() = find_manual(folder);
}

QString manual_path()
{
    if (manual_path_ref().isEmpty())
        manual_path_ref() = find_manual(base_folder());
    return manual_path_ref();
}

// Only the trace is written: its last line, added by the callers here, already holds the kind and
// the message.
void handle_exception(const QString& kind, const QString& value, const QStringList& trace)
{
    Q_UNUSED(kind);
    Q_UNUSED(value);
    QString text = QStringLiteral("CRITICAL:root:Unhandled crash\n");
    text += QLatin1String(kTraceHeader);
    for (const QString& line : trace)
        text += line + QLatin1Char('\n');
    write_both(text);
}

QStringList current_exception_trace()
{
    QString kind = QStringLiteral("unknown exception");
    if (const std::type_info* t = abi::__cxa_current_exception_type())
        kind = demangle(t->name());
    QString message;
    try {
        // Rethrowing is the way to reach what(). It goes through __cxa_rethrow, not the
        // __cxa_throw hook, so the recorded frames still show the first throw. With no exception
        // in flight it would end in std::terminate.
        throw;
    } catch (const std::exception& e) {
        message = QString::fromUtf8(e.what());
    } catch (...) {
    }
    QStringList trace = symbolize(t_throw_frames, t_throw_depth, 1);
    trace << (message.isEmpty() ? kind : kind + QStringLiteral(": ") + message);
    return trace;
}

void report_current_exception()
{
    QStringList trace = current_exception_trace();
    const QString last = trace.isEmpty() ? QString() : trace.last();
    const qsizetype colon = last.indexOf(QStringLiteral(": "));
    handle_exception(
        colon < 0 ? last : last.left(colon), colon < 0 ? QString() : last.mid(colon + 2), trace);
}

void report_failed_operation(const QString& operation, int boxes_before)
{
    // Taken first, because any new throw on this thread overwrites the recorded frames.
    const QStringList trace = current_exception_trace();
    // Stays as the reason for a thrown object that is not a std::exception, where it is the type's
    // name.
    QString reason = trace.isEmpty() ? QString() : trace.last();
    try {
        throw;
    } catch (const Error& e) {
        reason = e.message();
    } catch (const std::exception& e) {
        reason = QString::fromUtf8(e.what());
    } catch (...) {
    }
    // A box of the operation's own has told the reviewer already, and written the record.
    const bool told = failure_boxes_shown() != boxes_before;
    if (!told)
        DebugLog::write(QStringLiteral("ERROR"), failed_operation_line(operation, reason));
    const QString last = trace.isEmpty() ? QString() : trace.last();
    const qsizetype colon = last.indexOf(QStringLiteral(": "));
    handle_exception(
        colon < 0 ? last : last.left(colon), colon < 0 ? QString() : last.mid(colon + 2), trace);
    if (!told)
        show_failed_operation(operation, reason);
}

void install_crash_hook()
{
    std::set_terminate(terminate_handler);
    for (int sig : { SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL })
        std::signal(sig, fatal_signal_handler);
}

} // namespace quillery

// Records the chain of calls at every throw, then hands the exception on to the runtime.
namespace __cxxabiv1 {
extern "C" {
void __cxa_throw(void* exception, std::type_info* type, void (*destructor)(void*))
{
    using cxa_throw_fn = void (*)(void*, std::type_info*, void (*)(void*));
    // Must come before the real function, which unwinds the stack and does not return.
    quillery::t_throw_depth = backtrace(quillery::t_throw_frames, quillery::kMaxFrames);
    // This definition takes the place of the runtime's, so the real one is found as the next in
    // the search order, once, at the first throw.
    static cxa_throw_fn real = reinterpret_cast<cxa_throw_fn>(dlsym(RTLD_NEXT, "__cxa_throw"));
    real(exception, type, destructor);
    __builtin_unreachable();
}
}
} // namespace __cxxabiv1
