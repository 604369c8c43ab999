// "Export Resolution Sheet" in the window: its place in the "Acties" menu, nothing without
// a project folder, both files and the ready box with one, the "Exporting error" box when
// a file cannot be written.

#include <QtTest>

#include <QMenu>

#include "app/tests/support/testsupport.h"
#include "core/files.h"
#include "reports/resolution_sheet.h"

using namespace quillery;
using namespace quillery::test;
using quillery::reports::list_folder;

// Runs the sheet export through a real viewer and judges it by what lands on disk and which
// message boxes were recorded. The export tests follow one order: fill a temporary project folder,
// open it with start_project, queue the box answer, start the export, wait until busy() turns
// false, then read files and boxes. Reading earlier could catch a half-finished export. Every test
// builds its own viewer, so recorded messages count from zero in each, but within one test they
// pile up over successive exports.
class SheetWindowTest : public QObject {
    Q_OBJECT

private slots:
    void menu_entry_follows_the_marked_pdf()
    {
        Viewer v = make_viewer();
        QStringList entries;
        for (QAction* action : v->findChild<QMenu*>("menu_acties")->actions())
            entries << action->text();
        // indexOf gives -1 for a missing entry. Without the check that follows, at + 1 would then
        // be 0 and the comparison would look at the first menu entry.
        const qsizetype at = entries.indexOf("Export PDF with comment dots");
        QVERIFY(at >= 0);
        QCOMPARE(entries.value(at + 1), QStringLiteral("Export Resolution Sheet"));
        // This also fails when the entry is missing, as -1 is never greater than at + 1.
        QVERIFY(entries.indexOf("Export Resolution Sheet (without closed points)") > at + 1);
    }

    void without_project_nothing_happens()
    {
        Viewer v = make_viewer();
        QTemporaryDir dir;
        // With an empty folder as working directory, a sheet written to a relative path would show
        // up in the listing below.
        QDir::setCurrent(dir.path());
        v->reports().export_resolution_sheet();
        QTRY_VERIFY(!v->reports().busy());
        QVERIFY(v.dialogs->messages.isEmpty());
        QVERIFY(list_folder(dir.path()).isEmpty());
    }

    void writes_both_files_and_offers_them()
    {
        QTemporaryDir project;
        const QString review = project.filePath("Review and Response");
        QVERIFY(QDir().mkpath(review));
        save_file_whole(project.filePath("Spec.pdf"), "");
        // The outer key counts pages from zero, so "0" comes out as page 1 in the row; "1.1" is
        // the point number.
        save_file_whole(review + "/Spec_NoRef.json",
            R"({"0": {"1.1": {"internal": "never shown", "response": "Agreed", "quote": "q",
                "clause": "c"}}})");
        Viewer v = make_viewer();
        ProjectInfo info;
        // The slash cannot stand in a file name: "P/Q" becomes "PQ" in the names of the sheets but
        // stays whole in the Project line.
        info.set("Projectname", "P/Q");
        start_project(v, project.path(), info);
        // Queued before the export starts, as the box comes up while it runs. In the button list
        // checked below, position 2 counted from zero is "Close".
        v.dialogs->message_answers = { 2 };
        v->reports().export_resolution_sheet();
        QTRY_VERIFY(!v->reports().busy());

        const QString xlsx = review + "/Resolution_Sheet_PQ.xlsx";
        const QString csv = review + "/Resolution_Sheet_PQ.csv";
        // An XLSX file is a ZIP archive, and those begin with the letters PK.
        QVERIFY(read_file(xlsx).startsWith("PK"));
        const QString text = QString::fromUtf8(read_file(csv));
        // The project, its reference, the round and its day above the table.
        QVERIFY2(text.startsWith("\xEF\xBB\xBFProject: P/Q\r\nReference: \r\nRound 1\r\nDate: "
                     + QDate::currentDate().toString(Qt::ISODate) + "\r\n\r\nNo.,Document,"),
            qPrintable(text));
        // The entry has neither a customer reply nor a status, so the reply column stays empty and
        // the status falls back to Open.
        QVERIFY(text.contains("1,Spec.pdf,1,,1.1,c,q,Agreed,,Open,\r\n"));
        QVERIFY(!text.contains("never shown"));
        QVERIFY(!read_file(xlsx).contains("never shown"));

        QCOMPARE(v.dialogs->messages.size(), 1);
        const MessageBoxContent& box = v.dialogs->messages[0];
        QCOMPARE(box.title, QStringLiteral("Report Generated"));
        QCOMPARE(box.text,
            QStringLiteral("The resolution sheet has been successfully created:\n\n"
                           "XLSX: Resolution_Sheet_PQ.xlsx\nCSV: Resolution_Sheet_PQ.csv"));
        QStringList buttons;
        for (const MessageButton& b : box.buttons)
            buttons << b.text;
        QCOMPARE(buttons, (QStringList { "Open XLSX", "Open CSV", "Close" }));
        QVERIFY(v.dialogs->unexpected.isEmpty());
    }

    // The stored replies and statuses go into their columns; the second entry leaves the
    // closed points out. A sheet changed since the last export is kept aside first.
    void replies_statuses_closed_points_and_a_returned_sheet()
    {
        QTemporaryDir project;
        const QString review = project.filePath("Review and Response");
        QVERIFY(QDir().mkpath(review));
        save_file_whole(project.filePath("Spec.pdf"), "");
        // Three cases in one file: a response that begins with its own location heading, a closed
        // point, and a point without a status. The first must reach the sheet as plain "Agreed",
        // with the heading and blank line cut off.
        save_file_whole(review + "/Spec_NoRef.json", R"({"0": {
            "1.1": {"response": "Spec.pdf - Page 1 - Point 1.1 :\n\nAgreed", "quote": "q",
                    "clause": "c", "customer_reply": "Thanks", "status": "Accepted"},
            "1.2": {"response": "Done", "quote": "q", "clause": "c", "status": "Closed"},
            "1.3": {"response": "Later", "quote": "q", "clause": "c"}}})");
        Viewer v = make_viewer();
        ProjectInfo info;
        info.set("Projectname", "P");
        start_project(v, project.path(), info);
        const QString csv = review + "/Resolution_Sheet_P.csv";
        // The rows below the header row.
        const auto lines = [&] {
            QStringList rows = QString::fromUtf8(read_file(csv).mid(3)).split("\r\n");
            rows.removeAll(QString());
            return rows.mid(rows.indexOf(reports::sheet_columns().join(',')) + 1);
        };

        v.dialogs->message_answers = { 2 };
        v->reports().export_resolution_sheet();
        QTRY_VERIFY(!v->reports().busy());
        QCOMPARE(lines(),
            (QStringList { "1,Spec.pdf,1,,1.1,c,q,Agreed,Thanks,Accepted,",
                "2,Spec.pdf,1,,1.2,c,q,Done,,Closed,", "3,Spec.pdf,1,,1.3,c,q,Later,,Open," }));

        // Written by the program last: written over without a word.
        v.dialogs->message_answers = { 2 };
        // With true, point 1.2 drops out and the numbering closes up: 1.3 moves from row 3 to row
        // 2.
        v->reports().export_resolution_sheet(true);
        QTRY_VERIFY(!v->reports().busy());
        QCOMPARE(lines(),
            (QStringList { "1,Spec.pdf,1,,1.1,c,q,Agreed,Thanks,Accepted,",
                "2,Spec.pdf,1,,1.3,c,q,Later,,Open," }));
        // One box per export; a question about overwriting would have made it three.
        QCOMPARE(v.dialogs->messages.size(), 2);
        QVERIFY(v.dialogs->messages[1].text.endsWith("\n\n1 closed point left out."));
        // The comment file, two sheets, two records, the rounds.
        QCOMPARE(list_folder(review).size(), 6);

        // The customer's sheet saved over ours: kept aside, named in the box.
        const QByteArray customers = read_file(csv) + "4,Spec.pdf,,,9.9,,,,Extra row,Open\r\n";
        save_file_whole(csv, customers);
        v.dialogs->message_answers = { 2 };
        v->reports().export_resolution_sheet();
        QTRY_VERIFY(!v->reports().busy());
        // The hyphen in the pattern keeps the current sheets, Resolution_Sheet_P.csv and .xlsx,
        // out of the match.
        QStringList kept = QDir(review).entryList({ "Resolution_Sheet_P-*" });
        QCOMPARE(kept.size(), 1);
        QVERIFY(QRegularExpression("^Resolution_Sheet_P-\\d{8}-\\d{6}\\.csv$")
                    .match(kept[0])
                    .hasMatch());
        // The kept copy must hold the customer's bytes unchanged, extra row included.
        QCOMPARE(read_file(review + "/" + kept[0]), customers);
        // The new sheet comes from the comment file alone: the closed point is back and the
        // customer's row 4 is not taken over.
        QCOMPARE(lines().size(), 3);
        const QString box = v.dialogs->messages[2].text;
        QVERIFY2(box.endsWith("was kept as:\n" + kept[0]), qPrintable(box));
        QVERIFY(v.dialogs->unexpected.isEmpty());
    }

    void failed_write_shows_the_exporting_error()
    {
        QTemporaryDir project;
        const QString review = project.filePath("Review and Response");
        // No project name is given below, so the sheet's name ends at the underscore. A folder of
        // that name cannot be opened as a file for writing.
        QVERIFY(QDir().mkpath(review + "/Resolution_Sheet_.xlsx")); // a folder in the way
        Viewer v = make_viewer();
        start_project(v, project.path());
        v->reports().export_resolution_sheet();
        QTRY_VERIFY(!v->reports().busy());
        QCOMPARE(v.dialogs->messages.size(), 1);
        QCOMPARE(v.dialogs->messages[0].title, QStringLiteral("Exporting error"));
        QVERIFY(v.dialogs->messages[0].text.startsWith(
            "Could not create the resolution sheet:\nCannot write"));
        // The failed export must leave nothing behind, not even the CSV; only the blocking folder
        // remains.
        QCOMPARE(list_folder(review), QStringList { "Resolution_Sheet_.xlsx" });
    }
};

QTEST_MAIN(SheetWindowTest)
#include "sheet_window_test.moc"
