#pragma once
// Review points by keyboard: "New Point" shows the crosshair (view/crosshair.h) on the pages
// and Enter places a point where it stands, through the same path as a click there; "New
// Point at Find Hit" places one on the first word of find's current hit; from the points
// panel, Delete removes the selected point (after asking) and "Move Point" moves it with the
// crosshair on its page (its id, texts, status and history kept, its anchor taken anew).
// While the crosshair moves, the status bar says the page and the line of text under it.

#include <functional>

#include <QObject>
#include <QPoint>
#include <QString>

class QWidget;

namespace quillery {

class Command;
class Crosshair;
class Dialogs;
class DocumentSession;
class Find;
class PageColumn;
class PointsPanel;
class ReviewSession;

class KeyboardPoints : public QObject {
    Q_OBJECT

public:
    // `window` is the parent of the question; `panel` the points panel whose selected
    // point "Move Point" moves and whose Delete key removes it.
    KeyboardPoints(Dialogs& dialogs, QWidget* window, DocumentSession& documents, PageColumn& pages,
        ReviewSession& review, Find& find, PointsPanel& panel);
    ~KeyboardPoints() override;

    // "New Point", "New Point at Find Hit" and "Move Point".
    struct Commands {
        Command* new_point = nullptr;
        Command* at_find_hit = nullptr;
        Command* move_point = nullptr;
    };
    const Commands& commands() const { return commands_; }
    Crosshair* crosshair() const { return crosshair_; }
    // Where Enter on the crosshair goes when it places a point: the window's path of a click
    // at that place (by default the review session's).
    void set_click(std::function<void(const QPoint& at, int page_index)> click)
    {
        click_ = std::move(click);
    }

    void new_point();
    void new_point_at_find_hit();
    // Moves the panel's selected point; a status line when none is selected.
    void move_selected_point();
    void move_point(int page_index, const QString& id);
    // Asks "Delete point <id>?"; yes removes it and saves the comment file.
    void delete_point(int page_index, const QString& id);

    // The status bar's words for the crosshair at `position` of page `page_index`'s widget:
    // "Page 3: " and the line of text under it (as a point's quote takes it).
    QString place_text(int page_index, const QPoint& position);

private:
    void chosen(int page_index, const QPoint& position);

    Dialogs& dialogs_;
    QWidget* window_;
    DocumentSession& documents_;
    PageColumn& pages_;
    ReviewSession& review_;
    Find& find_;
    PointsPanel& panel_;
    Commands commands_;
    Crosshair* crosshair_ = nullptr;
    // The point the crosshair moves (page -1: it places a new one).
    int moving_page_ = -1;
    QString moving_id_;
    std::function<void(const QPoint& at, int page_index)> click_;
};

} // namespace quillery
