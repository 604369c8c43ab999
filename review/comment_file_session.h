#pragma once
// The comment file of the open document: the store of its points (read at its opening,
// rewritten through the one comment-file writer after every change, kept aside when it
// cannot be read or changed on disk), "Save Comments" and "Load Comments", the clause
// anchors its points get, and the bars of a failed save and of a changed Word source.
// Every change of the store ends in `points_changed`.

#include <memory>

#include <QObject>
#include <QPointF>
#include <QString>
#include <QStringList>

#include "core/naming.h"
#include "review/anchor_filling.h"
#include "review/clause_anchor.h"
#include "review/comment_file_guard.h"
#include "review/point_store.h"

class QWidget;

namespace quillery {

class Command;
class CommentFileWriter;
class CommentPrefetch;
class Dialogs;
class DocumentSession;
class DocumentSharing;
class PageColumn;
class ProjectSession;
class SaveFailureBar;
class SourceChangedBar;

class CommentFileSession : public QObject {
    Q_OBJECT

public:
    // `window` is the parent of the boxes.
    CommentFileSession(Dialogs& dialogs, QWidget* window, ProjectSession& project,
        DocumentSession& documents, PageColumn& pages, QObject* parent);
    ~CommentFileSession() override;
    // The document's sharing, which says whether and under which lock the file may be written.
    void set_sharing(DocumentSharing& sharing) { sharing_ = &sharing; }

    SaveFailureBar* save_failure_bar() const { return save_failure_bar_; }
    SourceChangedBar* source_changed_bar() const { return source_changed_bar_; }
    Command* load_command() const { return load_command_; }
    Command* save_command() const { return save_command_; }

    // The points of the open document, and its own comment file as this window last read or
    // wrote it.
    const PointStore& store() const { return store_; }
    const PointStore& stored() const { return stored_points; }
    // The store to change in place (a click, the editor); changed() follows every change.
    PointStore& store_to_change() { return store_; }
    // Replaces the store as it is; its pages are painted anew.
    void replace_store(PointStore store) { show_store_quietly(std::move(store)); }
    // The file held back until it has been loaded.
    CommentFileGuard& held_back();

    // ---- what the document's opening runs ------------------------------------------------
    // Before the pages are laid out: the store becomes one empty entry per page, and the
    // document's stored comment file is held back from every write until it has been loaded.
    void start_comment_store();
    // Once they are: the document's lock is taken and its stored points are shown.
    void after_document_opened();
    // The source of the Word document just opened changed since its points were placed.
    void source_changed(const QString& name);

    // ---- the file --------------------------------------------------------------------------
    QString get_save_directory_and_name(const QString& extension);
    void auto_save_comments();
    // "Save Comments". Throws what the write throws, once the red bar shows it.
    void save_comments();
    void load_comments(bool silent = false);
    // Reads the comment file at `path`: the store is replaced, or, on any failure, nothing
    // changes and the error's description is returned.
    QString load_comment_file(const QString& path);
    // Replaces the store with `store` and paints its pages anew, then changed().
    void show_comment_store(PointStore store);
    // The open document's own comment file under the naming rule, without making the
    // review folder.
    QString own_comment_file() const;
    // The own comment file the open document was paired with at its opening (or at the last
    // change of project); pair_anew pairs it with its name now.
    const QString& paired_comment_file() const { return paired_comment_file_; }
    void pair_anew();
    // The ids of page `page_index` in the own comment file as this window stored it, with
    // the ids the file on disk holds now added (another window may have stored points
    // since): the ids a new point must not take. Does not throw.
    QStringList stored_page_ids(int page_index) const;
    // True when the store holds points its comment file lacks, and this window may write it.
    bool has_unsaved_points() const;
    // The document was closed: the store empties and nothing is held back.
    void close();

    // ---- anchors ---------------------------------------------------------------------------
    // The stored anchor of a point, or the one worked out at its position when it has none.
    ClauseAnchor point_anchor(int page_index, const ReviewPoint& point);
    // The anchor of a dot at `norm` on page `page_index` of the open document.
    ClauseAnchor anchor_at(int page_index, const QPointF& norm);
    // After every change of the store: points without an anchor get one, worked out off the
    // window's thread (in memory, points_changed again once they have it; the next save
    // stores them, and waits for them when they are still being worked out), then
    // points_changed.
    void changed();

    // For tests: replaces the store as it is, nothing else following it.
    void set_comments_for_test(PointStore store);

signals:
    // The store changed: the panel and the status bar follow it.
    void points_changed();
    // The store was replaced as a whole (read, emptied): what was drawn from it goes.
    void store_replaced();

private:
    // get_save_directory_and_name with the failure to make the review folder, if any.
    SaveName review_file(const QString& extension);
    // Writes the store to the own comment file `path` through the writer and says what it
    // kept aside. Throws IoError when it fails, or when the writer refuses for want of the
    // lock (which could not be made: DocumentSharing::lock_failure).
    void write_own_comment_file(const QString& path);
    // The box of a comment file that could not be loaded; `kept`: where it now lies.
    void show_loading_error(const QString& error, const QString& kept);
    AnchorFinder* anchor_finder();
    void show_store_quietly(PointStore store);

    Dialogs& dialogs_;
    QWidget* window_;
    ProjectSession& project_;
    DocumentSession& documents_;
    PageColumn& pages_;
    DocumentSharing* sharing_ = nullptr;

    PointStore store_;
    PointStore stored_points;
    QString paired_comment_file_;
    // Writes the comment file after the one rule; holds back the document's comment file
    // while it holds points the store lacks (not yet loaded, or failed to load).
    std::unique_ptr<CommentFileWriter> writer_;
    std::shared_ptr<AnchorFinder> anchor_finder_; // of the open document, made on first use
    // The anchors of the points without one, worked out off the window's thread.
    AnchorFilling* anchor_filling_ = nullptr;
    std::shared_ptr<CommentPrefetch> prefetched_; // the comment file read with the document
    Command* load_command_ = nullptr;
    Command* save_command_ = nullptr;
    SourceChangedBar* source_changed_bar_ = nullptr;
    SaveFailureBar* save_failure_bar_ = nullptr;
};

} // namespace quillery
