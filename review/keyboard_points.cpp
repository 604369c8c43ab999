/*
 * Places, moves and deletes review points without the mouse, using a crosshair that reports where
 * it stands and which place was chosen. One chosen place can mean two things, and moving_page_
 * tells them apart: -1 makes it a new point, handled like a click, while 0 or more makes it the
 * new place of the point moving_id_ on that page. Whatever starts a new placement must therefore
 * clear moving_page_ first. Moves and deletions go through ReviewSession::change_points, whose
 * non-empty answer is the reason shown in the status line.
 */
#include "review/keyboard_points.h"

#include <QTableView>

#include "core/command.h"
#include "core/dialogs.h"
#include "core/operation.h"
#include "core/status.h"
#include "review/clause_anchor.h"
#include "review/comment_file_session.h"
#include "review/point_store.h"
#include "review/points_panel.h"
#include "review/points_table.h"
#include "review/review_session.h"
#include "view/crosshair.h"
#include "view/document_session.h"
#include "view/find.h"
#include "view/page_column.h"

namespace quillery {

KeyboardPoints::KeyboardPoints(Dialogs& dialogs, QWidget* window, DocumentSession& documents,
    PageColumn& pages, ReviewSession& review, Find& find, PointsPanel& panel)
    : QObject(window)
    , dialogs_(dialogs)
    , window_(window)
    , documents_(documents)
    , pages_(pages)
    , review_(review)
    , find_(find)
    , panel_(panel)
{
    commands_.new_point = new Command(
        tr("New Point"),
        tr("Place a point with the keyboard: arrows move the crosshair, Enter "
           "places the point, Escape cancels."),
        [this] { new_point(); }, this);
    commands_.new_point->set_keys(
        { QKeySequence(Qt::Key_Insert), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_N) });
    commands_.at_find_hit = new Command(
        tr("New Point at Find Hit"), tr("Place a point on the current find hit."),
        [this] { new_point_at_find_hit(); }, this);
    commands_.at_find_hit->set_keys({ QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F) });
    commands_.move_point = new Command(
        tr("Move Point"), tr("Move the point selected in the points panel with the crosshair."),
        [this] { move_selected_point(); }, this);
    commands_.move_point->set_keys({ QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_M) });

    crosshair_ = new Crosshair(pages_);
    connect(crosshair_, &Crosshair::moved, this,
        [this](int page, const QPoint& at) { status_line(place_text(page, at)); });
    connect(crosshair_, &Crosshair::chosen, this,
        [this](int page, const QPoint& at) { run_operation([&] { chosen(page, at); }); });
    // A cancelled move must not linger, or the next chosen place would be taken as its target.
    connect(crosshair_, &Crosshair::cancelled, this, [this] { moving_page_ = -1; });
    connect(&pages_, &PageColumn::geometry_changed, crosshair_,
        operation_slot([this] { crosshair_->follow_geometry(); }));
    // The crosshair stands on a page of the document that was open, so it does not outlive a
    // change of document.
    connect(&documents_, &DocumentSession::document_opened, crosshair_,
        [this] { crosshair_->cancel(); });
    connect(&documents_, &DocumentSession::document_closed, crosshair_,
        [this] { crosshair_->cancel(); });
}

KeyboardPoints::~KeyboardPoints() = default;

void KeyboardPoints::new_point()
{
    if (!documents_.document()) {
        status_line(tr("Open a document to place a point"));
        return;
    }
    // Drops an unfinished move; otherwise Enter would shift that point instead of placing a new
    // one.
    moving_page_ = -1;
    crosshair_->start();
}

void KeyboardPoints::new_point_at_find_hit()
{
    const Find::Hit hit = find_.current_hit();
    if (hit.page < 0 || hit.boxes.isEmpty()) {
        status_line(tr("No find hit to place a point on"));
        return;
    }
    // On the middle of the hit's first word: its share of the first box, the box holding
    // the text's first characters.
    const QRect box = pages_.page_box_to_view(hit.page, hit.boxes.first());
    const QString text = hit.text.trimmed();
    qsizetype word = text.indexOf(QLatin1Char(' '));
    if (word < 0)
        word = text.size();
    // Estimated by character count. For "force majeure clause", word is 5 of 20 characters, so the
    // share is 2.5 / 20 = 0.125: in a box 200 wide starting at 100, x is 125. A single word gives
    // 0.5, the middle of the box, as does blank text.
    const double share = text.isEmpty() ? 0.5 : (word / 2.0) / double(text.size());
    const QPoint at(box.left() + int(box.width() * share), box.center().y());
    moving_page_ = -1;
    crosshair_->cancel();
    review_.handle_pdf_click(at, hit.page);
}

void KeyboardPoints::move_selected_point()
{
    const PointRow* row = panel_.model()->row_at(panel_.table()->currentIndex().row());
    if (!row) {
        status_line(tr("Select a point in the points panel to move it"));
        return;
    }
    move_point(row->page_index, row->id);
}

void KeyboardPoints::move_point(int page_index, const QString& id)
{
    const ReviewPoint* point = review_.comments().find(page_index, id);
    if (!point || !documents_.document())
        return;
    const QPoint at = pages_.norm_to_view(page_index, point->norm_x, point->norm_y);
    if (crosshair_->start_at(page_index, at, true)) {
        // Set only once the crosshair has started, and after it, so that a cancelled signal sent
        // during the start cannot wipe the new move.
        moving_page_ = page_index;
        moving_id_ = id;
    }
}

void KeyboardPoints::delete_point(int page_index, const QString& id)
{
    if (!review_.comments().find(page_index, id))
        return;
    MessageBoxContent spec;
    spec.icon = QMessageBox::Question;
    spec.title = tr("Delete Point");
    spec.text = tr("Delete point %1?").arg(id);
    spec.buttons = { { QMessageBox::Yes }, { QMessageBox::No } };
    // Index into the buttons above: No is the default, and only answer 0, Yes, goes on to delete.
    spec.default_button = 1;
    if (dialogs_.message(window_, spec) != 0)
        return;
    // The point is looked up again by id, since it may have gone while the box was open; 0 then
    // reports that nothing changed.
    const QString failed = review_.change_points(
        [&](PointStore& store) { return store.remove(page_index, id) ? 1 : 0; });
    if (!failed.isEmpty())
        status_line(tr("Point %1 not deleted: %2").arg(id, failed), StatusKind::Failure);
}

void KeyboardPoints::chosen(int page_index, const QPoint& position)
{
    // Page 0 is a valid page to move on, hence the test for a negative value. A click_ handler,
    // when set, takes the place of the review session's own.
    if (moving_page_ < 0) {
        // Exactly as a click there.
        if (click_)
            click_(position, page_index);
        else
            review_.handle_pdf_click(position, page_index);
        return;
    }
    // Copied and cleared before anything can return early, so the move ends here whatever its
    // outcome.
    const int page = moving_page_;
    const QString id = moving_id_;
    moving_page_ = -1;
    // Points are stored by page and a move keeps the page: a place chosen on another one changes
    // nothing.
    if (page != page_index)
        return;
    const QPointF norm = pages_.view_to_norm(page, position);
    // The quote and clause describe the text at the point's place, so they are worked out for the
    // new position and stored together with it.
    const ClauseAnchor anchor = review_.comment_file().anchor_at(page, norm);
    const QString failed = review_.change_points([&](PointStore& store) {
        ReviewPoint* point = store.find(page, id);
        if (!point)
            return 0;
        point->norm_x = norm.x();
        point->norm_y = norm.y();
        point->quote = anchor.quote;
        point->clause = anchor.clause;
        return 1;
    });
    if (!failed.isEmpty())
        status_line(tr("Point %1 not moved: %2").arg(id, failed), StatusKind::Failure);
}

QString KeyboardPoints::place_text(int page_index, const QPoint& position)
{
    // Pages count from 0 inside and from 1 on screen: index 4 beside the line "Payment is due"
    // reads "Page 5: Payment is due". Without a document or a line there, the page number stands
    // alone.
    QString text = tr("Page %1").arg(page_index + 1);
    if (!documents_.document())
        return text;
    const QString line = review_.comment_file()
                             .anchor_at(page_index, pages_.view_to_norm(page_index, position))
                             .quote;
    if (!line.isEmpty())
        text += QStringLiteral(": ") + line;
    return text;
}

} // namespace quillery
