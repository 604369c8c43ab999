// The note editor on its own: pages, type buttons, colours, tasks on the very record,
// outcomes, and the Enter key in the task input.

#include <QtTest>

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTextEdit>

#include "app/tests/support/testsupport.h"
#include "notes/notes_file.h"
#include "notes/yellow_note_dialog.h"

using namespace quillery;
using namespace quillery::test;

namespace {
QCheckBox* row_box(YellowNoteDialog& d, int row)
{
    return d.todo_list_widget->itemWidget(d.todo_list_widget->item(row))->findChild<QCheckBox*>();
}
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
const QString kGrey = "background-color: #E0E0E0; color: #9E9E9E; border: 1px solid #BDBDBD;";
} // namespace

class NoteEditorTest : public QObject {
    Q_OBJECT

    ScriptedDialogs dialogs;

private slots:
    void new_note_builds_and_switches_type()
    {
        YellowNoteDialog d(dialogs, nullptr, "Nieuwe Notitie / To-Do");
        QCOMPARE(d.windowTitle(), QStringLiteral("Nieuwe Notitie / To-Do"));
        QCOMPARE(d.size(), QSize(450, 450));
        QVERIFY(d.is_new_note);
        QVERIFY(!d.should_delete);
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
        QVERIFY(!d.text_widget->isHidden());
        QVERIFY(d.todo_widget->isHidden());
        QCOMPARE(d.btn_type_text->styleSheet(),
            QStringLiteral("background-color: #F57F17; color: white; font-weight: bold;"));
        QCOMPARE(d.btn_type_todo->styleSheet(), QString());
        QVERIFY(d.styleSheet().contains(
            "QDialog { background-color: #FFFDE7; border: 2px solid #FBC02D; }"));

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
        QVERIFY(d.todo_widget->isVisibleTo(&d));
        QCOMPARE(&d.get_data(), &note);
    }

    void tasks_act_on_the_very_record()
    {
        Json notes = Json::array({ todo_note({ "one", "two", "three" }) });
        Json& record = notes[0];
        YellowNoteDialog d(dialogs, nullptr, "Item 1", &record);
        QCOMPARE(d.todo_list_widget->count(), 3);
        QCOMPARE(row_box(d, 1)->text(), QStringLiteral("two"));
        QCOMPARE(row_x(d, 1)->size(), QSize(20, 20));
        QCOMPARE(row_x(d, 1)->styleSheet(),
            QStringLiteral(
                "background-color: #FFCDD2; color: #B71C1C; font-size: 9px; padding:0;"));

        d.task_input->setText("   ");
        d.btn_add_task->click();
        QCOMPARE(record["tasks"].size(), size_t(3));
        QCOMPARE(d.task_input->text(), QStringLiteral("   "));

        d.task_input->setText("  four  ");
        d.btn_add_task->click();
        QCOMPARE(record["tasks"][3], (Json { { "task", "four" }, { "done", false } }));
        QCOMPARE(d.task_input->text(), QString());

        row_x(d, 0)->click(); // remove the first: rows take new indexes
        QCOMPARE(d.todo_list_widget->count(), 3);
        QCOMPARE(record["tasks"][0]["task"], Json("two"));
        row_box(d, 1)->setChecked(true);
        QCOMPARE(record["tasks"][1], (Json { { "task", "three" }, { "done", true } }));
        row_x(d, 0)->click();
        QCOMPARE(record["tasks"][0]["task"], Json("three"));
        QCOMPARE(record["tasks"][0]["done"], Json(true));
        QVERIFY(row_box(d, 0)->isChecked());

        d.text_edit->setPlainText("unsaved");
        d.reject(); // closed: tasks stay changed, the text does not reach the record
        QCOMPARE(record["tasks"].size(), size_t(2));
        QCOMPARE(record["content"], Json(""));
    }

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
            YellowNoteDialog d(dialogs, nullptr, "Item 1", &note);
        }
        QCOMPARE(note.dump(),
            std::string("{\"content\":\"c\",\"pin\":1,\"type\":\"text\",\"tasks\":[]}"));

        Json no_content = Json { { "type", "text" } };
        YellowNoteDialog d(dialogs, nullptr, "Item 1", &no_content);
        d.text_edit->setPlainText("x");
        d.btn_save->click();
        QCOMPARE(
            no_content.dump(), std::string("{\"type\":\"text\",\"tasks\":[],\"content\":\"x\"}"));
    }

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

    void unknown_type_shows_as_free_text()
    {
        Json note = Json { { "type", "memo" }, { "content", "m" }, { "tasks", Json::array() } };
        YellowNoteDialog d(dialogs, nullptr, "Item 1", &note);
        QVERIFY(d.text_widget->isVisibleTo(&d));
        QVERIFY(!d.todo_widget->isVisibleTo(&d));
        QCOMPARE(note["type"], Json("memo"));
    }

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
        QCOMPARE(d.result(), 0);
        QVERIFY(!d.should_delete);
        QCOMPARE(d.get_data()["tasks"].size(), size_t(2));
        QCOMPARE(d.get_data()["tasks"][1]["task"], Json("call"));
        QCOMPARE(d.windowTitle(), QStringLiteral("Notitie"));
    }
};

QTEST_MAIN(NoteEditorTest)
#include "note_editor_test.moc"
