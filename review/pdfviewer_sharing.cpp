// PDFViewer's working together in one project folder: the lock that lets one window at a
// time write a document's comment file, the read-only mode and its yellow bar, "Take over",
// and keeping aside a stored file that changed on disk before it is written over.

#include <QFileInfo>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/dialogs.h"
#include "app/errors.h"
#include "app/files.h"
#include "app/pdfviewer.h"
#include "app/records.h"
#include "app/status.h"
#include "pdf/document.h"
#include "review/document_lock.h"
#include "review/naming.h"
#include "review/read_only_bar.h"

namespace quillery {

namespace {

    bool same_file(const QString& a, const QString& b)
    {
        return QFileInfo(a).absoluteFilePath() == QFileInfo(b).absoluteFilePath();
    }

    QString not_written_line(const LockOwner& owner)
    {
        return QStringLiteral("Read-only: the comment file was not written (%1 on %2 has this "
                              "document open).")
            .arg(owner.user.isEmpty() ? QStringLiteral("someone") : owner.user,
                owner.host.isEmpty() ? QStringLiteral("another computer") : owner.host);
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
    const SaveName name = save_directory_and_name(
        doc->path(), project_path, project_info.value(kInternalRef), QStringLiteral(".json"));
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
        break;
    case DocumentLock::Outcome::Failed: {
        const QString failure = file_failure(
            QStringLiteral("Cannot lock"), lock_path_for(name.path), document_lock->error());
        if (report)
            status_line(QStringLiteral("Could not lock \"%1\": %2")
                            .arg(lock_path_for(name.path), document_lock->error()));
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
    write_blocked.clear();
    read_only_bar->hide();
}

void PDFViewer::take_over_document()
{
    if (!document_read_only || !document_lock)
        return;
    const LockOwner owner = document_lock->owner();
    MessageBoxContent spec;
    spec.icon = QMessageBox::Warning;
    spec.title = QStringLiteral("Take over");
    spec.text = QStringLiteral("Take this document over from %1 on %2?")
                    .arg(owner.user.isEmpty() ? QStringLiteral("someone") : owner.user,
                        owner.host.isEmpty() ? QStringLiteral("another computer") : owner.host);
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
    document_read_only = false;
    read_only_bar->hide();
    status_line(QStringLiteral("Took the document over: ") + document_lock->comment_file());
    load_comments(true);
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
    document_read_only = false;
    read_only_bar->hide();
    status_line(QStringLiteral("The other window let the document go; it is no longer read-only: ")
        + document_lock->comment_file());
    load_comments(true);
    return true;
}

bool PDFViewer::may_write_comment_file(const QString& path)
{
    // The name may have changed since the lock was taken (another internal reference or
    // project folder): the lock follows the file that is written.
    if (!path.isEmpty() && (!document_lock || !same_file(document_lock->comment_file(), path)))
        lock_document(false);
    else if (document_lock && !document_read_only && !document_lock->held()) {
        // Another window took the document over since: from now on this one only reads.
        document_read_only = true;
        read_only_bar->take_over_button()->show();
        read_only_bar->show_text(read_only_text(document_lock->owner()));
    }
    if (document_read_only && !write_blocked.isEmpty()) {
        status_line(
            QStringLiteral("Read-only: the comment file was not written (%1).").arg(write_blocked));
        return false;
    }
    if (document_read_only && document_lock) {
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

} // namespace quillery
