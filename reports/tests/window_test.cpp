// The window's report operations: their dialogs, files, status lines and failures (a box
// for a failed command, the comment files left out named in the ready box), and the
// report-ready box handing the chosen file to the desktop's opener.

#include <QtTest>

#include <QAbstractButton>
#include <QMenu>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>

#include "app/tests/support/testsupport.h"
#include "core/crash.h"
#include "core/errors.h"
#include "core/files.h"
#include "project/project_session.h"
#include "reports/report_ready_dialog.h"

using namespace quillery;
using namespace quillery::test;

namespace {

// Builds a comment store holding a single point, nested as page key, then point id, then record.
// one_point("0", "1.1", "", "ten") gives {"0": {"1.1": {"internal": "", "response": "ten",
// "norm_x": 0.5, "norm_y": 0.5}}}, the shape the tests both hand to PointStore and write to disk
// as a comment file.
Json one_point(const char* page, const char* id, const QString& internal, const QString& response)
{
    Json db = Json::object();
    db[page] = Json::object();
    db[page][id] = Json { { "internal", ustr(internal) }, { "response", ustr(response) },
        { "norm_x", 0.5 }, { "norm_y", 0.5 } };
    return db;
}

QString text_of(const QString& path)
{
    return QString::fromUtf8(read_file(path));
}

// Puts a fake opener first on PATH while it lives; it records its arguments, one per
// line after their count, and ends with `status`.
class FakeOpener {
public:
    // PATH is saved in the initialiser list, before the body changes it, so the destructor can put
    // it back. With `present` false PATH becomes just the empty temporary folder, and `status`
    // then has no effect.
    explicit FakeOpener(int status = 0, bool present = true)
        : saved_(qgetenv("PATH"))
    {
        record = bin_.filePath("record");
        if (present) {
            const QString script = bin_.filePath("xdg-open");
            // printf reuses its format for every argument, so a run with one path records "1", a
            // newline, the path and a newline. The record is written before the exit, so it exists
            // for a failing `status` too. The shell is named by its full path and does not depend
            // on the changed PATH.
            save_file_whole(script,
                "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > '" + record.toUtf8() + "'\nexit "
                    + QByteArray::number(status) + "\n");
            // Without the owner's execute bit the PATH search would pass the script over and could
            // reach a real opener further along.
            QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
        // Without the fake there is no opener at all on PATH.
        qputenv("PATH", present ? bin_.path().toUtf8() + ":" + saved_ : bin_.path().toUtf8());
    }
    // Runs before the members are destroyed, so PATH has stopped naming the temporary folder by
    // the time that folder is removed.
    ~FakeOpener() { qputenv("PATH", saved_); }
    // An empty string means the opener was never run; a run without arguments would still leave
    // its count, "0", in the record.
    QString recorded() const { return QFileInfo::exists(record) ? text_of(record) : QString(); }
    QString record;

private:
    QTemporaryDir bin_;
    QByteArray saved_;
};

} // namespace

// Qt Test runs the private slots one after another on one object, taking the rows from the
// matching _data slot. The folder and the document are shared by the whole run, so tests use file
// names of their own, while each builds its own Viewer. Dialogs are scripted: answers are queued
// in file_answers and message_answers before the command, and what was asked is read back from
// file_questions and messages.
class ReportsWindowTest : public QObject {
    Q_OBJECT

    QTemporaryDir tmp;
    QString pdf;

    // Kept above the slots section so that Qt Test does not run it as a test. It needs the path
    // and file that initTestCase makes.
    Viewer viewer_with_document()
    {
        Viewer v = make_viewer();
        v->documents().load_pdf(pdf);
        return v;
    }

private slots:
    // Qt Test calls this once before the other slots. The shared document has two pages and
    // belongs to no project, which is why names suggested for it carry "NoRef".
    void initTestCase()
    {
        pdf = tmp.filePath("doc.pdf");
        make_pdf(pdf, { PageFixture {}, PageFixture {} });
    }

    // ---- document review report ----------------------------------------------------

    void export_without_document()
    {
        Viewer v = make_viewer();
        StatusCapture status;
        v->reports().export_pdf_dialog();
        QCOMPARE(status.lines, QStringList { "No PDF opened to create a report." });
        // The missing document has to be noticed before the user is asked for a file name, so
        // neither a file dialog nor a box may have appeared.
        QVERIFY(v.dialogs->file_questions.isEmpty());
        QVERIFY(v.dialogs->messages.isEmpty());
    }

    void export_writes_both_files()
    {
        Viewer v = viewer_with_document();
        v->review().set_comments_for_test(PointStore::from_json(
            one_point("1", "2.1", QStringLiteral("intern"), QStringLiteral("antwoord"))));
        QDir(tmp.path()).mkpath("out");
        const QString chosen = tmp.filePath("out/report"); // no extension: ".txt" is appended
        v.dialogs->file_answers = { chosen };
        // Answers are button positions counted from 0. With a text report the buttons are Open
        // PDF, Open TXT and Close, so 2 closes the box and no opener is started.
        v.dialogs->message_answers = { 2 };
        StatusCapture status;
        v->reports().export_pdf_dialog();

        QCOMPARE(v.dialogs->file_questions.size(), 1);
        const auto& question = v.dialogs->file_questions[0];
        QCOMPARE(question.caption, QStringLiteral("Save Report "));
        // The suggestion is the review folder beside the document plus the document's base name
        // and the reference: "doc.pdf" without a project gives "doc_NoRef.pdf".
        QCOMPARE(
            question.dir, join_path(join_path(tmp.path(), "Review and Response"), "doc_NoRef.pdf"));
        QCOMPARE(question.filter, QStringLiteral("PDF Files (*.pdf)"));
        QVERIFY(read_file(chosen).startsWith("%PDF"));
        // The review report does carry the internal remarks; the customer report must leave them
        // out, as customer_report_written checks.
        QVERIFY(
            text_of(chosen + ".txt").contains("Point 2.1:\n  [Internal Remarks]\n    intern\n"));
        QVERIFY(status.lines.contains("Repport saved as " + chosen));
        QVERIFY(status.lines.contains("Text report automatically saved as " + chosen + ".txt"));
        QCOMPARE(v.dialogs->messages.size(), 1);
        QCOMPARE(v.dialogs->messages[0].text,
            QStringLiteral(
                "The report has been successfully created:\n\nPDF: report\nTXT: report.txt"));
    }

    // An empty file name is how a cancelled file dialog reports itself; the command must then end
    // without a box and without writing anything.
    void export_cancelled()
    {
        Viewer v = viewer_with_document();
        v->review().get_save_directory_and_name(
            QStringLiteral(".pdf")); // the review folder exists from here on
        // The listing covers just the top level of the folder. The review folder has to exist
        // before it is taken, or its creation during the export would look like a file left
        // behind.
        const QStringList before = QDir(tmp.path()).entryList();
        v.dialogs->file_answers = { QString() };
        v->reports().export_pdf_dialog();
        QVERIFY(v.dialogs->messages.isEmpty());
        QCOMPARE(QDir(tmp.path()).entryList(), before);
    }

    void export_failure_while_drawing_leaves_no_file()
    {
        Viewer v = viewer_with_document();
        Json changed = v->review().comments().to_json();
        // The key has eleven digits, 12345678901, while a 32-bit int ends at 2147483647. The store
        // accepts it here, outside the exception check, so the failure comes from the export
        // itself.
        changed["12345678901"] = Json::object(); // a page key beyond any page number
        v->review().set_comments_for_test(PointStore::from_json(changed));
        const QString chosen = tmp.filePath("bad.pdf");
        v.dialogs->file_answers = { chosen };
        // Called directly, the command lets the exception through to its caller. The box that
        // names a failed command appears on the path through a button or menu entry, which
        // failed_report_is_shown covers.
        QVERIFY_THROWS_EXCEPTION(FormatError, v->reports().export_pdf_dialog());
        QVERIFY(!QFileInfo::exists(chosen));
        QVERIFY(!QFileInfo::exists(tmp.filePath("bad.txt")));
        QVERIFY(v.dialogs->messages.isEmpty());
    }

    void text_report_failure_goes_on()
    {
        Viewer v = viewer_with_document();
        const QString chosen = tmp.filePath("locked.pdf");
        // The text report's name comes from the chosen one with its extension replaced, so
        // "locked.pdf" leads to "locked.txt". A folder of that name makes the text write fail
        // while the PDF can still be written.
        QVERIFY(QDir(tmp.path()).mkpath("locked.txt")); // a folder in the way of the text report
        v.dialogs->file_answers = { chosen };
        // -1 stands for a box closed without pressing a button, so nothing is opened.
        v.dialogs->message_answers = { -1 };
        StatusCapture status;
        v->reports().export_pdf_dialog();
        QVERIFY(QFileInfo::exists(chosen));
        // filter() matches anywhere in a line, hence the separate check that the single match also
        // begins with these words.
        QCOMPARE(status.lines.filter("TXT Generation Error: ").size(), 1);
        QVERIFY(
            status.lines.filter("TXT Generation Error: ")[0].startsWith("TXT Generation Error: "));
        // The box offers the PDF only and says that the text report was not written.
        QCOMPARE(v.dialogs->messages.size(), 1);
        const MessageBoxContent& box = v.dialogs->messages[0];
        QCOMPARE(box.icon, QMessageBox::Warning);
        QVERIFY(box.text.contains("PDF: locked.pdf\n\nTXT not written: locked.txt: "));
        QStringList buttons;
        for (const MessageButton& button : box.buttons)
            buttons << button.text;
        // With no text file to open its button is missing, which moves Close from position 2 to
        // position 1.
        QCOMPARE(buttons, QStringList({ "Open PDF", "Close" }));
    }

    // ---- customer response report --------------------------------------------------

    void customer_report_without_project()
    {
        Viewer v = viewer_with_document();
        StatusCapture status;
        const QStringList before = QDir(tmp.path()).entryList();
        v->reports().generate_customer_report();
        // Lets the event loop run until no report is under way, so that anything started by
        // mistake would have ended before the folder is compared.
        QTRY_VERIFY(!v->reports().busy());
        v->reports().generate_customer_txt_report(tmp.filePath("c.txt"));
        QVERIFY(status.lines.isEmpty());
        QVERIFY(v.dialogs->messages.isEmpty());
        QCOMPARE(QDir(tmp.path()).entryList(), before);
    }

    void customer_report_written()
    {
        QTemporaryDir project;
        // The documents hold just "x" and are not real PDFs: the customer report needs their names
        // and their comment files, not their pages.
        save_file_whole(join_path(project.path(), "Spec1.pdf"), "x");
        save_file_whole(join_path(project.path(), "Spec10.pdf"), "x");
        const QString review = join_path(project.path(), "Review and Response");
        QDir().mkpath(review);
        // A comment file is tied to its document by base name and internal reference, so
        // "Spec10.pdf" with reference "R" goes with "Spec10_R.json". "Spec1" is also the beginning
        // of "Spec10", so matching on a prefix would mix up the two answers.
        write_json_file(
            join_path(review, "Spec10_R.json"), one_point("0", "1.1", "", "ten"), JsonForm::Plain);
        // The Windows line break must count as one break: "one\r\nline" is expected below as two
        // indented lines with no stray carriage return or blank line.
        write_json_file(join_path(review, "Spec1_R.json"),
            one_point("0", "1.1", "hidden", "one\r\nline"), JsonForm::Plain);

        Viewer v = make_viewer();
        ProjectInfo info;
        // The slash and the colon cannot stand in a file name on every platform. The report's
        // files are named with "ABC", while the title inside the text keeps "A/B:C".
        info.set("Projectname", "A/B:C");
        info.set("Internal ref", "R");
        start_project(v, project.path(), info);
        v.dialogs->message_answers = { 2 };
        StatusCapture status;
        v->reports().generate_customer_report();
        // The files are written on another thread, and its end is handled through the event loop,
        // which this wait keeps running. Reading the files before it would race with the writing.
        QTRY_VERIFY(!v->reports().busy());

        const QString pdf_path = join_path(review, "Response_to_Specifications_ABC.pdf");
        const QString txt_path = join_path(review, "Response_to_Specifications_ABC.txt");
        QVERIFY(read_file(pdf_path).startsWith("%PDF"));
        const QString text = text_of(txt_path);
        QVERIFY(text.startsWith("RESPONSE TO SPECIFICATIONS: A/B:C\n"));
        QVERIFY(text.contains("Document: Spec1.pdf\n----------------------------------------\nPunt "
                              "1.1:\n  one\n  line\n"));
        QVERIFY(text.contains(
            "Document: Spec10.pdf\n----------------------------------------\nPunt 1.1:\n  ten\n"));
        // Internal remarks must not reach the customer. Spec1's comment file contains "hidden" as
        // its internal text, so finding the word here would mean a leak.
        QVERIFY(!text.contains("hidden"));
        QCOMPARE(status.lines,
            QStringList { "Customer text report automatically saved as " + txt_path });
        QCOMPARE(v.dialogs->messages.size(), 1);
        QVERIFY(v.dialogs->messages[0].text.endsWith(
            "PDF: Response_to_Specifications_ABC.pdf\nTXT: Response_to_Specifications_ABC.txt"));
    }

    void customer_report_unknown_project_and_empty_folder()
    {
        QTemporaryDir project;
        Viewer v = make_viewer();
        // A project without any members has no name, and "Unknown_Project" takes its place in both
        // the title and the file names. A folder without documents still yields a report,
        // consisting of the title alone.
        v->project_session().set_for_test(project.path(), ProjectInfo::from_members({}));
        v.dialogs->message_answers = { 2 };
        v->reports().generate_customer_report();
        QTRY_VERIFY(!v->reports().busy());
        const QString review = join_path(project.path(), "Review and Response");
        QCOMPARE(text_of(join_path(review, "Response_to_Specifications_Unknown_Project.txt")),
            QStringLiteral("RESPONSE TO SPECIFICATIONS: "
                           "Unknown_Project\n========================================\n\n"));
        QCOMPARE(v.dialogs->messages.size(), 1);
    }

    void customer_report_wrong_shape_writes_nothing()
    {
        QTemporaryDir project;
        save_file_whole(join_path(project.path(), "s.pdf"), "x");
        const QString review = join_path(project.path(), "Review and Response");
        QDir().mkpath(review);
        const QString old_pdf = join_path(review, "Response_to_Specifications_P.pdf");
        // Stands for a report from a previous run. Its bytes must survive, so the comments have to
        // be read and checked before the old file is touched.
        save_file_whole(old_pdf, "earlier run");
        // Valid JSON, but an array where an object of pages is expected. That stops the report
        // with a FormatError, unlike a file that cannot be parsed, which is left out and named in
        // the ready box.
        save_file_whole(join_path(review, "s_R.json"), "[1, 2]");
        Viewer v = make_viewer();
        ProjectInfo info;
        info.set("Projectname", "P");
        info.set("Internal ref", "R");
        start_project(v, project.path(), info);
        // The exception arrives in the calling code, so this check happens before the work is
        // handed to the other thread. A failure to write, by contrast, shows up after the command
        // has returned.
        QVERIFY_THROWS_EXCEPTION(FormatError, v->reports().generate_customer_report());
        QCOMPARE(read_file(old_pdf), QByteArray("earlier run"));
        QVERIFY(!QFileInfo::exists(join_path(review, "Response_to_Specifications_P.txt")));
        QVERIFY(v.dialogs->messages.isEmpty());

        // The text pass catches the same failure and reports it.
        StatusCapture status;
        // Called on its own, the text report does not throw: it turns the same failure into one
        // status line, so the caller can go on.
        v->reports().generate_customer_txt_report(join_path(review, "t.txt"));
        QCOMPARE(status.lines.size(), 1);
        QVERIFY(status.lines[0].startsWith("Customer TXT Generation Error: "));
    }

    void customer_report_review_folder_blocked()
    {
        QTemporaryDir project;
        // A plain file already has the review folder's name, so the folder cannot be made. The
        // IoError comes straight out of the call, before any work is started.
        save_file_whole(join_path(project.path(), "Review and Response"), "a file in the way");
        Viewer v = make_viewer();
        start_project(v, project.path());
        QVERIFY_THROWS_EXCEPTION(IoError, v->reports().generate_customer_report());
        QVERIFY(v.dialogs->messages.isEmpty());
    }

    // A report command that fails is told in a box naming the command, and in the debug
    // log with its reason; the crash hook's record stays.
    void failed_report_is_shown_data()
    {
        // The object name of the widget to use: a push button to click, or the menu in which the
        // entry is looked up by its text.
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("command");
        QTest::newRow("customer report, a comment file of the wrong shape")
            << "btn_report"
            << "Generate Customer Report";
        QTest::newRow("review report, a file that cannot be written") << "btn_pdf"
                                                                      << "Export PDF";
        // The menu entry is the same command under the menu's name.
        QTest::newRow("customer report from the menu, a comment file of the wrong shape")
            << "menu_acties"
            << "Generate Client Report";
    }
    void failed_report_is_shown()
    {
        QFETCH(QString, button);
        QFETCH(QString, command);
        QTemporaryDir project;
        make_pdf(join_path(project.path(), "s.pdf"), { PageFixture {} });
        const QString review = join_path(project.path(), "Review and Response");
        QDir().mkpath(review);
        save_file_whole(join_path(review, "s_R.json"), "[1, 2]");
        Viewer v = make_viewer();
        ProjectInfo info;
        info.set("Internal ref", "R");
        start_project(v, project.path(), info);
        if (button == "btn_pdf") {
            v->documents().load_pdf(pdf);
            // Into a folder that does not exist.
            v.dialogs->file_answers = { tmp.filePath("no such folder/failed.pdf") };
        }
        const QString log = tmp.filePath("failed_report_log.txt");
        // Opened after the project has been started, so that the failure is the first thing in the
        // log; the check below compares from the very beginning of the file.
        DebugLog::open(log);
        v.dialogs->message_answers = { 0 };
        if (button == "menu_acties") {
            QAction* entry = nullptr;
            for (QAction* a : part<QMenu>(v, "menu_acties")->actions())
                if (a->text() == command)
                    entry = a;
            // QVERIFY leaves the test when the entry was not found, so the null pointer is not
            // used in the next line.
            QVERIFY(entry);
            entry->trigger();
        } else
            part<QPushButton>(v, qPrintable(button))->click();
        // Closed before it is read, so that the file is complete when its text is compared.
        DebugLog::close();

        QCOMPARE(v.dialogs->messages.size(), 1);
        const MessageBoxContent& box = v.dialogs->messages[0];
        QCOMPARE(box.icon, QMessageBox::Critical);
        QCOMPARE(box.title, command);
        const QString prefix = "\"" + command + "\" could not be completed:\n";
        QVERIFY2(box.text.startsWith(prefix) && box.text.size() > prefix.size() + 5,
            qPrintable(box.text));
        // What follows the first line of the box is the reason, and the log must give the same
        // one. For "Export PDF" the log has to begin with "ERROR:root:Export PDF failed: ", that
        // reason, and then the crash hook's line.
        const QString reason = box.text.mid(prefix.size());
        QVERIFY2(text_of(log).startsWith("ERROR:root:" + command + " failed: " + reason
                     + "\nCRITICAL:root:Unhandled crash\n"),
            qPrintable(text_of(log)));
        // The rows share one log name; removing the file keeps an earlier row's lines out of the
        // next comparison.
        QFile::remove(log);
    }

    // The customer report and the resolution sheet are written on a thread of their own: the
    // command returns at once with the bar in the status bar moving, another report waits
    // its turn (the status bar says so), and the ready box comes once the files are there.
    void report_written_aside_data()
    {
        QTest::addColumn<bool>("sheet");
        QTest::newRow("customer report") << false;
        QTest::newRow("resolution sheet") << true;
    }
    void report_written_aside()
    {
        QFETCH(bool, sheet);
        QTemporaryDir project;
        save_file_whole(join_path(project.path(), "a.pdf"), "x");
        const QString review = join_path(project.path(), "Review and Response");
        QDir().mkpath(review);
        write_json_file(
            join_path(review, "a_R.json"), one_point("0", "1.1", "", "answer"), JsonForm::Plain);
        Viewer v = make_viewer();
        ProjectInfo info;
        info.set("Projectname", "P");
        info.set("Internal ref", "R");
        start_project(v, project.path(), info);
        v.dialogs->message_answers = { 2 };
        StatusCapture status;
        const auto start = [&] {
            if (sheet)
                v->reports().export_resolution_sheet();
            else
                v->reports().generate_customer_report();
        };
        // Connected before the first start, as a signal sent earlier would be missed and the wait
        // below would run out.
        QSignalSpy finished(&v->reports(), &ReportCommands::finished);
        start();
        auto* bar = part<QProgressBar>(v, "work_progress");
        // The test gives the event loop no turn between the start and these checks, which expect
        // the command to be busy still, with the bar shown and no box yet.
        QVERIFY(v->reports().busy());
        // isHidden() tells whether the bar itself was hidden. isVisible() would also be false for
        // a shown bar in a window that is not on screen.
        QVERIFY(!bar->isHidden());
        QVERIFY(v.dialogs->messages.isEmpty());
        // Starts the same kind of report while the first is busy. It is refused with a status line
        // and not queued, so one finished signal and one box are expected at the end.
        start();
        QVERIFY(status.lines.contains("A report is being written already."));

        QTRY_COMPARE(finished.size(), 1);
        QVERIFY(!v->reports().busy());
        QVERIFY(bar->isHidden());
        QCOMPARE(v.dialogs->messages.size(), 1);
        QCOMPARE(v.dialogs->messages[0].title, QString("Report Generated"));
        const QStringList written = sheet
            ? QStringList { "Resolution_Sheet_P.xlsx", "Resolution_Sheet_P.csv" }
            : QStringList { "Response_to_Specifications_P.pdf",
                  "Response_to_Specifications_P.txt" };
        // QFileInfo gives size 0 for a file that does not exist, so this check covers both a
        // missing and an empty file.
        for (const QString& name : written)
            QVERIFY2(QFileInfo(join_path(review, name)).size() > 0, qPrintable(name));
        QCOMPARE(finished.size(), 1); // the refused one started nothing
    }

    // A customer report whose PDF cannot be written fails on its thread: the box naming the
    // command comes once the work has ended, with the reason in the debug log.
    void report_write_failure_is_shown()
    {
        QTemporaryDir project;
        save_file_whole(join_path(project.path(), "a.pdf"), "x");
        const QString review = join_path(project.path(), "Review and Response");
        // Makes the review folder and, inside it, a folder with the PDF's own name, which stands
        // in the way of writing the file.
        QDir().mkpath(join_path(review, "Response_to_Specifications_P.pdf"));
        write_json_file(
            join_path(review, "a_R.json"), one_point("0", "1.1", "", "answer"), JsonForm::Plain);
        Viewer v = make_viewer();
        ProjectInfo info;
        info.set("Projectname", "P");
        info.set("Internal ref", "R");
        start_project(v, project.path(), info);
        const QString log = tmp.filePath("failed_write_log.txt");
        DebugLog::open(log);
        v.dialogs->message_answers = { 0 };
        part<QPushButton>(v, "btn_report")->click();
        // No box may be up when the click returns, because this failure happens on the writing
        // thread. A comment file of the wrong shape is found sooner, while the command is still in
        // the caller's hands.
        QVERIFY(v.dialogs->messages.isEmpty());
        QTRY_VERIFY(!v->reports().busy());
        DebugLog::close();

        QCOMPARE(v.dialogs->messages.size(), 1);
        const MessageBoxContent& box = v.dialogs->messages[0];
        QCOMPARE(box.icon, QMessageBox::Critical);
        QCOMPARE(box.title, QString("Generate Customer Report"));
        QVERIFY2(text_of(log).startsWith("ERROR:root:Generate Customer Report failed: "),
            qPrintable(text_of(log)));
        // The folder in the way must still be there afterwards: the failed write may not remove or
        // replace it.
        QVERIFY(QFileInfo(join_path(review, "Response_to_Specifications_P.pdf")).isDir());
        QFile::remove(log);
    }

    // A comment file that cannot be read is left out of the customer's document, and the
    // ready box says so.
    void left_out_files_are_named_data()
    {
        QTest::addColumn<bool>("sheet");
        QTest::newRow("customer report") << false;
        QTest::newRow("resolution sheet") << true;
    }
    void left_out_files_are_named()
    {
        QFETCH(bool, sheet);
        QTemporaryDir project;
        save_file_whole(join_path(project.path(), "a.pdf"), "x");
        save_file_whole(join_path(project.path(), "b.pdf"), "x");
        const QString review = join_path(project.path(), "Review and Response");
        QDir().mkpath(review);
        // The JSON breaks off with three braces open, so it cannot be parsed. This is the case
        // that is left out and reported, while "b_R.json" still goes into the report.
        save_file_whole(join_path(review, "a_R.json"), R"({"0": {"1.1": {"response": "x")");
        write_json_file(
            join_path(review, "b_R.json"), one_point("0", "1.1", "", "kept"), JsonForm::Plain);
        Viewer v = make_viewer();
        ProjectInfo info;
        info.set("Projectname", "P");
        info.set("Internal ref", "R");
        start_project(v, project.path(), info);
        v.dialogs->message_answers = { 2 };
        StatusCapture status;
        if (sheet)
            v->reports().export_resolution_sheet();
        else
            v->reports().generate_customer_report();
        QTRY_VERIFY(!v->reports().busy());

        QCOMPARE(v.dialogs->messages.size(), 1);
        const MessageBoxContent& box = v.dialogs->messages[0];
        QCOMPARE(box.icon, QMessageBox::Warning);
        // The text sought is 22 characters long: two line breaks, "Left out: " and "a_R.json: ".
        // The size check below, more than 25 past its start, therefore asks for a reason of at
        // least four characters.
        const qsizetype at = box.text.indexOf("\n\nLeft out: a_R.json: ");
        QVERIFY2(at > 0, qPrintable(box.text));
        // The search starts after the two leading line breaks. Finding no further one means that
        // the reason fits on one line and that nothing follows it in the box.
        QCOMPARE(box.text.indexOf('\n', at + 2), -1); // one line, with the reason
        QVERIFY(box.text.size() > at + 25);
        QCOMPARE(status.lines.filter("Left out: ").size(), 1);
        // Just the customer report writes this text file; the resolution sheet produces a workbook
        // and a CSV file instead.
        if (!sheet)
            QVERIFY(text_of(join_path(review, "Response_to_Specifications_P.txt"))
                        .contains("Document: b.pdf"));
    }

    // ---- marked PDF ----------------------------------------------------------------

    void marked_without_document()
    {
        Viewer v = make_viewer();
        v.dialogs->message_answers = { 0 };
        v->reports().export_marked_pdf();
        QCOMPARE(v.dialogs->messages.size(), 1);
        QCOMPARE(v.dialogs->messages[0].icon, QMessageBox::Warning);
        QCOMPARE(v.dialogs->messages[0].title, QStringLiteral("Note"));
        QCOMPARE(v.dialogs->messages[0].text,
            QStringLiteral("First open a PDF document to create a highlighted version."));
        QVERIFY(v.dialogs->file_questions.isEmpty());
    }

    void marked_written()
    {
        Viewer v = viewer_with_document();
        v->review().set_comments_for_test(PointStore::from_json(one_point("0", "1.1", "", "")));
        const QString target = tmp.filePath("with dots.pdf");
        v.dialogs->file_answers = { target };
        v.dialogs->message_answers = { 0 };
        v->reports().export_marked_pdf();
        const auto& question = v.dialogs->file_questions[0];
        QCOMPARE(question.caption, QStringLiteral("Save marked PDF"));
        QCOMPARE(question.dir,
            join_path(join_path(tmp.path(), "Review and Response"), "doc_NoRef_marked.pdf"));
        QCOMPARE(question.filter, QStringLiteral("PDF Files (*.pdf)"));
        QVERIFY(read_file(target).startsWith("%PDF"));
        QCOMPARE(v.dialogs->messages.size(), 1);
        QCOMPARE(v.dialogs->messages[0].icon, QMessageBox::Information);
        QCOMPARE(v.dialogs->messages[0].title, QStringLiteral("Succes"));
        // The words "with dots" before the line break belong to the fixed message, not to the
        // chosen file name, which appears in the full path on the second line.
        QCOMPARE(v.dialogs->messages[0].text,
            "Printable PDF with dots successfully generated:\n" + target);
    }

    void marked_cancelled()
    {
        Viewer v = viewer_with_document();
        v.dialogs->file_answers = { QString() };
        v->reports().export_marked_pdf();
        QVERIFY(v.dialogs->messages.isEmpty());
    }

    void marked_failures_data()
    {
        QTest::addColumn<bool>("own_file");
        QTest::newRow("target is the open document") << true;
        QTest::newRow("document gone from disk") << false;
    }

    void marked_failures()
    {
        QFETCH(bool, own_file);
        const QString source = tmp.filePath(own_file ? "own.pdf" : "gone.pdf");
        make_pdf(source, { PageFixture {} });
        const QByteArray original = read_file(source);
        Viewer v = make_viewer();
        v->documents().load_pdf(source);
        v->review().set_comments_for_test(PointStore::from_json(one_point("0", "1.1", "", "")));
        // Taken before the export, to show that a failed one leaves the comments in memory exactly
        // as they were.
        const Json store = v->review().comments().to_json();
        const QString target = own_file ? source : tmp.filePath("gone_marked.pdf");
        // The document is removed after it has been loaded. The viewer still has it open, but the
        // export needs the file on disk and must fail without leaving a target.
        if (!own_file)
            QFile::remove(source);
        v.dialogs->file_answers = { target };
        v.dialogs->message_answers = { 0 };
        // Unlike the report commands, this one deals with its own failure: it shows a box under
        // its own title, and no exception reaches the caller.
        v->reports().export_marked_pdf();
        QCOMPARE(v.dialogs->messages.size(), 1);
        QCOMPARE(v.dialogs->messages[0].icon, QMessageBox::Critical);
        QCOMPARE(v.dialogs->messages[0].title, QStringLiteral("Exporting error"));
        QVERIFY(v.dialogs->messages[0].text.startsWith("Could not create the marked PDF:\n"));
        QVERIFY(v.dialogs->messages[0].text.size() > 32);
        QCOMPARE(v->review().comments().to_json(), store);
        if (own_file)
            QCOMPARE(read_file(source), original);
        else
            QVERIFY(!QFileInfo::exists(target));
    }

    // ---- report-ready box ----------------------------------------------------------

    void ready_box_data()
    {
        QTest::addColumn<QString>("txt");
        QTest::addColumn<QStringList>("buttons");
        QTest::addColumn<QString>("text");
        QTest::newRow("with text report")
            << "/r/b.txt" << QStringList { "Open PDF", "Open TXT", "Close" }
            << "The report has been successfully created:\n\nPDF: a.pdf\nTXT: b.txt";
        // An empty text path means there is no text report, so both its line and its button
        // disappear from the box.
        QTest::newRow("without") << "" << QStringList { "Open PDF", "Close" }
                                 << "The report has been successfully created:\n\nPDF: a.pdf";
    }

    void ready_box()
    {
        QFETCH(QString, txt);
        QFETCH(QStringList, buttons);
        QFETCH(QString, text);
        // The function only describes the box, and the paths need not exist: just their file names
        // appear in the text. build_message_box then makes a real box from the description without
        // showing it.
        const reports::ReportReadyBox spec = reports::report_ready_box("/r/a.pdf", txt);
        QList<QAbstractButton*> made;
        // The box has no parent, so the unique_ptr must delete it. The buttons collected in `made`
        // belong to the box and may not be deleted separately.
        std::unique_ptr<QMessageBox> box(build_message_box(nullptr, spec.spec, &made));
        QCOMPARE(box->icon(), QMessageBox::Information);
        QCOMPARE(box->windowTitle(), QStringLiteral("Report Generated"));
        QCOMPARE(box->text(), text);
        QCOMPARE(
            box->informativeText(), QStringLiteral("Which file do you want to open and view?"));
        QCOMPARE(made.size(), buttons.size());
        for (int i = 0; i < made.size(); ++i) {
            QCOMPARE(made[i]->text(), buttons[i]);
            // The reject role on Close, the one button having it, lets QMessageBox treat Escape as
            // Close.
            QCOMPARE(box->buttonRole(made[i]),
                buttons[i] == "Close" ? QMessageBox::RejectRole : QMessageBox::AcceptRole);
        }
        QCOMPARE(box->buttons().size(), buttons.size());
    }

    void opens_the_chosen_file_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("opened");
        // The name holds a space, both kinds of quotes, a semicolon and command substitutions. It
        // has to reach the opener unchanged as one argument, which fails if the path is ever
        // pasted into a shell command line.
        const QString odd = QStringLiteral("/tmp/a b/it's \"my\"; rm -rf x $(y) `z`.pdf");
        QTest::newRow("Open PDF") << 0 << 0 << odd;
        QTest::newRow("Open TXT") << 1 << 0 << "/tmp/report.txt";
        // The opener starts and then ends with status 4. That status is ignored, so the
        // report-ready box stays the only one; a box appears when the opener cannot be started at
        // all.
        QTest::newRow("opener fails: no message") << 0 << 4 << odd;
        QTest::newRow("Close") << 2 << 0 << "";
        QTest::newRow("Escape or window closed") << -1 << 0 << "";
    }

    void opens_the_chosen_file()
    {
        QFETCH(int, answer);
        QFETCH(int, status);
        QFETCH(QString, opened);
        // Has to exist before the command runs and stay alive until the record has been read,
        // since its destructor restores PATH and its folder goes with it.
        FakeOpener opener(status);
        Viewer v = make_viewer();
        v.dialogs->message_answers = { answer };
        v->reports().show_report_success_dialog(
            QStringLiteral("/tmp/a b/it's \"my\"; rm -rf x $(y) `z`.pdf"),
            QStringLiteral("/tmp/report.txt"));
        QCOMPARE(v.dialogs->messages.size(), 1); // only the report-ready box
        // The record is read without waiting, so the opener must have ended by the time the
        // command returns. "1" before the path shows that it came as a single argument; with Close
        // or Escape there is no record.
        QCOMPARE(opener.recorded(), opened.isEmpty() ? QString() : "1\n" + opened + "\n");
    }

    void opening_error_without_opener()
    {
        FakeOpener none(0, false);
        Viewer v = make_viewer();
        // Two boxes are expected: the first 0 presses Open PDF in the ready box, the second
        // dismisses the error box that follows.
        v.dialogs->message_answers = { 0, 0 };
        v->reports().show_report_success_dialog(tmp.filePath("a.pdf"));
        QCOMPARE(v.dialogs->messages.size(), 2);
        QCOMPARE(v.dialogs->messages[0].buttons.size(), 2);
        QCOMPARE(v.dialogs->messages[1].icon, QMessageBox::Critical);
        QCOMPARE(v.dialogs->messages[1].title, QStringLiteral("Opening error"));
        QVERIFY(v.dialogs->messages[1].text.startsWith("Could not open the file: "));
        // The fixed opening is 25 characters long, so a longer text means that a reason was added
        // after it.
        QVERIFY(v.dialogs->messages[1].text.size() > 25);
    }
};

// Supplies main() with the application object that the widgets need. The .moc file is included
// after it because the class with Q_OBJECT is declared in this source file and not in a header.
QTEST_MAIN(ReportsWindowTest)
#include "window_test.moc"
