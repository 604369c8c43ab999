/*
 * Fits a row of toolbar buttons to the toolbar's width by hiding those at the right end and
 * offering them in a menu behind an overflow button. Events on the toolbar arrive in
 * eventFilter(), which has refit() measure the row and work out how many buttons fit; apply() then
 * shows or hides things to match. Index i means the same command in entries_ and actions_, so the
 * two lists must stay in step.
 */
#include "app/toolbar_overflow.h"

#include <QAction>
#include <QBoxLayout>
#include <QEvent>
#include <QMenu>
#include <QPushButton>
#include <QSpacerItem>
#include <QStyle>
#include <QToolButton>

#include "app/accessibility.h"
#include "app/toolbar_fit.h"
#include "core/command.h"

namespace quillery {

namespace {
    // The size hint kept within the widget's limits: a hint of 40 on a button fixed at 30 counts
    // as 30. It is asked of the widget itself, so hidden buttons still report their width.
    int natural_width(const QWidget* w)
    {
        return qBound(w->minimumWidth(), w->sizeHint().width(), w->maximumWidth());
    }
} // namespace

ToolbarOverflow::ToolbarOverflow(QWidget* toolbar, QBoxLayout* row, const QList<Entry>& entries)
    : QObject(toolbar)
    , toolbar_(toolbar)
    , row_(row)
    , entries_(entries)
{
    menu_ = new QMenu(toolbar);
    menu_->setObjectName(QStringLiteral("overflow_menu"));
    menu_->setToolTipsVisible(true);
    menu_->setAccessibleName(tr("More commands"));
    for (const Entry& e : entries_) {
        auto* action = new QAction(e.button->text(), menu_);
        // Read by the button's name where it has one ("Zoom out" for "-"): set before the
        // entry's accessible interface is first made, when it joins the menu.
        if (!e.button->accessibleName().isEmpty())
            action->setProperty(kAccessibleName, e.button->accessibleName());
        menu_->addAction(action);
        action->setToolTip(e.button->toolTip());
        action->setVisible(false);
        // The same operation as the button: clicking a hidden button runs its connection.
        QPushButton* button = e.button;
        // A disabled button ignores click(), so its menu entry then does nothing either.
        connect(action, &QAction::triggered, button, [button] { button->click(); });
        actions_.append(action);
    }
    overflow_ = new QToolButton;
    // Before anything makes the button's accessible interface.
    expose_menu_button(overflow_);
    overflow_->setObjectName(QStringLiteral("btn_overflow"));
    overflow_->setText(QStringLiteral("»"));
    overflow_->setToolTip(tr("More commands"));
    overflow_->setAccessibleName(tr("More commands"));
    overflow_->setMenu(menu_);
    overflow_->setPopupMode(QToolButton::InstantPopup);
    overflow_->setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; }"));
    // Hidden explicitly before it joins the row, so that showing the toolbar does not show it as
    // well.
    overflow_->hide();
    row_->addWidget(overflow_);

    // The buttons no longer set the toolbar's (and so the window's) minimum width.
    QSizePolicy policy = toolbar_->sizePolicy();
    policy.setHorizontalPolicy(QSizePolicy::Ignored);
    toolbar_->setSizePolicy(policy);
    toolbar_->installEventFilter(this);
    apply(int(entries_.size()));
}

void ToolbarOverflow::refit()
{
    QList<ToolbarItem> items;
    for (const Entry& e : entries_)
        items.append({ natural_width(e.button), e.gap_width });
    int spacing = row_->spacing();
    // A negative spacing means the style has no single value and sets it per pair of controls, so
    // it is asked for two push buttons side by side.
    if (spacing < 0)
        spacing = toolbar_->style()->layoutSpacing(
            QSizePolicy::PushButton, QSizePolicy::PushButton, Qt::Horizontal, nullptr, toolbar_);
    const QMargins margins = row_->contentsMargins();
    const ToolbarMetrics metrics { margins.left() + margins.right(), spacing,
        natural_width(overflow_) };
    apply(toolbar_items_that_fit(items, toolbar_->width(), metrics));
}

// With 5 entries and shown at 3, buttons 0 to 2 and menu entries 3 and 4 are visible. A gap after
// button 1 stays, while one after button 2 shrinks to 0.
void ToolbarOverflow::apply(int shown)
{
    if (shown == shown_)
        return;
    shown_ = shown;
    const int count = int(entries_.size());
    for (int i = 0; i < count; ++i) {
        const Entry& e = entries_[i];
        e.button->setVisible(i < shown);
        actions_[i]->setVisible(i >= shown);
        // A gap is kept between two shown buttons only.
        if (e.gap) {
            const int width = i + 1 < shown ? e.gap_width : 0;
            e.gap->changeSize(width, 0, QSizePolicy::Fixed, QSizePolicy::Minimum);
        }
    }
    overflow_->setVisible(shown < count);
    // A spacer's changeSize() does not tell the layout, which would go on using its cached sizes.
    row_->invalidate();
}

bool ToolbarOverflow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == toolbar_
        && (event->type() == QEvent::Resize || event->type() == QEvent::Show
            || event->type() == QEvent::StyleChange || event->type() == QEvent::FontChange))
        refit();
    // The event is passed on, so the toolbar still handles it itself.
    return QObject::eventFilter(watched, event);
}

} // namespace quillery
