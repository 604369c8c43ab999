#pragma once
// A command the reviewer starts: one QAction, declared once by the part that does it, with
// its text, tip, shortcut and operation. The menus and the toolbar only place it: a menu
// entry is the action itself, a toolbar button is made from it (app/main_window.cpp). Texts,
// tips and shortcuts of every command are set here and nowhere else.

#include <functional>

#include <QAction>
#include <QKeySequence>

namespace quillery {

// The property of a QAction that holds the name a screen reader reads for it.
inline constexpr char kAccessibleName[] = "quillery_accessible_name";

class Command : public QAction {
public:
    // `text` is the menu entry's text, `tip` the tooltip. `button_text` is the toolbar
    // button's text where it is not the menu's (the action's icon text). The operation runs
    // through run_operation (core/operation.h): a failure is shown in a box that names the
    // text the reviewer chose it by.
    Command(const QString& text, const QString& tip, std::function<void()> operation,
        QObject* owner, const QString& button_text = QString());

    // Gives the command its keys: the first is shown in the menu and appended to the tip
    // ("Open an individual PDF file to review. (Ctrl+O)"), the others work as well. They work
    // anywhere in the window the command is placed in (Qt::WindowShortcut).
    Command& set_keys(const QList<QKeySequence>& keys);

    // Runs the operation as the entry or button named `name` does; throws nothing.
    void run_as(const QString& name) const;

    // The name a screen reader reads for the command's entries and buttons where its text
    // is a sign ("-", "+"): kept as the action's property kAccessibleName, empty for none.
    void set_accessible_name(const QString& name);
    QString accessible_name() const;

private:
    std::function<void()> operation_;
};

} // namespace quillery
