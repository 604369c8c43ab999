// The report commands' resolution sheet: the project's responses, with the clause and the quoted
// text of each point, as an XLSX workbook and a CSV file in the review folder.

#include <memory>

#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>

#include "core/dialogs.h"
#include "core/errors.h"
#include "core/files.h"
#include "core/naming.h"
#include "core/operation.h"
#include "core/records.h"
#include "core/status.h"
#include "project/project_session.h"
#include "reports/background_work.h"
#include "reports/customer_report.h"
#include "reports/report_commands.h"
#include "reports/report_ready_dialog.h"
#include "reports/reports_logic.h"
#include "reports/resolution_sheet.h"
#include "reports/round_record.h"
#include "reports/sheet_files.h"
#include "reports/sheet_rounds.h"
#include "review/point_status.h"

namespace quillery {

namespace {

    // The ready box of the sheet: as the report-ready box, with the workbook and the CSV.
    reports::ReportReadyBox sheet_ready_box(const QString& xlsx_path, const QString& csv_path,
        const QStringList& kept, int closed_left_out, const QList<reports::LeftOutFile>& left_out)
    {
        reports::ReportReadyBox box;
        box.spec.icon = QMessageBox::Information;
        box.spec.title
            = QCoreApplication::translate("quillery::ReportCommands", "Report Generated");
        box.spec.text = QCoreApplication::translate("quillery::ReportCommands",
                            "The resolution sheet has been successfully created:\n\n")
            + QCoreApplication::translate("quillery::ReportCommands", "XLSX: ")
            + file_name_of(xlsx_path)
            + QCoreApplication::translate("quillery::ReportCommands", "\nCSV: ")
            + file_name_of(csv_path);
        if (closed_left_out > 0)
            box.spec.text += closed_left_out == 1
                ? QCoreApplication::translate(
                    "quillery::ReportCommands", "\n\n1 closed point left out.")
                : QCoreApplication::translate("quillery::ReportCommands",
                    "\n\n%n closed points left out.", nullptr, closed_left_out);
        if (!kept.isEmpty()) {
            QStringList names;
            for (const QString& path : kept)
                names << file_name_of(path);
            box.spec.text += QCoreApplication::translate("quillery::ReportCommands",
                                 "\n\nThe sheet that was there differed from the one last "
                                 "written (returned by the customer?) and was kept as:\n")
                + names.join(QLatin1Char('\n'));
        }
        box.spec.informative = QCoreApplication::translate(
            "quillery::ReportCommands", "Which file do you want to open and view?");
        box.spec.buttons = {
            { QMessageBox::NoButton,
                QCoreApplication::translate("quillery::ReportCommands", "Open XLSX"),
                QMessageBox::AcceptRole },
            { QMessageBox::NoButton,
                QCoreApplication::translate("quillery::ReportCommands", "Open CSV"),
                QMessageBox::AcceptRole },
            { QMessageBox::NoButton,
                QCoreApplication::translate("quillery::ReportCommands", "Close"),
                QMessageBox::RejectRole },
        };
        box.targets = { xlsx_path, csv_path, QString() };
        reports::name_left_out(box, left_out);
        return box;
    }

} // namespace

void ReportCommands::export_resolution_sheet(bool without_closed)
{
    if (project_.folder().isEmpty())
        return;
    if (work_->busy()) {
        status_line(tr("A report is being written already."));
        return;
    }
    const QString project_name = reports::customer_project_name(project_.record());
    const QString review_folder = project_review_folder();
    const QString xlsx_path
        = join_path(review_folder, reports::sheet_file_name(project_name, QStringLiteral(".xlsx")));
    const QString csv_path
        = join_path(review_folder, reports::sheet_file_name(project_name, QStringLiteral(".csv")));
    const auto failed = [this](const Error& e) {
        show_critical(dialogs_, window_, tr("Exporting error"),
            tr("Could not create the resolution sheet:\n") + e.message());
    };
    // The review folder is made here; the rows are gathered from what the comment files hold
    // (reading a document's pages for the points without an anchor), and the workbook and
    // the CSV made and written, on a thread of their own.
    try {
        if (!QFileInfo(review_folder).isDir()) {
            const QString error = make_review_folder(review_folder);
            if (!error.isEmpty())
                throw IoError(error);
        }
    } catch (const Error& e) {
        failed(e);
        return;
    }
    struct Gathered {
        QList<reports::LeftOutFile> left_out;
        qsizetype closed = 0;
        QStringList kept;
    };
    auto gathered = std::make_shared<Gathered>();
    auto round = std::make_shared<reports::RecordedRound>();
    // Each export is the project's next round, named above the table and kept with what it
    // sent; the open document's points take theirs when the work is done, through the review
    // session.
    const QString open = open_project_document();
    work_->run(
        tr("Writing the resolution sheet..."), operation_name(),
        [project_folder = project_.folder(), review_folder, ref = internal_ref(), without_closed,
            xlsx_path, csv_path, gathered, round, open, project_name] {
            QList<reports::SheetRow> rows = reports::gather_sheet_rows(
                project_folder, review_folder, ref, reports::list_folder, &gathered->left_out);
            if (without_closed)
                gathered->closed = rows.removeIf([](const reports::SheetRow& row) {
                    return row.status == point_status::word(PointStatus::Closed);
                });
            const reports::SheetRounds rounds = reports::read_sheet_rounds(review_folder);
            const reports::SheetHeading heading { project_name, ref, rounds.next_number(),
                QDate::currentDate() };
            QByteArray xlsx;
            try {
                xlsx = reports::sheet_xlsx(rows, heading);
            } catch (const IoError& e) {
                throw IoError(file_failure(QStringLiteral("Cannot write"), xlsx_path, e.message()));
            }
            // A sheet the customer returned is kept aside, never written over.
            const QDateTime now = QDateTime::currentDateTime();
            for (const auto& [path, bytes] : { std::pair { xlsx_path, xlsx },
                     std::pair { csv_path, reports::sheet_csv(rows, heading) } }) {
                const QString kept_path = reports::write_sheet_file(path, bytes, now);
                if (!kept_path.isEmpty())
                    gathered->kept << kept_path;
            }
            *round = reports::record_round(rounds, heading, file_name_of(xlsx_path), rows,
                project_folder, review_folder, ref, open);
        },
        [this, failed, xlsx_path, csv_path, gathered, round, open](std::exception_ptr failure) {
            if (failure) {
                try {
                    std::rethrow_exception(failure);
                } catch (const Error& e) {
                    failed(e);
                    return;
                }
            }
            const QStringList* kept = &gathered->kept;
            const QList<reports::LeftOutFile>& left_out = gathered->left_out;
            const qsizetype closed = gathered->closed;
            QStringList not_kept = round->not_kept;
            if (!round->open_changes.isEmpty())
                if (const QString reason = change_open_points(round->open_changes);
                    !reason.isEmpty())
                    not_kept << QStringLiteral("%1: %2").arg(open, reason);
            status_line(tr("Resolution sheet (round %1) saved as ").arg(round->number) + xlsx_path);
            for (const QString& line : not_kept)
                status_line(
                    tr("Round %1 is not kept in the points' history of ").arg(round->number) + line,
                    StatusKind::Failure);
            for (const QString& path : *kept)
                status_line(tr("The sheet that was there was kept as ") + path);
            for (const reports::LeftOutFile& file : left_out)
                status_line(reports::left_out_line(file), StatusKind::Failure);
            show_ready_box(sheet_ready_box(xlsx_path, csv_path, *kept, int(closed), left_out));
        });
}

} // namespace quillery
