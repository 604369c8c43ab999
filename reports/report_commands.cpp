/*
 * Sets up the review's output commands and does the work of three of them: the review report, the
 * customer report and the marked PDF. The review report and the marked PDF ask for a path and are
 * written before the handler returns. The customer report reads the comment files first and then
 * hands copies of its data to work_, whose completion step shows the result. In both reports the
 * PDF is the main file: its failure is thrown on, while a failed text file becomes a message and
 * the report still ends in show_ready_box().
 */
#include "reports/report_commands.h"

#include <memory>

#include <QFileInfo>
#include <QProgressBar>

#include "core/command.h"
#include "core/dialogs.h"
#include "core/errors.h"
#include "core/files.h"
#include "core/naming.h"
#include "core/operation.h"
#include "core/records.h"
#include "core/status.h"
#include "pdf/document.h"
#include "project/project_session.h"
#include "reports/background_work.h"
#include "reports/customer_report.h"
#include "reports/marked_pdf.h"
#include "reports/reply_importer.h"
#include "reports/report_ready_dialog.h"
#include "reports/reports_logic.h"
#include "reports/review_report.h"
#include "review/review_session.h"
#include "view/document_session.h"

namespace quillery {

ReportCommands::ReportCommands(Dialogs& dialogs, QWidget* window, ProjectSession& project,
    DocumentSession& documents, ReviewSession& review)
    : QObject(window)
    , dialogs_(dialogs)
    , window_(window)
    , project_(project)
    , documents_(documents)
    , review_(review)
{
    commands_.review_report = new Command(
        tr("Export PDF"), tr("Generate a report of this document (saves both PDF & TXT)."),
        [this] { export_pdf_dialog(); }, this);
    // The text after `this` is a second name, which this command and the marked PDF have because
    // menu and toolbar name them differently.
    commands_.customer_report = new Command(
        tr("Generate Client Report"), tr("Create a merged PDF and TXT report for the customer."),
        [this] { generate_customer_report(); }, this, tr("Generate Customer Report"));
    commands_.marked_pdf = new Command(
        tr("Export PDF with comment dots"),
        tr("Export the current document including permanently drawn red dots."),
        [this] { export_marked_pdf(); }, this, tr("Printable PDF (with dots)"));
    commands_.resolution_sheet = new Command(
        tr("Export Resolution Sheet"), QString(), [this] { export_resolution_sheet(); }, this);
    // Shares its handler with the command above; the argument leaves out the closed points.
    commands_.open_points_sheet = new Command(
        tr("Export Resolution Sheet (without closed points)"), QString(),
        [this] { export_resolution_sheet(true); }, this);
    commands_.import_replies = new Command(
        tr("Import Customer Replies"), QString(), [this] { import_customer_replies(); }, this);
    commands_.print = new Command(
        tr("Print…"), tr("Print the current document with its red dots."),
        [this] { print_document(); }, this);
    commands_.print->set_keys({ QKeySequence(Qt::CTRL | Qt::Key_P) });
    // Made here and not on first use, so progress_bar() and busy() can use it without a check.
    work_ = new reports::BackgroundWork(this);
    // Passes the signal on, so listeners need to know only this object.
    connect(work_, &reports::BackgroundWork::finished, this, &ReportCommands::finished);
}

QWidget* ReportCommands::progress_bar() const
{
    return work_->bar();
}

bool ReportCommands::busy() const
{
    // The importer stays null until the first import, so it is checked before it is asked.
    return work_->busy() || (importer_ && importer_->busy());
}

QString ReportCommands::project_review_folder() const
{
    return join_path(project_.folder(), kReviewFolderName);
}

QString ReportCommands::internal_ref() const
{
    return project_.record().value(kInternalRef);
}

namespace {

    QString exception_text(const std::exception& e)
    {
        // Exception texts are taken as UTF-8; a message in another encoding would show wrong
        // characters.
        return QString::fromUtf8(e.what());
    }

} // namespace

void ReportCommands::export_pdf_dialog()
{
    if (!documents_.document()) {
        status_line(tr("No PDF opened to create a report."));
        return;
    }
    const QString suggested = review_.get_save_directory_and_name(QStringLiteral(".pdf"));
    const QString path
        = dialogs_.save_file_name(window_, tr("Save Report "), suggested, tr("PDF Files (*.pdf)"));
    // A cancelled dialog ends here, before either file is written.
    if (path.isEmpty())
        return;
    // A failure here reaches the crash hook; nothing further runs.
    generate_pdf_report(path);
    // The text file's path is derived from the chosen one, so the reviewer is asked once for both
    // files.
    const QString txt_path = reports::text_report_path(path);
    const QString txt_error = generate_txt_report(txt_path);
    // The PDF exists by now, so a failed text file only changes which box is shown; that box gives
    // the reason.
    if (txt_error.isEmpty())
        show_report_success_dialog(path, txt_path);
    else
        show_ready_box(reports::report_ready_box_without_text(path, txt_path, txt_error));
}

void ReportCommands::generate_pdf_report(const QString& output_filename)
{
    const QString name
        = documents_.document() ? file_name_of(documents_.document()->path()) : QString();
    // Nothing is caught here: an exception skips the status line and, in export_pdf_dialog(), the
    // text report and the box as well.
    reports::write_layout_pdf(
        reports::review_report_layout(name, review_.comments(), project_.record()),
        output_filename);
    status_line(tr("Repport saved as ") + output_filename);
}

QString ReportCommands::generate_txt_report(const QString& output_filename)
{
    // Covers composing the text as well as writing it, so either failure comes back as a reason
    // and does not undo the finished PDF.
    try {
        const QString name
            = documents_.document() ? file_name_of(documents_.document()->path()) : QString();
        write_text_file(output_filename,
            reports::review_report_text(name, review_.comments(), project_.record()));
        status_line(tr("Text report automatically saved as ") + output_filename);
    } catch (const std::exception& e) {
        status_line(tr("TXT Generation Error: ") + exception_text(e), StatusKind::Failure);
        return exception_text(e);
    }
    return QString();
}

void ReportCommands::generate_customer_report()
{
    if (project_.folder().isEmpty())
        return;
    // Asks work_ and not busy(), so an import under way does not hold up a customer report.
    if (work_->busy()) {
        status_line(tr("A report is being written already."));
        return;
    }
    const QString project_name = reports::customer_project_name(project_.record());
    const QString review_folder = project_review_folder();
    // Failures of the PDF pass reach the crash hook; the file only appears at the save.
    if (!QFileInfo(review_folder).isDir()) {
        // The folder is made on first need. The reason comes back as text and is thrown, so that
        // it takes the same way as the other failures of this method.
        const QString error = make_review_folder(review_folder);
        if (!error.isEmpty())
            throw IoError(error);
    }
    // Both names come from the same project name and differ only in the extension, so the two
    // files lie side by side in the review folder.
    const QString pdf_path = join_path(
        review_folder, reports::customer_report_file_name(project_name, QStringLiteral(".pdf")));
    const QString txt_path = join_path(
        review_folder, reports::customer_report_file_name(project_name, QStringLiteral(".txt")));
    // Comment files that cannot be read are left out of the report and named in its box.
    // What the comment files hold now is reported: they are read here, the report is laid
    // out and written on a thread of its own, both files from the same reading.
    QList<reports::LeftOutFile> left_out;
    const QList<reports::ReportedFile> files = reports::gather_customer_responses(
        project_.folder(), review_folder, internal_ref(), reports::list_folder, &left_out);
    // Shared by the two steps below: the worker writes it, and the completion step reads it after
    // the worker is done.
    auto txt_error = std::make_shared<QString>();
    // The first step runs off the window's thread and captures values only, no `this`, so the
    // sessions may change meanwhile without touching the report.
    work_->run(
        tr("Writing the customer report..."), operation_name(),
        [project_name, files, pdf_path, txt_path, txt_error] {
            // An exception here leaves the step, skips the text file and reaches the completion
            // step as `failure`.
            reports::write_layout_pdf(
                reports::customer_report_layout(project_name, files), pdf_path);
            // Caught on the spot, so the PDF already written still counts as a report.
            try {
                write_text_file(txt_path, reports::customer_report_text(project_name, files));
            } catch (const std::exception& e) {
                *txt_error = exception_text(e);
            }
        },
        [this, pdf_path, txt_path, txt_error, left_out](std::exception_ptr failure) {
            // Rethrown before anything else: without a PDF there is no status line and no ready
            // box.
            if (failure)
                std::rethrow_exception(failure);
            if (txt_error->isEmpty())
                status_line(tr("Customer text report automatically saved as ") + txt_path);
            else
                status_line(
                    tr("Customer TXT Generation Error: ") + *txt_error, StatusKind::Failure);
            // Each file left out gets a failure line of its own, even though the report itself was
            // written.
            for (const reports::LeftOutFile& file : left_out)
                status_line(reports::left_out_line(file), StatusKind::Failure);
            // Both boxes name the files left out; the second also gives the reason for the missing
            // text file.
            show_ready_box(txt_error->isEmpty()
                    ? reports::report_ready_box(pdf_path, txt_path, left_out)
                    : reports::report_ready_box_without_text(
                        pdf_path, txt_path, *txt_error, left_out));
        });
}

QString ReportCommands::generate_customer_txt_report(const QString& output_filename)
{
    // A missing project folder is returned as a reason, where generate_customer_report() returns
    // without a word.
    if (project_.folder().isEmpty())
        return tr("No project folder");
    try {
        const QString project_name = reports::customer_project_name(project_.record());
        // Reads the comment files anew on the calling thread and passes no list for the files left
        // out, so the caller does not learn of them.
        const QList<reports::ReportedFile> files = reports::gather_customer_responses(
            project_.folder(), project_review_folder(), internal_ref());
        write_text_file(output_filename, reports::customer_report_text(project_name, files));
        status_line(tr("Customer text report automatically saved as ") + output_filename);
    } catch (const std::exception& e) {
        status_line(tr("Customer TXT Generation Error: ") + exception_text(e), StatusKind::Failure);
        return exception_text(e);
    }
    return QString();
}

void ReportCommands::export_marked_pdf()
{
    if (!documents_.document()) {
        show_warning(dialogs_, window_, tr("Note"),
            tr("First open a PDF document to create a highlighted version."));
        return;
    }
    const QString proposed = review_.get_save_directory_and_name(QStringLiteral("_marked.pdf"));
    const QString path = dialogs_.save_file_name(
        window_, tr("Save marked PDF"), proposed, tr("PDF Files (*.pdf)"));
    if (path.isEmpty())
        return;
    try {
        // Draws the points the review session holds at this moment onto the document's source,
        // opened with the password the document has.
        reports::write_marked_pdf(documents_.document()->source(), review_.comments(), path,
            documents_.document()->password(), documents_.document()->page_count());
    } catch (const std::exception& e) {
        // The failure is shown here in a box of its own, and the return keeps the success box from
        // following it.
        show_critical(dialogs_, window_, tr("Exporting error"),
            tr("Could not create the marked PDF:\n") + exception_text(e));
        return;
    }
    show_information(dialogs_, window_, tr("Succes"),
        tr("Printable PDF with dots successfully generated:\n") + path);
}

void ReportCommands::show_report_success_dialog(const QString& report_path, const QString& txt_path)
{
    show_ready_box(reports::report_ready_box(report_path, txt_path));
}

void ReportCommands::show_ready_box(const reports::ReportReadyBox& box)
{
    const int chosen = dialogs_.message(window_, box.spec);
    // The answer indexes `targets`, which runs parallel to the buttons. With two targets, 0 or 1
    // opens that file, while -1 or 2 opens nothing, and neither does a button whose target is
    // empty.
    if (chosen < 0 || chosen >= box.targets.size() || box.targets[chosen].isEmpty())
        return;
    // The opener gives back its reason as text, empty on success. A failure here concerns only the
    // opening; the files stay written.
    const QString error = reports::open_with_desktop(box.targets[chosen]);
    if (!error.isEmpty())
        show_critical(
            dialogs_, window_, tr("Opening error"), tr("Could not open the file: ") + error);
}

} // namespace quillery
