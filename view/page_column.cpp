#include "view/page_column.h"

#include <QKeyEvent>
#include <QLayoutItem>
#include <QListWidget>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTimer>
#include <QVBoxLayout>
#include <QWheelEvent>

#include "core/command.h"
#include "core/event_hook.h"
#include "core/operation.h"
#include "pdf/document.h"
#include "view/clickable_label.h"
#include "view/document_session.h"
#include "view/geometry.h"
#include "view/page_accessible.h"
#include "view/page_view.h"

namespace quillery {

namespace {
    // Page widgets made at each turn of the event loop while a document is read: about a
    // millisecond's work.
    constexpr int kWidgetsPerTurn = 128;

    QPoint scroll_position(const QScrollArea& area)
    {
        return QPoint(area.horizontalScrollBar()->value(), area.verticalScrollBar()->value());
    }

    // Moves the current row of the page list without going to its page (jump_to_page).
    void set_current_row(QListWidget* list, int row)
    {
        if (row < 0 || row >= list->count() || list->currentRow() == row)
            return;
        const QSignalBlocker quiet(list);
        // The list follows the view: a screen reader's focus stays where the reviewer is.
        const QuietFocusNews no_focus_news;
        list->setCurrentRow(row);
    }
} // namespace

PageColumn::PageColumn(DocumentSession& documents, QWidget* window)
    : QObject(window)
    , documents_(documents)
{
    commands_.rotate = new Command(
        tr("Rotate 90°"), tr("Rotate all pages 90 degrees."), [this] { rotate_all(); }, this);
    commands_.rotate->set_keys({ QKeySequence(Qt::CTRL | Qt::Key_R) });
    commands_.zoom_out = new Command(
        tr("Zoom Out"), tr("Zoom out page."), [this] { zoom_out(); }, this, QStringLiteral("-"));
    commands_.zoom_out->set_keys({ QKeySequence::ZoomOut });
    commands_.zoom_in = new Command(
        tr("Zoom In"), tr("Zoom in page."), [this] { zoom_in(); }, this, QStringLiteral("+"));
    // Ctrl+= too: the key that carries "+" on most keyboards, without Shift.
    commands_.zoom_in->set_keys({ QKeySequence::ZoomIn, QKeySequence(Qt::CTRL | Qt::Key_Equal) });
    commands_.zoom_out->set_accessible_name(tr("Zoom out"));
    commands_.zoom_in->set_accessible_name(tr("Zoom in"));
    commands_.fit = new Command(
        tr("Fit"), tr("Fit page to window width."), [this] { fit_to_width(); }, this);
    commands_.fit->set_keys({ QKeySequence(Qt::CTRL | Qt::Key_0) });
    column_ = new QWidget;
    column_->setObjectName(QStringLiteral("page_column"));
    column_layout_ = new QVBoxLayout(column_);
    column_layout_->setContentsMargins(0, 0, 0, 0);
    column_layout_->setSpacing(0);
    scroll_area_ = new QScrollArea;
    scroll_area_->setObjectName(QStringLiteral("scroll_area"));
    // The pages take the keyboard focus here (focus_pages).
    scroll_area_->setAccessibleName(tr("Pages"));
    scroll_area_->setWidgetResizable(true);
    page_container_ = new QWidget;
    page_container_->setObjectName(QStringLiteral("page_container"));
    page_layout_ = new QVBoxLayout(page_container_);
    page_layout_->setContentsMargins(5, 5, 5, 5);
    // A screen reader meets the pages in it, not the widgets that lay them out.
    expose_page_container(page_container_);
    scroll_area_->setWidget(page_container_);
    column_layout_->addWidget(scroll_area_, 1);

    page_list_ = new QListWidget;
    page_list_->setObjectName(QStringLiteral("page_list"));
    page_list_->setAccessibleName(tr("Pagina's"));
    // Every row is one line of the same font: the list lays out thousands of pages at once.
    page_list_->setUniformItemSizes(true);
    connect(page_list_, &QListWidget::currentRowChanged, this,
        [this](int page) { run_operation([&] { jump_to_page(page); }); });
    // The current row follows the view: a click on it goes to its page all the same.
    connect(page_list_, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        run_operation([&] { jump_to_page(page_list_->row(item)); });
    });

    page_view_ = new PageView(this, scroll_area_, page_layout_, page_list_);
    page_view_->setObjectName(QStringLiteral("page_view"));
    // The page widgets of a long document are made while it is read.
    documents_.set_work_while_opening(
        [this] { return page_view_->make_widgets_ahead(kWidgetsPerTurn); });

    view_timer_ = new QTimer(this);
    view_timer_->setSingleShot(true);
    view_timer_->setInterval(0);
    connect(view_timer_, &QTimer::timeout, this, operation_slot([this] { follow_view(); }));
    QScrollBar* vertical = scroll_area_->verticalScrollBar();
    connect(vertical, &QScrollBar::valueChanged, this,
        operation_slot([this] { schedule_view_changed(); }));
    connect(vertical, &QScrollBar::rangeChanged, this,
        operation_slot([this] { schedule_view_changed(); }));
    on_event(page_container_, [this](QEvent* event) {
        if (event->type() == QEvent::LayoutRequest || event->type() == QEvent::Resize)
            schedule_view_changed();
        return false;
    });
    // Home and End go to the first and the last page; Page Up and Page Down are the
    // scroll area's own.
    on_event(scroll_area_, [this](QEvent* event) {
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->modifiers() & ~(Qt::KeypadModifier | Qt::ControlModifier))
            return false;
        QScrollBar* bar = scroll_area_->verticalScrollBar();
        if (key->key() == Qt::Key_Home) {
            bar->setValue(bar->minimum());
            return true;
        }
        if (key->key() == Qt::Key_End) {
            bar->setValue(bar->maximum());
            return true;
        }
        return false;
    });
}

PageColumn::~PageColumn() = default;

void PageColumn::add_above(QWidget* bar)
{
    column_layout_->insertWidget(0, bar);
}

void PageColumn::add_below(QWidget* bar)
{
    column_layout_->addWidget(bar, 0);
}

void PageColumn::add_overlay(std::function<void(int, PageOverlay&)> provider)
{
    page_view_->add_overlay(std::move(provider));
}

void PageColumn::update_page(int page_index) const
{
    if (ClickableLabel* label = page_widget(page_index))
        label->update();
}

void PageColumn::set_grab(std::function<bool(int, const QPoint&)> grabs)
{
    page_view_->set_grab(std::move(grabs));
}

void PageColumn::set_tooltip(std::function<QString(int, const QPoint&)> tooltip)
{
    page_view_->set_tooltip(std::move(tooltip));
}

void PageColumn::set_point_description(std::function<QString(int, const QString&)> describe)
{
    page_view_->set_point_description(std::move(describe));
}

void PageColumn::show_document()
{
    pinned_row_ = -1;
    fit_wide_page();
    render_all_pages();
    schedule_view_changed();
    focus_pages();
}

void PageColumn::focus_pages()
{
    scroll_area_->setFocus(Qt::OtherFocusReason);
}

void PageColumn::render_all_pages()
{
    // The zoom stops where the page column would pass Qt's widget size limit.
    if (const auto doc = documents_.document())
        zoom_ = std::min(zoom_, page_view_->max_zoom(*doc, rotation_));
    // Lays out every page widget at its size from the page bounds; the pages near the
    // viewport are rendered on worker threads once control is back in the event loop.
    page_view_->lay_out();
}

int PageColumn::page_count() const
{
    return page_layout_->count();
}

ClickableLabel* PageColumn::page_widget(int index) const
{
    if (index < 0 || index >= page_layout_->count())
        return nullptr;
    QLayoutItem* item = page_layout_->itemAt(index);
    return item ? qobject_cast<ClickableLabel*>(item->widget()) : nullptr;
}

void PageColumn::center_on(int page_index, double norm_x, double norm_y)
{
    page_view_->center_on(page_index, norm_x, norm_y);
}

void PageColumn::jump_to_page(int index)
{
    page_view_->show_top(index);
    // The row chosen stays current while the view stays there, though more pages show.
    pin_page_list_row(index);
}

void PageColumn::zoom_in()
{
    if (!documents_.document())
        return;
    zoom_ *= 1.2;
    refresh_view();
}

void PageColumn::zoom_out()
{
    if (!documents_.document())
        return;
    zoom_ /= 1.2;
    refresh_view();
}

void PageColumn::fit_to_width()
{
    const auto doc = documents_.document();
    if (!doc || doc->page_count() == 0)
        return;
    // The first page's own width, at every view rotation.
    const double width = doc->page_bounds(0).width();
    zoom_ = (scroll_area_->width() - 20) / width;
    refresh_view();
}

void PageColumn::fit_wide_page()
{
    // Only a column on the screen has its width.
    const auto doc = documents_.document();
    if (!doc || doc->page_count() == 0 || !scroll_area_->isVisible())
        return;
    // The first page as it stands across the column at the view's rotation.
    const QSizeF size = doc->page_bounds(0).size();
    const double across = (rotation_ / 90) % 2 != 0 ? size.height() : size.width();
    const double room = scroll_area_->width() - 20;
    if (across > 0 && room > 0 && across * zoom_ > room)
        zoom_ = room / across;
}

bool PageColumn::wheel_zoom(QWheelEvent* event)
{
    if (event->modifiers() != Qt::ControlModifier)
        return false;
    event->accept();
    // A mouse wheel's notch is 120; a touchpad's small steps add up to the same zoom. What
    // is left over waits for the next event, with its sign.
    wheel_angle_ += event->angleDelta().y();
    const int steps = wheel_angle_ / 120;
    wheel_angle_ -= steps * 120;
    if (steps == 0)
        return true;
    zoom_ += 0.1 * steps;
    if (zoom_ < 0.5)
        zoom_ = 0.5;
    if (documents_.document())
        refresh_view();
    return true;
}

void PageColumn::rotate_all()
{
    if (!documents_.document())
        return;
    rotation_ = (rotation_ + 90) % 360;
    {
        const QSignalBlocker blocker(page_list_);
        render_all_pages();
    }
    emit geometry_changed();
}

void PageColumn::refresh_view()
{
    render_all_pages();
    emit geometry_changed();
}

void PageColumn::set_view_for_test(double zoom, int degrees)
{
    zoom_ = zoom;
    rotation_ = degrees;
}

QPoint PageColumn::norm_to_view(int page_index, double norm_x, double norm_y) const
{
    const auto doc = documents_.document();
    const QTransform matrix = view_matrix(zoom_, rotation_);
    const QPoint origin = doc->pixmap_rect(page_index, matrix).topLeft();
    return quillery::norm_to_view(
        doc->page_bounds(page_index).size(), matrix, origin, norm_x, norm_y);
}

QPointF PageColumn::view_to_norm(int page_index, const QPoint& point) const
{
    const auto doc = documents_.document();
    const QTransform matrix = view_matrix(zoom_, rotation_);
    const QPoint origin = doc->pixmap_rect(page_index, matrix).topLeft();
    return quillery::view_to_norm(doc->page_bounds(page_index).size(), matrix, origin, point);
}

QRect PageColumn::page_box_to_view(int page_index, const QRectF& box) const
{
    const QTransform matrix = view_matrix(zoom_, rotation_);
    const QPoint origin = documents_.document()->pixmap_rect(page_index, matrix).topLeft();
    return matrix.mapRect(box).translated(-QPointF(origin)).toAlignedRect();
}

void PageColumn::bring_into_view(int page_index, const QRect& area)
{
    ClickableLabel* label = page_widget(page_index);
    if (!label)
        return;
    // Into view with room around it, as little scrolling as that needs.
    const QPoint centre = label->mapTo(page_container_, area.center());
    scroll_area_->ensureVisible(
        centre.x(), centre.y(), area.width() / 2 + 60, area.height() / 2 + 60);
    pin_page_list_row(page_index);
}

int PageColumn::page_at_view_middle() const
{
    const int count = page_layout_->count();
    if (count == 0)
        return -1;
    const int middle
        = page_container_
              ->mapFrom(scroll_area_->viewport(), QPoint(0, scroll_area_->viewport()->height() / 2))
              .y();
    // The first page whose lower edge, with half the gap below it, lies beyond the middle.
    const int half_gap = qMax(0, page_layout_->spacing()) / 2;
    int low = 0, high = count - 1;
    while (low < high) {
        const int mid = (low + high) / 2;
        if (page_layout_->itemAt(mid)->geometry().bottom() + half_gap < middle)
            low = mid + 1;
        else
            high = mid;
    }
    return low;
}

void PageColumn::schedule_view_changed()
{
    view_timer_->start();
}

void PageColumn::follow_view()
{
    // The page list's current row is the page in the middle of the view, or the one pinned
    // there while the view has not moved since.
    if (pinned_row_ < 0 || scroll_position(*scroll_area_) != pinned_at_) {
        pinned_row_ = -1;
        if (const auto doc = documents_.document())
            set_current_row(page_list_, qMin(page_at_view_middle(), doc->page_count() - 1));
    }
    emit view_changed();
}

void PageColumn::pin_page_list_row(int page)
{
    pinned_row_ = page;
    pinned_at_ = scroll_position(*scroll_area_);
    set_current_row(page_list_, page);
}

} // namespace quillery
