// The report commands' "Import Customer Replies": the importer (reports/reply_importer.h)
// made on first use; the open document's points change through the review session.

#include <QFileInfo>

#include "core/dialogs.h"
#include "core/files.h"
#include "core/naming.h"
#include "core/records.h"
#include "pdf/document.h"
#include "project/project_session.h"
#include "reports/reply_import.h"
#include "reports/reply_importer.h"
#include "reports/report_commands.h"
#include "review/review_session.h"
#include "view/document_session.h"

namespace quillery {

QString ReportCommands::open_project_document() const
{
    const auto doc = documents_.document();
    // Only a document of the project folder is one of the sheet's documents.
    if (doc
        && QFileInfo(QFileInfo(doc->path()).absolutePath()).canonicalFilePath()
            == QFileInfo(project_.folder()).canonicalFilePath())
        return file_name_of(doc->path());
    return QString();
}

QString ReportCommands::change_open_points(const QList<reports::PointChange>& changes)
{
    return review_.change_points(
        [&](PointStore& store) { return reports::apply_point_changes(store, changes); });
}

void ReportCommands::import_customer_replies()
{
    if (project_.folder().isEmpty()) {
        show_warning(dialogs_, window_, tr("Note"),
            tr("First start a project before importing customer replies."));
        return;
    }
    if (!importer_) {
        reports::ReplyImporter::Window window;
        window.widget = window_;
        window.dialogs = &dialogs_;
        window.open_document = [this] {
            reports::ReplyImporter::OpenDocument open;
            open.name = open_project_document();
            if (!open.name.isEmpty())
                open.store = review_.comments();
            return open;
        };
        window.import_into_open_document = [this](const QList<reports::PointChange>& changes) {
            return change_open_points(changes);
        };
        window.keep_remarks = [this](const QString& title, const QStringList& tasks) {
            emit customer_remarks(title, tasks);
        };
        window.progress = work_;
        importer_ = new reports::ReplyImporter(std::move(window), window_);
        importer_->setObjectName(QStringLiteral("reply_importer"));
    }
    importer_->start(project_.folder(), project_review_folder(), internal_ref());
}

} // namespace quillery
