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

class SheetWindowTest : public QObject {
    Q_OBJECT

private slots:
    void menu_entry_follows_the_marked_pdf()
    {
        Viewer v = make_viewer();
        QStringList entries;
        for (QAction* action : v->findChild<QMenu*>("menu_acties")->actions())
            entries << action->text();
        const qsizetype at = entries.indexOf("Export PDF with comment dots");
        QVERIFY(at >= 0);
        QCOMPARE(entries.value(at + 1), QStringLiteral("Export Resolution Sheet"));
    }

    void without_project_nothing_happens()
    {
        Viewer v = make_viewer();
        QTemporaryDir dir;
        QDir::setCurrent(dir.path());
        v->export_resolution_sheet();
        QVERIFY(v.dialogs->messages.isEmpty());
        QVERIFY(list_folder(dir.path()).isEmpty());
    }

    void writes_both_files_and_offers_them()
    {
        QTemporaryDir project;
        const QString review = project.filePath("Review and Response");
        QVERIFY(QDir().mkpath(review));
        save_file_whole(project.filePath("Spec.pdf"), "");
        save_file_whole(review + "/Spec_NoRef.json",
            R"({"0": {"1.1": {"internal": "never shown", "response": "Agreed", "quote": "q",
                "clause": "c"}}})");
        Viewer v = make_viewer();
        ProjectInfo info;
        info.set("Projectname", "P/Q");
        start_project(v, project.path(), info);
        v.dialogs->message_answers = { 2 };
        v->export_resolution_sheet();

        const QString xlsx = review + "/Resolution_Sheet_PQ.xlsx";
        const QString csv = review + "/Resolution_Sheet_PQ.csv";
        QVERIFY(read_file(xlsx).startsWith("PK"));
        const QString text = QString::fromUtf8(read_file(csv));
        QVERIFY(text.contains("1,Spec.pdf,1,1.1,c,q,Agreed,,Open\r\n"));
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

    void failed_write_shows_the_exporting_error()
    {
        QTemporaryDir project;
        const QString review = project.filePath("Review and Response");
        QVERIFY(QDir().mkpath(review + "/Resolution_Sheet_.xlsx")); // a folder in the way
        Viewer v = make_viewer();
        start_project(v, project.path());
        v->export_resolution_sheet();
        QCOMPARE(v.dialogs->messages.size(), 1);
        QCOMPARE(v.dialogs->messages[0].title, QStringLiteral("Exporting error"));
        QVERIFY(v.dialogs->messages[0].text.startsWith(
            "Could not create the resolution sheet:\nCannot write"));
        QCOMPARE(list_folder(review), QStringList { "Resolution_Sheet_.xlsx" });
    }
};

QTEST_MAIN(SheetWindowTest)
#include "sheet_window_test.moc"
