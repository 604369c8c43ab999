// The notepad in the main window: new and existing notes through the editor, the list's
// rows, the notes file, and that stored notes are never lost.

#include <QtTest>

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStatusBar>
#include <QTextEdit>

#include "app/tests/support/testsupport.h"
#include "core/file_guard.h"
#include "notes/notepad.h"
#include "notes/notes_file.h"
#include "notes/yellow_note_dialog.h"
#include "project/project_session.h"

#include "app/tests/support/test_files.h"

using namespace quillery;
using namespace quillery::test;

namespace {
// The cast is unchecked, so it may be used only in scripts that run for the note editor. Scripts
// for the project setup dialog leave their argument alone.
YellowNoteDialog& editor(QDialog& d)
{
    return static_cast<YellowNoteDialog&>(d);
}
// A script that types `text` and presses "Opslaan".
std::function<int(QDialog&)> save_text(const QString& text)
{
    // The text is captured by value because the script runs later, after save_text() has returned.
    // The returned result stands in for the outcome of exec().
    return [text](QDialog& d) {
        editor(d).text_edit->setPlainText(text);
        editor(d).btn_save->click();
        return d.result();
    };
}
// Reads the rows as the user sees them, in order, so one comparison covers the number of notes,
// their order and their titles.
QStringList titles(QListWidget* list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}
} // namespace

// Tests work on real files below one temporary folder. Editors and questions are answered by
// scripts queued beforehand, so a script must be pushed before the action that opens the dialog.
class NotepadTest : public QObject {
    Q_OBJECT

    QTemporaryDir tmp;
    // Lives as long as the test object, so tests and data rows get different folders: "1", "2" and
    // so on. No notes file is carried over from one to the next.
    int folders = 0;
    QString new_folder()
    {
        const QString folder = tmp.filePath(QString::number(++folders));
        QDir().mkpath(folder);
        return folder;
    }
    // A viewer whose project folder is set and whose notes were loaded from it.
    Viewer project_viewer(const QString& folder)
    {
        // The folder must be prepared first: a notes file put there after this call would not be
        // in the loaded list.
        Viewer v = make_viewer();
        start_project(v, folder);
        return v;
    }

private slots:
    // The last row has text and is deleted all the same: the delete button outweighs the substance
    // of the note.
    void new_note_is_stored_only_with_substance_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("use_delete");
        QTest::addColumn<bool>("stored");
        QTest::newRow("text") << "hello" << false << true;
        QTest::newRow("white space") << " \n\t" << false << false;
        QTest::newRow("deleted") << "hello" << true << false;
    }
    void new_note_is_stored_only_with_substance()
    {
        QFETCH(QString, text);
        QFETCH(bool, use_delete);
        QFETCH(bool, stored);
        const QString folder = new_folder();
        Viewer v = project_viewer(folder);
        // Capturing by reference is fine here, as the script runs during the click below while the
        // locals still exist.
        v.dialogs->dialog_scripts.push_back([&](QDialog& d) {
            editor(d).text_edit->setPlainText(text);
            (use_delete ? editor(d).btn_delete : editor(d).btn_save)->click();
            return d.result();
        });
        part<QPushButton>(v, "btn_new_note")->click();
        QCOMPARE(v.dialogs->dialog_titles, QStringList { "Nieuwe Notitie / To-Do" });
        QCOMPARE(notes_list(v)->count(), stored ? 1 : 0);
        // A note that isn't stored must not even create the notes file.
        QCOMPARE(QFile::exists(folder + "/project_notes.json"), stored);
        if (stored)
            QCOMPARE(read_notes_file(folder + "/project_notes.json")[0]["content"], Json("hello"));
    }

    // Escape while a new note is typed asks through the window's seam; "Keep editing"
    // leaves the text in the editor, and "Opslaan" then stores it.
    void escape_keeps_a_note_being_typed()
    {
        const QString folder = new_folder();
        Viewer v = project_viewer(folder);
        bool open_after_escape = false;
        v.dialogs->dialog_scripts.push_back([&](QDialog& d) {
            // Shown so that isVisible() can tell whether Escape closed the editor.
            d.show();
            editor(d).text_edit->setPlainText("long note");
            v.dialogs->message_answers.push_back(1); // "Keep editing"
            QTest::keyClick(editor(d).text_edit, Qt::Key_Escape);
            // Taken before saving, because "Opslaan" closes the editor as well.
            open_after_escape = d.isVisible();
            editor(d).btn_save->click();
            return d.result();
        });
        part<QPushButton>(v, "btn_new_note")->click();
        QVERIFY(open_after_escape);
        QCOMPARE(v.dialogs->messages.size(), 1);
        QCOMPARE(v.dialogs->messages[0].text, QStringLiteral("Discard your changes?"));
        // The full text in the file shows that the refused close dropped nothing.
        QCOMPARE(read_notes_file(folder + "/project_notes.json")[0]["content"], Json("long note"));
        QVERIFY(v.dialogs->unexpected.isEmpty());
    }

    // The notepad and the project session are objects of their own: they work together by
    // the session's signals, with no main window.
    void notepad_follows_the_project_session_without_a_window()
    {
        const QString folder = new_folder();
        put(folder + "/project_notes.json", "[\"stored note\"]");
        QWidget window;
        ScriptedDialogs dialogs;
        ProjectSession project(dialogs, &window);
        Notepad notepad(dialogs, &window);
        // Both connections have to exist before open_recent(), whose signals would otherwise reach
        // nobody.
        connect(&project, &ProjectSession::folder_changed, &notepad, &Notepad::set_folder);
        connect(&project, &ProjectSession::entered, &notepad, &Notepad::load);

        QVERIFY(project.open_recent(folder));
        QCOMPARE(project.folder(), folder);
        QCOMPARE(titles(notepad.list()), QStringList { "stored note" });

        dialogs.dialog_scripts.push_back([](QDialog& d) {
            editor(d).text_edit->setPlainText("new note");
            editor(d).btn_save->click();
            return d.result();
        });
        notepad.new_note_button()->click();
        // The new note goes after the stored one, and the file checked next must hold both.
        QCOMPARE(titles(notepad.list()), (QStringList { "stored note", "new note" }));
        QCOMPARE(read_notes_file(folder + "/project_notes.json").size(), size_t(2));
    }

    void new_todo_with_tasks_is_stored()
    {
        const QString folder = new_folder();
        Viewer v = project_viewer(folder);
        v.dialogs->dialog_scripts.push_back([](QDialog& d) {
            editor(d).btn_type_todo->click();
            // The content stays empty; the one task is substance enough for the note to be stored.
            editor(d).task_input->setText("first task");
            editor(d).btn_add_task->click();
            editor(d).btn_save->click();
            return d.result();
        });
        v->notepad().create_new_note();
        // The title takes the first task and the count of finished ones: none of one gives (0/1).
        QCOMPARE(titles(notes_list(v)), QStringList { "[To-Do] first task (0/1)" });
        // U+2610 is the empty ballot box, the sign for a task not yet done.
        QVERIFY(
            notes_list(v)->item(0)->toolTip().contains(QStringLiteral("\u2610 first task<br/>")));
    }

    // Three outcomes in a row on one list, so each step starts from the rows the one before it
    // left. Items are fetched again by row for every call, since the rows change in between.
    void existing_note_outcomes()
    {
        const QString folder = new_folder();
        put(folder + "/project_notes.json", "[\"one\", \"two\", \"three\"]");
        Viewer v = project_viewer(folder);
        QCOMPARE(titles(notes_list(v)), (QStringList { "one", "two", "three" }));
        QVERIFY(v->notepad().notes()[0].is_object()); // older string entries became notes

        // Emptied and saved: removed, the rows after it move up.
        v.dialogs->dialog_scripts.push_back(save_text("  "));
        // Selected first, so that the empty selection checked after the edit means something.
        notes_list(v)->item(1)->setSelected(true);
        v->notepad().open_existing_note(notes_list(v)->item(1));
        // Rows count from 0 and titles from 1: row 1 opens as "Item 2".
        QCOMPARE(v.dialogs->dialog_titles.last(), QStringLiteral("Item 2"));
        QCOMPARE(titles(notes_list(v)), (QStringList { "one", "three" }));
        QVERIFY(notes_list(v)->selectedItems().isEmpty());
        const Json stored = read_notes_file(folder + "/project_notes.json");
        QCOMPARE(stored.size(), size_t(2));
        QVERIFY(stored[1].is_object()); // written as objects now

        // Changed: stays in place.
        v.dialogs->dialog_scripts.push_back(save_text("THREE\nmore"));
        // Row 1 is "three" by now, since "two" was removed. The title shows just the first line of
        // the new text, "THREE".
        v->notepad().open_existing_note(notes_list(v)->item(1));
        QCOMPARE(titles(notes_list(v)), (QStringList { "one", "THREE" }));

        // "Verwijderen": removed.
        v.dialogs->dialog_scripts.push_back([](QDialog& d) {
            editor(d).btn_delete->click();
            return d.result();
        });
        v->notepad().open_existing_note(notes_list(v)->item(0));
        QCOMPARE(titles(notes_list(v)), QStringList { "THREE" });
        // The removal must reach the file too: of three notes one was emptied, one deleted, and
        // one is left.
        QCOMPARE(read_notes_file(folder + "/project_notes.json").size(), size_t(1));
        QVERIFY(v.dialogs->unexpected.isEmpty());
    }

    // Without the mouse: Enter on the list's current row opens that note; in the editor Tab
    // leaves the text for the buttons.
    void note_opened_and_saved_by_keys()
    {
        const QString folder = new_folder();
        put(folder + "/project_notes.json", "[\"one\", \"two\"]");
        Viewer v = project_viewer(folder);
        bool tab_left_the_text = false;
        v.dialogs->dialog_scripts.push_back([&](QDialog& d) {
            QTextEdit* text = editor(d).text_edit;
            text->setFocus();
            // Ctrl+End puts the cursor after the stored text, so the typing gives "two more" and
            // not " moretwo".
            QTest::keyClick(text, Qt::Key_End, Qt::ControlModifier);
            QTest::keyClicks(text, " more");
            QTest::keyClick(text, Qt::Key_Tab);
            // A QTextEdit by default takes Tab as a character; no tab in the text shows that this
            // editor doesn't.
            tab_left_the_text = !text->toPlainText().contains('\t');
            // Space presses a button as the keyboard user would, without the mouse.
            QTest::keyClick(editor(d).btn_save, Qt::Key_Space);
            return d.result();
        });
        notes_list(v)->setCurrentRow(1);
        // The current row was set in code, so Return is the one input that opens the note.
        QTest::keyClick(notes_list(v), Qt::Key_Return);
        QCOMPARE(v.dialogs->dialog_titles, QStringList { "Item 2" });
        QVERIFY(tab_left_the_text);
        QCOMPARE(titles(notes_list(v)), (QStringList { "one", "two more" }));
        QVERIFY(v.dialogs->unexpected.isEmpty());
    }

    // An existing note's tasks are changed on its own record, so they outlive a closed editor, but
    // nothing is redrawn or written until a later save.
    void closed_editor_keeps_task_changes_in_memory_only()
    {
        const QString folder = new_folder();
        put(folder + "/project_notes.json",
            "[{\"type\": \"todo\", \"content\": \"\", \"tasks\": [{\"task\": \"t\", \"done\": "
            "false}]}]");
        // The raw bytes are kept, so that even a rewrite with the same notes in another layout
        // would be noticed.
        const QByteArray before = get(folder + "/project_notes.json");
        Viewer v = project_viewer(folder);
        v.dialogs->dialog_scripts.push_back([](QDialog& d) {
            auto& e = editor(d);
            e.task_input->setText("added");
            e.btn_add_task->click();
            // Returns the outcome directly without calling reject(), so no question about
            // discarding comes up.
            return int(QDialog::Rejected);
        });
        v->notepad().open_existing_note(notes_list(v)->item(0));
        QCOMPARE(v->notepad().notes()[0]["tasks"].size(), size_t(2));
        // The record has two tasks by now, while the row still counts one: it is the title from
        // before the edit.
        QCOMPARE(titles(notes_list(v)), QStringList { "[To-Do] t (0/1)" }); // not rebuilt
        QCOMPARE(get(folder + "/project_notes.json"), before); // not written
    }

    void load_and_save_faults_are_status_lines()
    {
        const QString folder = new_folder();
        // Well-formed JSON that is still refused, because a task must be a record and not a
        // string.
        put(folder + "/project_notes.json", "[{\"tasks\": [\"not a task\"]}]");
        Viewer v = make_viewer();
        v->notepad().set_notes_for_test(Json::array({ "before" }));
        choose_project_folder(v, folder);
        // Created after the folder was chosen, so the single line counted below comes from load().
        StatusCapture status;
        v->notepad().load();
        // After a failed load the list is empty: it shows neither the earlier note nor parts of
        // the refused file.
        QCOMPARE(notes_list(v)->count(), 0);
        QCOMPARE(status.lines.size(), 1);
        QVERIFY(status.lines[0].startsWith("Fout bij laden notities: "));

        const QString blocked = new_folder();
        QVERIFY(QDir(blocked).mkdir("project_notes.json")); // the write cannot replace a folder
        Viewer w = make_viewer();
        choose_project_folder(w, blocked);
        Json notes = Json::array({ new_note() });
        notes[0]["content"] = "x";
        w->notepad().set_notes_for_test(notes, true);
        w->notepad().save();
        // The capture is still the one from the first half, so only its last line belongs to this
        // save.
        QVERIFY(status.lines.last().startsWith("Fout bij opslaan notities: "));
        // A failed write leaves the note in memory, where a later save can still store it.
        QCOMPARE(w->notepad().notes().size(), size_t(1));
    }

    // A failed save of the notes reaches the window: the red bar and the status bar say why,
    // until a save succeeds again.
    void failed_save_is_shown_in_the_window()
    {
        const QString blocked = new_folder();
        QVERIFY(QDir(blocked).mkdir("project_notes.json")); // the write cannot replace a folder
        Viewer v = make_viewer();
        choose_project_folder(v, blocked);
        Json notes = Json::array({ new_note() });
        notes[0]["content"] = "x";
        v->notepad().set_notes_for_test(notes, true);
        StatusCapture status;
        v->notepad().save();
        QCOMPARE(status.lines.size(), 1);
        const QString line = status.lines[0];
        QVERIFY(line.startsWith("Fout bij opslaan notities: "));
        auto* bar = v->findChild<QLabel*>("save_failure_bar");
        QVERIFY(bar && !bar->isHidden());
        // The bar, the status bar and the status line must all give the same words, including the
        // reason.
        QCOMPARE(bar->text(), line);
        QCOMPARE(v->statusBar()->currentMessage(), line);

        // Clears the way for the same path: the folder in its place is empty, so rmdir() can
        // remove it. The next save then succeeds and hides the bar.
        QVERIFY(QDir(blocked).rmdir("project_notes.json"));
        v->notepad().save();
        QVERIFY(bar->isHidden());
        // Compares the whole content, so the save after the failure stored what memory held all
        // along.
        QCOMPARE(read_notes_file(blocked + "/project_notes.json"), v->notepad().notes());
    }

    // The three rows differ in when the stored notes are first read, yet the stored note must come
    // first each time, followed by the others in the order they were made.
    void notes_before_a_project_are_kept_data()
    {
        QTest::addColumn<bool>("cancel_first"); // a first setup closed without acceptance
        QTest::addColumn<bool>("note_between"); // a note made after that, before acceptance
        QTest::addColumn<QStringList>("kept");
        QTest::newRow("accepted at once")
            << false << false << QStringList { "stored", "early note" };
        QTest::newRow("first setup cancelled")
            << true << false << QStringList { "stored", "early note" };
        QTest::newRow("a note between")
            << true << true << QStringList { "stored", "early note", "between" };
    }
    void notes_before_a_project_are_kept()
    {
        QFETCH(bool, cancel_first);
        QFETCH(bool, note_between);
        QFETCH(QStringList, kept);
        const QString folder = new_folder();
        put(folder + "/project_notes.json", "[\"stored\"]");
        Viewer v = make_viewer();
        v.dialogs->dialog_scripts.push_back(save_text("early note"));
        v->notepad().create_new_note();
        QCOMPARE(titles(notes_list(v)), QStringList { "early note" });
        QCOMPARE(
            QDir(tmp.path()).entryList(QStringList { "project_notes.json" }, QDir::Files).size(),
            0);

        // One answer serves all the setups below: the folder stays chosen even when the first
        // setup is closed without acceptance.
        v.dialogs->file_answers.push_back(folder);
        if (cancel_first) {
            v.dialogs->dialog_scripts.push_back([](QDialog&) { return int(QDialog::Rejected); });
            v->project_session().open_setup();
        }
        // At this point the folder is set but its notes are unread, so saving "between" already
        // joins the stored note with both new ones. The acceptance that follows must not add
        // "early note" again.
        if (note_between) {
            v.dialogs->dialog_scripts.push_back(save_text("between"));
            v->notepad().create_new_note();
        }
        v.dialogs->dialog_scripts.push_back([](QDialog&) { return int(QDialog::Accepted); });
        v->project_session().open_setup();
        QCOMPARE(titles(notes_list(v)), kept);
        QStringList stored;
        for (const Json& note : read_notes_file(folder + "/project_notes.json"))
            stored << qstr(note["content"].get<std::string>());
        // The file is compared as well as the list, so notes that were merged on screen but never
        // written would fail here.
        QCOMPARE(stored, kept);
        // Accepted again: nothing is added twice.
        v.dialogs->dialog_scripts.push_back([](QDialog&) { return int(QDialog::Accepted); });
        v->project_session().open_setup();
        QCOMPARE(titles(notes_list(v)), kept);
    }

    // The project folder is set but its notes were never read (first dialog closed): a
    // write keeps the stored notes and adds the new one after them.
    void unread_stored_notes_are_kept_by_a_write()
    {
        const QString folder = new_folder();
        // One plain string and one record, so both forms of a stored entry have to survive the
        // write.
        put(folder + "/project_notes.json",
            "[\"stored one\", {\"type\": \"text\", \"content\": \"stored two\"}]");
        Viewer v = make_viewer();
        v.dialogs->file_answers.push_back(folder);
        // Closing the setup without acceptance sets the folder but reads no notes, so the list
        // stays empty although two are stored.
        v.dialogs->dialog_scripts.push_back([](QDialog&) { return int(QDialog::Rejected); });
        v->project_session().open_setup();
        QCOMPARE(notes_list(v)->count(), 0);

        StatusCapture status;
        v.dialogs->dialog_scripts.push_back(save_text("new one"));
        v->notepad().create_new_note();
        // Stored notes first, then the one in memory: 2 + 1 = 3, in the list and in the file.
        QCOMPARE(titles(notes_list(v)), (QStringList { "stored one", "stored two", "new one" }));
        const Json stored = read_notes_file(folder + "/project_notes.json");
        QCOMPARE(stored.size(), size_t(3));
        QCOMPARE(stored[0]["content"], Json("stored one"));
        QCOMPARE(stored[2]["content"], Json("new one"));
        // The single line is the notice that stored notes were read in; a successful write adds
        // none of its own.
        QCOMPARE(status.lines.size(), 1);

        // Read once: the next write does not add the stored notes again.
        v.dialogs->dialog_scripts.push_back(save_text("another"));
        v->notepad().create_new_note();
        // 3 + 1 = 4. Had the file been read in again, its three notes would have been put before
        // the four in memory, making 7.
        QCOMPARE(read_notes_file(folder + "/project_notes.json").size(), size_t(4));
    }

    // Three ways to be unreadable: cut-off JSON, valid JSON whose top is not an array, and an
    // array whose note has a number as content. The last is met for the first time by the write
    // itself.
    void unreadable_notes_file_is_kept_aside_before_a_write_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>(
            "load_first"); // loaded (and failed) after an accepted setup, or never read
        QTest::newRow("syntax, loaded") << QByteArray("[{\"type\": ") << true;
        QTest::newRow("object at top, loaded") << QByteArray("{\"a\": 1}") << true;
        QTest::newRow("wrong kinds, never read") << QByteArray("[{\"content\": 3}]") << false;
    }
    void unreadable_notes_file_is_kept_aside_before_a_write()
    {
        QFETCH(QByteArray, content);
        QFETCH(bool, load_first);
        const QString folder = new_folder();
        put(folder + "/project_notes.json", content);
        Viewer v = make_viewer();
        // Only chooses the folder; whether its notes are read as well depends on load_first.
        choose_project_folder(v, folder);
        if (load_first)
            v->notepad().load();
        StatusCapture status;
        v.dialogs->dialog_scripts.push_back(save_text("fresh"));
        v->notepad().create_new_note();

        // Hidden files are listed too, so a leftover of the write would raise the count above two:
        // the new notes file and the one kept aside.
        const QStringList entries = QDir(folder).entryList(QDir::Files | QDir::Hidden);
        QCOMPARE(entries.size(), 2);
        // The dot at the end makes the filter skip project_notes.json itself and match just names
        // that go on after it.
        const QStringList aside = entries.filter("project_notes.json.");
        QCOMPARE(aside.size(), 1);
        QVERIFY(!aside[0].endsWith(".json"));
        // Compared byte for byte: the file is moved aside as it was, not repaired or rewritten.
        QCOMPARE(get(folder + "/" + aside[0]), content);
        // The user has to be told the new name, or the old notes would be hard to find again.
        QVERIFY(status.lines.last().contains(aside[0]));
        // Just the fresh note: nothing is salvaged from the unreadable file into the new one.
        QCOMPARE(read_notes_file(folder + "/project_notes.json").size(), size_t(1));
    }
};

// Runs the slots in the order they are declared, on one NotepadTest object, which is why its
// folder counter can keep them apart.
QTEST_MAIN(NotepadTest)
#include "notepad_test.moc"
