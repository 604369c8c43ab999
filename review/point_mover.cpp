/*
 * Turns a drag, or the "Move point" command followed by a click, into a new place for one point.
 * The two-step way runs select, start_move, take_click: the selection is copied into a pending
 * pair, which the next click uses up. A drag needs no such state and finds its point by the dot
 * under its start. Both end in move_to, which makes the change through the review session and
 * returns an empty string or the reason for the status line.
 */
#include "review/point_mover.h"

#include <QWidget>

#include "core/command.h"
#include "core/status.h"
#include "review/comment_file_session.h"
#include "review/point_store.h"
#include "review/points.h"
#include "review/review_session.h"
#include "view/document_session.h"
#include "view/page_column.h"

namespace quillery {

// The three references are kept, so the objects behind them must outlive the mover.
PointMover::PointMover(
    QWidget* window, DocumentSession& documents, PageColumn& pages, ReviewSession& review)
    : QObject(window)
    , documents_(documents)
    , pages_(pages)
    , review_(review)
{
    move_command_ = new Command(
        tr("Move point"), tr("Move the selected point: then click its new place on its page."),
        [this] { start_move(); }, this);
    move_command_->setObjectName(QStringLiteral("action_move_point"));
}

void PointMover::select(int page_index, const QString& id)
{
    selected_page_ = page_index;
    selected_id_ = id;
}

void PointMover::start_move()
{
    if (!documents_.document() || selected_page_ < 0) {
        status_line(tr("Select the point to move in the points panel first."));
        return;
    }
    // Copied from the selection, so that selecting another point before the click does not change
    // which one moves.
    pending_page_ = selected_page_;
    pending_id_ = selected_id_;
    status_line(
        tr("Click the new place of point %1 on page %2.").arg(pending_id_).arg(pending_page_ + 1));
}

bool PointMover::take_click(const QPoint& at, int page_index)
{
    if (pending_page_ < 0)
        return false;
    // The pending pair is cleared before anything else happens: this click ends the move whether
    // it succeeds, fails or lands on another page.
    const int page = pending_page_;
    const QString id = pending_id_;
    pending_page_ = -1;
    pending_id_.clear();
    if (page != page_index) {
        status_line(tr("Point %1 stays where it was: a point moves on its own page.").arg(id));
        return true;
    }
    const QString why = move_to(page, id, pages_.view_to_norm(page, at));
    status_line(
        why.isEmpty() ? tr("Point %1 moved.").arg(id) : tr("Point %1 not moved: %2").arg(id, why),
        why.isEmpty() ? StatusKind::Note : StatusKind::Failure);
    return true;
}

QString PointMover::point_at(int page_index, const QPoint& at) const
{
    if (!documents_.document())
        return QString();
    const PointStore& store = review_.comments();
    const PageEntry* entry = store.page(page_index);
    if (!entry)
        return QString();
    // Built in the order of entry->points, so that the index hit_marker returns is also the
    // point's index there.
    QList<QPoint> centres;
    for (const ReviewPoint& point : entry->points)
        centres.append(pages_.norm_to_view(page_index, point.norm_x, point.norm_y));
    const int hit = hit_marker(centres, at);
    return hit < 0 ? QString() : entry->points[size_t(hit)].id;
}

bool PointMover::drag(int page_index, const QPoint& from, const QPoint& to)
{
    const QString id = point_at(page_index, from);
    if (id.isEmpty())
        return false;
    const QString why = move_to(page_index, id, pages_.view_to_norm(page_index, to));
    if (!why.isEmpty())
        status_line(tr("Point %1 not moved: %2").arg(id, why), StatusKind::Failure);
    // True after a failed move as well: a dot was under the start of the drag.
    return true;
}

QString PointMover::move_to(int page_index, const QString& id, const QPointF& norm)
{
    // A place off the page is pulled to its edge: (1.2, -0.1) becomes (1.0, 0.0).
    const QPointF at(std::clamp(norm.x(), 0.0, 1.0), std::clamp(norm.y(), 0.0, 1.0));
    if (!review_.comments().find(page_index, id))
        return tr("the point is no longer there");
    return review_.change_points([&](PointStore& store) {
        // Looked up again in the store handed in, since the check above only read the session's
        // comments.
        ReviewPoint* point = store.find(page_index, id);
        if (!point)
            return 0;
        // Only the place and the anchor change: the record keeps its other members in place.
        point->norm_x = at.x();
        point->norm_y = at.y();
        // The old anchor is dropped and the new place set before point_anchor runs, because it is
        // given the point itself.
        point->quote.reset();
        point->clause.reset();
        const ClauseAnchor anchor = review_.comment_file().point_anchor(page_index, *point);
        point->quote = anchor.quote;
        point->clause = anchor.clause;
        return 1;
    });
}

} // namespace quillery
