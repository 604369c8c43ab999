// PDFViewer's find in the document: the find bar under the page column, the search on
// worker threads (pdf/search.h), the hits on the pages and the current one.

#include <QAction>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QScrollArea>
#include <QShortcut>
#include <QVBoxLayout>

#include "app/pdfviewer.h"
#include "core/operation.h"
#include "core/status.h"
#include "pdf/document.h"
#include "pdf/search.h"
#include "view/clickable_label.h"
#include "view/find_bar.h"
#include "view/geometry.h"
#include "view/search_results.h"

namespace quillery {

void PDFViewer::init_find(QVBoxLayout* page_column_layout)
{
    // Made before anything can start a search; find_highlights_on still allows for a page painted
    // before this exists.
    search_results_ = std::make_unique<SearchResults>();
    find_bar = new FindBar;
    page_column_layout->addWidget(find_bar, 0);

    QAction* find = menu_beeld->addAction(QStringLiteral("Find"));
    find->setObjectName(QStringLiteral("action_find"));
    find->setShortcut(QKeySequence::Find);
    find->setShortcutContext(Qt::WindowShortcut);
    // The window's own actions work while the menu bar is hidden (full screen) too.
    addAction(find);
    connect(find, &QAction::triggered, this, operation_slot([this] { open_find_bar(); }));

    // These belong to the window rather than the find bar, so they also work while the focus is on
    // the pages.
    const auto shortcut = [this](const QKeySequence& keys, void (PDFViewer::*op)()) {
        auto* s = new QShortcut(keys, this);
        s->setContext(Qt::WindowShortcut);
        connect(s, &QShortcut::activated, this, operation_slot([this, op] { (this->*op)(); }));
    };
    shortcut(QKeySequence(Qt::Key_F3), &PDFViewer::find_next);
    shortcut(QKeySequence(Qt::SHIFT | Qt::Key_F3), &PDFViewer::find_previous);

    connect(find_bar, &FindBar::text_changed, this,
        [this](const QString& text) { start_search(text); });
    connect(find_bar, &FindBar::next_requested, this, [this] { find_next(); });
    connect(find_bar, &FindBar::previous_requested, this, [this] { find_previous(); });
    connect(find_bar, &FindBar::closed, this, [this] { close_find(); });
}

// close_find drops the hits but leaves the text, which is what makes the new search below
// possible. A finished search that found nothing meets the same condition and runs again.
void PDFViewer::open_find_bar()
{
    find_bar->open();
    // Reopened with its text still there: search again.
    if (!text_search_ && search_results_->count() == 0 && !find_bar->field()->text().isEmpty())
        start_search(find_bar->field()->text());
}

void PDFViewer::stop_search()
{
    // Waits for the workers to notice; their late results carry an old generation.
    text_search_.reset();
    // Results already queued in the event loop outlive the workers. If search 4 is stopped, the
    // number becomes 5 and a late result carrying 4 is dropped. Changed and compared on the
    // window's thread only, so it needs no lock.
    ++search_generation_;
}

void PDFViewer::start_search(const QString& text)
{
    stop_search();
    // The search begins at the page being read; without a page in the middle of the view it begins
    // at page 0.
    const int start = qMax(page_at_view_middle(), 0);
    // Reset even for blank text or no document, so that emptying the field also removes the old
    // hits.
    search_results_->reset(doc ? doc->page_count() : 0, start);
    if (doc && !text.trimmed().isEmpty()) {
        // A copy for the callbacks: the member itself may change while the workers run.
        const quint64 generation = search_generation_;
        // The callbacks run on the workers; they hand the results to the window's thread.
        text_search_ = std::make_unique<fitz::TextSearch>(
            doc->source(), text, start,
            [this, generation](int page, const QList<fitz::TextHit>& hits) {
                QList<QList<QRectF>> boxes;
                for (const fitz::TextHit& hit : hits)
                    boxes.append(hit.boxes);
                QMetaObject::invokeMethod(
                    this,
                    [this, generation, page, boxes] {
                        run_operation([&] { search_page_done(generation, page, boxes); });
                    },
                    Qt::QueuedConnection);
            },
            [this, generation](const QString& error) {
                // Queued for a second reason: search_finished destroys the search, which waits for
                // its workers, so a worker calling it directly would wait for itself.
                QMetaObject::invokeMethod(
                    this,
                    [this, generation, error] {
                        run_operation([&] { search_finished(generation, error); });
                    },
                    Qt::QueuedConnection);
            },
            2, doc->password());
    }
    show_search_hits();
}

void PDFViewer::search_page_done(quint64 generation, int page, const QList<QList<QRectF>>& hits)
{
    if (generation != search_generation_)
        return;
    // True when this page's hits changed which hit is the current one; only then is the view
    // scrolled, so later pages do not move it under the reader.
    const bool current_changed = search_results_->add_page(page, hits);
    if (!hits.isEmpty())
        show_search_hits_on(page);
    if (current_changed)
        show_current_hit();
    find_bar->count_label()->setText(search_results_->count_text());
}

void PDFViewer::search_finished(quint64 generation, const QString& error)
{
    if (generation != search_generation_)
        return;
    search_results_->set_finished();
    // Set before the count text is read below. After an error the hits found so far stay and can
    // still be stepped through.
    text_search_.reset();
    if (!error.isEmpty())
        status_line(QStringLiteral("Search failed: ") + error, StatusKind::Failure);
    find_bar->count_label()->setText(search_results_->count_text());
}

void PDFViewer::find_next()
{
    // Read before the step, because the page that loses the current hit must be repainted to show
    // it as an ordinary one. Within one page the repaint in show_current_hit is enough.
    const int before = search_results_->current_page();
    if (!search_results_->next())
        return;
    if (before >= 0 && before != search_results_->current_page())
        show_search_hits_on(before);
    show_current_hit();
}

void PDFViewer::find_previous()
{
    const int before = search_results_->current_page();
    if (!search_results_->previous())
        return;
    if (before >= 0 && before != search_results_->current_page())
        show_search_hits_on(before);
    show_current_hit();
}

// Leaves the field's text for the next open_find_bar and returns the focus to the pages.
void PDFViewer::close_find()
{
    stop_search();
    search_results_->clear();
    find_bar->hide();
    show_search_hits();
    scroll_area->setFocus(Qt::OtherFocusReason);
}

void PDFViewer::clear_search()
{
    stop_search();
    search_results_->clear();
    // Blocks the bar's signals, not the field's: clearing the field would otherwise reach
    // start_search through text_changed.
    const QSignalBlocker quiet(find_bar);
    find_bar->field()->clear();
    show_search_hits();
}

void PDFViewer::show_current_hit()
{
    const int page = search_results_->current_page();
    show_search_hits_on(page);
    find_bar->count_label()->setText(search_results_->count_text());
    ClickableLabel* label = page_widget(page);
    const QList<QRectF> boxes = search_results_->current_boxes();
    // Without a current hit there is no place to scroll to, but the count above has been brought
    // up to date.
    if (!label || boxes.isEmpty())
        return;
    // A hit can have several boxes, as when it runs over a line end; their union is brought into
    // view as a whole.
    QRect area;
    for (const QRectF& box : boxes)
        area |= page_box_to_view(page, box);
    // Into view with room around it, as little scrolling as that needs.
    const QPoint centre = label->mapTo(page_container, area.center());
    // The margins are measured from the centre, so half the hit's size is added to the 60 pixels
    // of room: a hit of 200 by 20 gives margins of 160 and 70.
    scroll_area->ensureVisible(
        centre.x(), centre.y(), area.width() / 2 + 60, area.height() / 2 + 60);
    pin_page_list_row(page);
}

// Goes over every page but only asks for repaints, which Qt does later and only where a widget can
// be seen.
void PDFViewer::show_search_hits()
{
    for (int i = 0; i < page_layout->count(); ++i)
        show_search_hits_on(i);
    find_bar->count_label()->setText(search_results_->count_text());
}

void PDFViewer::show_search_hits_on(int page)
{
    // The page widget asks for its hits when it paints (find_highlights_on).
    if (ClickableLabel* label = page_widget(page))
        label->update();
}

FindHighlights PDFViewer::find_highlights_on(int page_index) const
{
    FindHighlights out;
    if (!doc || !search_results_)
        return out;
    const QList<QList<QRectF>> hits = search_results_->hits_on(page_index);
    for (int i = 0; i < hits.size(); ++i) {
        // The current hit is known by its page and its index among that page's hits, so all boxes
        // of that one hit go to `current` and the others to `hits`.
        const bool is_current = page_index == search_results_->current_page()
            && i == search_results_->current_on_page();
        for (const QRectF& box : hits[i])
            (is_current ? out.current : out.hits).append(page_box_to_view(page_index, box));
    }
    return out;
}

// Needs an open document and a valid page index. The result is in the page widget's pixels.
QRect PDFViewer::page_box_to_view(int page_index, const QRectF& box) const
{
    const QTransform matrix = view_matrix(zoom_level, rotation);
    // The mapped page need not start at 0, as after a rotation: if its left edge lies at -800, a
    // box at -700 belongs at 100 in the widget.
    const QPoint origin = doc->pixmap_rect(page_index, matrix).topLeft();
    // toAlignedRect rounds outwards, so a box from 10.4 to 20.2 covers 10 to 21 and no edge of the
    // text is cut off.
    return matrix.mapRect(box).translated(-QPointF(origin)).toAlignedRect();
}

} // namespace quillery
