/*
 * Lets the keyboard pick a place on a page by moving a cross over the page widgets. A key goes
 * from the mark's event() to handle_key(), and each move ends in show_at(), where page_, position_
 * and norm_ are set together so that they agree. active_ decides whether a loss of focus cancels:
 * it is cleared before the mark is hidden or given another parent, so that those steps do not
 * count as the reviewer leaving.
 */
#include "view/crosshair.h"

#include <QCoreApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollArea>
#include <QWidget>

#include "core/operation.h"
#include "view/clickable_label.h"
#include "view/page_column.h"

namespace quillery {

namespace {
    // Half the width of the drawn cross.
    constexpr int kArm = 20;

    // The cross itself: a child of the page widget it stands on, centred on the crosshair's
    // place, that takes the keyboard while shown and lets the mouse through.
    class CrosshairMark : public QWidget {
    public:
        explicit CrosshairMark(Crosshair& crosshair)
            : crosshair_(crosshair)
        {
            setObjectName(QStringLiteral("crosshair"));
            setAccessibleName(
                QCoreApplication::translate("quillery::Crosshair", "New point position"));
            setAttribute(Qt::WA_TransparentForMouseEvents);
            setFocusPolicy(Qt::StrongFocus);
            // 2 * 20 + 1 = 41 pixels: the odd size gives the cross a middle pixel, number 20
            // counted from 0, which show_at() lays on the position.
            resize(2 * kArm + 1, 2 * kArm + 1);
        }

    protected:
        void paintEvent(QPaintEvent*) override
        {
            QPainter painter(this);
            painter.setRenderHint(QPainter::Antialiasing);
            const QPointF c(kArm + 0.5, kArm + 0.5);
            // A white halo under the blue lines: seen on dark and light text alike.
            for (const auto& [colour, width] :
                { std::pair { QColor(Qt::white), 4.0 }, std::pair { QColor(0x1565C0), 2.0 } }) {
                painter.setPen(QPen(colour, width));
                // The arms run from 0 to 11 and from 30 to 41, both ending 9.5 from the centre at
                // 20.5, which leaves room for the circle of radius 8.
                painter.drawLine(QPointF(0, c.y()), QPointF(kArm - 9, c.y()));
                painter.drawLine(QPointF(kArm + 10, c.y()), QPointF(2 * kArm + 1, c.y()));
                painter.drawLine(QPointF(c.x(), 0), QPointF(c.x(), kArm - 9));
                painter.drawLine(QPointF(c.x(), kArm + 10), QPointF(c.x(), 2 * kArm + 1));
                painter.setBrush(Qt::NoBrush);
                painter.drawEllipse(c, 8, 8);
            }
        }
        bool event(QEvent* event) override
        {
            // Tab, Backtab and the keys that are shortcuts elsewhere come here first.
            if (event->type() == QEvent::KeyPress) {
                bool taken = false;
                run_operation(
                    [&] { taken = crosshair_.handle_key(*static_cast<QKeyEvent*>(event)); });
                if (taken)
                    return true;
            }
            if (event->type() == QEvent::FocusOut) {
                // Switching to another window or opening a popup is not leaving the crosshair, so
                // it stays for when the focus returns.
                const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
                if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
                    run_operation([&] { crosshair_.focus_lost(); });
            }
            return QWidget::event(event);
        }

    private:
        Crosshair& crosshair_;
    };
} // namespace

Crosshair::Crosshair(PageColumn& pages)
    : QObject(&pages)
    , pages_(pages)
{
}

Crosshair::~Crosshair()
{
    // The page widget that is its parent may have deleted the mark already; the QPointer is then
    // null and the delete does nothing.
    delete mark_.data();
}

bool Crosshair::start()
{
    const int page = pages_.page_at_view_middle();
    QWidget* label = pages_.page_widget(page);
    if (!label)
        return false;
    QWidget* viewport = pages_.scroll_area()->viewport();
    // The middle of the view may fall beside the page; show_at() moves it onto the page.
    const QPoint middle = label->mapFrom(viewport, viewport->rect().center());
    return start_at(page, middle);
}

bool Crosshair::start_at(int page_index, const QPoint& position, bool one_page)
{
    if (!pages_.page_widget(page_index))
        return false;
    one_page_ = one_page;
    active_ = true;
    show_at(page_index, position);
    return true;
}

void Crosshair::show_at(int page_index, const QPoint& position)
{
    ClickableLabel* label = pages_.page_widget(page_index);
    if (!label)
        return;
    page_ = page_index;
    // On a page 600 wide, 603 becomes 599 and -2 becomes 0; the inner qMax keeps the upper bound
    // from going below 0 for an empty widget.
    position_ = QPoint(qBound(0, position.x(), qMax(0, label->width() - 1)),
        qBound(0, position.y(), qMax(0, label->height() - 1)));
    norm_ = pages_.view_to_norm(page_, position_);
    if (!mark_)
        mark_ = new CrosshairMark(*this);
    if (mark_->parentWidget() != label) {
        // Moving the focused mark to another page: not a loss of focus.
        const bool was_active = active_;
        // setParent() takes the focus off the mark, and focus_lost() would cancel if active_ were
        // still set.
        active_ = false;
        mark_->setParent(label);
        active_ = was_active;
    }
    mark_->move(position_ - QPoint(kArm, kArm));
    // setParent() leaves the mark hidden, as end() does, and a hidden widget cannot take the
    // focus, so this comes before setFocus().
    mark_->show();
    mark_->raise();
    mark_->setFocus(Qt::OtherFocusReason);
    pages_.bring_into_view(page_, QRect(position_ - QPoint(kArm, kArm), mark_->size()));
    emit moved(page_, position_);
}

bool Crosshair::handle_key(const QKeyEvent& key)
{
    if (!active_)
        return false;
    const Qt::KeyboardModifiers mods = key.modifiers() & ~Qt::KeypadModifier;
    const int step = mods == Qt::ShiftModifier ? 10 * kStep : kStep;
    if (mods != Qt::NoModifier && mods != Qt::ShiftModifier)
        return false;
    const auto move_by = [&](int dx, int dy) {
        show_at(page_, position_ + QPoint(dx, dy));
        return true;
    };
    switch (key.key()) {
    case Qt::Key_Left:
        return move_by(-step, 0);
    case Qt::Key_Right:
        return move_by(step, 0);
    case Qt::Key_Up:
        return move_by(0, -step);
    case Qt::Key_Down:
        return move_by(0, step);
    case Qt::Key_PageUp:
    case Qt::Key_PageDown: {
        const int to = page_ + (key.key() == Qt::Key_PageUp ? -1 : 1);
        // norm_ carries the spot over to a page of another size. The key is taken even when there
        // is no page to go to.
        if (!one_page_ && pages_.page_widget(to))
            show_at(to, pages_.norm_to_view(to, norm_.x(), norm_.y()));
        return true;
    }
    case Qt::Key_Return:
    case Qt::Key_Enter: {
        // Copies, since a receiver of chosen may start the crosshair again and so change the
        // members.
        const int page = page_;
        const QPoint at = position_;
        end();
        emit chosen(page, at);
        return true;
    }
    case Qt::Key_Escape:
        cancel();
        return true;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        // Leaving it cancels it (focus_lost).
        return false;
    default:
        return false;
    }
}

void Crosshair::follow_geometry()
{
    if (active_)
        show_at(page_, pages_.norm_to_view(page_, norm_.x(), norm_.y()));
}

// Does not call end(): focus_pages() would take the focus back from the widget that has just got
// it. active_ is cleared first so that hiding the mark cannot cancel a second time.
void Crosshair::focus_lost()
{
    if (active_) {
        active_ = false;
        if (mark_)
            mark_->hide();
        emit cancelled();
    }
}

void Crosshair::cancel()
{
    if (!active_)
        return;
    end();
    emit cancelled();
}

void Crosshair::end()
{
    // Cleared before hiding: the mark then loses the focus, and focus_lost() would emit cancelled,
    // even after Enter.
    active_ = false;
    if (mark_)
        mark_->hide();
    pages_.focus_pages();
}

} // namespace quillery
