#pragma once
// Moving a point to another place on its page, keeping its id, texts, status, reply and
// history; its anchor is taken anew at the new place. Either a dot is dragged on its page,
// or "Move point" is chosen for the point selected in the panel and the page is clicked
// where it goes. It changes points only through the review session.

#include <QObject>
#include <QPoint>
#include <QPointF>
#include <QString>

class QWidget;

namespace quillery {

class Command;
class DocumentSession;
class PageColumn;
class ReviewSession;

class PointMover : public QObject {
    Q_OBJECT

public:
    PointMover(
        QWidget* window, DocumentSession& documents, PageColumn& pages, ReviewSession& review);

    // "Move point": the next click on the selected point's page puts it there.
    Command* move_command() const { return move_command_; }
    // The point selected in the panel (page -1: none).
    void select(int page_index, const QString& id);
    void start_move();
    bool pending() const { return pending_page_ >= 0; }
    // A click on page `page_index` at `at` (the page widget's pixels): with a move pending
    // the point goes there and true is returned (a click on another page ends the move);
    // false otherwise, and the click is the review session's.
    bool take_click(const QPoint& at, int page_index);
    // A dot of page `page_index` dragged from `from` to `to` (the page widget's pixels):
    // the point whose dot holds `from` goes to `to`. False when no dot was there.
    bool drag(int page_index, const QPoint& from, const QPoint& to);
    // Moves point `id` of page `page_index` to `norm` (as a fraction of the page). Returns
    // "" when it is stored, else why not.
    QString move_to(int page_index, const QString& id, const QPointF& norm);
    // The id of the point whose dot holds `at` on page `page_index`, "" for none.
    QString point_at(int page_index, const QPoint& at) const;

private:
    DocumentSession& documents_;
    PageColumn& pages_;
    ReviewSession& review_;
    Command* move_command_ = nullptr;
    int selected_page_ = -1;
    QString selected_id_;
    int pending_page_ = -1;
    QString pending_id_;
};

} // namespace quillery
