// Points are never silently lost: a failed save shows the red bar until a save succeeds,
// hand-edited comment files are read or kept aside with a box that says so, a change of
// the internal reference finds the points under the earlier one, and long document names
// get comment files the file system accepts.

#include <QtTest>

#include <QAbstractButton>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QVBoxLayout>

#include "app/tests/support/test_files.h"
#include "app/tests/support/testsupport.h"
#include "core/files.h"
#include "core/naming.h"
#include "project/project_session.h"
#include "reports/customer_report.h"
#include "review/comment_store.h"
#include "view/clickable_label.h"

using namespace quillery;
using namespace quillery::test;

namespace {

// The script answers the editor with Rejected and enters nothing. Tests still expect a save after
// such a click, so it triggers saving without adding text.
std::function<int(QDialog&)> close_editor()
{
    return [](QDialog&) { return int(QDialog::Rejected); };
}

// The red bar's text when it is shown, else a null text.
QString red_bar(const Viewer& v)
{
    // isHidden() asks whether the bar itself is hidden. isVisible() would be false here in the
    // tests that do not show the window.
    const auto* bar = v->findChild<QLabel*>("save_failure_bar");
    return bar && !bar->isHidden() ? bar->text() : QString();
}

// Pages count from 0, so 0 is the first page and 1 the second. The page widget is used unchecked:
// the document must be open and have that page.
int markers_on(const Viewer& v, int page)
{
    return int(v->pages().page_widget(page)->markers().size());
}

} // namespace

// Each test drives a whole viewer window on a document folder of its own. Answers for message
// boxes, file dialogs and editors are queued before the action that opens them. The outcome is
// then read from the status lines, the red bar, the markers and the files on disk, so the text
// shown to the user is held against what was really stored.
class KeepingPointsTest : public QObject {
    Q_OBJECT
    QTemporaryDir tmp;
    // Path of the template document, set once in initTestCase(). Tests open copies of it, so
    // comment files do not gather beside the original.
    QString pdf;
    int round = 0;

    // A project folder of its own holding a copy of the three-page document as `name`.
    QString project_with(const QString& name)
    {
        // The counter goes up before use, giving folders "1", "2" and so on. Without it the rows
        // of a data-driven test would share one folder and find each other's comment files.
        const QString folder = tmp.filePath(QString::number(++round));
        QDir().mkpath(folder);
        QFile::copy(pdf, join_path(folder, name));
        return folder;
    }

private slots:
    // QtTest runs this slot once before the first test. The three entries make three pages, so
    // page indexes 0 to 2 are valid in the tests.
    void initTestCase()
    {
        pdf = tmp.filePath("spec.pdf");
        make_pdf(pdf, { {}, {}, {} });
    }

    void failed_save_shows_the_red_bar_data()
    {
        QTest::addColumn<QString>("blocker"); // what is put in the review folder's way
        // In this row only the comment file's own path is taken; the review folder around it stays
        // usable.
        QTest::newRow("a folder where the comment file belongs") << "folder";
        // Here the whole document folder is renamed away and a plain file gets its name, so no
        // path below it can be created.
        QTest::newRow("a file where the document's folder was") << "file";
    }
    void failed_save_shows_the_red_bar()
    {
        QFETCH(QString, blocker);
        const QString good = project_with("spec.pdf");
        Viewer v = make_viewer();
        v->documents().load_pdf(join_path(good, "spec.pdf"));
        // Checked before anything is blocked, so the bar seen later must come from the failed save
        // and not from opening the document.
        QCOMPARE(red_bar(v), QString());
        // The comment file's place taken after the document was opened.
        const QString comments = join_path(good, "Review and Response/spec_NoRef.json");
        const QString moved = good + ".moved";
        if (blocker == "folder") {
            QVERIFY(QDir().mkpath(comments));
        } else {
            QVERIFY(QFile::rename(good, moved));
            save_file_whole(good, "in the way");
        }
        StatusCapture status;
        v.dialogs->dialog_scripts.push_back(save_point_editor());
        v->review().handle_pdf_click(QPoint(100, 100), 0);
        // The "file" row brings one more status line ahead of the failure. The checks that follow
        // read the last line, which is the save error in both rows.
        QCOMPARE(status.lines.size(), blocker == "folder" ? 1 : 2);
        QVERIFY(status.lines.last().startsWith("Auto-save failed: "));
        // The reason is cut out of the status line, so the bar must repeat it word for word
        // without the test fixing the system's wording.
        const QString error = status.lines.last().mid(QStringLiteral("Auto-save failed: ").size());
        QCOMPARE(red_bar(v), "Points are NOT being saved: " + error);
        // Over the page column.
        auto* bar = v->findChild<QLabel*>("save_failure_bar");
        // The cast gives null if the layout is of another kind, and indexOf() gives -1 for a
        // widget outside it. Both are ruled out first, as -1 would also pass as "before the scroll
        // area". In a vertical layout the lower index is the upper place.
        auto* column
            = qobject_cast<QVBoxLayout*>(v->pages().scroll_area()->parentWidget()->layout());
        QVERIFY(column && column->indexOf(bar) >= 0);
        QVERIFY(column->indexOf(bar) < column->indexOf(v->pages().scroll_area()));

        // It stays while saves keep failing, also for "Save Comments" to a refused name (the
        // lock still in its place)...
        if (blocker == "folder") {
            // 300 letters and ".json" make 305 bytes, more than the 255 that common file systems
            // accept for one name. The save must fail although the folder is writable.
            v.dialogs->file_answers.push_back(tmp.filePath(QString(300, 'n') + ".json"));
            QVERIFY_THROWS_EXCEPTION(std::exception, v->review().save_comments());
            QVERIFY(red_bar(v).startsWith("Points are NOT being saved: "));
        }
        // ...and goes with the first save that succeeds.
        if (blocker == "folder") {
            QVERIFY(QDir(comments).removeRecursively());
        } else {
            // The blocking file has to go first, because QFile::rename() does not replace an
            // existing target.
            QVERIFY(QFile::remove(good));
            QVERIFY(QFile::rename(moved, good));
        }
        // The editor is rejected this time, yet the click must still lead to a save that writes
        // the file and takes the bar away.
        v.dialogs->dialog_scripts.push_back(close_editor());
        v->review().handle_pdf_click(QPoint(300, 300), 0);
        QCOMPARE(red_bar(v), QString());
        // The file is compared with the window's whole store, not just with what the last click
        // did.
        QCOMPARE(read_comment_file(join_path(good, "Review and Response/spec_NoRef.json")),
            v->review().comments().to_json());
    }

    void failed_save_at_close_keeps_the_window_open()
    {
        Viewer v = make_viewer();
        v->show();
        v->documents().load_pdf(join_path(project_with("spec.pdf"), "spec.pdf"));
        v.dialogs->message_answers.push_back(0); // "Save"
        // The chosen name is too long to be created, so the save asked for at closing fails.
        // close() must then return false and leave the document open, or the points would go with
        // the window.
        v.dialogs->file_answers.push_back(tmp.filePath(QString(300, 'n') + ".json"));
        QVERIFY(!v->close());
        QVERIFY(v->isVisible());
        QVERIFY(v->documents().document());
        QVERIFY2(red_bar(v).startsWith("Points are NOT being saved: "), qPrintable(red_bar(v)));
    }

    void long_red_bar_text_does_not_widen_the_window()
    {
        Viewer v = make_viewer();
        // The error names the document's folder: one word far wider than any screen.
        const QString folder = tmp.filePath(QString(200, 'w'));
        QDir().mkpath(folder);
        QVERIFY(QFile::copy(pdf, join_path(folder, "spec.pdf")));
        v->documents().load_pdf(join_path(folder, "spec.pdf"));
        QVERIFY(QDir(folder).removeRecursively());
        save_file_whole(folder, "in the way");
        v->show();
        QVERIFY(QTest::qWaitForWindowExposed(v.window.get()));
        // Measured while the bar is still hidden; the same value is expected once it shows. Were
        // the bar to raise the minimum width, the resize to 1000 below would be overruled.
        const int narrowest = v->minimumSizeHint().width();
        v.dialogs->dialog_scripts.push_back(save_point_editor());
        v->review().handle_pdf_click(QPoint(100, 100), 0);
        QVERIFY(!red_bar(v).isEmpty());
        QCoreApplication::processEvents(); // the layout takes the bar in
        v->resize(1000, 700);
        QCoreApplication::processEvents();
        QCOMPARE(v->width(), 1000);
        QCOMPARE(v->minimumSizeHint().width(), narrowest);
        // The whole text is still shown, on more lines where the window is narrow.
        auto* bar = v->findChild<QLabel*>("save_failure_bar");
        // A label that wraps needs more height at width 400 than at 4000. One that cut its text
        // off to stay narrow would give equal heights.
        QVERIFY(bar->heightForWidth(400) > bar->heightForWidth(4000));
    }

    void hand_edited_files_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<int>("markers"); // on page 1; -1: the file is unreadable
        // The three bytes before the brace are the UTF-8 byte-order mark. The last escape ends at
        // the brace because that is no hexadecimal digit.
        QTest::newRow("byte-order mark") << QByteArray("\xEF\xBB\xBF{\"0\": {\"1.1\": "
                                                       "{\"internal\": \"a\", \"norm_x\": 0.5}}}")
                                         << 1;
        QTest::newRow("null texts")
            << QByteArray(R"({"0": {"1.1": {"internal": null, "response": null}}})") << 1;
        // Many JSON readers silently let the last of two equal keys win, which here would lose
        // point 1.1. The file therefore has to count as unreadable.
        QTest::newRow("page key twice")
            << QByteArray(R"({"0": {"1.1": {}}, "0": {"1.2": {}}})") << -1;
        QTest::newRow("point id twice") << QByteArray(R"({"0": {"1.1": {}, "1.1": {}}})") << -1;
        // Read as a number, "00" would be page 0 and could collide with a real "0" key, so just
        // the plain spelling is accepted.
        QTest::newRow("page key with a leading zero") << QByteArray(R"({"00": {"1.1": {}}})") << -1;
    }
    void hand_edited_files()
    {
        QFETCH(QByteArray, content);
        QFETCH(int, markers);
        const QString folder = project_with("spec.pdf");
        const QString path = join_path(folder, "Review and Response/spec_NoRef.json");
        // The file must be in place before the document is opened, since opening is what reads it.
        QDir().mkpath(QFileInfo(path).path());
        test::put(path, content);

        Viewer v = make_viewer();
        // Used up by the error box of the unreadable rows. In the readable rows no box may appear,
        // and the answer stays unused.
        v.dialogs->message_answers.push_back(0);
        StatusCapture status;
        v->documents().load_pdf(join_path(folder, "spec.pdf"));
        if (markers >= 0) {
            QVERIFY(v.dialogs->messages.isEmpty());
            QCOMPARE(markers_on(v, 0), markers);
            QCOMPARE(status.lines, QStringList { "Comments successfully loaded from: " + path });
            // Editing shows a null text as empty.
            QString shown = "unset";
            v.dialogs->dialog_scripts.push_back([&](QDialog& d) {
                shown = d.findChild<QPlainTextEdit*>("txt_internal")->toPlainText();
                return int(QDialog::Rejected);
            });
            // Clicking exactly on the marker opens the existing point, so the editor shows the
            // text read from the file.
            v->review().handle_pdf_click(v->pages().page_widget(0)->markers()[0].pos, 0);
            QCOMPARE(shown, QString::fromUtf8(content.contains("null") ? "" : "a"));
            return;
        }
        QCOMPARE(markers_on(v, 0), 0);
        QCOMPARE(v.dialogs->messages.size(), 1);
        const MessageBoxContent& box = v.dialogs->messages[0];
        QCOMPARE(box.title, QStringLiteral("Loading error"));
        QCOMPARE(status.lines.size(), 1);
        const QString aside
            = status.lines[0].mid(QStringLiteral("Unreadable comment file kept aside as: ").size());
        // The file kept aside must hold the same bytes, so whatever was typed by hand can still be
        // recovered. Its old path has to be free afterwards.
        QCOMPARE(test::get(aside), content);
        QVERIFY(!QFileInfo::exists(path));
        QVERIFY2(
            box.text.endsWith("\n\nThe file is kept at: " + aside + "\nIts points are not shown."),
            qPrintable(box.text));
        // The box must name the cause: "given twice" for the duplicate rows, the quoted key for
        // the leading zero.
        QVERIFY(box.text.contains("given twice") || box.text.contains("\"00\""));
    }

    void reference_change_finds_the_earlier_file()
    {
        const QString folder = project_with("spec.pdf");
        // With spec_A.pdf beside it, "spec_A_R2.json" belongs to that document under R2. Without
        // it, the name could also be read as spec.pdf under the reference "A_R2".
        QFile::copy(pdf, join_path(folder, "spec_A.pdf"));
        const QString review = join_path(folder, "Review and Response");
        Viewer v = make_viewer();
        start_project(v, folder, ProjectInfo::from_members({ { "Internal ref", "R1" } }));
        v->documents().load_pdf_from_list(join_path(folder, "spec.pdf"));
        v.dialogs->dialog_scripts.push_back(save_point_editor());
        v->review().handle_pdf_click(QPoint(100, 100), 1);
        // The bytes are kept to show at the end that saving under R2 leaves the R1 file untouched.
        const QByteArray first = test::get(join_path(review, "spec_R1.json"));
        QVERIFY(!first.isEmpty());
        // Another document's file under the new reference is not this one's.
        save_file_whole(join_path(review, "spec_A_R2.json"), R"({"0": {"1.9": {}}})");

        start_project(v, folder, ProjectInfo::from_members({ { "Internal ref", "R2" } }));
        StatusCapture status;
        v->documents().load_pdf_from_list(join_path(folder, "spec.pdf"));
        v->review().load_comments(true);
        QVERIFY(v.dialogs->messages.isEmpty());
        QCOMPARE(markers_on(v, 1), 1);
        QCOMPARE(
            v->review().comments().to_json(), read_comment_file(join_path(review, "spec_R1.json")));
        QCOMPARE(status.lines.size(), 2);
        QCOMPARE(status.lines[0],
            "Comments successfully loaded from: " + join_path(review, "spec_R1.json"));
        QCOMPARE(status.lines[1],
            "Comment file of an earlier internal reference loaded; the points are saved as "
                + join_path(review, "spec_R2.json") + " from now on");

        // The first save after the change creates the R2 file, even though the editor is rejected.
        // The earlier points must move into it with that save.
        v.dialogs->dialog_scripts.push_back(close_editor());
        v->review().handle_pdf_click(QPoint(50, 50), 0);
        QCOMPARE(
            read_comment_file(join_path(review, "spec_R2.json")), v->review().comments().to_json());
        QCOMPARE(test::get(join_path(review, "spec_R1.json")), first);
        // From now on the file of the current reference is the one opened.
        status.lines.clear();
        // Both files exist now. The single status line shows that R2 is taken directly, without
        // the notice about an earlier reference.
        v->documents().load_pdf(join_path(folder, "spec.pdf"));
        QCOMPARE(status.lines,
            QStringList {
                "Comments successfully loaded from: " + join_path(review, "spec_R2.json") });
    }

    void long_document_name_keeps_its_points()
    {
        // The document's own name has 254 bytes and is valid. With "_P-12.json" the comment file
        // would need 250 + 10 = 260 bytes, so its name must be shortened.
        const QString name = QString(250, QLatin1Char('L')) + ".pdf";
        const QString folder = project_with(name);
        Viewer v = make_viewer();
        start_project(v, folder, ProjectInfo::from_members({ { "Internal ref", "P-12" } }));
        StatusCapture status;
        v->documents().load_pdf_from_list(join_path(folder, name));
        v.dialogs->dialog_scripts.push_back([](QDialog& d) {
            d.findChild<QPlainTextEdit*>("txt_response")->setPlainText("long answer");
            d.findChild<QAbstractButton*>("btn_save")->click();
            return d.result();
        });
        v->review().handle_pdf_click(QPoint(100, 100), 0);
        QCOMPARE(status.lines.size(), 1);
        QVERIFY2(status.lines[0].startsWith("Auto-save successful: "), qPrintable(status.lines[0]));
        QCOMPARE(red_bar(v), QString());
        const QString saved = status.lines[0].mid(QStringLiteral("Auto-save successful: ").size());
        QVERIFY(file_name_of(saved).toUtf8().size() <= 255);
        // The shortening has to come out of the document part: reference and extension remain
        // whole.
        QVERIFY(file_name_of(saved).endsWith("_P-12.json"));

        // Opened again, its points are there; the customer report finds them too.
        Viewer again = make_viewer();
        start_project(again, folder, v->project_session().record());
        again->documents().load_pdf_from_list(join_path(folder, name));
        QCOMPARE(markers_on(again, 0), 1);
        // The report has to get from the shortened comment file back to the document, and gives
        // the document's full name.
        const QList<reports::ReportedFile> reported = reports::gather_customer_responses(
            folder, join_path(folder, "Review and Response"), "P-12");
        QCOMPARE(reported.size(), 1);
        QCOMPARE(reported[0].name, name);
    }
};

// The viewer is made of widgets, so this main creates a full QApplication.
QTEST_MAIN(KeepingPointsTest)
#include "keeping_points_test.moc"
