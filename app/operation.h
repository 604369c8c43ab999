#pragma once
// Where an operation starts. Qt does not support an exception leaving a slot or an event
// handler, so every place where Qt calls into the program (a connection of a button, menu
// entry, list row, dialog, timer or scroll bar, a mouse, wheel or key handler, an event
// filter) runs its work through run_operation: a failure ends there and goes to the crash
// hook. Widget-free; every folder may include it.

#include <utility>

#include "app/crash.h"

namespace quillery {

// Runs `operation`. Whatever it throws is caught here and handed to the crash hook, which
// writes "CRITICAL:root:Unhandled crash" and the trace of where it was thrown; the caller
// (and so Qt's event loop) carries on. Returns false when the operation failed.
template <typename Operation> bool run_operation(Operation&& operation) noexcept
{
    try {
        std::forward<Operation>(operation)();
        return true;
    } catch (...) {
        report_current_exception();
        return false;
    }
}

// The slot for a connection whose signal's arguments the operation does not need:
// connect(button, &QPushButton::clicked, this, operation_slot([this] { save_comments(); })).
template <typename Operation> auto operation_slot(Operation operation)
{
    return [operation = std::move(operation)] { run_operation(operation); };
}

} // namespace quillery
