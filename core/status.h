#pragma once
// One-line status messages. Each goes to standard output (or the sink a test installs), to
// the debug log (INFO for a note, ERROR for a failure) and to the window that shows them
// (its status bar, as a passing note). Widget-free: the window installs its display here.

#include <functional>

#include <QString>

namespace quillery {

enum class StatusKind {
    Note, // what automatic work did: INFO in the debug log
    Failure, // a fault the reviewer should know about: ERROR in the debug log
};

void status_line(const QString& message, StatusKind kind = StatusKind::Note);

// Replaces where status lines go instead of standard output (nullptr: standard output).
// Returns the previous sink. The debug log and the window's display are not affected.
using StatusSink = std::function<void(const QString&)>;
StatusSink set_status_sink(StatusSink sink);

// What a window shows of the status lines and of the operations that failed. Set by a
// window while it lives; when several windows live (tests), the one added last shows them.
struct StatusDisplay {
    // A status line, shown as a passing note.
    std::function<void(const QString& message, StatusKind kind)> note;
    // An operation the reviewer started (`operation`, its command's name) ended in a failure
    // that no box has told yet: shown as a box.
    std::function<void(const QString& operation, const QString& reason)> failed_operation;
};
void add_status_display(const void* owner, StatusDisplay display);
void remove_status_display(const void* owner);

// Called where a box tells the reviewer about a failure: the failure is written to the
// debug log as ERROR ("{title}: {text}"), and the operation under way (run_operation)
// knows that the reviewer has been told.
void failure_box_shown(const QString& title, const QString& text);
// The number of failure boxes shown so far (an operation compares it before and after).
int failure_boxes_shown();

// Shows in the window that an operation ended in a failure (`reason`): a box for an
// operation the reviewer started (`operation`, its command's name, not empty), a passing
// note "{operation} failed: {reason}" for any other work. Does not throw. The debug log is
// run_operation's (report_failed_operation in core/crash.h).
void show_failed_operation(const QString& operation, const QString& reason) noexcept;
// "{operation} failed: {reason}" ("An operation failed: {reason}" without a name).
QString failed_operation_line(const QString& operation, const QString& reason);

} // namespace quillery
