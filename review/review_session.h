#pragma once
// The review points of the open document as the reviewer works on them: the clicks on the
// pages and the point editor, and the markers drawn from the store. It owns the document's
// comment file (CommentFileSession: the store, saving and loading) and its sharing
// (DocumentSharing: the lock, read-only, "Take over", following the file on disk), and
// hands them out. Every change of the store ends in `points_changed`.

#include <functional>

#include <QHash>
#include <QList>
#include <QObject>
#include <QPoint>
#include <QString>

#include "review/clause_anchor.h"
#include "review/comment_file_session.h"
#include "review/document_sharing.h"
#include "review/point_status.h"
#include "review/point_store.h"

class QWidget;

namespace quillery {

class Command;
class Dialogs;
class DocumentSession;
class PageColumn;
class ProjectSession;
class ReadOnlyBar;
class SaveFailureBar;
class SourceChangedBar;
struct Marker;

class ReviewSession : public QObject {
    Q_OBJECT

public:
    // `window` is the parent of the editor and the boxes.
    ReviewSession(Dialogs& dialogs, QWidget* window, ProjectSession& project,
        DocumentSession& documents, PageColumn& pages);
    ~ReviewSession() override;

    // The comment file of the open document, and its sharing.
    CommentFileSession& comment_file() const { return *file_; }
    DocumentSharing& sharing() const { return *sharing_; }

    // The bars shown over the page column: read-only, the source of a Word document
    // changed since its points were placed, and the red bar of a failed save.
    ReadOnlyBar* read_only_bar() const;
    SaveFailureBar* save_failure_bar() const;
    SourceChangedBar* source_changed_bar() const;

    // The points of the open document.
    const PointStore& comments() const;
    // True while this window writes nothing for the open document.
    bool read_only() const;
    PointStore taken_over_points() const { return sharing_->taken_over_points(); }
    QString unstored_note() const { return sharing_->unstored_note(); }

    // ---- what the document's opening runs, in this order around the page column's ---------
    void start_comment_store() { file_->start_comment_store(); }
    void after_document_opened() { file_->after_document_opened(); }
    void source_changed(const QString& name) { file_->source_changed(name); }
    // The pages were laid out anew (a zoom or rotation): every marker is placed from the
    // store at its next paint.
    void place_markers();
    // The markers of page `page_index` as its widget paints them: one per point of the
    // page's entry, in entry order, at its stored position in the current view (a point just
    // placed where it was clicked).
    QList<Marker> page_markers(int page_index) const;

    // ---- commands ------------------------------------------------------------------
    QString get_save_directory_and_name(const QString& extension)
    {
        return file_->get_save_directory_and_name(extension);
    }
    void auto_save_comments() { file_->auto_save_comments(); }
    void save_comments() { file_->save_comments(); }
    void load_comments(bool silent = false) { file_->load_comments(silent); }
    Command* load_command() const { return file_->load_command(); }
    Command* save_command() const { return file_->save_command(); }
    // A file chosen in the project setup's list: opened, then its comments read silently.
    // Throws when the file cannot be opened, before the window changes.
    void open_listed_document(const QString& path);
    void handle_pdf_click(const QPoint& click_pos, int page_index);
    // Opens the point editor for point `id` of page `page_index` with the outcomes of a
    // click on its marker: Save with both texts blank deletes the point, Save otherwise
    // stores the texts (the point keeps its position), and the comment file is rewritten
    // whatever the answer. Nothing happens when the store has no such point.
    void edit_point(int page_index, const QString& id);
    struct CommentAnswer {
        QString internal;
        QString response;
        bool saved = false;
        PointStatus status = PointStatus::Open;
    };
    // `anchor`, when not empty, is shown small and read-only under the editor's header; the
    // customer's `reply` read-only under the response, and `status` in the status list.
    CommentAnswer ask_for_large_comment(const QString& internal_text, const QString& response_text,
        const QString& title, const QString& point_id, const QString& file_name, int page_num,
        const ClauseAnchor& anchor = {}, const QString& reply = {},
        PointStatus status = PointStatus::Open, const std::vector<RoundEntry>& history = {});
    // Changes the open document's points by `change` (which returns how many it changed) and
    // saves them as every change is saved; returns "" when they are stored, else why not.
    QString change_points(const std::function<int(PointStore& store)>& change);
    void take_over_document() { sharing_->take_over_document(); }
    // The window is about to close: asks whether to save (not when there is nothing this
    // window could save), saves, and lets the document's lock go. False when the window
    // stays open (cancelled, or the save failed: the red bar says why).
    bool close_document();

    // ---- another project ---------------------------------------------------------------
    // The project is about to change to `folder`. A document that does not lie in `folder` is
    // closed, what its comment file lacks saved first (its lock let go, the window emptied):
    // a document belongs to the project folder it lies in. False, with a box that says why,
    // when its points could not be saved: then the project must stay, and nothing has
    // changed.
    bool leave_project(const QString& folder);
    // The project changed: an open document of its folder is paired with its comment file
    // under the new project's name, as at its opening (its lock, and the points of the file
    // found there); points its comment file lacked are saved under the new name instead.
    void project_changed();

    // For tests: replaces the store as it is, nothing else following it.
    void set_comments_for_test(PointStore store) { file_->set_comments_for_test(std::move(store)); }

signals:
    // The store changed: the panel and the status bar follow it.
    void points_changed();

private:
    // The editor of the point `id` on the page, showing `point` (a copy: the editor runs an
    // event loop). Saved, the answer goes into the store; then the page is painted anew,
    // the comment file is saved and the others are told.
    void open_point_editor(int page_index, const QString& id, ReviewPoint point);
    // The markers that `store` places on page `page_index` at the current view: one per point
    // of the page's entry, in entry order; none when the store has no entry for the page.
    QList<Marker> markers_from_store(const PointStore& store, int page_index) const;
    // Every page of `store` is painted anew.
    void update_pages_of(const PointStore& store) const;
    // Closes the open document, its points stored: the lock goes, the store empties and the
    // document session closes it.
    void close_open_document();

    Dialogs& dialogs_;
    QWidget* window_;
    ProjectSession& project_;
    DocumentSession& documents_;
    PageColumn& pages_;
    CommentFileSession* file_ = nullptr;
    DocumentSharing* sharing_ = nullptr;

    // Per page, the dot of the point this window placed there last, where it was clicked,
    // until the page's markers are placed anew (another click or edit on the page, the
    // pages laid out anew, the store replaced).
    struct PlacedDot {
        QString id;
        QPoint pos;
    };
    QHash<int, PlacedDot> placed_dots_;
};

} // namespace quillery
