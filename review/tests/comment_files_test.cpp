// The window's comment-file operations: the naming rule at work, auto-save, "Save as",
// loading with its questions and failures, and keeping stored points safe when a
// document is opened.

#include <QtTest>

#include <QAbstractButton>

#include "app/tests/support/testsupport.h"
#include "core/files.h"
#include "project/project_session.h"
#include "review/comment_store.h"
#include "view/clickable_label.h"

using namespace quillery;
using namespace quillery::test;

namespace {

// The store less the clause anchors that points without them are given when shown.
Json without_anchors(Json store)
{
    for (auto& [key, page] : store.items())
        if (page.is_object())
            for (auto& [id, record] : page.items())
                if (record.is_object()) {
                    record.erase("quote");
                    record.erase("clause");
                }
    return store;
}

// Gives one list per page, in page order, so that two calls can be compared to show that no marker
// in the window changed. The loop ends at the first index for which page_widget returns null.
QList<QList<Marker>> all_markers(MainWindow& v)
{
    QList<QList<Marker>> lists;
    for (int i = 0; ClickableLabel* label = v.pages().page_widget(i); ++i)
        lists.append(label->markers());
    return lists;
}

// Made to fit badly on the three-page document, whose page keys are 0 to 2: page 1 has no entry,
// page 7 lies beyond the end, and point 3.1 has no position. The tests expect all of this, and the
// "by" field, to survive loading and saving.
const QByteArray kStored = R"({
    "0": {
        "1.1": {
            "internal": "eerste",
            "response": "first",
            "norm_x": 0.25,
            "norm_y": 0.1,
            "by": "reviewer A"
        }
    },
    "2": {
        "3.1": {
            "internal": "derde"
        }
    },
    "7": {}
})";

} // namespace

// Tests that open a document copy it into a temporary folder of their own, because the comment
// file's place follows from the document's folder and a shared one would carry points from test to
// test. Dialogs are answered from queues in v.dialogs: push the answer before the call that asks,
// then check what was recorded in messages and file_questions.
class CommentFilesTest : public QObject {
    Q_OBJECT

    QTemporaryDir tmp;
    QString pdf; // three pages
    QString five; // five pages

    // Builds the expected path from the literal folder name instead of asking the review session,
    // so a change to the naming rule fails here.
    QString comment_file(const QString& folder, const QString& name)
    {
        return join_path(join_path(folder, "Review and Response"), name);
    }

private slots:
    void initTestCase()
    {
        pdf = tmp.filePath("spec.pdf");
        make_pdf(pdf, { PageFixture {}, PageFixture {}, PageFixture { 842, 595 } });
        five = tmp.filePath("five.pdf");
        make_pdf(five,
            { PageFixture {}, PageFixture {}, PageFixture {}, PageFixture {}, PageFixture {} });
    }

    void naming_rule_through_the_window()
    {
        Viewer v = make_viewer();
        QCOMPARE(v->review().get_save_directory_and_name(".json"), QString());

        QTemporaryDir dir;
        const QString doc = dir.filePath("pump.spec.pdf");
        QVERIFY(QFile::copy(pdf, doc));
        v->documents().load_pdf(doc);
        ProjectInfo info;
        // The reference is trimmed and loses its slash, so " P-12/A " becomes "P-12A". Of the
        // document name only the last suffix goes, which leaves "pump.spec", and the result is
        // "pump.spec_P-12A_marked.pdf".
        info.set("Internal ref", " P-12/A ");
        v->project_session().set_for_test(QString(), info);
        QCOMPARE(v->review().get_save_directory_and_name("_marked.pdf"),
            comment_file(dir.path(), "pump.spec_P-12A_marked.pdf"));

        // The project folder holding the document wins; when its review folder cannot be
        // made, the parent is the result.
        const QString project = dir.filePath("project");
        QDir().mkpath(project);
        QVERIFY(QFile::copy(pdf, join_path(project, "pump.spec.pdf")));
        choose_project_folder(v, project);
        v->documents().load_pdf(join_path(project, "pump.spec.pdf"));
        // The document has to be opened while its folder exists. Only then is the folder replaced
        // by a plain file of the same name, so that no review folder can be made below it.
        QVERIFY(QDir(project).removeRecursively());
        save_file_whole(project, "not a folder");
        StatusCapture status;
        // The result here is the bare folder, without a file name. A caller can't take it for
        // granted that the returned path ends in the suffix it asked for.
        QCOMPARE(v->review().get_save_directory_and_name(".json"), v->project_session().folder());
        QCOMPARE(status.lines.size(), 1);
        QVERIFY(status.lines[0].startsWith("Could not create the directory: "));
    }

    void auto_save_writes_the_store()
    {
        QTemporaryDir dir;
        const QString doc = dir.filePath("spec.pdf");
        QVERIFY(QFile::copy(pdf, doc));
        Viewer v = make_viewer();
        StatusCapture status;
        v->review().auto_save_comments(); // no document: nothing
        QVERIFY(status.lines.isEmpty());

        v->documents().load_pdf(doc);
        Json changed = v->review().comments().to_json();
        // The non-ASCII letter makes the encoding count in the comparison of the file's text
        // below; plain ASCII would look the same in several encodings.
        changed["1"]["2.1"] = make_point_record("ü", "r", 0.5, 0.5);
        v->review().set_comments_for_test(PointStore::from_json(changed));
        v->review().auto_save_comments();
        const QString path = comment_file(dir.path(), "spec_NoRef.json");
        QCOMPARE(status.lines, QStringList { "Auto-save successful: " + path });
        // Compares the file's text and not the parsed store, so the written form is checked as
        // well as the content.
        QCOMPARE(read_file(path),
            platform_text(qstr(write_json(v->review().comments().to_json(), JsonForm::Plain))));
        QVERIFY(v.dialogs->messages.isEmpty());

        // A project folder that does not hold the document gets no comment file of it.
        status.lines.clear();
        const QString other = dir.filePath("other project");
        QDir().mkpath(other);
        // The project is switched while the document stays open. The next save must still go
        // beside the document, and must not even create a review folder in the new project.
        v->project_session().set_for_test(other);
        v->review().auto_save_comments();
        QCOMPARE(status.lines, QStringList { "Auto-save successful: " + path });
        QVERIFY(!QFileInfo::exists(join_path(other, "Review and Response")));

        // No review folder possible: the write fails, reported on standard output only.
        status.lines.clear();
        save_file_whole(dir.filePath("blocked"), "x");
        QDir().mkpath(dir.filePath("elsewhere"));
        QVERIFY(QFile::copy(pdf, dir.filePath("elsewhere/spec.pdf")));
        v->documents().load_pdf(dir.filePath("elsewhere/spec.pdf"));
        // The document's folder is swapped for the plain file "blocked" after opening, so the path
        // stays known but nothing can be created under it. The content "x" is checked at the end
        // to show that the failed save did not overwrite the file standing there.
        QVERIFY(QDir(dir.filePath("elsewhere")).removeRecursively());
        QVERIFY(QFile::rename(dir.filePath("blocked"), dir.filePath("elsewhere")));
        // Drops the lines that opening the document may have produced, so that the two counted
        // below come from the save: first the folder that could not be made, then the failed
        // write.
        status.lines.clear();
        v->review().auto_save_comments();
        QCOMPARE(status.lines.size(), 2);
        QVERIFY(status.lines[0].startsWith("Could not create the directory: "));
        QVERIFY(status.lines[1].startsWith("Auto-save failed: "));
        QCOMPARE(read_file(dir.filePath("elsewhere")), QByteArray("x"));
        QVERIFY(v.dialogs->messages.isEmpty());
    }

    void save_as()
    {
        QTemporaryDir dir;
        const QString doc = dir.filePath("spec.pdf");
        QVERIFY(QFile::copy(pdf, doc));
        Viewer v = make_viewer();
        StatusCapture status;
        v->review().save_comments();
        QCOMPARE(status.lines, QStringList { "No open PDF-file to save the comment-file." });
        QVERIFY(v.dialogs->file_questions.isEmpty());

        v->documents().load_pdf(doc);
        Json changed = v->review().comments().to_json();
        changed["0"]["1.1"] = make_point_record("a", "b", 0.1, 0.2);
        v->review().set_comments_for_test(PointStore::from_json(changed));
        status.lines.clear();
        // An empty answer stands for a cancelled dialog. The dialog must have been offered the
        // full default path, yet neither a status line nor a file may result.
        v.dialogs->file_answers.push_back(QString());
        v->review().save_comments();
        QCOMPARE(v.dialogs->file_questions.size(), 1);
        const auto& q = v.dialogs->file_questions[0];
        QCOMPARE(q.kind, QStringLiteral("save"));
        QCOMPARE(q.caption, QStringLiteral("Save as"));
        QCOMPARE(q.dir, comment_file(dir.path(), "spec_NoRef.json"));
        QCOMPARE(q.filter, QStringLiteral("JSON Files (*.json)"));
        QVERIFY(status.lines.isEmpty());
        QVERIFY(!QFileInfo::exists(q.dir));

        const QString chosen = dir.filePath("elsewhere.json");
        v.dialogs->file_answers.push_back(chosen);
        v->review().save_comments();
        QCOMPARE(status.lines, QStringList { "Comments saved to: " + chosen });
        QCOMPARE(read_comment_file(chosen), v->review().comments().to_json());
        // Saving under a chosen name writes that file alone; no second copy appears under the
        // default name.
        QVERIFY(!QFileInfo::exists(comment_file(dir.path(), "spec_NoRef.json")));
    }

    void load_without_document()
    {
        Viewer v = make_viewer();
        // The argument asks for a silent load. With no document open, the silent call shows
        // nothing, while the other one warns the user.
        v->review().load_comments(true);
        QVERIFY(v.dialogs->messages.isEmpty());
        v.dialogs->message_answers.push_back(0);
        v->review().load_comments(false);
        QCOMPARE(v.dialogs->messages.size(), 1);
        QCOMPARE(v.dialogs->messages[0].icon, QMessageBox::Warning);
        QCOMPARE(v.dialogs->messages[0].title, QStringLiteral("Note"));
        QCOMPARE(v.dialogs->messages[0].text,
            QStringLiteral("First open a PDF document before loading comments."));
    }

    void load_replaces_store_and_places_markers()
    {
        QTemporaryDir dir;
        const QString doc = dir.filePath("spec.pdf");
        QVERIFY(QFile::copy(pdf, doc));
        Viewer v = make_viewer();
        v->documents().load_pdf(doc);
        // Zoom and rotation are changed before loading, so that markers placed without going
        // through the current view would miss the positions from norm_to_view expected below.
        v->pages().zoom_in();
        v->pages().rotate_all();
        Json changed = v->review().comments().to_json();
        // This point is in the store but not in the file. It must be gone after loading, which
        // shows that a load replaces the store and does not merge into it.
        changed["1"]["2.1"] = make_point_record("gone", "", 0.5, 0.5);
        v->review().set_comments_for_test(PointStore::from_json(changed));
        const QString path = comment_file(dir.path(), "spec_NoRef.json");
        QVERIFY(QDir().mkpath(QFileInfo(path).path()));
        // The file is put there after the document was opened, so the points can only come from
        // the explicit load below and not from the opening.
        save_file_whole(path, kStored);

        StatusCapture status;
        v->review().load_comments(false); // the file exists: no question, no dialog
        QVERIFY(v.dialogs->messages.isEmpty());
        QVERIFY(v.dialogs->file_questions.isEmpty());
        QCOMPARE(status.lines, QStringList { "Comments successfully loaded from: " + path });
        QCOMPARE(without_anchors(v->review().comments().to_json()), parse_json(kStored));

        const QList<QList<Marker>> markers = all_markers(*v.window);
        // One list for each of the three pages: the entry for page 7 in the file must not add a
        // page or a marker.
        QCOMPARE(markers.size(), 3);
        QCOMPARE(markers[0],
            (QList<Marker> { Marker { v->pages().norm_to_view(0, 0.25, 0.1), "1.1" } }));
        QVERIFY(markers[1].isEmpty());
        // A record without a position stands at the page's top-left corner.
        QCOMPARE(
            markers[2], (QList<Marker> { Marker { v->pages().norm_to_view(2, 0, 0), "3.1" } }));

        // The key beyond the pages stays and is written back; the store order is kept.
        status.lines.clear();
        v->review().auto_save_comments();
        QCOMPARE(without_anchors(read_comment_file(path)), parse_json(kStored));
    }

    void load_leaves_missing_pages_without_entries()
    {
        QTemporaryDir dir;
        const QString doc = dir.filePath("five.pdf");
        QVERIFY(QFile::copy(five, doc));
        Viewer v = make_viewer();
        v->documents().load_pdf(doc);
        v.dialogs->message_answers.push_back(0);
        // The chosen file lies outside the review folder under another name, so it can be reached
        // only through the question, answered with 0 for Yes, and the file dialog after it.
        const QString chosen = dir.filePath("other.json");
        save_file_whole(chosen, R"({"0": {"1.1": {"norm_x": 0.5, "norm_y": 0.5}}, "2": {}})");
        v.dialogs->file_answers.push_back(chosen);
        v->review().load_comments(false);
        // The file names pages 0 and 2 of five. Pages 1, 3 and 4 must stay without entries and not
        // be filled in with empty ones.
        QCOMPARE(without_anchors(v->review().comments().to_json()),
            parse_json(R"({"0": {"1.1": {"norm_x": 0.5, "norm_y": 0.5}}, "2": {}})"));
        QCOMPARE(all_markers(*v.window)[0].size(), 1);
        // The next auto-save writes under the document's own name, only the entries that exist.
        v->review().auto_save_comments();
        QCOMPARE(without_anchors(read_comment_file(comment_file(dir.path(), "five_NoRef.json"))),
            read_comment_file(chosen));
    }

    void file_not_found_question_data()
    {
        // The answer is the index of the button pressed: 0 for Yes and 1 for No, in the order
        // checked in the test, and -1 for a box closed without a choice. An empty "chosen" means
        // that the file dialog opens and is cancelled.
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("chosen"); // "-" : no file dialog expected
        QTest::addColumn<bool>("loaded");
        QTest::newRow("no") << 1 << "-" << false;
        QTest::newRow("box closed") << -1 << "-" << false;
        QTest::newRow("yes, dialog cancelled") << 0 << "" << false;
        QTest::newRow("yes, file chosen") << 0 << "chosen.json" << true;
    }

    void file_not_found_question()
    {
        QFETCH(int, answer);
        QFETCH(QString, chosen);
        QFETCH(bool, loaded);
        QTemporaryDir dir;
        const QString doc = dir.filePath("spec.pdf");
        QVERIFY(QFile::copy(pdf, doc));
        const QString project = dir.filePath("project");
        QVERIFY(QDir().mkpath(project));
        // Page 5 does not exist in the three-page document, so this content can't be mistaken for
        // the store the document had before the load.
        save_file_whole(dir.filePath("chosen.json"), R"({"5": {}})");

        Viewer v = make_viewer();
        // The project folder does not hold the document. It is there to show that the manual
        // search starts in the project folder, as checked on q.dir below.
        start_project(v, project);
        v->documents().load_pdf(doc);
        v->review().load_comments(true); // silent: nothing at all
        QVERIFY(v.dialogs->messages.isEmpty());

        const Json before = v->review().comments().to_json();
        v.dialogs->message_answers.push_back(answer);
        // A file answer is queued only where a file dialog is expected. The "-" rows check below
        // that none was opened.
        if (chosen != "-")
            v.dialogs->file_answers.push_back(chosen.isEmpty() ? QString() : dir.filePath(chosen));
        v->review().load_comments(false);
        QCOMPARE(v.dialogs->messages.size(), 1);
        const MessageBoxContent& box = v.dialogs->messages[0];
        QCOMPARE(box.icon, QMessageBox::NoIcon);
        QCOMPARE(box.title, QStringLiteral("File not found"));
        QCOMPARE(box.text, QStringLiteral("No comment-file found for this document."));
        QCOMPARE(box.informative, QStringLiteral("Do you want to search for a file manually?"));
        QCOMPARE(box.buttons.size(), 2);
        QCOMPARE(box.buttons[0].standard, QMessageBox::Yes);
        QCOMPARE(box.buttons[1].standard, QMessageBox::No);
        if (chosen == "-") {
            QVERIFY(v.dialogs->file_questions.isEmpty());
        } else {
            QCOMPARE(v.dialogs->file_questions.size(), 1);
            const auto& q = v.dialogs->file_questions[0];
            QCOMPARE(q.kind, QStringLiteral("open"));
            QCOMPARE(q.caption, QStringLiteral("Open Comment file"));
            QCOMPARE(q.dir, project);
            QCOMPARE(q.filter, QStringLiteral("JSON Files (*.json)"));
        }
        QCOMPARE(v->review().comments().to_json(), loaded ? parse_json(R"({"5": {}})") : before);
    }

    void failed_load_changes_nothing_data()
    {
        QTest::addColumn<QByteArray>("content"); // empty: a folder stands at the file's place
        QTest::addColumn<bool>("silent");
        QTest::newRow("damaged") << QByteArray(R"({"0": {"1.1": )") << false;
        QTest::newRow("damaged, silent") << QByteArray(R"({"0": {"1.1": )") << true;
        // A JSON parser may accept a repeated key and keep just one of the two values, which would
        // silently drop the points of the other. Such a file must therefore fail to load.
        QTest::newRow("page key given twice") << QByteArray(R"({"0": {}, "0": {}})") << false;
        // The byte E9 starts a multi-byte sequence in UTF-8, but a quote follows it, so the text
        // is invalid even though the JSON around it is well formed.
        QTest::newRow("not UTF-8")
            << QByteArray("{\"0\": {\"1.1\": {\"internal\": \"\xE9\"}}}") << true;
        QTest::newRow("wrong type") << QByteArray(R"({"0": {"1.1": {"norm_x": "0.5"}}})") << false;
        QTest::newRow("page key not a number") << QByteArray(R"({"first": {}})") << true;
        QTest::newRow("unreadable") << QByteArray() << false;
        QTest::newRow("unreadable, silent") << QByteArray() << true;
    }

    void failed_load_changes_nothing()
    {
        QFETCH(QByteArray, content);
        QFETCH(bool, silent);
        QTemporaryDir dir;
        const QString doc = dir.filePath("spec.pdf");
        QVERIFY(QFile::copy(pdf, doc));
        const QString path = comment_file(dir.path(), "spec_NoRef.json");
        Viewer v = make_viewer();
        v->documents().load_pdf(doc);
        QVERIFY(QDir().mkpath(QFileInfo(path).path()));
        save_file_whole(path, kStored);
        v->review().load_comments(false);
        Json changed = v->review().comments().to_json();
        // This point exists only in memory. A failed load that cleared the store, or went back to
        // the last good file, would lose it and show up in the comparison at the end.
        changed["1"]["2.1"] = make_point_record("unsaved", "", 0.3, 0.3);
        v->review().set_comments_for_test(PointStore::from_json(changed));
        const Json store = v->review().comments().to_json();
        const QList<QList<Marker>> markers = all_markers(*v.window);
        // Makes sure there are markers to lose; otherwise the final comparison could pass on empty
        // lists.
        QVERIFY(!markers[0].isEmpty());

        // The file has to go first, since a folder can't be made where a file of that name stands.
        // In the unreadable rows the path then exists but can't be read as a file.
        QFile::remove(path);
        if (content.isEmpty())
            QVERIFY(QDir().mkpath(path));
        else
            save_file_whole(path, content);
        StatusCapture status;
        v.dialogs->message_answers.push_back(0);
        v->review().load_comments(silent);
        // Both silent and normal rows expect the box: silence covers a missing file, not one that
        // is there and fails to load.
        QCOMPARE(v.dialogs->messages.size(), 1);
        QCOMPARE(v.dialogs->messages[0].icon, QMessageBox::Critical);
        QCOMPARE(v.dialogs->messages[0].title, QStringLiteral("Loading error"));
        QVERIFY(v.dialogs->messages[0].text.startsWith(
            "Something went wrong while loading the file:\n"));
        // The fixed text is 45 characters long with its line break, so a size above 46 means that
        // at least two characters of a reason follow it.
        QVERIFY(v.dialogs->messages[0].text.size() > 46);
        QVERIFY(status.lines.isEmpty());
        QCOMPARE(v->review().comments().to_json(), store);
        QCOMPARE(all_markers(*v.window), markers);
    }

    // ---- stored points are never lost ------------------------------------------------

    void open_pdf_shows_the_stored_points()
    {
        QTemporaryDir dir;
        const QString doc = dir.filePath("spec.pdf");
        QVERIFY(QFile::copy(pdf, doc));
        const QString path = comment_file(dir.path(), "spec_NoRef.json");
        QVERIFY(QDir().mkpath(QFileInfo(path).path()));
        save_file_whole(path, kStored);

        Viewer v = make_viewer();
        v.dialogs->file_answers.push_back(doc);
        StatusCapture status;
        v->documents().load_pdf(); // "Open PDF"
        QCOMPARE(status.lines, QStringList { "Comments successfully loaded from: " + path });
        QCOMPARE(without_anchors(v->review().comments().to_json()), parse_json(kStored));
        QCOMPARE(all_markers(*v.window)[0].size(), 1);
        QVERIFY(v.dialogs->messages.isEmpty());

        // A click whose editor is closed without Save writes the stored points back.
        v.dialogs->dialog_scripts.push_back([](QDialog&) { return int(QDialog::Rejected); });
        v->review().handle_pdf_click(QPoint(300, 700), 1);
        Json expected = parse_json(kStored);
        // The click creates an entry for page 1, and it stays as an empty object when the editor
        // is rejected. The stored pages must come back unchanged beside it.
        expected["1"] = Json::object();
        QCOMPARE(without_anchors(read_comment_file(path)), expected);
    }

    void damaged_file_is_kept_aside_before_a_click_writes()
    {
        QTemporaryDir dir;
        const QString doc = dir.filePath("spec.pdf");
        QVERIFY(QFile::copy(pdf, doc));
        const QString folder = join_path(dir.path(), "Review and Response");
        const QString path = join_path(folder, "spec_NoRef.json");
        QVERIFY(QDir().mkpath(folder));
        // The first 120 bytes end inside point 1.1, right after the 0 of its norm_x, with three
        // objects still open, so the text can't be parsed.
        const QByteArray damaged = kStored.left(120);
        save_file_whole(path, damaged);

        Viewer v = make_viewer();
        v.dialogs->message_answers.push_back(0);
        StatusCapture status;
        v->documents().load_pdf_from_list(doc);
        v->review().load_comments(true); // what the project list does after opening
        // Opening and the silent load that follows must together give one box and one status line,
        // not a repeat for each call.
        QCOMPARE(v.dialogs->messages.size(), 1);
        QCOMPARE(v.dialogs->messages[0].title, QStringLiteral("Loading error"));
        QCOMPARE(status.lines.size(), 1);
        QVERIFY(status.lines[0].startsWith("Unreadable comment file kept aside as: "));
        // The name of the copy is not known beforehand, so it is taken from the status line, as
        // everything after the fixed text.
        const QString aside
            = status.lines[0].mid(QStringLiteral("Unreadable comment file kept aside as: ").size());
        // A name without the .json ending keeps the copy out of the file dialogs, which filter on
        // *.json. It must lie in the same folder as the file it came from.
        QVERIFY(!aside.endsWith(".json"));
        QCOMPARE(QFileInfo(aside).path(), QFileInfo(path).path());
        QCOMPARE(read_file(aside), damaged);

        v.dialogs->dialog_scripts.push_back(save_point_editor());
        v->review().handle_pdf_click(QPoint(100, 100), 0);
        QCOMPARE(read_comment_file(path), v->review().comments().to_json());
        // Saving the new point must leave the copy as it was, byte for byte, while the normal path
        // now holds the current store.
        QCOMPARE(read_file(aside), damaged);
        QStringList files = QDir(folder).entryList(QDir::Files);
        files.removeIf([](const QString& name) { return name.contains(".json.lock"); });
        // The two are the newly written comment file and the kept copy. Lock files are taken out
        // by name first, as they would upset the count.
        QCOMPARE(files.size(), 2); // beside the open document's lock
    }

    void damaged_after_opening_is_kept_aside_at_the_next_write()
    {
        // The file went bad after the document was opened: the failed load leaves it in
        // place (it may be mended and loaded again), and the next auto-save moves it first.
        QTemporaryDir dir;
        const QString doc = dir.filePath("spec.pdf");
        QVERIFY(QFile::copy(pdf, doc));
        const QString path = comment_file(dir.path(), "spec_NoRef.json");
        Viewer v = make_viewer();
        // No comment file exists at this point, so opening has nothing to hold back. It is the
        // failed load below that must make the next write move the file.
        v->documents().load_pdf(doc);
        QVERIFY(QDir().mkpath(QFileInfo(path).path()));
        save_file_whole(path, "{broken");
        v.dialogs->message_answers.push_back(0);
        v->review().load_comments(true);
        QCOMPARE(v.dialogs->messages.size(), 1);
        QCOMPARE(read_file(path), QByteArray("{broken"));

        StatusCapture status;
        // Closing the editor without saving still leads to an auto-save, so even a click that adds
        // no point would overwrite the broken file if it were not moved first.
        v.dialogs->dialog_scripts.push_back([](QDialog&) { return int(QDialog::Rejected); });
        v->review().handle_pdf_click(QPoint(50, 50), 0);
        // The order matters: the old file is reported as kept before the new one is reported as
        // saved.
        QCOMPARE(status.lines.size(), 2);
        QVERIFY(status.lines[0].startsWith("Unreadable comment file kept aside as: "));
        // Takes everything after the first ": ", so a path that contains the same two characters
        // further on stays whole.
        QCOMPARE(read_file(status.lines[0].section(": ", 1)), QByteArray("{broken"));
        QCOMPARE(status.lines[1], "Auto-save successful: " + path);
        QCOMPARE(read_comment_file(path), v->review().comments().to_json());
    }
};

// These tests build the real window with its widgets, so they need the full application object
// that QTEST_MAIN sets up; the guiless variant would not do.
QTEST_MAIN(CommentFilesTest)
#include "comment_files_test.moc"
