/*
 * Installs itself as an event filter on its target, which is also its parent, and reports whatever
 * the handler throws, then stops that event.
 */
#include "app/event_hook.h"

#include "app/crash.h"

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
    try {
        return handler_(event);
    } catch (...) {
        report_current_exception();
        return true;
    }
}

} // namespace quillery
