/*
 * Carries a returned sheet from the choice of its file to the written comment files, passing
 * between the window's thread and two jobs. start() fills a shared Reading on the first job.
 * read_done() then puts in the open document's current points, makes the plan and asks. write()
 * changes the open document directly and leaves the other documents to the second job, and
 * report_written() tells the outcome per document. busy_ is held over the whole path, while
 * writing_ tells the first job's handler that the second one will end the import.
 */
#include "reports/reply_importer.h"

#include <QCoreApplication>
#include <QWidget>

#include "core/crash.h"
#include "core/dialogs.h"
#include "core/errors.h"
#include "core/files.h"
#include "core/operation.h"
#include "core/status.h"
#include "pdf/runner.h"
#include "reports/background_work.h"
#include "reports/import_summary_dialog.h"
#include "reports/sheet_rounds.h"

namespace quillery::reports {

namespace {
    QString import_title()
    {
        return QCoreApplication::translate(
            "quillery::reports::ReplyImporter", "Import Customer Replies");
    }
    QString sheet_filter()
    {
        return QCoreApplication::translate(
            "quillery::reports::ReplyImporter", "Resolution sheets (*.xlsx *.ods *.csv)");
    }
} // namespace

// What the thread reads: the sheet and the comment files of the documents it names.
struct ReplyImporter::Reading {
    // These four are set before the job starts and only read by the worker. The members after them
    // are the worker's results, read on the window's thread once the job has finished.
    QString path;
    QString project_folder;
    QString review_folder;
    QString internal_ref;
    ReturnedSheet sheet;
    QList<ImportDocument> documents;
    SheetRounds rounds;
    QString rounds_error; // why the rounds cannot be read; empty when they were
    QString error; // why the sheet cannot be imported; empty when it was read
};

ReplyImporter::ReplyImporter(Window window, QObject* parent)
    : QObject(parent)
    , window_(std::move(window))
{
}

ReplyImporter::~ReplyImporter()
{
    // The jobs wait for their workers: the reading, and the comment files being written.
    reading_job_.reset();
    writing_job_.reset();
}

void ReplyImporter::start(
    const QString& project_folder, const QString& review_folder, const QString& internal_ref)
{
    // The flag stays set while the summary box is open and while files are written, so a second
    // import is refused during those stages too.
    if (busy_) {
        status_line(tr("A customer sheet is being read already."));
        return;
    }
    const QString path = window_.dialogs->open_file_name(
        window_.widget, import_title(), review_folder, sheet_filter());
    // A cancelled file dialog leaves busy_ unset and emits no finished().
    if (path.isEmpty())
        return;
    busy_ = true;
    reading_ = std::make_shared<Reading>();
    reading_->path = path;
    reading_->project_folder = project_folder;
    reading_->review_folder = review_folder;
    reading_->internal_ref = internal_ref;
    status_line(tr("Reading the customer's sheet: ") + path);
    // A sheet of thousands of rows takes a moment to unpack and parse: not on the window's
    // thread. The reading's job (pdf/runner.h) gives a MuPDF context of its own to what reads
    // the documents' files.
    if (!reading_job_) {
        // The job is kept for later imports and connected only here. Connecting at each start
        // would run read_done() twice on the second import, the second time with reading_ already
        // empty.
        reading_job_ = std::make_unique<fitz::Job>();
        connect(reading_job_.get(), &fitz::Job::finished, this, [this] {
            // The bar stops before read_done(), which waits for the reviewer's answer in a box.
            if (window_.progress)
                window_.progress->end();
            run_operation([this] { read_done(); }, import_title());
            // The comment files of the import may still be being written (write).
            if (writing_)
                return;
            // Reached when the sheet failed, the import was declined or no other document had to
            // be written. Otherwise the writing job's handler does these two steps, so finished()
            // comes once per import.
            busy_ = false;
            emit finished();
        });
    }
    if (window_.progress)
        window_.progress->begin(tr("Reading the customer's sheet..."));
    // The worker holds its own shared pointer and no `this`: it touches nothing of the importer
    // but the Reading.
    reading_job_->start([reading = reading_](fitz::JobControl&) {
        try {
            reading->sheet = read_returned_sheet(reading->path);
            // Each document is gathered once, in the order of its first row: rows for A, B, A give
            // the names A, B.
            QStringList names;
            for (const ReturnedRow& row : reading->sheet.rows)
                if (!names.contains(row.document))
                    names << row.document;
            reading->documents = gather_import_documents(
                names, reading->project_folder, reading->review_folder, reading->internal_ref);
            // An Error from the rounds alone does not stop the import; it is kept apart and
            // mentioned in the summary. An Error from the sheet or the documents goes to the outer
            // handler and ends the import.
            try {
                reading->rounds = read_sheet_rounds(reading->review_folder);
            } catch (const Error& e) {
                reading->rounds_error = e.message();
            }
        } catch (const Error& e) {
            reading->error = e.message();
        } catch (const std::exception& e) {
            reading->error = QString::fromUtf8(e.what());
        }
    });
}

void ReplyImporter::read_done()
{
    // Emptying the member hands the result to this call, which frees it on whichever path it
    // returns.
    const std::shared_ptr<Reading> reading = std::exchange(reading_, nullptr);
    if (!reading->error.isEmpty()) {
        status_line(
            tr("The customer's sheet was not imported: ") + reading->error, StatusKind::Failure);
        show_critical(*window_.dialogs, window_.widget, tr("Importing error"),
            tr("The file cannot be imported:\n%1\n\n%2.\n\nNothing was written.")
                .arg(reading->path, reading->error));
        return;
    }
    // The open document as the window has it now: its points may have changed meanwhile.
    QList<ImportDocument> documents = reading->documents;
    const OpenDocument open = window_.open_document();
    if (!open.name.isEmpty())
        for (ImportDocument& document : documents)
            if (document.name == open.name) {
                // The window's points replace those read from the file, so a reason why that file
                // was unreadable no longer counts. open_here later sends the changes through the
                // window instead of the writing job.
                document.store = open.store;
                document.unreadable.clear();
                document.open_here = true;
            }
    // Planned only after the open document's points are in place, so the plan is made against what
    // the window holds now.
    ImportPlan plan = plan_import(reading->sheet, documents, reading->rounds);
    QString summary = plan_summary(plan, file_name_of(reading->path));
    if (!reading->rounds_error.isEmpty())
        summary += tr("\n\nThe rounds of the project cannot be read (%1): the "
                      "points the round sent are not compared with the sheet.")
                       .arg(reading->rounds_error);
    // ask() may alter the plan by adding the customer's texts, so write() must get this same
    // object afterwards.
    if (!ask(plan, summary)) {
        status_line(tr("Customer replies not imported: nothing was written."));
        return;
    }
    write(plan);
}

bool ReplyImporter::ask(ImportPlan& plan, const QString& summary)
{
    if (!plan.proposals.isEmpty()) {
        ImportSummaryDialog dialog(window_.widget, summary, plan.proposals);
        if (window_.dialogs->exec(dialog) != QDialog::Accepted)
            return false;
        // The chosen texts go into the caller's plan. Accepting the dialog counts as a yes even
        // when none was taken.
        take_customer_texts(plan, dialog.taken());
        return true;
    }
    MessageBoxContent box;
    box.icon = QMessageBox::Question;
    box.title = import_title();
    box.text = summary;
    if (plan.writes_anything()) {
        box.buttons = { { QMessageBox::NoButton, tr("Import"), QMessageBox::AcceptRole },
            { QMessageBox::NoButton, tr("Cancel"), QMessageBox::RejectRole } };
        // Index 1 is Cancel, so the default button does not import.
        box.default_button = 1;
    } else {
        box.icon = QMessageBox::Information;
        box.buttons = { { QMessageBox::NoButton, tr("Close"), QMessageBox::RejectRole } };
    }
    // The answer is a button's index. Import is 0, but so is Close in the box that has nothing to
    // import, hence the second condition.
    return window_.dialogs->message(window_.widget, box) == 0 && plan.writes_anything();
}

void ReplyImporter::write(const ImportPlan& plan)
{
    if (!plan.remarks.isEmpty() && window_.keep_remarks) {
        QStringList tasks;
        for (const SheetRemark& remark : plan.remarks)
            tasks << remark.text;
        window_.keep_remarks(remarks_note_title(plan.round, plan.round_date), tasks);
    }
    // The open document's points change here, through the window's own save path; the
    // comment files of the other documents are written on a thread of their own, each with
    // its document's lock taken. The import has ended once they are written.
    auto reasons = std::make_shared<QStringList>();
    // Indexes of the documents left to the job. `reasons` gets an entry for every document in plan
    // order: with the second of three open, it holds "", the window's answer, "" and `aside` holds
    // 0 and 2.
    QList<qsizetype> aside;
    for (qsizetype i = 0; i < plan.documents.size(); ++i) {
        const DocumentImport& document = plan.documents[i];
        if (document.open_here)
            *reasons << window_.import_into_open_document(document.changes);
        else {
            *reasons << QString();
            aside << i;
        }
    }
    // The plan is copied because the caller's is gone by the time the job ends; `reasons` is
    // shared so that the report sees what the worker puts in.
    const auto report = [this, plan, reasons] { report_written(plan, *reasons); };
    if (aside.isEmpty()) {
        report();
        return;
    }
    // Set before this call returns to the reading job's handler, which would otherwise end the
    // import while files are still being written.
    writing_ = true;
    if (window_.progress)
        window_.progress->begin(tr("Writing the customer's replies..."));
    if (!writing_job_)
        writing_job_ = std::make_unique<fitz::Job>();
    // The job is reused but each handler carries its own report. Without this, a second import
    // would also repeat the report of the first.
    writing_job_->disconnect(this);
    connect(writing_job_.get(), &fitz::Job::finished, this, [this, report] {
        if (window_.progress)
            window_.progress->end();
        run_operation(report, import_title());
        // The flags fall only after the report and its box, so no new import starts behind that
        // box.
        writing_ = false;
        busy_ = false;
        emit finished();
    });
    writing_job_->start([plan, aside, reasons](fitz::JobControl&) {
        // The list already has its full length, so the worker only replaces the placeholders at
        // its own indexes, and they are read after the job has finished.
        for (qsizetype i : aside) {
            const DocumentImport& document = plan.documents[i];
            (*reasons)[i] = write_imported_changes(document.comment_file, document.changes);
        }
    });
}

void ReplyImporter::report_written(const ImportPlan& plan, const QStringList& reasons)
{
    QStringList skipped;
    for (qsizetype i = 0; i < plan.documents.size(); ++i) {
        const DocumentImport& document = plan.documents[i];
        // Relies on one reason per document in the same order, as write() builds them.
        const QString& reason = reasons[i];
        if (reason.isEmpty()) {
            status_line(tr("Customer replies imported into ") + document.document);
            continue;
        }
        skipped << QStringLiteral("%1: %2").arg(document.document, reason);
        status_line(tr("Customer replies not imported into %1: %2").arg(document.document, reason),
            StatusKind::Failure);
    }
    if (skipped.isEmpty())
        return;
    // With two documents, two skipped says that nothing was written, while one skipped says that
    // the other has its replies.
    const bool none = skipped.size() == plan.documents.size();
    show_warning(*window_.dialogs, window_.widget, import_title(),
        tr("The replies of these documents were not imported:\n\n%1\n\n%2")
            .arg(skipped.join(QLatin1Char('\n')),
                none ? tr("Nothing was written.")
                     : tr("The other documents have their replies. Import the sheet "
                          "again once these can be written.")));
}

} // namespace quillery::reports
