// PDFViewer's overview around the page column: the review points panel and the "Beeld"
// menu, the status bar (page, zoom, points), the keys of the page column, and what
// follows when another document is shown. It joins the page view and the review points,
// so it lives with the window rather than in either folder.

#include <QAction>
#include <QKeyEvent>
#include <QLabel>
#include <QLayoutItem>
#include <QListWidget>
#include <QMenu>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSplitter>
#include <QStatusBar>
#include <QTimer>
#include <QVBoxLayout>

#include "app/event_hook.h"
#include "app/pdfviewer.h"
#include "core/operation.h"
#include "pdf/document.h"
#include "review/points_panel.h"
#include "review/points_table.h"

namespace quillery {

namespace {
    // The panel's width beside a window of 1200 px.
    constexpr int kPanelWidth = 360;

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
        list->setCurrentRow(row);
    }
} // namespace

void PDFViewer::init_overview(QHBoxLayout* content_row)
{
    // The panel stands beside the page column, below the toolbar, so that the toolbar keeps
    // the window's whole width. The reviewer can drag the border between them.
    auto* page_column = new QWidget;
    page_column->setObjectName(QStringLiteral("page_column"));
    auto* page_column_layout = new QVBoxLayout(page_column);
    page_column_layout->setContentsMargins(0, 0, 0, 0);
    page_column_layout->setSpacing(0);
    page_column_layout->addWidget(scroll_area, 1);

    points_panel = new PointsPanel;
    points_panel->setFeatures(QDockWidget::DockWidgetClosable);
    auto* splitter = new QSplitter(Qt::Horizontal);
    splitter->setObjectName(QStringLiteral("content_splitter"));
    splitter->setChildrenCollapsible(false);
    splitter->addWidget(page_column);
    splitter->addWidget(points_panel);
    splitter->setStretchFactor(0, 1);
    splitter->setStretchFactor(1, 0);
    // Wide enough that no column title is cut short.
    splitter->setSizes({ 1000, qMax(kPanelWidth, points_panel->width_for_titles()) });
    content_row->addWidget(splitter);

    QAction* panel_entry = points_panel->toggleViewAction();
    panel_entry->setText(QStringLiteral("Review Points Panel"));
    menu_beeld->addAction(panel_entry);
    // The find bar under the page column, "Find" after the panel's entry.
    init_find(page_column_layout);
    // The panel's signals come from its own wrapped connections: a failure ends there.
    connect(points_panel, &PointsPanel::point_selected, this,
        [this](int page, const QString& id) { show_point(page, id); });
    ring_timer = new QTimer(this);
    ring_timer->setObjectName(QStringLiteral("ring_timer"));
    ring_timer->setSingleShot(true);
    ring_timer->setInterval(1000);
    connect(ring_timer, &QTimer::timeout, this, operation_slot([this] { clear_ring(); }));
    connect(points_panel, &PointsPanel::point_activated, this,
        [this](int page, const QString& id) { edit_point(page, id); });

    lbl_status_page = new QLabel;
    lbl_status_page->setObjectName(QStringLiteral("lbl_status_page"));
    lbl_status_zoom = new QLabel;
    lbl_status_zoom->setObjectName(QStringLiteral("lbl_status_zoom"));
    lbl_status_points = new QLabel;
    lbl_status_points->setObjectName(QStringLiteral("lbl_status_points"));
    statusBar()->addPermanentWidget(lbl_status_page);
    statusBar()->addPermanentWidget(lbl_status_zoom);
    statusBar()->addPermanentWidget(lbl_status_points);

    status_timer_ = new QTimer(this);
    status_timer_->setSingleShot(true);
    status_timer_->setInterval(0);
    connect(status_timer_, &QTimer::timeout, this, operation_slot([this] { update_status_bar(); }));
    QScrollBar* vertical = scroll_area->verticalScrollBar();
    connect(vertical, &QScrollBar::valueChanged, this,
        operation_slot([this] { schedule_status_update(); }));
    connect(vertical, &QScrollBar::rangeChanged, this,
        operation_slot([this] { schedule_status_update(); }));
    on_event(page_container, [this](QEvent* event) {
        if (event->type() == QEvent::LayoutRequest || event->type() == QEvent::Resize)
            schedule_status_update();
        return false;
    });

    // Home and End go to the first and the last page; Page Up and Page Down are the
    // scroll area's own.
    on_event(scroll_area, [this](QEvent* event) {
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->modifiers() & ~(Qt::KeypadModifier | Qt::ControlModifier))
            return false;
        QScrollBar* bar = scroll_area->verticalScrollBar();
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

void PDFViewer::document_changed()
{
    pinned_row_ = -1;
    clear_search();
    clear_ring();
    points_changed();
    schedule_status_update();
    // Page Up, Page Down, Home and End work at once.
    scroll_area->setFocus(Qt::OtherFocusReason);
}

int PDFViewer::page_at_view_middle() const
{
    const int count = page_layout->count();
    if (count == 0)
        return -1;
    const int middle
        = page_container
              ->mapFrom(scroll_area->viewport(), QPoint(0, scroll_area->viewport()->height() / 2))
              .y();
    // The first page whose lower edge, with half the gap below it, lies beyond the middle.
    const int half_gap = qMax(0, page_layout->spacing()) / 2;
    int low = 0, high = count - 1;
    while (low < high) {
        const int mid = (low + high) / 2;
        if (page_layout->itemAt(mid)->geometry().bottom() + half_gap < middle)
            low = mid + 1;
        else
            high = mid;
    }
    return low;
}

void PDFViewer::schedule_status_update()
{
    if (status_timer_)
        status_timer_->start();
}

void PDFViewer::update_status_bar()
{
    if (!doc) {
        lbl_status_page->clear();
        lbl_status_zoom->clear();
        lbl_status_points->clear();
        return;
    }
    const int pages = doc->page_count();
    const int page = qMin(page_at_view_middle(), pages - 1);
    lbl_status_page->setText(page < 0
            ? QString()
            : QStringLiteral("Page %1 of %2")
                  .arg(page_with_label(page + 1, doc->page_labels().value(page)))
                  .arg(pages));
    lbl_status_zoom->setText(QStringLiteral("%1%").arg(qRound64(zoom_level * 100)));
    // "{open} open of {total}" once there are points; "0 points" before.
    const int points = points_panel->model()->total();
    lbl_status_points->setText(points == 0
            ? QStringLiteral("0 points")
            : QStringLiteral("%1 open of %2").arg(points_panel->model()->open_count()).arg(points));
    // The page list's current row is the page in the middle of the view, or the one pinned
    // there while the view has not moved since.
    if (pinned_row_ >= 0 && scroll_position(*scroll_area) == pinned_at_)
        return;
    pinned_row_ = -1;
    set_current_row(page_list, page);
}

void PDFViewer::pin_page_list_row(int page)
{
    pinned_row_ = page;
    pinned_at_ = scroll_position(*scroll_area);
    set_current_row(page_list, page);
}

} // namespace quillery
