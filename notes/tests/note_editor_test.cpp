// The note editor on its own: pages, type buttons, colours, tasks on the very record,
// outcomes, and the Enter key in the task input.

#include <QtTest>

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTextEdit>

#include "app/tests/support/testsupport.h"
#include "notes/notes_file.h"
#include "notes/yellow_note_dialog.h"

using namespace quillery;
using namespace quillery::test;

namespace {
// The lookup is made anew on each call, so a row index means the rows as they stand now; `row`
// must exist, as neither the item nor its widget is checked.
QCheckBox* row_box(YellowNoteDialog& d, int row)
{
    return d.todo_list_widget->itemWidget(d.todo_list_widget->item(row))->findChild<QCheckBox*>();
}
// Finds the first push button inside the row's own widget; clicking it removes that row's task.
// The same precondition holds as for row_box.
QPushButton* row_x(YellowNoteDialog& d, int row)
{
    return d.todo_list_widget->itemWidget(d.todo_list_widget->item(row))->findChild<QPushButton*>();
}
Json todo_note(std::initializer_list<const char*> tasks)
{
    Json note = new_note();
    note["type"] = "todo";
    for (const char* t : tasks)
        note["tasks"].push_back(Json { { "task", t }, { "done", false } });
    return note;
}
// Lies outside the answers used in the table (0, 1 and -1), so it can't be taken for a reply.
constexpr int kNotAsked = -2;
const QString kGrey = "background-color: #E0E0E0; color: #9E9E9E; border: 1px solid #BDBDBD;";
} // namespace

// Tests build their own editor, mostly on the shared `dialogs`, which answers the editor's
// questions from a queue. A test that queues an answer must see it used up, or it would be left
// for the next test.
class NoteEditorTest : public QObject {
    Q_OBJECT

    ScriptedDialogs dialogs;

private slots:
    // Follows one new note from its first state through a switch to the task page and on to
    // saving, so the checks depend on the order of the steps.
    void new_note_builds_and_switches_type()
    {
        YellowNoteDialog d(dialogs, nullptr, "Nieuwe Notitie / To-Do");
        QCOMPARE(d.windowTitle(), QStringLiteral("Nieuwe Notitie / To-Do"));
        QCOMPARE(d.size(), QSize(450, 450));
        QVERIFY(d.is_new_note);
        QVERIFY(!d.should_delete);
        // The dumps are compared as text, so the order of the members counts as well as their
        // values.
        QCOMPARE(
            d.get_data().dump(), std::string("{\"type\":\"text\",\"content\":\"\",\"tasks\":[]}"));
        QVERIFY(d.btn_type_text->isEnabled() && d.btn_type_todo->isEnabled());
        QCOMPARE(d.btn_type_text->text(), QStringLiteral("Vrije Tekst"));
        QCOMPARE(d.btn_type_todo->text(), QStringLiteral("To-Do Lijst"));
        QCOMPARE(d.task_input->placeholderText(),
            QStringLiteral("Typ een taak en klik op Toevoegen..."));
        QCOMPARE(d.btn_delete->text(), QStringLiteral("Verwijderen"));
        QCOMPARE(d.btn_save->text(), QStringLiteral("Opslaan"));
        QVERIFY(d.btn_delete->styleSheet().contains("background-color: #FFCDD2"));
        QCOMPARE(d.text_widget->layout()->contentsMargins(), QMargins(0, 5, 0, 5));
        // The dialog is never shown here, so isVisible() would be false for both pages; isHidden()
        // tells which one was hidden on purpose.
        QVERIFY(!d.text_widget->isHidden());
        QVERIFY(d.todo_widget->isHidden());
        QCOMPARE(d.btn_type_text->styleSheet(),
            QStringLiteral("background-color: #F57F17; color: white; font-weight: bold;"));
        QCOMPARE(d.btn_type_todo->styleSheet(), QString());
        QVERIFY(d.styleSheet().contains(
            "QDialog { background-color: #FFFDE7; border: 2px solid #FBC02D; }"));

        // Typed before the switch and checked after the save: changing the type hides the text
        // page but must not drop its text.
        d.text_edit->setPlainText("kept text");
        d.btn_type_todo->click();
        QCOMPARE(d.get_data()["type"], Json("todo"));
        QVERIFY(d.text_widget->isHidden());
        QVERIFY(!d.todo_widget->isHidden());
        QCOMPARE(d.btn_type_todo->styleSheet(),
            QStringLiteral("background-color: #1E88E5; color: white; font-weight: bold;"));
        QCOMPARE(d.btn_type_text->styleSheet(), QString());
        QVERIFY(d.styleSheet().contains(
            "QDialog { background-color: #E3F2FD; border: 2px solid #90CAF9; }"));
        QVERIFY(d.styleSheet().contains(
            "QCheckBox::indicator:checked { background-color: #1E88E5; border: 1px solid #90CAF9; "
            "image: url(no_image_needed); }"));
        QVERIFY(d.styleSheet().contains("QLabel { color: #0D47A1; font-weight: bold; }"));
        // click() works without a shown window or a running exec(); result() then holds the
        // outcome.
        d.btn_save->click();
        QCOMPARE(d.result(), int(QDialog::Accepted));
        QCOMPARE(d.get_data()["content"], Json("kept text"));
        QCOMPARE(d.get_data()["type"], Json("todo"));
    }

    void existing_note_has_fixed_greyed_type()
    {
        Json note = todo_note({ "a" });
        YellowNoteDialog d(dialogs, nullptr, "Item 1", &note);
        QVERIFY(!d.is_new_note);
        QVERIFY(!d.btn_type_text->isEnabled() && !d.btn_type_todo->isEnabled());
        QCOMPARE(d.btn_type_text->styleSheet(), kGrey);
        // Asks whether the page would be visible once the dialog is, which works without showing
        // it.
        QVERIFY(d.todo_widget->isVisibleTo(&d));
        // Compares addresses, not values: the editor hands back the caller's own record, not a
        // copy.
        QCOMPARE(&d.get_data(), &note);
    }

    // Task changes reach the caller's record at once, without a save, while typed text waits for
    // one. The steps share a single list, so later indexes depend on earlier removals.
    void tasks_act_on_the_very_record()
    {
        // The editor gets a pointer to an element of this array, so the array must not grow or
        // shrink while the editor lives.
        Json notes = Json::array({ todo_note({ "one", "two", "three" }) });
        Json& record = notes[0];
        YellowNoteDialog d(dialogs, nullptr, "Item 1", &record);
        QCOMPARE(d.todo_list_widget->count(), 3);
        QCOMPARE(row_box(d, 1)->text(), QStringLiteral("two"));
        QCOMPARE(row_x(d, 1)->size(), QSize(20, 20));
        QCOMPARE(row_x(d, 1)->styleSheet(),
            QStringLiteral(
                "background-color: #FFCDD2; color: #B71C1C; font-size: 9px; padding:0;"));

        // Blank input adds nothing and is left in the field: still three tasks, still three
        // spaces.
        d.task_input->setText("   ");
        d.btn_add_task->click();
        QCOMPARE(record["tasks"].size(), size_t(3));
        QCOMPARE(d.task_input->text(), QStringLiteral("   "));

        // Spaces around the task are trimmed and the field is emptied. With three tasks already
        // there, the new one gets index 3.
        d.task_input->setText("  four  ");
        d.btn_add_task->click();
        QCOMPARE(record["tasks"][3], (Json { { "task", "four" }, { "done", false } }));
        QCOMPARE(d.task_input->text(), QString());

        row_x(d, 0)->click(); // remove the first: rows take new indexes
        QCOMPARE(d.todo_list_widget->count(), 3);
        QCOMPARE(record["tasks"][0]["task"], Json("two"));
        // The tasks are now two, three, four, so row 1 is "three". A box still tied to the index
        // it had before the removal, 2, would tick "four" instead.
        row_box(d, 1)->setChecked(true);
        QCOMPARE(record["tasks"][1], (Json { { "task", "three" }, { "done", true } }));
        row_x(d, 0)->click();
        QCOMPARE(record["tasks"][0]["task"], Json("three"));
        QCOMPARE(record["tasks"][0]["done"], Json(true));
        // The tick is read from the rebuilt row, so it must come from the record and not from the
        // earlier checkbox.
        QVERIFY(row_box(d, 0)->isChecked());

        d.text_edit->setPlainText("unsaved");
        dialogs.message_answers.push_back(0); // closed, the typed text discarded:
        d.reject(); // tasks stay changed, the text does not reach the record
        // An empty queue shows that reject() did ask; otherwise the 0 would still be there.
        QVERIFY(dialogs.message_answers.empty());
        QCOMPARE(record["tasks"].size(), size_t(2));
        QCOMPARE(record["content"], Json(""));
    }

    // Deleting also ends in Accepted, so a caller has to look at should_delete to tell it from a
    // save. The typed text isn't written to the record on this way out.
    void delete_does_not_take_the_text()
    {
        Json note = Json { { "type", "text" }, { "content", "old" }, { "tasks", Json::array() } };
        YellowNoteDialog d(dialogs, nullptr, "Item 1", &note);
        d.text_edit->setPlainText("new");
        d.btn_delete->click();
        QCOMPARE(d.result(), int(QDialog::Accepted));
        QVERIFY(d.should_delete);
        QCOMPARE(note["content"], Json("old"));
    }

    void record_lacking_members_gains_them_at_the_end()
    {
        Json note = Json { { "content", "c" }, { "pin", 1 } };
        {
            // Opened and destroyed with nothing clicked, so the members found below were added by
            // opening the editor alone.
            YellowNoteDialog d(dialogs, nullptr, "Item 1", &note);
        }
        QCOMPARE(note.dump(),
            std::string("{\"content\":\"c\",\"pin\":1,\"type\":\"text\",\"tasks\":[]}"));

        // Here the content is missing: saving must create it, and it lands after the tasks added
        // before it. Members that exist already keep their place.
        Json no_content = Json { { "type", "text" } };
        YellowNoteDialog d(dialogs, nullptr, "Item 1", &no_content);
        d.text_edit->setPlainText("x");
        d.btn_save->click();
        QCOMPARE(
            no_content.dump(), std::string("{\"type\":\"text\",\"tasks\":[],\"content\":\"x\"}"));
    }

    // A bare string is shown through a note made from it. It still counts as an existing note, so
    // the type stays fixed, and opening the editor doesn't turn the caller's value into a record.
    void value_that_is_not_a_record_shows_as_text()
    {
        Json value = "plain old note";
        YellowNoteDialog d(dialogs, nullptr, "Item 1", &value);
        QVERIFY(!d.is_new_note);
        QVERIFY(!d.btn_type_text->isEnabled() && !d.btn_type_todo->isEnabled());
        QCOMPARE(d.text_edit->toPlainText(), QStringLiteral("plain old note"));
        QCOMPARE(d.get_data()["type"], Json("text"));
        QCOMPARE(value, Json("plain old note"));
    }

    // A type other than the two known ones falls back to the text page for display only; "memo"
    // stays in the record.
    void unknown_type_shows_as_free_text()
    {
        Json note = Json { { "type", "memo" }, { "content", "m" }, { "tasks", Json::array() } };
        YellowNoteDialog d(dialogs, nullptr, "Item 1", &note);
        QVERIFY(d.text_widget->isVisibleTo(&d));
        QVERIFY(!d.todo_widget->isVisibleTo(&d));
        QCOMPARE(note["type"], Json("memo"));
    }

    void closing_asks_before_typed_text_is_lost_data()
    {
        // How the editor is closed, for a new note or an existing one, what was done in it,
        // and the answer to "Discard your changes?" (kNotAsked: the editor must not ask).
        QTest::addColumn<bool>("by_escape");
        QTest::addColumn<bool>("new_note");
        QTest::addColumn<QString>("change");
        QTest::addColumn<int>("reply");
        // These four cases must come out alike for both ways of closing, which gives eight rows;
        // the five below add single cases.
        for (const bool by_escape : { true, false }) {
            const char* how = by_escape ? "Escape" : "close event";
            QTest::addRow("%s, nothing changed", how) << by_escape << false << "" << kNotAsked;
            QTest::addRow("%s, text typed, Discard", how) << by_escape << false << "text" << 0;
            QTest::addRow("%s, text typed, Keep editing", how) << by_escape << false << "text" << 1;
            QTest::addRow("%s, new note typed, Keep editing", how)
                << by_escape << true << "text" << 1;
        }
        QTest::newRow("Escape, new note unchanged") << true << true << "" << kNotAsked;
        // -1 stands for a question closed without choosing a button. It must count as "Keep
        // editing", not as consent to lose the text.
        QTest::newRow("Escape, text typed, box closed") << true << false << "text" << -1;
        QTest::newRow("close event, task typed, not added, Keep editing")
            << false << false << "task input" << 1;
        // A new note has no record outside the editor, so an added task would be lost with it and
        // the editor must ask. The ticked task of an existing note below is the opposite case.
        QTest::newRow("Escape, task added to a new note, Discard")
            << true << true << "task added" << 0;
        // An existing note keeps its task changes whatever the outcome: nothing is lost.
        QTest::newRow("Escape, task ticked") << true << false << "task ticked" << kNotAsked;
    }

    // Sets up the note, makes the change by real key presses, closes the editor, then checks the
    // question asked and what is left in the editor and the record.
    void closing_asks_before_typed_text_is_lost()
    {
        QFETCH(bool, by_escape);
        QFETCH(bool, new_note);
        QFETCH(QString, change);
        QFETCH(int, reply);
        // A scripted seam of its own, so that the count of questions starts at zero for every row.
        ScriptedDialogs seam;
        Json note = todo_note({ "a" });
        note["content"] = "old";
        // The type decides which page an existing note opens on, and the keys must go to a field
        // on the page that shows.
        note["type"] = change.startsWith("task") ? "todo" : "text";
        YellowNoteDialog d(seam, nullptr, "Item 1", new_note ? nullptr : &note);
        // A new note opens on the text page, so the task page has to be chosen before typing in
        // its field.
        if (new_note && change.startsWith("task"))
            d.btn_type_todo->click();
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        QWidget* focus = d.text_edit;
        if (change == "text") {
            d.text_edit->setFocus();
            // The cursor goes to the end so that typing appends: "old" becomes "oldtyped", the
            // value compared after saving.
            d.text_edit->moveCursor(QTextCursor::End);
            QTest::keyClicks(d.text_edit, "typed");
        } else if (change.startsWith("task")) {
            focus = d.task_input;
            if (change == "task ticked")
                row_box(d, 0)->setChecked(true);
            else
                QTest::keyClicks(d.task_input, "task");
            // Only "task added" presses Return. "task input" leaves the words in the field, and
            // they count as unsaved work too.
            if (change == "task added")
                QTest::keyClick(d.task_input, Qt::Key_Return);
        }
        // An answer is queued only where a question is due; the number of questions is checked
        // below, so one too many fails the row.
        if (reply != kNotAsked)
            seam.message_answers.push_back(reply);
        bool close_accepted = false;
        if (by_escape) {
            // The key goes to the input field, not to the dialog, so the field has to let it
            // through.
            QTest::keyClick(focus, Qt::Key_Escape);
        } else {
            QCloseEvent close; // what the window's close button and Alt+F4 send
            // sendEvent() returns after the event was handled, so its accepted state is final
            // here. Unlike close(), it hides nothing itself: that is left to the dialog.
            QApplication::sendEvent(&d, &close);
            close_accepted = close.isAccepted();
        }

        // Replies 1 and -1 keep the editor open; 0 and kNotAsked (-2) let it close.
        const bool kept = reply == 1 || reply == -1;
        QCOMPARE(d.isVisible(), kept);
        if (!by_escape)
            QCOMPARE(close_accepted, !kept);
        QCOMPARE(seam.messages.size(), reply == kNotAsked ? 0 : 1);
        if (reply != kNotAsked) {
            const MessageBoxContent& box = seam.messages[0];
            QCOMPARE(box.title, QStringLiteral("Item 1"));
            QCOMPARE(box.text, QStringLiteral("Discard your changes?"));
            QCOMPARE(box.buttons.size(), 2);
            QCOMPARE(box.buttons[0].text, QStringLiteral("Discard"));
            QCOMPARE(box.buttons[1].text, QStringLiteral("Keep editing"));
            // Index 1 is "Keep editing", so a hasty Enter loses nothing.
            QCOMPARE(box.default_button, 1);
        }
        QVERIFY(seam.unexpected.isEmpty());
        if (!kept) {
            QCOMPARE(d.result(), int(QDialog::Rejected));
            QCOMPARE(note["content"], Json("old"));
            return;
        }
        // Nothing was lost: what was typed is there to save.
        if (change == "task input")
            QCOMPARE(d.task_input->text(), QStringLiteral("task"));
        // Saving after "Keep editing" shows that the refused close left the editor fully usable.
        d.btn_save->click();
        QCOMPARE(d.result(), int(QDialog::Accepted));
        if (change == "text")
            QCOMPARE(d.get_data()["content"], Json(new_note ? "typed" : "oldtyped"));
    }

    void the_shown_question_keeps_editing_by_default_data()
    {
        QTest::addColumn<int>("key"); // 0: the "Discard" button is clicked
        QTest::addColumn<bool>("discard");
        QTest::newRow("Escape") << int(Qt::Key_Escape) << false;
        QTest::newRow("Enter") << int(Qt::Key_Return) << false;
        QTest::newRow("Discard clicked") << 0 << true;
    }

    // The question as the real seam shows it: only "Discard" discards.
    void the_shown_question_keeps_editing_by_default()
    {
        QFETCH(int, key);
        QFETCH(bool, discard);
        // The real seam, not the scripted one, so an actual message box opens and blocks until it
        // is answered.
        Dialogs shown;
        QString text, default_button;
        // Must be set before the question is asked, as that call blocks. The timer fires inside
        // the box's own event loop, when the box is the active modal widget.
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box)
                return;
            // Both texts are read before the box is answered, while it is sure to exist, and are
            // checked after the call returns.
            text = box->text();
            default_button = box->defaultButton() ? box->defaultButton()->text() : QString();
            if (key)
                QTest::keyClick(box, Qt::Key(key));
            else
                for (QAbstractButton* button : box->buttons())
                    if (button->text() == QLatin1String("Discard"))
                        button->click();
        });
        QCOMPARE(ask_discard_changes(shown, nullptr, "Item 1"), discard);
        QCOMPARE(text, QStringLiteral("Discard your changes?"));
        QCOMPARE(default_button, QStringLiteral("Keep editing"));
    }

    // Enter in a dialog can press one of its push buttons, which here could save or delete the
    // note. The main Enter key (Key_Return) and the keypad's (Key_Enter) are both tried.
    void enter_in_task_input_adds_and_presses_nothing()
    {
        YellowNoteDialog d(dialogs, nullptr);
        d.btn_type_todo->click();
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        d.task_input->setFocus();
        QTest::keyClicks(d.task_input, "buy milk");
        QTest::keyClick(d.task_input, Qt::Key_Return);
        QTest::keyClicks(d.task_input, "call");
        QTest::keyClick(d.task_input, Qt::Key_Enter);
        QVERIFY(d.isVisible());
        // 0 is also the value of Rejected, so the visibility check before it is what shows that
        // the editor is still open.
        QCOMPARE(d.result(), 0);
        QVERIFY(!d.should_delete);
        QCOMPARE(d.get_data()["tasks"].size(), size_t(2));
        QCOMPARE(d.get_data()["tasks"][1]["task"], Json("call"));
        // The title used when the caller passes none.
        QCOMPARE(d.windowTitle(), QStringLiteral("Notitie"));
    }
};

// Supplies main() with the application object that widgets need. The .moc include after it is
// required because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(NoteEditorTest)
#include "note_editor_test.moc"
