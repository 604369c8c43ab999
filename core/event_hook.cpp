/*
 * Filters the events of one object and passes them to a handler inside run_operation, counting an
 * event as consumed unless the handler returns false.
 */
#include "core/event_hook.h"

#include "core/operation.h"

namespace quillery {

EventHook::EventHook(QObject* target, Handler handler)
    : QObject(target)
    , target_(target)
    , handler_(std::move(handler))
{
    target->installEventFilter(this);
}

bool EventHook::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != target_)
        return false;
    bool consumed = true; // a failed handler consumes its event
    run_operation([&] { consumed = handler_(event); });
    return consumed;
}

} // namespace quillery
