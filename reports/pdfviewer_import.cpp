// PDFViewer's "Import Customer Replies": the importer (reports/reply_importer.h) made on first
// use, and the open document's points changed through the window's own save path.

#include <QFileInfo>

#include "app/pdfviewer.h"
#include "core/dialogs.h"
#include "core/files.h"
#include "core/records.h"
#include "pdf/document.h"
#include "project/project_session.h"
#include "reports/reply_importer.h"
#include "review/naming.h"
#include "review/read_only_bar.h"
#include "view/clickable_label.h"

namespace quillery {

// The importer is kept as a direct child of the window under a fixed object name, so later calls
// find the same one with its callbacks instead of building another. Folder, review folder and
// internal reference go to start() afresh at each call, so a project changed in between is picked
// up.
void PDFViewer::import_customer_replies()
{
    if (project_->folder().isEmpty()) {
        show_warning(dialogs(), this, QStringLiteral("Note"),
            QStringLiteral("First start a project before importing customer replies."));
        return;
    }
    auto* importer = findChild<reports::ReplyImporter*>(
        QStringLiteral("reply_importer"), Qt::FindDirectChildrenOnly);
    if (!importer) {
        reports::ReplyImporter::Window window;
        window.widget = this;
        window.dialogs = &dialogs();
        window.open_document = [this] {
            // Evaluated when the importer asks, so it answers for the document open at that
            // moment; with none open, or one lying in a subfolder or elsewhere, the default value
            // goes back. Canonical paths make a folder reached through a link compare equal.
            reports::ReplyImporter::OpenDocument open;
            // Only a document of the project folder is one of the sheet's documents.
            if (doc
                && QFileInfo(QFileInfo(doc->path()).absolutePath()).canonicalFilePath()
                    == QFileInfo(project_->folder()).canonicalFilePath()) {
                open.name = file_name_of(doc->path());
                open.store = comments_db;
            }
            return open;
        };
        window.import_into_open_document = [this](const QList<reports::PointChange>& changes) {
            return import_into_open_document(changes);
        };
        importer = new reports::ReplyImporter(std::move(window), this);
        importer->setObjectName(QStringLiteral("reply_importer"));
    }
    importer->start(project_->folder(), join_path(project_->folder(), kReviewFolderName),
        project_->record().value(kInternalRef));
}

QString PDFViewer::import_into_open_document(const QList<reports::PointChange>& changes)
{
    if (!doc)
        return QStringLiteral("the document is no longer open");
    if (!retake_document_quietly())
        return QStringLiteral("read-only in this window: ") + read_only_bar->text();
    // Changes go into a copy first: when none of them takes effect, comments_db stays untouched
    // and nothing is saved.
    Json store = comments_db;
    if (reports::apply_point_changes(store, changes) == 0)
        return QString();
    comments_db = std::move(store);
    auto_save_comments();
    for (int i = 0; i < page_count(); ++i)
        if (ClickableLabel* label = page_widget(i))
            label->update();
    points_changed();
    // auto_save_comments() gives no result to test here, so the write is judged by whether
    // stored_points has caught up with comments_db.
    if (stored_points != comments_db)
        return QStringLiteral("its comment file could not be written (the red bar says why)");
    return QString();
}

} // namespace quillery
