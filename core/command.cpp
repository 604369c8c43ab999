/*
 * Ties a QAction to a stored operation: triggering the action and calling run_as directly both end
 * in run_operation, which gets the name to report under.
 */
#include "core/command.h"

#include "core/operation.h"

namespace quillery {

Command::Command(const QString& text, const QString& tip, std::function<void()> operation,
    QObject* owner, const QString& button_text)
    : QAction(text, owner)
    , operation_(std::move(operation))
{
    setToolTip(tip);
    if (!button_text.isEmpty())
        setIconText(button_text);
    // The text is read at the moment of triggering, so a later setText changes the name passed on.
    connect(this, &QAction::triggered, this, [this] { run_as(this->text()); });
}

Command& Command::set_keys(const QList<QKeySequence>& keys)
{
    setShortcuts(keys);
    setShortcutContext(Qt::WindowShortcut);
    // Without a tip of its own, toolTip() is the text without its "&".
    if (!keys.isEmpty())
        setToolTip(QStringLiteral("%1 (%2)").arg(
            toolTip(), keys.first().toString(QKeySequence::NativeText)));
    return *this;
}

void Command::run_as(const QString& name) const
{
    run_operation(operation_, name);
}

void Command::set_accessible_name(const QString& name)
{
    setProperty(kAccessibleName, name);
}

QString Command::accessible_name() const
{
    // A property never set gives an invalid QVariant, which converts to an empty string.
    return property(kAccessibleName).toString();
}

} // namespace quillery
