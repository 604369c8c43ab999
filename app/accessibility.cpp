/*
 * Supplies the interfaces through which assistive software reads and operates a tool button's menu
 * and its entries. Qt calls menus_factory when it needs an interface for an object; the factory
 * decides by class name and property and declines everything else. A marked button gives its menu
 * as its child, while an entry looks up its menu anew at each question, so it holds no menu
 * pointer that could go stale. A requested press or menu opening is queued to the event loop
 * instead of running inside the request.
 */
#include "app/accessibility.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QAction>
#include <QMenu>
#include <QPointer>
#include <QToolButton>
#include <QWindow>

#include "core/command.h"

namespace quillery {

namespace {

    // Serves as a dynamic property on the button: expose_menu_button sets it and menus_factory
    // reads it.
    constexpr char kMenuButton[] = "quillery_menu_button";

    // The menu that shows `action`: the one that is open, else the first that holds it.
    QMenu* menu_of(const QAction* action)
    {
        // One action can sit in several menus, and only an open one gives a useful position,
        // window and focus. Null when no menu holds the action.
        QMenu* first = nullptr;
        for (QObject* object : action->associatedObjects())
            if (auto* menu = qobject_cast<QMenu*>(object)) {
                if (menu->isVisible())
                    return menu;
                if (!first)
                    first = menu;
            }
        return first;
    }

    // A menu entry read by its action's accessible name.
    class NamedEntryAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
    public:
        explicit NamedEntryAccessible(QAction* action)
            : action_(action)
        {
        }

        // The QPointer turns null when the action is destroyed, so an interface that outlives its
        // action reports itself invalid instead of reading freed memory.
        bool isValid() const override { return action_ && menu_of(action_); }
        QObject* object() const override { return action_; }
        QWindow* window() const override
        {
            QMenu* menu = action_ ? menu_of(action_) : nullptr;
            // Still null while the menu's window has no native handle.
            return menu ? menu->window()->windowHandle() : nullptr;
        }
        QAccessibleInterface* focusChild() const override { return nullptr; }
        QAccessibleInterface* childAt(int, int) const override { return nullptr; }
        QAccessibleInterface* parent() const override
        {
            QMenu* menu = action_ ? menu_of(action_) : nullptr;
            return menu ? QAccessible::queryAccessibleInterface(menu) : nullptr;
        }
        // An entry is a leaf: it reports no children, even if its action opens a submenu.
        QAccessibleInterface* child(int) const override { return nullptr; }
        int childCount() const override { return 0; }
        int indexOfChild(const QAccessibleInterface*) const override { return -1; }

        QString text(QAccessible::Text t) const override
        {
            if (!action_)
                return QString();
            if (t == QAccessible::Name)
                return action_->property(kAccessibleName).toString();
            // Without a tip of its own, QAction gives its text here.
            if (t == QAccessible::Description)
                return action_->toolTip();
            return QString();
        }
        void setText(QAccessible::Text, const QString&) override { }
        QRect rect() const override
        {
            QMenu* menu = action_ ? menu_of(action_) : nullptr;
            if (!menu)
                return QRect();
            // actionGeometry counts from the menu's corner, but a screen position is wanted. An
            // entry at (4, 30) in a menu whose corner is at (500, 200) is reported at (504, 230),
            // its size unchanged.
            const QRect r = menu->actionGeometry(action_);
            return QRect(menu->mapToGlobal(r.topLeft()), r.size());
        }
        QAccessible::Role role() const override { return QAccessible::MenuItem; }
        QAccessible::State state() const override
        {
            QAccessible::State state;
            QMenu* menu = action_ ? menu_of(action_) : nullptr;
            if (!menu || !action_->isVisible() || !menu->isVisible())
                state.invisible = true;
            if (!action_ || !action_->isEnabled())
                state.disabled = true;
            // The test of `menu` also covers a destroyed action: otherwise a null active action
            // would equal the null action_.
            if (menu && menu->activeAction() == action_) {
                state.focused = true;
                state.selected = true;
            }
            state.focusable = true;
            return state;
        }
        void* interface_cast(QAccessible::InterfaceType type) override
        {
            // The cast must stay: with two base classes the action part lies at another address
            // than the object's start, and a void pointer cannot correct that later.
            return type == QAccessible::ActionInterface
                ? static_cast<QAccessibleActionInterface*>(this)
                : nullptr;
        }

        QStringList actionNames() const override { return { pressAction() }; }
        void doAction(const QString& name) override
        {
            if (name != pressAction() || !action_ || !action_->isEnabled())
                return;
            // As a click on the entry: the menu closes, then the entry runs.
            if (QMenu* menu = menu_of(action_))
                menu->hide();
            // The queued call holds its own guarded pointer and not `this`, since the interface or
            // the action may be gone by the time it runs.
            QPointer<QAction> action = action_;
            QMetaObject::invokeMethod(
                action_.data(),
                [action] {
                    if (action)
                        action->trigger();
                },
                Qt::QueuedConnection);
        }
        QStringList keyBindingsForAction(const QString&) const override { return {}; }

    private:
        QPointer<QAction> action_;
    };

    // A tool button with its menu as its child.
    class MenuButtonAccessible : public QAccessibleWidget {
    public:
        explicit MenuButtonAccessible(QToolButton* button)
            : QAccessibleWidget(button, QAccessible::ButtonMenu)
        {
        }

        // The cast holds because the constructor accepts nothing but a QToolButton.
        QToolButton* button() const { return static_cast<QToolButton*>(widget()); }

        int childCount() const override { return button()->menu() ? 1 : 0; }
        QAccessibleInterface* child(int index) const override
        {
            return index == 0 && button()->menu()
                ? QAccessible::queryAccessibleInterface(button()->menu())
                : nullptr;
        }
        int indexOfChild(const QAccessibleInterface* child) const override
        {
            // Compared by the object behind the interface, not by the interface's own address.
            return child && button()->menu() && child->object() == button()->menu() ? 0 : -1;
        }

        QStringList actionNames() const override { return { pressAction(), showMenuAction() }; }
        void doAction(const QString& name) override
        {
            if (!button()->isEnabled())
                return;
            // Opened once control is back in the event loop: a screen reader waits for the
            // answer to its request.
            if (name == pressAction() || name == showMenuAction())
                QMetaObject::invokeMethod(button(), &QToolButton::showMenu, Qt::QueuedConnection);
        }
    };

    QAccessibleInterface* menus_factory(const QString& class_name, QObject* object)
    {
        if (!object)
            return nullptr;
        // Qt asks again for each base class, so an action of a derived class arrives here under
        // "QAction" too. Entries without a name get null and keep Qt's usual treatment.
        if (class_name == QLatin1String("QAction")
            && !object->property(kAccessibleName).toString().isEmpty())
            return new NamedEntryAccessible(static_cast<QAction*>(object));
        if (class_name == QLatin1String("QToolButton") && object->property(kMenuButton).toBool())
            return new MenuButtonAccessible(static_cast<QToolButton*>(object));
        return nullptr;
    }

} // namespace

void expose_menu_button(QToolButton* button)
{
    // A local static runs its initializer at the first call only, so later buttons are just
    // marked. `button` must not be null.
    static const bool installed = [] {
        QAccessible::installFactory(menus_factory);
        return true;
    }();
    Q_UNUSED(installed);
    button->setProperty(kMenuButton, true);
}

} // namespace quillery
