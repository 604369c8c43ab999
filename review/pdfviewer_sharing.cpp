// PDFViewer's working together in one project folder: the lock that lets one window at a
// time write a document's comment file, the read-only mode and its yellow bar, "Take over",
// keeping aside a stored file that changed on disk before it is written over, the points
// a window could not store once its document was taken over, and a read-only window
// following the comment file.

#include <utility>

#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include "app/pdfviewer.h"
#include "core/dialogs.h"
#include "core/errors.h"
#include "core/files.h"
#include "core/operation.h"
#include "core/records.h"
#include "core/status.h"
#include "pdf/document.h"
#include "project/project_session.h"
#include "review/comment_file_guard.h"
#include "review/comment_store.h"
#include "review/document_lock.h"
#include "review/kept_points.h"
#include "review/naming.h"
#include "review/read_only_bar.h"
#include "review/save_failure_bar.h"

namespace quillery {

namespace {

    bool same_file(const QString& a, const QString& b)
    {
        return QFileInfo(a).absoluteFilePath() == QFileInfo(b).absoluteFilePath();
    }

    QString not_written_line(const LockOwner& owner)
    {
        return QStringLiteral("Read-only: the comment file was not written (%1 has this "
                              "document open).")
            .arg(owner_name(owner));
    }

    // The points a box names, one a line; a long list ends with how many more there are.
    QString listed(const Json& points)
    {
        constexpr int kMost = 15;
        const QStringList lines = point_lines(points);
        QString text = lines.mid(0, kMost).join(QLatin1Char('\n'));
        if (lines.size() > kMost)
            text += QStringLiteral("\n… and %1 more").arg(lines.size() - kMost);
        return text;
    }

    QString ids_of(const Json& points)
    {
        QStringList ids;
        for (const QString& line : point_lines(points))
            ids << line.section(QLatin1Char(' '), 0, 0);
        return ids.join(QStringLiteral(", "));
    }

} // namespace

void PDFViewer::init_sharing()
{
    read_only_bar = new ReadOnlyBar;
    // Over the page column, above the pages.
    auto* column = findChild<QWidget*>(QStringLiteral("page_column"));
    auto* layout = column ? qobject_cast<QVBoxLayout*>(column->layout()) : nullptr;
    if (layout)
        layout->insertWidget(0, read_only_bar);
    else
        central_widget->layout()->addWidget(read_only_bar);
    connect(
        read_only_bar, &ReadOnlyBar::take_over_requested, this, [this] { take_over_document(); });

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

void PDFViewer::lock_document(bool report)
{
    release_document_lock();
    if (!doc)
        return;
    // A report or a copy kept in a review folder is not under review: nothing is made
    // beside it, no lock and no comment file.
    if (lies_in_review_folder(doc->path())) {
        block_writes(QStringLiteral("the file lies in a review folder"),
            QStringLiteral("Read-only: this file lies in a \"%1\" folder, where reports and "
                           "copies are kept; points are placed on the documents under review.")
                .arg(kReviewFolderName));
        return;
    }
    // The lock lies beside the comment file, so the review folder is made now. Where a
    // folder cannot be written, neither can be made and nothing can be saved: the document
    // is read-only and says why, and the next click tries again. Another failure (a file in
    // the way, say) leaves it writable: the write that fails says why in the red bar.
    const SaveName name = save_directory_and_name(doc->path(), project_->folder(),
        project_->record().value(kInternalRef), QStringLiteral(".json"));
    const auto cannot_save = [this](const QString& reason) {
        block_writes(reason, QStringLiteral("Read-only, points cannot be saved: %1.").arg(reason));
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
        document_read_only = true;
        read_only_bar->take_over_button()->show();
        read_only_bar->show_text(read_only_text(document_lock->owner()));
        status_line(QStringLiteral("Opened read-only: ") + read_only_bar->text());
        follow_comment_file(true);
        break;
    case DocumentLock::Outcome::Failed: {
        const QString failure = file_failure(
            QStringLiteral("Cannot lock"), lock_path_for(name.path), document_lock->error());
        if (report)
            status_line(QStringLiteral("Could not lock \"%1\": %2")
                            .arg(lock_path_for(name.path), document_lock->error()),
                StatusKind::Failure);
        const bool unwritable = document_lock->folder_unwritable();
        document_lock.reset();
        if (unwritable)
            cannot_save(failure);
        break;
    }
    }
}

void PDFViewer::block_writes(const QString& reason, const QString& bar_text)
{
    document_read_only = true;
    write_blocked = reason;
    read_only_bar->take_over_button()->hide(); // nobody to take it from
    read_only_bar->show_text(bar_text);
}

void PDFViewer::release_document_lock()
{
    document_lock.reset();
    document_read_only = false;
    // What could not be stored stays in its copy; a next document starts afresh.
    document_taken_over = false;
    kept_points_copy.clear();
    kept_points_told = false;
    write_blocked.clear();
    read_only_bar->hide();
    follow_comment_file(false);
}

void PDFViewer::take_over_document()
{
    if (!document_read_only || !document_lock)
        return;
    const LockOwner owner = document_lock->owner();
    MessageBoxContent spec;
    spec.icon = QMessageBox::Warning;
    spec.title = QStringLiteral("Take over");
    spec.text = QStringLiteral("Take this document over from %1?").arg(owner_name(owner));
    spec.informative = QStringLiteral(
        "Do this only when that window is no longer in use, for example when the program was "
        "left open or crashed on that computer. That window can then no longer save its points "
        "to this document; the comment file is read afresh here.");
    spec.buttons
        = { { QMessageBox::NoButton, QStringLiteral("Take over"), QMessageBox::AcceptRole },
              { QMessageBox::Cancel } };
    spec.default_button = 1;
    if (dialogs().message(this, spec) != 0)
        return;
    if (document_lock->take_over() != DocumentLock::Outcome::Taken) {
        show_warning(dialogs(), this, QStringLiteral("Take over"),
            QStringLiteral("The document could not be taken over:\n") + document_lock->error());
        return;
    }
    status_line(QStringLiteral("Took the document over: ") + document_lock->comment_file());
    take_back_document();
}

bool PDFViewer::retake_document_quietly()
{
    if (!document_read_only)
        return true;
    if (!write_blocked.isEmpty()) {
        // The lock or the review folder may be made now.
        if (lies_in_review_folder(doc->path()))
            return false;
        lock_document(false);
        if (document_read_only)
            return false;
        load_comments(true);
        return true;
    }
    if (!document_lock || document_lock->take() != DocumentLock::Outcome::Taken)
        return false;
    status_line(QStringLiteral("The other window let the document go; it is no longer read-only: ")
        + document_lock->comment_file());
    take_back_document();
    return true;
}

bool PDFViewer::may_write_comment_file(const QString& path)
{
    // The name may have changed since the lock was taken (another internal reference or
    // project folder): the lock follows the file that is written.
    if (!path.isEmpty() && (!document_lock || !same_file(document_lock->comment_file(), path)))
        lock_document(false);
    else if (document_lock && !document_read_only && !document_lock->held()) {
        // Another window took the document over since: from now on this one only reads,
        // and what it could not write is kept aside.
        document_read_only = true;
        document_taken_over = true;
        read_only_bar->take_over_button()->show();
        read_only_bar->show_text(read_only_text(document_lock->owner()));
        follow_comment_file(true);
    }
    if (document_read_only && !write_blocked.isEmpty()) {
        status_line(
            QStringLiteral("Read-only: the comment file was not written (%1).").arg(write_blocked));
        return false;
    }
    if (document_read_only && document_lock) {
        if (document_taken_over)
            keep_unstored_points();
        status_line(not_written_line(document_lock->owner()));
        return false;
    }
    if (!path.isEmpty())
        keep_changed_file_aside(path);
    return true;
}

void PDFViewer::keep_changed_file_aside(const QString& path)
{
    if (!file_guard.changed_on_disk(path) || !QFileInfo(path).isFile())
        return;
    const QString aside = keep_conflict_copy(path);
    status_line(QStringLiteral("\"%1\" changed on disk since this window read or saved it; that "
                               "version is kept as: %2")
                    .arg(file_name_of(path), aside));
    if (file_guard.first_notice(path))
        show_information(dialogs(), this, QStringLiteral("File changed on disk"),
            QStringLiteral("\"%1\" was changed outside this window since it was last read or "
                           "saved here (by another reviewer, a sync tool or an editor).\n\n"
                           "That version is kept as \"%2\" in the same folder; this window's "
                           "version is saved in its place.")
                .arg(file_name_of(path), file_name_of(aside)));
}

Json PDFViewer::taken_over_points() const
{
    return document_taken_over ? unstored_points(comments_db, stored_points) : Json::object();
}

void PDFViewer::keep_unstored_points()
{
    const Json kept = taken_over_points();
    if (point_count(kept) == 0 && kept_points_copy.isEmpty())
        return;
    const QString file = document_lock->comment_file();
    const QString taken_by = owner_name(document_lock->owner());
    const bool first = !kept_points_told;
    kept_points_told = true;
    // A refused write that changed nothing (a point only looked at) leaves the copy be.
    bool unchanged = false;
    if (!kept_points_copy.isEmpty()) {
        try {
            unchanged = read_comment_file(kept_points_copy) == kept;
        } catch (const Error&) {
            // Gone or damaged: written anew.
        }
    }
    if (unchanged) {
        status_line(
            QStringLiteral("Points not stored, kept in %1: %2").arg(kept_points_copy, ids_of(kept)),
            StatusKind::Failure);
        return;
    }
    try {
        if (kept_points_copy.isEmpty())
            kept_points_copy = unused_conflict_name(file);
        // Rewritten whole at every refused write: it always holds all that is not stored.
        write_comment_file(kept_points_copy, kept);
    } catch (const Error& e) {
        const QString copy = std::exchange(kept_points_copy, QString());
        status_line(QStringLiteral("The comment file %1 was not written (%2 took the document "
                                   "over), nor could the points not stored be kept in %3: %4")
                        .arg(file, taken_by, copy, e.message()),
            StatusKind::Failure);
        SaveFailureBar::over(scroll_area)
            ->show_failure(QStringLiteral("the document was taken over, and the points not "
                                          "stored could not be kept aside: ")
                + e.message());
        if (first)
            show_critical(dialogs(), this, QStringLiteral("Points not stored"),
                QStringLiteral("%1 has taken this document over: this window can no longer "
                               "write its comment file \"%2\".\n\nThese points are not "
                               "stored:\n%3\n\nThey could not be kept aside either:\n%4\n\n"
                               "They are still shown in this window only.")
                    .arg(taken_by, file_name_of(file), listed(kept), e.message()));
        return;
    }
    status_line(QStringLiteral("Points not stored, kept in %1: %2 (the comment file %3 was not "
                               "written: %4 took the document over)")
                    .arg(kept_points_copy, ids_of(kept), file, taken_by),
        StatusKind::Failure);
    if (first)
        show_warning(dialogs(), this, QStringLiteral("Points not stored"),
            QStringLiteral("%1 has taken this document over: this window can no longer write "
                           "its comment file \"%2\".\n\nThese points are not stored in "
                           "it:\n%3\n\nThey are kept in \"%4\", beside the comment file. "
                           "Take the document back with \"Take over\" in the yellow bar to "
                           "add them to the comment file.")
                .arg(taken_by, file_name_of(file), listed(kept), kept_points_copy));
}

void PDFViewer::take_back_document()
{
    // What was not stored is taken before the file is read afresh over it.
    const Json kept = taken_over_points();
    const Json base = stored_points;
    const QString copy = kept_points_copy;
    document_read_only = false;
    document_taken_over = false;
    kept_points_copy.clear();
    kept_points_told = false;
    read_only_bar->hide();
    follow_comment_file(false);
    load_comments(true);
    if (point_count(kept) > 0)
        offer_kept_points(kept, base, copy);
}

void PDFViewer::offer_kept_points(const Json& kept, const Json& base, const QString& copy)
{
    MessageBoxContent spec;
    spec.icon = QMessageBox::Question;
    spec.title = QStringLiteral("Points not stored");
    spec.text = QStringLiteral("While this document was taken over, this window could not "
                               "store these points:\n%1\n\nAdd them to the comment file now?")
                    .arg(listed(kept));
    spec.informative = QStringLiteral("A point whose id has been given to another point "
                                      "meanwhile is added under a new id.");
    if (!copy.isEmpty())
        spec.informative += QStringLiteral(" Either way they stay kept in \"%1\".").arg(copy);
    spec.buttons = { { QMessageBox::NoButton, QStringLiteral("Add them"), QMessageBox::AcceptRole },
        { QMessageBox::NoButton, QStringLiteral("Leave them out"), QMessageBox::RejectRole } };
    spec.default_button = 0;
    if (dialogs().message(this, spec) != 0) {
        status_line(QStringLiteral("Points not stored left out: %1").arg(ids_of(kept)));
        return;
    }
    Json store = comments_db;
    const QList<RenamedPoint> renamed = join_kept_points(store, kept, base);
    show_comment_store(std::move(store));
    for (const RenamedPoint& point : renamed)
        status_line(
            QStringLiteral("Point %1 of page %2 is added as %3: its id was taken meanwhile")
                .arg(point.id, QString::number(qint64(point.page_index) + 1), point.joined_as));
    auto_save_comments();
}

void PDFViewer::follow_comment_file(bool follow)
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

void PDFViewer::reload_followed_file()
{
    if (!doc || !document_read_only || !document_lock)
        return;
    const QString file = document_lock->comment_file();
    if (!QFileInfo(file).isFile())
        return; // gone for now: what is shown stays
    if (!comment_file_watcher->files().contains(file))
        comment_file_watcher->addPath(file);
    if (!file_guard.changed_on_disk(file))
        return;
    const Json kept = taken_over_points();
    const Json base = stored_points;
    const QString error = load_comment_file(file);
    if (!error.isEmpty()) {
        // Said once for this version of the file.
        file_guard.remember(file);
        status_line(QStringLiteral("The comment file %1 changed on disk but could not be read; "
                                   "the points shown are those read before: %2")
                        .arg(file, error),
            StatusKind::Failure);
        return;
    }
    comment_file_guard->loaded(file);
    if (point_count(kept) == 0)
        return;
    // The points this window could not store are shown beside the file's.
    Json store = comments_db;
    join_kept_points(store, kept, base);
    show_comment_store(std::move(store));
}

} // namespace quillery
