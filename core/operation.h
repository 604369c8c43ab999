#pragma once
// Where an operation starts. Qt does not support an exception leaving a slot or an event
// handler, so every place where Qt calls into the program (a connection of a button, menu
// entry, list row, dialog, timer or scroll bar, a mouse, wheel or key handler, an event
// filter) runs its work through run_operation: a failure ends there, goes to the debug log
// and the crash hook, and is shown in the window. Widget-free; every folder may include it.

#include <utility>

#include <QString>

#include "core/crash.h"
#include "core/status.h"

namespace quillery {

// Runs `operation`. Whatever it throws is caught here: an ERROR record with its reason,
// then "CRITICAL:root:Unhandled crash" and the trace of where it was thrown go to the debug
// log, and the window shows the failure — a box naming `name`, the command the reviewer
// started, or a passing note in the status bar for other work (no name) — unless the
// operation has shown a box of its own about it. The caller (and so Qt's event loop)
// carries on. Returns false when the operation failed.
namespace detail {
    // The name of the innermost run_operation running on this thread (nullptr outside any).
    inline thread_local const QString* t_operation_name = nullptr;
    struct OperationName {
        explicit OperationName(const QString& name)
            : before(std::exchange(t_operation_name, &name))
        {
        }
        ~OperationName() { t_operation_name = before; }
        OperationName(const OperationName&) = delete;
        OperationName& operator=(const OperationName&) = delete;
        const QString* before;
    };
} // namespace detail

template <typename Operation>
bool run_operation(Operation&& operation, const QString& name = QString()) noexcept
{
    const int boxes_before = failure_boxes_shown();
    try {
        const detail::OperationName running(name);
        std::forward<Operation>(operation)();
        return true;
    } catch (...) {
        report_failed_operation(name, boxes_before);
        return false;
    }
}

// The name given to the innermost run_operation running on this thread: the command the
// reviewer started, empty for other work or outside any operation. Work that goes on after
// its operation has returned (on a thread of its own) takes it along, to name the command
// when it fails.
inline QString operation_name()
{
    return detail::t_operation_name ? *detail::t_operation_name : QString();
}

// The slot for a connection whose signal's arguments the operation does not need:
// connect(button, &QPushButton::clicked, this, operation_slot([this] { save_comments(); })).
template <typename Operation> auto operation_slot(Operation operation)
{
    return [operation = std::move(operation)] { run_operation(operation); };
}

// The same for a command the reviewer starts by its name (a toolbar button, a menu entry):
// its failure is shown in a box that names it.
template <typename Operation> auto operation_slot(const QString& name, Operation operation)
{
    return [name, operation = std::move(operation)] { run_operation(operation, name); };
}

} // namespace quillery
