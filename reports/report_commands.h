#pragma once
// The commands that write what the review gives: the document's review report ("Export
// PDF"), the customer response report, the printable copy with the dots, the resolution
// sheet, and reading a returned sheet's replies back in ("Import Customer Replies"). They
// keep no state of their own: they read the project, the open document and its points
// from the sessions, and change points only through the review session.

#include <QDate>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

class QWidget;

namespace quillery {

class Command;
class Dialogs;
class DocumentSession;
class ProjectSession;
class ReviewSession;
namespace reports {
    struct PointChange;
    class BackgroundWork;
    class PrintRun;
    struct ReportReadyBox;
    class ReplyImporter;
}

class ReportCommands : public QObject {
    Q_OBJECT

public:
    // `window` is the parent of the questions and boxes.
    ReportCommands(Dialogs& dialogs, QWidget* window, ProjectSession& project,
        DocumentSession& documents, ReviewSession& review);

    // "Export PDF": the open document's review report as a PDF and a text file.
    void export_pdf_dialog();
    // The bar that moves while a report, a sheet or an import is written; the window places it.
    QWidget* progress_bar() const;
    // True while a report, a sheet or the replies of an import are being written.
    bool busy() const;

    // "Generate Customer Report": the project's responses as a PDF and a text file. The
    // comment files are read at once (what they hold then is reported; a failure throws
    // here), the files are written on a thread of their own, and the ready box comes once
    // they are written (finished).
    void generate_customer_report();
    // Returns the reason the text report was not written, empty when it was.
    QString generate_customer_txt_report(const QString& output_filename);
    // "Printable PDF (with dots)".
    void export_marked_pdf();
    // "Print…": the system's print dialog, then the open document with its dots, as the
    // printable PDF draws them, printed on the printer and pages chosen there
    // (reports/report_commands_print.cpp, the printing itself reports/print_run.h). The
    // pages are printed while the window goes on; a second "Print…" meanwhile brings the
    // progress box of the first forward.
    void print_document();
    // The printing under way, nullptr when none (for tests).
    reports::PrintRun* print_run() const { return print_run_; }
    void show_report_success_dialog(
        const QString& report_path, const QString& txt_path = QString());
    // "Export Resolution Sheet": the project's responses as an XLSX and a CSV sheet
    // (reports/report_commands_sheet.cpp). With `without_closed`, the rows of points whose
    // status is "Closed" are left out. The rows are gathered at once, the files written on a
    // thread of their own; the ready box comes once they are written (finished).
    void export_resolution_sheet(bool without_closed = false);
    // "Import Customer Replies": a returned resolution sheet read into the project's points
    // (reports/report_commands_import.cpp; the work is reports/reply_importer.h's).
    void import_customer_replies();

    // The commands above. The customer report and the marked PDF are named in the menu
    // otherwise than on their toolbar buttons.
    struct Commands {
        Command* review_report = nullptr;
        Command* customer_report = nullptr;
        Command* marked_pdf = nullptr;
        Command* resolution_sheet = nullptr;
        Command* open_points_sheet = nullptr;
        Command* import_replies = nullptr;
        Command* print = nullptr; // "Print…", Ctrl+P
    };
    const Commands& commands() const { return commands_; }

signals:
    // A report or a sheet started by this object has been written (or has failed) and its box
    // has been shown.
    void finished();
    // An import kept the rows of a returned sheet that name no point: for the notepad, a
    // to-do note of `title` with a task for each row.
    void customer_remarks(const QString& title, const QStringList& tasks);

private:
    Commands commands_;

    // The project's review folder and internal reference, which the project-wide reports
    // and the import read.
    QString project_review_folder() const;
    QString internal_ref() const;

    void generate_pdf_report(const QString& output_filename);
    // Returns the reason the text report was not written, empty when it was.
    QString generate_txt_report(const QString& output_filename);
    // Shows a ready box and opens the file of the button chosen with the desktop opener.
    void show_ready_box(const reports::ReportReadyBox& box);
    // The file name of the document open in this window when it lies in the project folder;
    // empty otherwise.
    QString open_project_document() const;
    // Gives the open document's points `changes` through the review session; returns "" when
    // they are stored, else why not.
    QString change_open_points(const QList<reports::PointChange>& changes);

    Dialogs& dialogs_;
    QWidget* window_;
    ProjectSession& project_;
    DocumentSession& documents_;
    ReviewSession& review_;
    reports::ReplyImporter* importer_ = nullptr; // made on first use
    reports::BackgroundWork* work_ = nullptr;
    reports::PrintRun* print_run_ = nullptr;
};

} // namespace quillery
