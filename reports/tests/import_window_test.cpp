// "Import Customer Replies" in the window: its place in the "Acties" menu, the summary box
// with "Import" and "Cancel" (Cancel writes nothing), the open document's points changed
// through the window, a document another window holds skipped and named, and a file that is
// not a sheet refused with a box.

#include <QtTest>

#include <QMenu>
#include <QProgressBar>

#include "app/tests/support/testsupport.h"
#include "core/files.h"
#include "reports/reply_importer.h"
#include "review/comment_store.h"
#include "review/point_status.h"

using namespace quillery;
using namespace quillery::test;

namespace {

// The literal is parsed and written again, so the fixture has the layout that write_json gives in
// its Plain form and not the line breaks of the source text. init() keeps the result both as the
// file's content and as the value to compare with later.
QByteArray json_bytes(const char* text)
{
    return QByteArray::fromStdString(write_json(Json::parse(text), JsonForm::Plain));
}

// Page keys count from 0 while point names and the sheet's Page column count from 1: page 1, point
// 1.1 of the sheet is ["0"]["1.1"] here. No point has a reply yet, so a reply from the sheet
// counts as new. The empty "1" stands for the second page of the PDF.
const char kSpecPoints[] = R"({"0": {"1.1": {"internal": "i", "response": "Pump A",
    "norm_x": 0.2, "norm_y": 0.2, "quote": "q", "clause": "c"}, "1.2": {"internal": "i",
    "response": "Pump B", "norm_x": 0.4, "norm_y": 0.4, "quote": "q", "clause": "c"}}, "1": {}})";
const char kOtherPoints[] = R"({"0": {"1.1": {"internal": "i", "response": "Other one",
    "norm_x": 0.5, "norm_y": 0.5, "quote": "q", "clause": "c"}}, "1": {}})";

// The text opens with the UTF-8 byte order mark and its rows end in CR LF. Rows 1 and 3 bring a
// reply and another status; row 2 has an empty reply and the status Open, so it must change
// nothing. That gives one new reply and one changed status for each document.
const char kSheet[] = "\xEF\xBB\xBFNo.,Document,Page,Point,Response,Customer reply,Status\r\n"
                      "1,spec.pdf,1,1.1,Pump A,Agreed,Accepted\r\n"
                      "2,spec.pdf,1,1.2,Pump B,,Open\r\n"
                      "3,other.pdf,1,1.1,Other one,Fine,Closed\r\n";

// Looks under page key "0" only, so it suits the fixtures, whose points are all on the first page.
// The point must exist, since a lookup in a const store cannot add it.
QString reply_of(const Json& store, const char* id)
{
    return point_reply(store["0"][id]);
}

QStringList button_texts(const MessageBoxContent& box)
{
    QStringList texts;
    for (const MessageButton& b : box.buttons)
        texts << b.text;
    return texts;
}

} // namespace

// init() builds a new project on disk for each test. A test then opens one or two windows on it,
// runs the import with answers queued beforehand, and compares the window's store, the comment
// files and the recorded dialogs with the fixtures.
class ImportWindowTest : public QObject {
    Q_OBJECT

    QTemporaryDir tmp;
    // Counts up in init(), which QtTest runs before every test and every data row. Each gets its
    // own folder "1", "2" and so on under the one tmp, so comment files and locks of an earlier
    // run are not met again.
    int folders = 0;
    QString project, spec, other, spec_comments, other_comments, sheet;
    // The exact bytes init() saved. Comparing a file with them proves that it was not even
    // rewritten with equal content in another layout.
    QByteArray spec_before, other_before;

    // Every call makes another window on the same project folder; the test of the skipped document
    // calls it twice to get two windows that compete for one document.
    Viewer window_on_project()
    {
        Viewer v = make_viewer();
        start_project(v, project);
        return v;
    }

    // Imports `path`, answering the summary box with `answer` (0 "Import", 1 "Cancel"), and
    // waits until the import has ended.
    void run_import(const Viewer& v, const QString& path, int answer)
    {
        // Both answers are queued before the import starts, because the file question and the
        // summary box take theirs while it is under way.
        v.dialogs->file_answers.push_back(path);
        v.dialogs->message_answers.push_back(answer);
        v->reports().import_customer_replies();
        auto* importer = v->findChild<reports::ReplyImporter*>("reply_importer");
        QVERIFY(importer);
        // The waiting macro keeps the event loop turning, which lets results from the writing
        // thread reach the window. A failed check in this helper returns from the helper only; the
        // calling test goes on with its own checks.
        QTRY_VERIFY(!importer->busy());
    }

private slots:
    void init()
    {
        project = tmp.filePath(QString::number(++folders));
        QDir().mkpath(project + "/Review and Response");
        spec = project + "/spec.pdf";
        other = project + "/other.pdf";
        make_pdf(spec, { PageFixture {}, PageFixture {} });
        make_pdf(other, { PageFixture {}, PageFixture {} });
        // The comment file is named after the document's stem and lies in "Review and Response".
        // The fixtures must be saved under these names, or the window would open the PDFs without
        // their points.
        spec_comments = project + "/Review and Response/spec_NoRef.json";
        other_comments = project + "/Review and Response/other_NoRef.json";
        spec_before = json_bytes(kSpecPoints);
        other_before = json_bytes(kOtherPoints);
        save_file_whole(spec_comments, spec_before);
        save_file_whole(other_comments, other_before);
        sheet = project + "/returned.csv";
        save_file_whole(sheet, kSheet);
    }

    void menu_entry_follows_the_sheet_export()
    {
        Viewer v = make_viewer();
        QStringList entries;
        for (QAction* action : v->findChild<QMenu*>("menu_acties")->actions())
            entries << action->text();
        const qsizetype at = entries.indexOf("Export Resolution Sheet");
        // indexOf gives -1 for a missing entry, and at + 1 would then quietly pick the first entry
        // of the menu.
        QVERIFY(at >= 0);
        QCOMPARE(entries.value(at + 1), QStringLiteral("Import Customer Replies"));
    }

    void cancel_writes_nothing()
    {
        Viewer v = window_on_project();
        v->documents().load_pdf(spec);
        // Taken after the document is loaded and before the import, so the later comparison sees
        // only what the import did.
        const Json store = v->review().comments().to_json();
        run_import(v, sheet, 1);

        QCOMPARE(v.dialogs->file_questions.size(), 1);
        QCOMPARE(v.dialogs->file_questions[0].caption, QString("Import Customer Replies"));
        QCOMPARE(
            v.dialogs->file_questions[0].filter, QString("Resolution sheets (*.xlsx *.ods *.csv)"));
        QCOMPARE(v.dialogs->messages.size(), 1);
        const MessageBoxContent& box = v.dialogs->messages[0];
        QCOMPARE(box.title, QString("Import Customer Replies"));
        // The order counts as well as the texts, because run_import() answers by index: 0 must be
        // "Import" and 1 "Cancel".
        QCOMPARE(button_texts(box), (QStringList { "Import", "Cancel" }));
        QVERIFY2(box.text.contains("  spec.pdf: 1 new reply, 1 status changed\n"
                                   "  other.pdf: 1 new reply, 1 status changed"),
            qPrintable(box.text));
        QCOMPARE(v->review().comments().to_json(), store);
        QCOMPARE(read_file(spec_comments), spec_before);
        QCOMPARE(read_file(other_comments), other_before);
    }

    void import_goes_through_the_window_and_the_files()
    {
        Viewer v = window_on_project();
        v->documents().load_pdf(spec);
        StatusCapture status;
        run_import(v, sheet, 0);

        QCOMPARE(v.dialogs->messages.size(), 1); // the summary only
        // The open document: its store, and its file through the auto-save.
        QCOMPARE(reply_of(v->review().comments().to_json(), "1.1"), QString("Agreed"));
        QCOMPARE(
            point_status_of(v->review().comments().to_json()["0"]["1.1"]), PointStatus::Accepted);
        QCOMPARE(reply_of(read_comment_file(spec_comments), "1.1"), QString("Agreed"));
        // 1.2 got nothing: its record is as it was.
        QCOMPARE(
            read_comment_file(spec_comments)["0"]["1.2"], Json::parse(kSpecPoints)["0"]["1.2"]);
        const Json other_now = read_comment_file(other_comments);
        QCOMPARE(reply_of(other_now, "1.1"), QString("Fine"));
        QCOMPARE(point_status_of(other_now["0"]["1.1"]), PointStatus::Closed);
        QVERIFY(status.lines.contains("Customer replies imported into spec.pdf"));
        QVERIFY(status.lines.contains("Customer replies imported into other.pdf"));
        QVERIFY(!QFile::exists(other_comments + ".lock"));
    }

    // The open document's points change at once; the comment files of the others are
    // written on a thread of their own, the bar in the status bar moving meanwhile, and the
    // import ends once they are written.
    void other_files_written_aside()
    {
        Viewer v = window_on_project();
        v->documents().load_pdf(spec);
        auto* bar = part<QProgressBar>(v, "work_progress");
        // Seen at the first turn of the event loop after the open document's points changed.
        bool seen = false, busy_then = false, bar_then = false;
        QString format_then;
        // The queued connection runs the lambda from the event loop, after the code that emitted
        // the signal has returned. It thus records the state while the other files are still being
        // written. The exchange lets only the first signal through, so later changes cannot
        // overwrite what was recorded.
        QObject::connect(
            &v->review(), &ReviewSession::points_changed, bar,
            [&] {
                if (std::exchange(seen, true))
                    return;
                busy_then = v->reports().busy();
                bar_then = !bar->isHidden();
                format_then = bar->format();
            },
            Qt::QueuedConnection);
        run_import(v, sheet, 0);

        QVERIFY(seen);
        QVERIFY(busy_then);
        QVERIFY(bar_then);
        QCOMPARE(format_then, QString("Writing the customer's replies..."));
        QVERIFY(bar->isHidden());
        QCOMPARE(reply_of(read_comment_file(other_comments), "1.1"), QString("Fine"));
        QVERIFY(!QFile::exists(other_comments + ".lock"));
    }

    void document_of_another_window_is_skipped_and_named_data()
    {
        QTest::addColumn<bool>("open_here");
        QTest::newRow("open in the other window only") << false;
        QTest::newRow("open read-only in this window too") << true;
    }
    void document_of_another_window_is_skipped_and_named()
    {
        QFETCH(bool, open_here);
        // The holder has to load other.pdf first, as the window that comes first gets the lock. It
        // stays open until the end of the test, so the import meets a document that is in use.
        Viewer holder = window_on_project();
        holder->documents().load_pdf(other);
        Viewer v = window_on_project();
        if (open_here) {
            v->documents().load_pdf(other);
            QVERIFY(v->review().read_only());
        }
        run_import(v, sheet, 0);

        // Message 0 is the summary answered with "Import"; message 1 names what was skipped. The
        // skipped document does not stop the rest: spec.pdf still gets its reply.
        QCOMPARE(v.dialogs->messages.size(), 2);
        const MessageBoxContent& box = v.dialogs->messages[1];
        QCOMPARE(box.title, QString("Import Customer Replies"));
        QVERIFY2(box.text.contains("other.pdf: "), qPrintable(box.text));
        QVERIFY2(
            box.text.contains(open_here ? "read-only in this window" : "open in another window"),
            qPrintable(box.text));
        QCOMPARE(read_file(other_comments), other_before);
        QCOMPARE(reply_of(read_comment_file(spec_comments), "1.1"), QString("Agreed"));
        // The holder's lock is still its own.
        QVERIFY(!holder->review().read_only());
    }

    void file_that_is_no_sheet_gives_a_box()
    {
        Viewer v = window_on_project();
        const QString bad = project + "/returned.xlsx";
        // The content starts with the signature of a zip file, which an .xlsx is, but no archive
        // follows. The blank after \x04 is needed: "d" is a hexadecimal digit and would otherwise
        // become part of the escape.
        save_file_whole(bad, "PK\x03\x04 damaged");
        // run_import() is not used here because no summary box comes up, so there is no "Import"
        // or "Cancel" to answer.
        v.dialogs->file_answers.push_back(bad);
        v->reports().import_customer_replies();
        auto* importer = v->findChild<reports::ReplyImporter*>("reply_importer");
        QTRY_VERIFY(!importer->busy());
        QCOMPARE(v.dialogs->messages.size(), 1);
        QCOMPARE(v.dialogs->messages[0].title, QString("Importing error"));
        QVERIFY(v.dialogs->messages[0].text.contains("not a readable zip file"));
        QVERIFY(v.dialogs->messages[0].text.contains("Nothing was written."));
        QCOMPARE(read_file(spec_comments), spec_before);
        QCOMPARE(read_file(other_comments), other_before);
    }
};

// This main creates an application object with a user interface, which the windows, menus and the
// progress bar need.
QTEST_MAIN(ImportWindowTest)
#include "import_window_test.moc"
