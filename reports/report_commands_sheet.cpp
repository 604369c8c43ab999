// The report commands' resolution sheet: the project's responses, with the clause and the quoted
// text of each point, as an XLSX workbook and a CSV file in the review folder.

#include <algorithm>

#include <QDateTime>
#include <QFileInfo>

#include "core/dialogs.h"
#include "core/errors.h"
#include "core/files.h"
#include "core/naming.h"
#include "core/records.h"
#include "core/status.h"
#include "project/project_session.h"
#include "reports/customer_report.h"
#include "reports/reply_import.h"
#include "reports/report_commands.h"
#include "reports/report_ready_dialog.h"
#include "reports/reports_logic.h"
#include "reports/resolution_sheet.h"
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
        box.spec.title = QStringLiteral("Report Generated");
        box.spec.text = QStringLiteral("The resolution sheet has been successfully created:\n\n")
            + QStringLiteral("XLSX: ") + file_name_of(xlsx_path) + QStringLiteral("\nCSV: ")
            + file_name_of(csv_path);
        if (closed_left_out > 0)
            box.spec.text += closed_left_out == 1
                ? QStringLiteral("\n\n1 closed point left out.")
                : QStringLiteral("\n\n%1 closed points left out.").arg(closed_left_out);
        if (!kept.isEmpty()) {
            QStringList names;
            for (const QString& path : kept)
                names << file_name_of(path);
            box.spec.text
                += QStringLiteral("\n\nThe sheet that was there differed from the one last "
                                  "written (returned by the customer?) and was kept as:\n")
                + names.join(QLatin1Char('\n'));
        }
        box.spec.informative = QStringLiteral("Which file do you want to open and view?");
        box.spec.buttons = {
            { QMessageBox::NoButton, QStringLiteral("Open XLSX"), QMessageBox::AcceptRole },
            { QMessageBox::NoButton, QStringLiteral("Open CSV"), QMessageBox::AcceptRole },
            { QMessageBox::NoButton, QStringLiteral("Close"), QMessageBox::RejectRole },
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
    const QString project_name = reports::customer_project_name(project_.record());
    const QString review_folder = join_path(project_.folder(), kReviewFolderName);
    const QString xlsx_path
        = join_path(review_folder, reports::sheet_file_name(project_name, QStringLiteral(".xlsx")));
    const QString csv_path
        = join_path(review_folder, reports::sheet_file_name(project_name, QStringLiteral(".csv")));
    QList<reports::LeftOutFile> left_out;
    QStringList kept;
    qsizetype closed = 0;
    QList<reports::SheetRow> rows;
    reports::SheetRound round;
    try {
        if (!QFileInfo(review_folder).isDir()) {
            const QString error = make_review_folder(review_folder);
            if (!error.isEmpty())
                throw IoError(error);
        }
        // Each export is the project's next round, named above the table.
        reports::SheetRounds rounds = reports::read_sheet_rounds(review_folder);
        const reports::SheetHeading heading { project_name, project_.record().value(kInternalRef),
            rounds.next_number(), QDate::currentDate() };
        rows = reports::gather_sheet_rows(project_.folder(), review_folder,
            project_.record().value(kInternalRef), reports::list_folder, &left_out);
        if (without_closed)
            closed = rows.removeIf([](const reports::SheetRow& row) {
                return row.status == point_status::word(PointStatus::Closed);
            });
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
                kept << kept_path;
        }
        round = reports::sheet_round(heading.round, heading.date, file_name_of(xlsx_path), rows);
        rounds.rounds.append(round);
        reports::write_sheet_rounds(review_folder, rounds);
    } catch (const Error& e) {
        show_critical(dialogs_, window_, QStringLiteral("Exporting error"),
            QStringLiteral("Could not create the resolution sheet:\n") + e.message());
        return;
    }
    record_sent_round(rows, round.number, round.date);
    status_line(
        QStringLiteral("Resolution sheet (round %1) saved as ").arg(round.number) + xlsx_path);
    for (const QString& path : kept)
        status_line(QStringLiteral("The sheet that was there was kept as ") + path);
    for (const reports::LeftOutFile& file : left_out)
        status_line(reports::left_out_line(file), StatusKind::Failure);

    show_ready_box(sheet_ready_box(xlsx_path, csv_path, kept, int(closed), left_out));
}

void ReportCommands::record_sent_round(
    const QList<reports::SheetRow>& rows, int round, const QDate& date)
{
    const QString review_folder = join_path(project_.folder(), kReviewFolderName);
    const auto sent = reports::sent_round_changes(rows, round, date);
    QStringList names;
    for (const auto& [name, changes] : sent)
        names << name;
    QList<reports::ImportDocument> documents;
    try {
        documents = reports::gather_import_documents(
            names, project_.folder(), review_folder, project_.record().value(kInternalRef));
    } catch (const Error& e) {
        status_line(QStringLiteral("Round %1 is not kept in the points' histories: ").arg(round)
                + e.message(),
            StatusKind::Failure);
        return;
    }
    const QString open = open_project_document();
    for (const auto& [name, changes] : sent) {
        QString reason;
        if (name == open) {
            reason = change_open_points(changes);
        } else {
            const auto document = std::find_if(documents.cbegin(), documents.cend(),
                [&name](const reports::ImportDocument& d) { return d.name == name; });
            if (document == documents.cend() || document->comment_file.isEmpty())
                continue;
            reason = reports::write_imported_changes(document->comment_file, changes);
        }
        if (!reason.isEmpty())
            status_line(QStringLiteral("Round %1 is not kept in the history of %2's points: %3")
                            .arg(round)
                            .arg(name, reason),
                StatusKind::Failure);
    }
}

} // namespace quillery
