#pragma once
// Working together in one project folder on the open document: its lock (one window at a
// time writes its comment file), the read-only mode and its yellow bar, "Take over", the
// points a window could not store once its document was taken over, and a read-only window
// following the comment file on disk.

#include <memory>

#include <QObject>
#include <QString>

#include "review/point_store.h"

class QFileSystemWatcher;
class QTimer;
class QWidget;

namespace quillery {

class CommentFileSession;
class Dialogs;
class DocumentLock;
class DocumentSession;
class ProjectSession;
class ReadOnlyBar;

class DocumentSharing : public QObject {
    Q_OBJECT

public:
    // `window` is the parent of the boxes; `file` the comment file of the open document.
    DocumentSharing(Dialogs& dialogs, QWidget* window, ProjectSession& project,
        DocumentSession& documents, CommentFileSession& file, QObject* parent);
    ~DocumentSharing() override;

    ReadOnlyBar* read_only_bar() const { return read_only_bar_; }
    // True while this window writes nothing for the open document (another window holds it,
    // a folder cannot be written, or it lies in a review folder).
    bool read_only() const { return document_read_only; }
    // The lock of the open document's comment file, nullptr when it has none.
    const DocumentLock* lock() const { return document_lock.get(); }
    // Why this window writes nothing though no other window holds the document; empty
    // otherwise.
    const QString& write_blocked() const { return write_blocked_; }
    // Why the lock could not be made though the folder can be written; empty otherwise.
    const QString& lock_failure() const { return lock_failure_; }
    // The points of the store that are not in the comment file because the document was
    // taken over (an empty store otherwise), and the words the panel shows beside them.
    PointStore taken_over_points() const;
    QString unstored_note() const;

    // Takes the lock of the open document's comment file, giving up the one held before;
    // the document is read-only when another window holds it, and also, with the reason in
    // the read-only bar, when the lock or the review folder cannot be made because a folder
    // cannot be written, or when the document lies in a review folder. With `report`, a lock
    // that cannot be made is said on standard output.
    void lock_document(bool report = true);
    void release_document_lock();
    // "Take over": asks, then takes the lock from the other window, loads the comment file
    // afresh and leaves read-only. Nothing changes when the reviewer says no.
    void take_over_document();
    // In read-only mode: takes the lock quietly when its holder has let it go (or when it,
    // or the review folder, can be made now), and loads the comment file afresh. True when
    // the document is no longer read-only.
    bool retake_document_quietly();
    // Before the open document's own comment file `path` is written: false, said on
    // standard output, when this window may not write it (read-only, or the lock taken
    // over by another window meanwhile).
    bool may_write_comment_file(const QString& path);

signals:
    // The window began or stopped only reading the open document.
    void read_only_changed(bool read_only);

private:
    void set_read_only(bool read_only);
    // The read-only mode for `reason` (write_blocked), the bar showing `bar_text`.
    void block_writes(const QString& reason, const QString& bar_text);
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
    void offer_kept_points(const PointStore& kept, const PointStore& base, const QString& copy);
    // A read-only window follows its comment file: when it changes on disk, it is read
    // again (the points this window could not store stay shown beside its points).
    void follow_comment_file(bool follow);
    void reload_followed_file();

    Dialogs& dialogs_;
    QWidget* window_;
    ProjectSession& project_;
    DocumentSession& documents_;
    CommentFileSession& file_;

    std::unique_ptr<DocumentLock> document_lock;
    bool document_read_only = false;
    QString write_blocked_;
    QString lock_failure_;
    // True once another window has taken over the document that this window was writing,
    // until this window takes it back; the points it could not store since are kept in
    // `kept_points_copy`, and the box that says so is shown once (`kept_points_told`).
    bool document_taken_over = false;
    QString kept_points_copy;
    bool kept_points_told = false;
    ReadOnlyBar* read_only_bar_ = nullptr;
    QFileSystemWatcher* comment_file_watcher = nullptr;
    QTimer* reload_timer = nullptr;
};

} // namespace quillery
