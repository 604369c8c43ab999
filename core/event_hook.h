#pragma once
// Runs a handler for the events of one object, as an event filter owned by that object.
// The handler returns true to consume the event. A failure inside the handler goes to the
// crash hook and the event is consumed.

#include <functional>

#include <QObject>

class QEvent;

namespace quillery {

class EventHook : public QObject {
    Q_OBJECT

public:
    using Handler = std::function<bool(QEvent*)>;
    // Installs itself on `target`, which owns it.
    EventHook(QObject* target, Handler handler);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QObject* target_;
    Handler handler_;
};

inline EventHook* on_event(QObject* target, EventHook::Handler handler)
{
    return new EventHook(target, std::move(handler));
}

} // namespace quillery
