/*
 * Runs the search of the find bar over the open document and shows its hits. start_search gives up
 * the search before it, resets the results and starts a job whose workers post their hits page by
 * page to the window's thread. There search_page_done puts them into results_, which the count
 * label, the steps to the next or previous hit and the drawing read. generation_ ties a posted
 * result to its search: stop_search raises it, and a result with another number is dropped. Pages
 * are only told to update; highlights_on hands out the boxes.
 */
#include "view/find.h"

#include <QAction>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QShortcut>
#include <QSignalBlocker>

#include "core/operation.h"
#include "core/status.h"
#include "pdf/document.h"
#include "pdf/runner.h"
#include "pdf/search.h"
#include "view/clickable_label.h"
#include "view/document_session.h"
#include "view/find_bar.h"
#include "view/page_column.h"
#include "view/search_results.h"

namespace quillery {

Find::Find(DocumentSession& documents, PageColumn& pages, QWidget* window)
    : QObject(window)
    , documents_(documents)
    , pages_(pages)
    , results_(std::make_unique<SearchResults>())
{
    bar_ = new FindBar;
    action_ = new QAction(tr("Find"), this);
    action_->setObjectName(QStringLiteral("action_find"));
    action_->setShortcut(QKeySequence::Find);
    action_->setShortcutContext(Qt::WindowShortcut);
    connect(action_, &QAction::triggered, this, operation_slot([this] { open_find_bar(); }));

    // The shortcut's parent is the window, not the bar, so F3 does not depend on the bar being
    // visible.
    const auto shortcut = [this, window](const QKeySequence& keys, void (Find::*op)()) {
        auto* s = new QShortcut(keys, window);
        s->setContext(Qt::WindowShortcut);
        connect(s, &QShortcut::activated, this, operation_slot([this, op] { (this->*op)(); }));
    };
    shortcut(QKeySequence(Qt::Key_F3), &Find::find_next);
    shortcut(QKeySequence(Qt::SHIFT | Qt::Key_F3), &Find::find_previous);

    // FindBar emits text_changed inside run_operation, so this slot needs no wrapper of its own.
    connect(
        bar_, &FindBar::text_changed, this, [this](const QString& text) { start_search(text); });
    connect(bar_, &FindBar::next_requested, this, [this] { find_next(); });
    connect(bar_, &FindBar::previous_requested, this, [this] { find_previous(); });
    connect(bar_, &FindBar::closed, this, [this] { close_find(); });
}

Find::~Find() = default;

void Find::open_find_bar()
{
    // close_find empties the results but leaves the text in the field. Showing the bar does not
    // change that text, so text_changed will not start the search.
    bar_->open();
    // Reopened with its text still there: search again.
    if (!(search_job_ && search_job_->running()) && results_->count() == 0
        && !bar_->field()->text().isEmpty())
        start_search(bar_->field()->text());
}

void Find::stop_search()
{
    // The workers notice within the page they are on; nothing of theirs is reported after.
    if (search_job_)
        search_job_->cancel();
    // Two searches in a row from 0 carry 1 and 2: a page of the first that is still queued arrives
    // with 1, differs from 2 and is dropped.
    ++generation_;
}

void Find::start_search(const QString& text)
{
    stop_search();
    searched_ = text;
    const auto doc = documents_.document();
    const int start = qMax(pages_.page_at_view_middle(), 0);
    results_->reset(doc ? doc->page_count() : 0, start);
    // Trimming serves this test only: the needle keeps its blanks, while a field of nothing but
    // blanks starts no job.
    if (doc && !text.trimmed().isEmpty()) {
        const quint64 generation = generation_;
        if (!search_job_) {
            search_job_ = std::make_unique<fitz::Job>();
            // Each worker opens its own copy of the document, on a context sharing nothing.
            search_job_->set_contexts(fitz::Job::Contexts::Fresh, fitz::kSearchStoreBytes);
        }
        // Shared by the workers' function and the finished handler, since both run after this
        // function has returned.
        auto pages = std::make_shared<fitz::SearchPages>();
        pages->needle = text;
        pages->first_page = start;
        // The job is used again for each search. Without this, the finished handlers of earlier
        // searches would pile up, each keeping its SearchPages alive.
        search_job_->disconnect(this);
        connect(search_job_.get(), &fitz::Job::finished, this, [this, generation, pages] {
            run_operation([&] {
                search_finished(generation, fitz::search_failure(*pages, search_job_->failure()));
            });
        });
        search_job_->set_document(doc->source(), doc->password());
        search_job_->start(
            [this, generation, pages](fitz::JobControl& control) {
                fitz::search_pages(
                    control, *pages, [&](int page, const QList<fitz::TextHit>& hits) {
                        QList<QList<QRectF>> boxes;
                        for (const fitz::TextHit& hit : hits)
                            boxes.append(hit.boxes);
                        // Back on the window's thread, unless the search is given up by then.
                        control.post([this, generation, page, boxes] {
                            run_operation([&] { search_page_done(generation, page, boxes); });
                        });
                    });
            },
            2);
    }
    // Marks of the search before are still drawn, so the pages are repainted now and not only as
    // new hits arrive.
    show_search_hits();
}

void Find::search_page_done(quint64 generation, int page, const QList<QList<QRectF>>& hits)
{
    if (generation != generation_)
        return;
    const bool current_changed = results_->add_page(page, hits);
    if (!hits.isEmpty())
        show_search_hits_on(page);
    if (current_changed)
        show_current_hit();
    bar_->count_label()->setText(results_->count_text());
}

void Find::search_finished(quint64 generation, const QString& error)
{
    if (generation != generation_)
        return;
    // Hits found before a failure stay in the results; the failure only adds a status line.
    results_->set_finished();
    if (!error.isEmpty())
        status_line(tr("Search failed: ") + error, StatusKind::Failure);
    bar_->count_label()->setText(results_->count_text());
}

Find::Hit Find::current_hit() const
{
    Hit hit;
    if (results_->current_page() < 0 || !documents_.document())
        return hit;
    hit.page = results_->current_page();
    hit.boxes = results_->current_boxes();
    hit.text = searched_;
    return hit;
}

void Find::find_next()
{
    step(&SearchResults::next);
}

void Find::find_previous()
{
    step(&SearchResults::previous);
}

// When `move` returns false nothing is redrawn. Going from page 3 to page 5, page 3 is updated
// here to lose its ring and page 5 in show_current_hit; a step within one page needs only the
// latter.
void Find::step(bool (SearchResults::*move)())
{
    const int before = results_->current_page();
    if (!((*results_).*move)())
        return;
    if (before >= 0 && before != results_->current_page())
        show_search_hits_on(before);
    show_current_hit();
}

void Find::close_find()
{
    stop_search();
    results_->clear();
    bar_->hide();
    show_search_hits();
    pages_.focus_pages();
}

void Find::clear_search()
{
    stop_search();
    results_->clear();
    // Clearing the field makes the bar emit text_changed, which would call start_search. Blocking
    // the bar's signals stops that, while the field's own signals still go out.
    const QSignalBlocker quiet(bar_);
    bar_->field()->clear();
    show_search_hits();
}

void Find::show_current_hit()
{
    const int page = results_->current_page();
    show_search_hits_on(page);
    bar_->count_label()->setText(results_->count_text());
    const QList<QRectF> boxes = results_->current_boxes();
    if (!pages_.page_widget(page) || boxes.isEmpty())
        return;
    // A hit can have several boxes. Starting from a null rectangle, the union covers them all, so
    // the whole hit is brought into view.
    QRect area;
    for (const QRectF& box : boxes)
        area |= pages_.page_box_to_view(page, box);
    pages_.bring_into_view(page, area);
}

void Find::show_search_hits()
{
    for (int i = 0; i < pages_.page_count(); ++i)
        show_search_hits_on(i);
    bar_->count_label()->setText(results_->count_text());
}

void Find::show_search_hits_on(int page)
{
    // The page widget asks for its hits when it paints (find_highlights_on).
    if (ClickableLabel* label = pages_.page_widget(page))
        label->update();
}

FindHighlights Find::highlights_on(int page_index) const
{
    FindHighlights out;
    const auto doc = documents_.document();
    if (!doc || !results_)
        return out;
    const QList<QList<QRectF>> hits = results_->hits_on(page_index);
    // With three hits on the current page and current_on_page() at 1, the boxes of hit 1 go to
    // `current` and those of hits 0 and 2 to `hits`. On other pages the same index does not count
    // as current.
    for (int i = 0; i < hits.size(); ++i) {
        const bool is_current
            = page_index == results_->current_page() && i == results_->current_on_page();
        for (const QRectF& box : hits[i])
            (is_current ? out.current : out.hits).append(pages_.page_box_to_view(page_index, box));
    }
    return out;
}

} // namespace quillery
