#pragma once
// The debug log and the crash hook. Widget-free: every operation hands its failure to
// report_current_exception() where it starts (core/operation.h).

#include <QString>
#include <QStringList>

namespace quillery {

// The line that opens every trace the program writes, line end included.
inline constexpr char kTraceHeader[] = "Stack trace, innermost call last:\n";

// "debug_log.txt", opened for appending in the place open_debug_log() chooses. Records are
// "LEVEL:root:message", one per line in UTF-8 (write() joins the lines of a message with
// blanks), a trace following on the next lines.
class DebugLog {
public:
    // Throws IoError when the file cannot be opened for appending.
    static void open(const QString& path);
    // Records written afterwards go nowhere (a test closes a log it opened in a temporary folder).
    static void close();
    static void write(const QString& level, const QString& message);
    static void write_raw(const QString& text);
};

// The folder of the running executable, found from the operating system (works before
// any Qt application object exists).
QString get_base_path();

// The base folder fixed at start-up (get_base_path() unless set otherwise, as tests do).
// Setting it also fixes manual_path(), to find_manual() in that folder.
QString base_folder();
void set_base_folder(const QString& folder);
// The user manual's path, fixed with the base folder: where it was found, or the first
// place looked at.
QString manual_path();

// The crash hook. Writes "CRITICAL:root:Unhandled crash" and the trace to the debug log
// and the trace to standard error, then returns.
void handle_exception(const QString& kind, const QString& value, const QStringList& trace);

// Call from inside a catch block: describes the exception in flight (kind, message and
// the chain of calls at the point where it was thrown) and hands it to handle_exception.
void report_current_exception();

// Call from inside the catch block where an operation started (run_operation): the failure
// in flight is written to the debug log as ERROR "{operation} failed: {reason}", handed to the
// crash hook (the "Unhandled crash" record and its trace follow the ERROR record), and shown
// in the window (show_failed_operation). When a failure box has been shown since
// failure_boxes_shown() was `boxes_before` (core/status.h), the operation told the reviewer
// itself: only the crash hook's record is added. `operation` is the name of the command the
// reviewer started, or empty for other work.
void report_failed_operation(const QString& operation, int boxes_before);

// The trace lines of the exception in flight, innermost call last, the last line being
// "{kind}: {message}". Call from inside a catch block.
QStringList current_exception_trace();

// Installs the process-wide handlers: std::terminate and fatal signals.
void install_crash_hook();

} // namespace quillery
