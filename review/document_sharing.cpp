// Working together in one project folder: the lock that lets one window at a time write a
// document's comment file, the read-only mode and its yellow bar, "Take over", the points a
// window could not store once its document was taken over, and a read-only window
// following the comment file.

#include "review/document_sharing.h"

#include <utility>

#include <QCoreApplication>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QPushButton>
#include <QTimer>

#include "core/dialogs.h"
#include "core/errors.h"
#include "core/files.h"
#include "core/naming.h"
#include "core/operation.h"
#include "core/records.h"
#include "core/status.h"
#include "pdf/document.h"
#include "project/project_session.h"
#include "review/comment_file_guard.h"
#include "review/comment_file_session.h"
#include "review/comment_store.h"
#include "review/document_lock.h"
#include "review/kept_points.h"
#include "review/read_only_bar.h"
#include "review/save_failure_bar.h"
#include "view/document_session.h"

namespace quillery {

DocumentSharing::DocumentSharing(Dialogs& dialogs, QWidget* window, ProjectSession& project,
    DocumentSession& documents, CommentFileSession& file, QObject* parent)
    : QObject(parent)
    , dialogs_(dialogs)
    , window_(window)
    , project_(project)
    , documents_(documents)
    , file_(file)
{
    read_only_bar_ = new ReadOnlyBar;
    connect(
        read_only_bar_, &ReadOnlyBar::take_over_requested, this, [this] { take_over_document(); });
    comment_file_watcher = new QFileSystemWatcher(this);
    reload_timer = new QTimer(this);
    reload_timer->setSingleShot(true);
    // One reading after the burst of changes that one save of the file makes.
    reload_timer->setInterval(100);
    connect(
        reload_timer, &QTimer::timeout, this, operation_slot([this] { reload_followed_file(); }));
    connect(comment_file_watcher, &QFileSystemWatcher::fileChanged, reload_timer,
        qOverload<>(&QTimer::start));
    connect(comment_file_watcher, &QFileSystemWatcher::directoryChanged, reload_timer,
        qOverload<>(&QTimer::start));
}

DocumentSharing::~DocumentSharing() = default;

void DocumentSharing::set_read_only(bool read_only)
{
    if (document_read_only == read_only)
        return;
    document_read_only = read_only;
    emit read_only_changed(read_only);
}

namespace {

    bool same_file(const QString& a, const QString& b)
    {
        return QFileInfo(a).absoluteFilePath() == QFileInfo(b).absoluteFilePath();
    }

    QString not_written_line(const LockOwner& owner)
    {
        return QCoreApplication::translate("quillery::DocumentSharing",
            "Read-only: the comment file was not written (%1 has this "
            "document open).")
            .arg(owner_name(owner));
    }

} // namespace

void DocumentSharing::lock_document(bool report)
{
    release_document_lock();
    lock_failure_.clear();
    if (!documents_.document())
        return;
    // A report or a copy kept in a review folder is not under review: nothing is made
    // beside it, no lock and no comment file.
    if (lies_in_review_folder(documents_.document()->path())) {
        block_writes(tr("the file lies in a review folder"),
            tr("Read-only: this file lies in a \"%1\" folder, where reports and "
               "copies are kept; points are placed on the documents under review.")
                .arg(kReviewFolderName));
        return;
    }
    // The lock lies beside the comment file, so the review folder is made now. Where a
    // folder cannot be written, neither can be made and nothing can be saved: the document
    // is read-only and says why, and the next click tries again. Another failure (a file in
    // the way, say) leaves it writable: the write that fails says why in the red bar.
    const SaveName name = save_directory_and_name(documents_.document()->path(), project_.folder(),
        project_.record().value(kInternalRef), kCommentExtension);
    const auto cannot_save = [this](const QString& reason) {
        block_writes(reason, tr("Read-only, points cannot be saved: %1.").arg(reason));
    };
    if (!name.error.isEmpty()) {
        if (name.unwritable)
            cannot_save(name.error);
        return;
    }
    document_lock = std::make_unique<DocumentLock>(name.path);
    switch (document_lock->take()) {
    case DocumentLock::Outcome::Taken:
        break;
    case DocumentLock::Outcome::HeldElsewhere:
        set_read_only(true);
        read_only_bar_->take_over_button()->show();
        read_only_bar_->show_text(read_only_text(document_lock->owner()));
        status_line(tr("Opened read-only: ") + read_only_bar_->text());
        follow_comment_file(true);
        break;
    case DocumentLock::Outcome::Failed: {
        const QString failure = file_failure(
            QStringLiteral("Cannot lock"), lock_path_for(name.path), document_lock->error());
        if (report)
            status_line(tr("Could not lock \"%1\": %2")
                            .arg(lock_path_for(name.path), document_lock->error()),
                StatusKind::Failure);
        const bool unwritable = document_lock->folder_unwritable();
        document_lock.reset();
        lock_failure_ = failure;
        if (unwritable)
            cannot_save(failure);
        break;
    }
    }
}

void DocumentSharing::block_writes(const QString& reason, const QString& bar_text)
{
    set_read_only(true);
    write_blocked_ = reason;
    read_only_bar_->take_over_button()->hide(); // nobody to take it from
    read_only_bar_->show_text(bar_text);
}

void DocumentSharing::release_document_lock()
{
    document_lock.reset();
    set_read_only(false);
    // What could not be stored stays in its copy; a next document starts afresh.
    document_taken_over = false;
    kept_points_copy.clear();
    kept_points_told = false;
    write_blocked_.clear();
    read_only_bar_->hide();
    follow_comment_file(false);
}

void DocumentSharing::take_over_document()
{
    if (!document_read_only || !document_lock)
        return;
    const LockOwner owner = document_lock->owner();
    MessageBoxContent spec;
    spec.icon = QMessageBox::Warning;
    spec.title = tr("Take over");
    spec.text = tr("Take this document over from %1?").arg(owner_name(owner));
    spec.informative = tr(
        "Do this only when that window is no longer in use, for example when the program was "
        "left open or crashed on that computer. That window can then no longer save its points "
        "to this document; the comment file is read afresh here.");
    spec.buttons = { { QMessageBox::NoButton, tr("Take over"), QMessageBox::AcceptRole },
        { QMessageBox::Cancel } };
    spec.default_button = 1;
    if (dialogs_.message(window_, spec) != 0)
        return;
    if (document_lock->take_over() != DocumentLock::Outcome::Taken) {
        show_warning(dialogs_, window_, tr("Take over"),
            tr("The document could not be taken over:\n") + document_lock->error());
        return;
    }
    status_line(tr("Took the document over: ") + document_lock->comment_file());
    take_back_document();
}

bool DocumentSharing::retake_document_quietly()
{
    if (!document_read_only)
        return true;
    if (!write_blocked_.isEmpty()) {
        // The lock or the review folder may be made now.
        if (lies_in_review_folder(documents_.document()->path()))
            return false;
        lock_document(false);
        if (document_read_only)
            return false;
        file_.load_comments(true);
        return true;
    }
    if (!document_lock || document_lock->take() != DocumentLock::Outcome::Taken)
        return false;
    status_line(tr("The other window let the document go; it is no longer read-only: ")
        + document_lock->comment_file());
    take_back_document();
    return true;
}

bool DocumentSharing::may_write_comment_file(const QString& path)
{
    // The name may have changed since the lock was taken (another internal reference or
    // project folder): the lock follows the file that is written.
    if (!path.isEmpty() && (!document_lock || !same_file(document_lock->comment_file(), path)))
        lock_document(false);
    else if (document_lock && !document_read_only && !document_lock->held()) {
        // Another window took the document over since: from now on this one only reads,
        // and what it could not write is kept aside.
        set_read_only(true);
        document_taken_over = true;
        read_only_bar_->take_over_button()->show();
        read_only_bar_->show_text(read_only_text(document_lock->owner()));
        follow_comment_file(true);
    }
    if (document_read_only && !write_blocked_.isEmpty()) {
        status_line(tr("Read-only: the comment file was not written (%1).").arg(write_blocked_));
        return false;
    }
    if (document_read_only && document_lock) {
        if (document_taken_over)
            keep_unstored_points();
        status_line(not_written_line(document_lock->owner()));
        return false;
    }
    return true;
}

PointStore DocumentSharing::taken_over_points() const
{
    return document_taken_over ? unstored_points(file_.store(), file_.stored()) : PointStore();
}

QString DocumentSharing::unstored_note() const
{
    return kept_points_copy.isEmpty()
        ? tr("Not stored: this document was taken over by another window.")
        : tr("Not stored: kept in \"%1\".").arg(kept_points_copy);
}

void DocumentSharing::keep_unstored_points()
{
    const PointStore kept = taken_over_points();
    if (kept.empty_of_points() && kept_points_copy.isEmpty())
        return;
    const QString file = document_lock->comment_file();
    const QString taken_by = owner_name(document_lock->owner());
    const bool first = !kept_points_told;
    kept_points_told = true;
    // A refused write that changed nothing (a point only looked at) leaves the copy be.
    bool unchanged = false;
    if (!kept_points_copy.isEmpty()) {
        try {
            unchanged = read_comment_file(kept_points_copy) == kept.to_json();
        } catch (const Error&) {
            // Gone or damaged: written anew.
        }
    }
    if (unchanged) {
        status_line(tr("Points not stored, kept in %1: %2").arg(kept_points_copy, listed_ids(kept)),
            StatusKind::Failure);
        return;
    }
    try {
        if (kept_points_copy.isEmpty())
            kept_points_copy = unused_conflict_name(file);
        // Rewritten whole at every refused write: it always holds all that is not stored.
        write_comment_file(kept_points_copy, kept.to_json());
    } catch (const Error& e) {
        const QString copy = std::exchange(kept_points_copy, QString());
        status_line(tr("The comment file %1 was not written (%2 took the document "
                       "over), nor could the points not stored be kept in %3: %4")
                        .arg(file, taken_by, copy, e.message()),
            StatusKind::Failure);
        file_.save_failure_bar()->show_failure(tr("the document was taken over, and the points not "
                                                  "stored could not be kept aside: ")
            + e.message());
        if (first)
            show_critical(dialogs_, window_, tr("Points not stored"),
                tr("%1 has taken this document over: this window can no longer "
                   "write its comment file \"%2\".\n\nThese points are not "
                   "stored:\n%3\n\nThey could not be kept aside either:\n%4\n\n"
                   "They are still shown in this window only.")
                    .arg(taken_by, file_name_of(file), listed_points(kept), e.message()));
        return;
    }
    status_line(tr("Points not stored, kept in %1: %2 (the comment file %3 was not "
                   "written: %4 took the document over)")
                    .arg(kept_points_copy, listed_ids(kept), file, taken_by),
        StatusKind::Failure);
    if (first)
        show_warning(dialogs_, window_, tr("Points not stored"),
            tr("%1 has taken this document over: this window can no longer write "
               "its comment file \"%2\".\n\nThese points are not stored in "
               "it:\n%3\n\nThey are kept in \"%4\", beside the comment file. "
               "Take the document back with \"Take over\" in the yellow bar to "
               "add them to the comment file.")
                .arg(taken_by, file_name_of(file), listed_points(kept), kept_points_copy));
}

void DocumentSharing::take_back_document()
{
    // What was not stored is taken before the file is read afresh over it.
    const PointStore kept = taken_over_points();
    const PointStore base = file_.stored();
    const QString copy = kept_points_copy;
    set_read_only(false);
    document_taken_over = false;
    kept_points_copy.clear();
    kept_points_told = false;
    read_only_bar_->hide();
    follow_comment_file(false);
    file_.load_comments(true);
    if (!kept.empty_of_points())
        offer_kept_points(kept, base, copy);
}

void DocumentSharing::offer_kept_points(
    const PointStore& kept, const PointStore& base, const QString& copy)
{
    MessageBoxContent spec;
    spec.icon = QMessageBox::Question;
    spec.title = tr("Points not stored");
    spec.text = tr("While this document was taken over, this window could not "
                   "store these points:\n%1\n\nAdd them to the comment file now?")
                    .arg(listed_points(kept));
    spec.informative = tr("A point whose id has been given to another point "
                          "meanwhile is added under a new id.");
    if (!copy.isEmpty())
        spec.informative += tr(" Either way they stay kept in \"%1\".").arg(copy);
    spec.buttons = { { QMessageBox::NoButton, tr("Add them"), QMessageBox::AcceptRole },
        { QMessageBox::NoButton, tr("Leave them out"), QMessageBox::RejectRole } };
    spec.default_button = 0;
    if (dialogs_.message(window_, spec) != 0) {
        status_line(tr("Points not stored left out: %1").arg(listed_ids(kept)));
        return;
    }
    PointStore store = file_.store();
    const QList<RenamedPoint> renamed = join_kept_points(store, kept, base);
    file_.show_comment_store(std::move(store));
    for (const RenamedPoint& point : renamed)
        status_line(
            tr("Point %1 of page %2 is added as %3: its id was taken meanwhile")
                .arg(point.id, QString::number(qint64(point.page_index) + 1), point.joined_as));
    file_.auto_save_comments();
}

void DocumentSharing::follow_comment_file(bool follow)
{
    reload_timer->stop();
    const QStringList watched = comment_file_watcher->files() + comment_file_watcher->directories();
    if (!watched.isEmpty())
        comment_file_watcher->removePaths(watched);
    if (!follow || !document_lock)
        return;
    // The folder too: a save replaces the file, and the watch of a replaced file ends.
    const QString file = document_lock->comment_file();
    comment_file_watcher->addPath(QFileInfo(file).absolutePath());
    if (QFileInfo(file).isFile())
        comment_file_watcher->addPath(file);
    // The file may have changed already (before this window found its document taken over).
    reload_timer->start();
}

void DocumentSharing::reload_followed_file()
{
    if (!documents_.document() || !document_read_only || !document_lock)
        return;
    const QString file = document_lock->comment_file();
    if (!QFileInfo(file).isFile())
        return; // gone for now: what is shown stays
    if (!comment_file_watcher->files().contains(file))
        comment_file_watcher->addPath(file);
    if (!project_.file_guard().changed_on_disk(file))
        return;
    const PointStore kept = taken_over_points();
    const PointStore base = file_.stored();
    const QString error = file_.load_comment_file(file);
    if (!error.isEmpty()) {
        // Said once for this version of the file.
        project_.file_guard().remember(file);
        status_line(tr("The comment file %1 changed on disk but could not be read; "
                       "the points shown are those read before: %2")
                        .arg(file, error),
            StatusKind::Failure);
        return;
    }
    file_.held_back().loaded(file);
    if (kept.empty_of_points())
        return;
    // The points this window could not store are shown beside the file's.
    PointStore store = file_.store();
    join_kept_points(store, kept, base);
    file_.show_comment_store(std::move(store));
}

} // namespace quillery
