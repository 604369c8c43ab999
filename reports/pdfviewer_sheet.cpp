// PDFViewer's resolution sheet: the project's responses, with the clause and the quoted
// text of each point, as an XLSX workbook and a CSV file in the review folder.

#include <QFileInfo>

#include "app/pdfviewer.h"
#include "core/dialogs.h"
#include "core/errors.h"
#include "core/files.h"
#include "core/records.h"
#include "core/status.h"
#include "project/project_session.h"
#include "reports/customer_report.h"
#include "reports/report_ready_dialog.h"
#include "reports/reports_logic.h"
#include "reports/resolution_sheet.h"
#include "review/naming.h"

namespace quillery {

namespace {

    // The ready box of the sheet: as the report-ready box, with the workbook and the CSV.
    reports::ReportReadyBox sheet_ready_box(const QString& xlsx_path, const QString& csv_path,
        const QList<reports::LeftOutFile>& left_out)
    {
        reports::ReportReadyBox box;
        box.spec.icon = QMessageBox::Information;
        box.spec.title = QStringLiteral("Report Generated");
        box.spec.text = QStringLiteral("The resolution sheet has been successfully created:\n\n")
            + QStringLiteral("XLSX: ") + file_name_of(xlsx_path) + QStringLiteral("\nCSV: ")
            + file_name_of(csv_path);
        box.spec.informative = QStringLiteral("Which file do you want to open and view?");
        box.spec.buttons = {
            { QMessageBox::NoButton, QStringLiteral("Open XLSX"), QMessageBox::AcceptRole },
            { QMessageBox::NoButton, QStringLiteral("Open CSV"), QMessageBox::AcceptRole },
            { QMessageBox::NoButton, QStringLiteral("Close"), QMessageBox::RejectRole },
        };
        // Targets run parallel to the buttons above: the workbook, the CSV, and an empty path for
        // Close, so both lists must keep the same order and length.
        box.targets = { xlsx_path, csv_path, QString() };
        reports::name_left_out(box, left_out);
        return box;
    }

} // namespace

// Works for the project rather than the open document: both files take their names from the
// project record and land in the review folder. Without a project folder it returns silently.
// Gathering and writing share one try block, so a failure ends in a single dialog, and neither the
// status lines nor the ready box appear.
void PDFViewer::export_resolution_sheet()
{
    if (project_->folder().isEmpty())
        return;
    const QString project_name = reports::customer_project_name(project_->record());
    const QString review_folder = join_path(project_->folder(), kReviewFolderName);
    const QString xlsx_path
        = join_path(review_folder, reports::sheet_file_name(project_name, QStringLiteral(".xlsx")));
    const QString csv_path
        = join_path(review_folder, reports::sheet_file_name(project_name, QStringLiteral(".csv")));
    QList<reports::LeftOutFile> left_out;
    try {
        // The folder is made only when absent; the error text that make_review_folder() returns is
        // thrown so that it reaches the same dialog as the other failures.
        if (!QFileInfo(review_folder).isDir()) {
            const QString error = make_review_folder(review_folder);
            if (!error.isEmpty())
                throw IoError(error);
        }
        // Gathered once and used for both files, so the workbook and the CSV are built from the
        // same rows.
        const QList<reports::SheetRow> rows = reports::gather_sheet_rows(project_->folder(),
            review_folder, project_->record().value(kInternalRef), reports::list_folder, &left_out);
        reports::write_sheet_xlsx(xlsx_path, rows);
        save_file_whole(csv_path, reports::sheet_csv(rows));
    } catch (const Error& e) {
        show_critical(dialogs(), this, QStringLiteral("Exporting error"),
            QStringLiteral("Could not create the resolution sheet:\n") + e.message());
        return;
    }
    status_line(QStringLiteral("Resolution sheet saved as ") + xlsx_path);
    // A left-out file does not fail the export: it gets its own failure line here and is named
    // again in the ready box.
    for (const reports::LeftOutFile& file : left_out)
        status_line(reports::left_out_line(file), StatusKind::Failure);

    show_ready_box(sheet_ready_box(xlsx_path, csv_path, left_out));
}

} // namespace quillery
