#pragma once
// The note editor: one free-text note or to-do list, edited in a modal dialog. For an
// existing note the editor works on the caller's own record, so task changes reach it at
// once; the text reaches it only through "Opslaan". The editor never touches the file.

#include <QDialog>
#include <QString>

#include "core/json.h"

class QCheckBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTextEdit;
class QVBoxLayout;

namespace quillery {

class Dialogs;

class YellowNoteDialog : public QDialog {
    Q_OBJECT

public:
    // `note_data` is the record to edit, borrowed, or nullptr for a new note. A borrowed
    // object is edited in place and must outlive the dialog unmoved; a borrowed value that
    // is not an object is only read: the dialog edits its own free-text note holding its text.
    // `dialogs` asks the editor's questions and must outlive it.
    YellowNoteDialog(Dialogs& dialogs, QWidget* parent,
        const QString& title = QStringLiteral("Notitie"), Json* note_data = nullptr);

    // The record under edit: the caller's own object, or the dialog's new record.
    Json& get_data() { return *note_data; }

    Json* note_data;
    bool is_new_note = false;
    bool should_delete = false;

    QVBoxLayout* main_layout = nullptr;
    QPushButton* btn_type_text = nullptr;
    QPushButton* btn_type_todo = nullptr;
    QWidget* text_widget = nullptr;
    QTextEdit* text_edit = nullptr;
    QWidget* todo_widget = nullptr;
    QLineEdit* task_input = nullptr;
    QPushButton* btn_add_task = nullptr;
    QListWidget* todo_list_widget = nullptr;
    QPushButton* btn_delete = nullptr;
    QPushButton* btn_save = nullptr;

    void switch_type(const QString& note_type);
    void update_styles();
    void add_todo_item();
    void populate_todo_list();
    void toggle_task(int index, int state);
    void delete_task(int index);
    void handle_delete();
    void handle_save();

    // Escape, the window's close button and Alt+F4 end here. When typed text would be lost
    // (the text changed since the editor opened, a task typed but not added, or a new
    // note's tasks), the editor closes only when the reviewer chooses to discard it;
    // otherwise it stays open as it is.
    void reject() override;

protected:
    // Enter in the task input adds the task and goes no further: the dialog has no
    // default button and must not close.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Json& tasks();
    bool typed_text_would_be_lost() const;

    Dialogs& dialogs_;
    QString opened_text_; // the text field as the editor opened
    Json own_note_; // the record when the caller gave none, or gave a non-object
};

} // namespace quillery
