/*
 * Feeds three views of the open document's review points: the points panel, the marks drawn over
 * each page, and the labels of the status bar. The review session holds the points and the page
 * column the view; what is kept here is the ringed marker and the notes read from the document
 * itself. A change of document drops both, starts a job that reads the new notes, and then goes on
 * as a change of points does: panel first, status bar after it. Drawing goes the other way, since
 * the page column asks through a callback for what lies over a page and the answer is put together
 * from the current state. A change of ring therefore only needs a repaint of its page.
 */
#include "review/overview.h"

#include "pdf/runner.h"

#include <QAction>
#include <QLabel>
#include <QTimer>

#include "core/files.h"
#include "core/operation.h"
#include "core/records.h"
#include "pdf/document.h"
#include "pdf/runner.h"
#include "review/comment_store.h"
#include "review/point_status.h"
#include "review/points.h"
#include "review/points_panel.h"
#include "review/points_table.h"
#include "review/review_session.h"
#include "view/clickable_label.h"
#include "view/document_session.h"
#include "view/find.h"
#include "view/page_column.h"

namespace quillery {

namespace {

    QLabel* status_label(const char* name)
    {
        auto* label = new QLabel;
        label->setObjectName(QString::fromLatin1(name));
        return label;
    }
} // namespace

Overview::Overview(DocumentSession& documents, PageColumn& pages, ReviewSession& review, Find& find,
    QObject* parent)
    : QObject(parent)
    , documents_(documents)
    , pages_(pages)
    , review_(review)
    , find_(find)
{
    notes_job_ = new fitz::Job(this);
    panel_ = new PointsPanel;
    // Closable alone leaves out moving and floating, so the panel stays where the window docks it.
    panel_->setFeatures(QDockWidget::DockWidgetClosable);
    panel_->toggleViewAction()->setText(tr("Review Points Panel"));
    // The panel's signals come from its own wrapped connections: a failure ends there.
    connect(panel_, &PointsPanel::point_selected, this,
        [this](int page, const QString& id) { show_point(page, id); });
    connect(panel_, &PointsPanel::point_activated, this,
        [this](int page, const QString& id) { review_.edit_point(page, id); });
    connect(panel_, &PointsPanel::note_selected, this, [this](int index) { show_note(index); });
    ring_timer_ = new QTimer(this);
    ring_timer_->setObjectName(QStringLiteral("ring_timer"));
    ring_timer_->setSingleShot(true);
    ring_timer_->setInterval(1000);
    connect(ring_timer_, &QTimer::timeout, this, operation_slot([this] { clear_ring(); }));

    status_page_ = status_label("lbl_status_page");
    status_zoom_ = status_label("lbl_status_zoom");
    status_points_ = status_label("lbl_status_points");
    pages_.add_overlay(
        [this](int page_index, PageOverlay& overlay) { add_overlay(page_index, overlay); });
}

QAction* Overview::panel_action() const
{
    return panel_->toggleViewAction();
}

QList<QLabel*> Overview::status_labels() const
{
    return { status_page_, status_zoom_, status_points_ };
}

// The old job is cancelled and the old notes are cleared before anything is read, so the panel
// shows no notes until those of the new document arrive.
void Overview::document_changed()
{
    clear_ring();
    const auto doc = documents_.document();
    notes_job_->cancel();
    notes_.clear();
    panel_->set_document_notes(notes_, QStringList());
    if (doc) {
        // Read off the window's thread from a copy of its own, so that the pages are drawn
        // meanwhile; shown when read, unless another document came first. The work holds
        // no reference to the window's document (it may be let go of while the work runs).
        notes_job_->set_document(doc->source(), doc->password());
        // Kept only to compare addresses later; it is never dereferenced, because the document may
        // be gone by then.
        const fitz::Document* opened = doc.get();
        notes_job_->start([this, opened](fitz::JobControl& control) {
            QList<fitz::DocumentNote> notes = control.document()->notes();
            control.post([this, opened, notes = std::move(notes)] {
                const auto now = documents_.document();
                // Another document, or none, is open by now: these notes would land on the wrong
                // pages.
                if (now.get() != opened)
                    return;
                notes_ = notes;
                panel_->set_document_notes(notes_, now->page_labels());
            });
        });
    }
    points_changed();
}

void Overview::points_changed()
{
    const auto doc = documents_.document();
    panel_->set_page_labels(doc ? doc->page_labels() : QStringList());
    panel_->set_store(doc ? review_.comments() : PointStore(),
        doc ? review_.taken_over_points() : PointStore(), review_.unstored_note());
    // Comes after set_store, because the point counts in the status bar are taken from the panel's
    // model.
    update_status_bar();
}

void Overview::update_status_bar()
{
    const auto doc = documents_.document();
    if (!doc) {
        status_page_->clear();
        status_zoom_->clear();
        status_points_->clear();
        return;
    }
    const int pages = doc->page_count();
    // Page indexes count from 0, so the last is pages - 1. A document without pages gives -1 here,
    // and the label is left empty.
    const int page = qMin(pages_.page_at_view_middle(), pages - 1);
    status_page_->setText(page < 0
            ? QString()
            : tr("Page %1 of %2")
                  .arg(page_with_label(page + 1, doc->page_labels().value(page)))
                  .arg(pages));
    // Rounded, not cut off: a zoom of 0.29 times 100 is slightly under 29 in floating point and
    // would otherwise read 28%.
    status_zoom_->setText(QStringLiteral("%1%").arg(qRound64(pages_.zoom() * 100)));
    // "{open} open of {total}" once there are points; "0 points" before.
    const int points = panel_->model()->total();
    status_points_->setText(points == 0
            ? tr("0 points")
            : tr("%1 open of %2").arg(panel_->model()->open_count()).arg(points));
}

void Overview::show_point(int page_index, const QString& id)
{
    const ReviewPoint* point = review_.comments().find(page_index, id);
    if (!documents_.document() || !pages_.page_widget(page_index) || !point)
        return;
    // The scroll position is the point's stored one, in the normalised coordinates that center_on
    // takes.
    pages_.center_on(page_index, point->norm_x, point->norm_y);
    // Its marker is ringed for a moment, so that the eye finds it.
    clear_ring();
    ringed_page_ = page_index;
    ringed_point_ = id;
    pages_.update_page(page_index);
    // Starting again after clear_ring gives a second point shown soon after the first its full
    // time.
    ring_timer_->start();
}

// The repaint is asked for while ringed_page_ still names the page. With no ring up, update_page
// is called with -1.
void Overview::clear_ring()
{
    ring_timer_->stop();
    pages_.update_page(ringed_page_);
    ringed_page_ = -1;
    ringed_point_.clear();
}

namespace {
    // Where a note answers the mouse: its rectangle, and the icon a viewer draws round its
    // middle (LibreOffice gives its comments a rectangle of no width).
    QRectF note_area(const QRectF& box)
    {
        constexpr double kIcon = 20; // points
        // A note at x 100, y 200 with width 0 and height 20 has its middle at (100, 210), so the
        // area becomes x 90 to 110, y 200 to 220. A box larger than the icon both ways stays as it
        // is.
        return box.united(
            QRectF(box.center() - QPointF(kIcon / 2, kIcon / 2), QSizeF(kIcon, kIcon)));
    }
} // namespace

QString Overview::page_tooltip(int page_index, const QPoint& position) const
{
    const auto doc = documents_.document();
    if (!doc)
        return QString();
    QStringList tips;
    // Notes may overlap, so all those under the position are gathered, in the document's order,
    // with a rule between them.
    for (const fitz::DocumentNote& note : notes_)
        if (note.page == page_index
            && pages_.page_box_to_view(page_index, note_area(note.box)).contains(position))
            tips << note_tooltip(note);
    return tips.join(QStringLiteral("<hr>"));
}

void Overview::show_note(int index)
{
    const auto doc = documents_.document();
    if (!doc || index < 0 || index >= notes_.size())
        return;
    const fitz::DocumentNote note = notes_[index];
    const QRectF bounds = doc->page_bounds(note.page);
    // An empty page box would mean dividing by zero below.
    if (bounds.isEmpty())
        return;
    // Turns the note's middle into a fraction of the page, less the box's own origin, which need
    // not be 0: with left 50 and width 600, a middle at x 200 gives 0.25.
    pages_.center_on(note.page, (note.box.center().x() - bounds.left()) / bounds.width(),
        (note.box.center().y() - bounds.top()) / bounds.height());
}

PageOverlay Overview::page_overlay(int page_index) const
{
    PageOverlay overlay;
    add_overlay(page_index, overlay);
    return overlay;
}

// Runs at every paint, so it only looks up what is already there and changes no state of its own.
void Overview::add_overlay(int page_index, PageOverlay& overlay) const
{
    overlay.find = find_.highlights_on(page_index);
    overlay.ringed = ringed_page_ == page_index;
    if (overlay.ringed)
        overlay.ringed_point = ringed_point_;
    // A point whose status is not "Open" gets a ring in its status's colour.
    if (const PageEntry* entry = review_.comments().page(page_index))
        for (const ReviewPoint& point : entry->points) {
            const QColor ring = point_status::ring_colour(point.status());
            if (ring.isValid())
                overlay.status_rings.insert(point.id, ring);
        }
}

QString Overview::point_description(int page_index, const QString& id) const
{
    const ReviewPoint* point = review_.comments().find(page_index, id);
    return point ? point_summary(PointRow { page_index, id, *point, QString() }) : QString();
}

} // namespace quillery
