#pragma once
// The review points of the open document: the comment store and its comment file (read at
// open, rewritten after every change, kept aside when it cannot be read or changed on
// disk), the clicks on the pages and the point editor, the clause anchors, the markers
// drawn from the store, and working together in one project folder (the document's lock,
// the read-only mode and its yellow bar, "Take over", the points a window could not store
// once its document was taken over, a read-only window following the comment file). Every
// change of the store ends in `points_changed`.

#include <functional>
#include <memory>
#include <vector>

#include <QList>
#include <QObject>
#include <QPoint>
#include <QString>

#include "core/json.h"
#include "core/naming.h"
#include "review/clause_anchor.h"
#include "review/point_status.h"

class QFileSystemWatcher;
class QTimer;
class QWidget;

namespace quillery {

class Command;
class CommentFileGuard;
class Dialogs;
class DocumentLock;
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

    // The bars it shows over the page column: read-only, the source of a Word document
    // changed since its points were placed, and the red bar of a failed save.
    ReadOnlyBar* read_only_bar() const { return read_only_bar_; }
    SaveFailureBar* save_failure_bar() const { return save_failure_bar_; }
    SourceChangedBar* source_changed_bar() const { return source_changed_bar_; }

    // The comment store: page key -> (point id -> point record).
    const Json& comments() const { return comments_db; }
    // True while this window writes nothing for the open document (another window holds it,
    // a folder cannot be written, or it lies in a review folder).
    bool read_only() const { return document_read_only; }
    // The points of the store that are not in the comment file because the document was
    // taken over (an empty store otherwise), and the words the panel shows beside them.
    Json taken_over_points() const;
    QString unstored_note() const;
    // The stored anchor of a record, or the one worked out at its position when it has none.
    ClauseAnchor point_anchor(int page_index, const Json& record);

    // ---- what the document's opening runs, in this order around the page column's ---------
    // Before the pages are laid out: the store becomes one empty entry per page, and the
    // document's stored comment file is held back from every write until it has been loaded.
    void start_comment_store();
    // Once they are: the document's lock is taken and its stored points are shown.
    void after_document_opened();
    // The source of the Word document just opened changed since its points were placed.
    void source_changed(const QString& name);
    // Every page widget's markers, placed anew from the store (after a zoom or rotation).
    void place_markers();

    // ---- commands ------------------------------------------------------------------
    QString get_save_directory_and_name(const QString& extension);
    void auto_save_comments();
    // "Save Comments". Throws what the write throws, once the red bar shows it.
    void save_comments();
    void load_comments(bool silent = false);
    // "Load Comments" (not silent) and "Save Comments".
    Command* load_command() const { return load_command_; }
    Command* save_command() const { return save_command_; }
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
        PointStatus status = PointStatus::Open);
    // Changes the open document's points by `change` (which returns how many it changed) and
    // saves them as every change is saved; returns "" when they are stored, else why not.
    QString change_points(const std::function<int(Json& store)>& change);
    // "Take over": asks, then takes the lock from the other window, loads the comment file
    // afresh and leaves read-only. Nothing changes when the reviewer says no.
    void take_over_document();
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
    void set_comments_for_test(Json store);

signals:
    // The store changed: the panel and the status bar follow it.
    void points_changed();

private:
    Command* load_command_ = nullptr;
    Command* save_command_ = nullptr;

    // The editor of the point `id` on the page, showing `record` (a copy: the editor runs an
    // event loop). Saved, the answer goes into the store; then the page's markers are drawn
    // anew, the comment file is saved and the others are told.
    void open_point_editor(int page_index, const QString& id, Json record);
    // ---- the store and its file ---------------------------------------------------------
    // The open document's own comment file under the naming rule, without making the
    // review folder.
    QString own_comment_file() const;
    // get_save_directory_and_name with the failure to make the review folder, if any.
    SaveName review_file(const QString& extension);
    // Reads the comment file at `path`: the store is replaced and every page widget's
    // markers are placed anew, or, on any failure, nothing changes and the error's
    // description is returned.
    QString load_comment_file(const QString& path);
    // Replaces the store with `store` and places every page widget's markers anew; on a
    // failure (it throws) nothing has changed.
    void show_comment_store(Json store);
    // Page `page_index`'s entry of the own comment file as this window stored it, with the
    // ids the file on disk holds now added (another window may have stored points since):
    // the ids a new point must not take. Does not throw.
    Json stored_page_entry(int page_index) const;
    // After every change of the store: points without an anchor get one (in memory; the
    // next save stores it), then points_changed.
    void changed();
    // The markers that `store` places on page `page_index` at the current view: one per point
    // of the page's entry, in entry order; none when the store has no entry for the page.
    QList<Marker> markers_from_store(const Json& store, int page_index) const;
    // The markers of the page entry `entry` of page `page_index`.
    QList<Marker> markers_of_entry(const Json& entry, int page_index) const;
    // The entry of each page 0 to count-1 of `store` (the first of its key), nullptr where it has
    // none, found in one pass over the store.
    static std::vector<const Json*> entries_by_page(const Json& store, int count);
    // The box of a comment file that could not be loaded; `kept`: where it now lies.
    void show_loading_error(const QString& error, const QString& kept);
    // The anchor of a dot at `norm` on page `page_index` of the open document.
    ClauseAnchor anchor_at(int page_index, const QPointF& norm);
    AnchorFinder* anchor_finder();

    // True when the store holds points its comment file lacks, and this window may write it.
    bool has_unsaved_points() const;
    // Closes the open document, its points stored: the lock goes, the store empties and the
    // document session closes it.
    void close_open_document();

    // ---- working together (review/review_sharing.cpp) --------------------------------------
    // Takes the lock of the open document's comment file, giving up the one held before;
    // the document is read-only when another window holds it, and also, with the reason in
    // the read-only bar, when the lock or the review folder cannot be made because a folder
    // cannot be written, or when the document lies in a review folder. With `report`, a lock
    // that cannot be made is said on standard output.
    void lock_document(bool report = true);
    // The read-only mode for `reason` (write_blocked), the bar showing `bar_text`.
    void block_writes(const QString& reason, const QString& bar_text);
    void release_document_lock();
    // In read-only mode: takes the lock quietly when its holder has let it go (or when it,
    // or the review folder, can be made now), and loads the comment file afresh. True when
    // the document is no longer read-only.
    bool retake_document_quietly();
    // Before the open document's own comment file `path` is written: false, said on
    // standard output, when this window may not write it (read-only, or the lock taken
    // over by another window meanwhile); otherwise a file changed on disk is kept aside
    // first and the result is true. Throws IoError when the changed file cannot be kept
    // aside.
    bool may_write_comment_file(const QString& path);
    // A write of the comment file was refused, the document having been taken over: the
    // points not stored are written to `kept_points_copy`, the status line and the debug
    // log say which and where, and the first time a box too.
    void keep_unstored_points();
    // The lock is this window's again (after "Take over", or let go by the other window):
    // the comment file is read afresh, and the points kept while the document was taken
    // over are offered for it.
    void take_back_document();
    // Asks whether the points `kept` (kept in `copy`) join the store read afresh; `base` is
    // the comment file as the window had stored it before them. Joined, they are saved.
    void offer_kept_points(const Json& kept, const Json& base, const QString& copy);
    // A read-only window follows its comment file: when it changes on disk, it is read
    // again (the points this window could not store stay shown beside its points).
    void follow_comment_file(bool follow);
    void reload_followed_file();

    Dialogs& dialogs_;
    QWidget* window_;
    ProjectSession& project_;
    DocumentSession& documents_;
    PageColumn& pages_;

    Json comments_db = Json::object(); // page key -> (point id -> point record)
    // The own comment file the open document was paired with at its opening (or at the last
    // change of project).
    QString paired_comment_file;
    // The open document's own comment file as this window last read or wrote it.
    Json stored_points = Json::object();
    // The document's comment file while it holds points the store lacks (not yet loaded, or
    // failed to load); the next write to that path moves it aside first.
    std::unique_ptr<CommentFileGuard> comment_file_guard;
    std::shared_ptr<AnchorFinder> anchor_finder_; // of the open document, made on first use

    // The lock of the open document's comment file (nullptr: none), and true while this
    // window only reads the document.
    std::unique_ptr<DocumentLock> document_lock;
    bool document_read_only = false;
    // Why this window writes nothing for the open document though no other window holds it
    // (a folder cannot be written, or it is a file of a review folder); empty otherwise.
    QString write_blocked;
    // True once another window has taken over the document that this window was writing,
    // until this window takes it back; the points it could not store since are kept in
    // `kept_points_copy`, and the box that says so is shown once (`kept_points_told`).
    bool document_taken_over = false;
    QString kept_points_copy;
    bool kept_points_told = false;
    ReadOnlyBar* read_only_bar_ = nullptr;
    SourceChangedBar* source_changed_bar_ = nullptr;
    SaveFailureBar* save_failure_bar_ = nullptr;
    // A read-only window follows its comment file: when it changes on disk, it is read again.
    QFileSystemWatcher* comment_file_watcher = nullptr;
    QTimer* reload_timer = nullptr;
};

} // namespace quillery
