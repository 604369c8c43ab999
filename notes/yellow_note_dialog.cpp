/*
 * Builds a modal editor for one note held as a JSON record, which is either free text or a list of
 * tasks. The constructor picks the record, builds the widgets for both kinds and then lets
 * switch_type show one of them. Task edits go straight into the record through tasks(), and after
 * an addition or removal the rows are rebuilt from it; the text stays in its widget until
 * handle_save copies it over. Saving and deleting both end in accept(), with should_delete telling
 * them apart, while reject() first checks whether typed input would be lost.
 */
#include "notes/yellow_note_dialog.h"

#include <QCheckBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>

#include "core/dialogs.h"
#include "core/operation.h"
#include "core/records.h"
#include "notes/notes_file.h"

namespace quillery {

namespace {

    // These hold bare declarations without a selector, because each is set on a single button,
    // where it takes precedence over the QPushButton rules of the dialog's sheet.
    const QString kActiveTextStyle
        = QStringLiteral("background-color: #F57F17; color: white; font-weight: bold;");
    const QString kActiveTodoStyle
        = QStringLiteral("background-color: #1E88E5; color: white; font-weight: bold;");
    const QString kGreyedStyle
        = QStringLiteral("background-color: #E0E0E0; color: #9E9E9E; border: 1px solid #BDBDBD;");
    const QString kTaskDeleteStyle
        = QStringLiteral("background-color: #FFCDD2; color: #B71C1C; font-size: 9px; padding:0;");

} // namespace

YellowNoteDialog::YellowNoteDialog(
    Dialogs& dialogs, QWidget* parent, const QString& title, Json* given)
    : QDialog(parent)
    , note_data(&own_note_)
    , dialogs_(dialogs)
{
    setWindowTitle(title);
    resize(450, 450);

    // Three cases: no record gives a fresh own note, an object is edited in place, and any other
    // value is turned into an own note. Only the first sets is_new_note, which later decides
    // whether the type can be chosen and whether tasks count as unsaved. note_data already points
    // at own_note_, so only the in-place case redirects it.
    if (!given) {
        own_note_ = new_note();
        is_new_note = true;
    } else if (given->is_object()) {
        note_data = given;
        // The defaults are written into the caller's object as soon as the editor opens, whatever
        // button closes it later.
        if (!note_data->contains(kNoteType))
            (*note_data)[kNoteType] = "text";
        if (!note_data->contains(kNoteTasks))
            (*note_data)[kNoteTasks] = Json::array();
    } else {
        own_note_ = note_from_entry(*given);
    }

    main_layout = new QVBoxLayout(this);

    auto* type_row = new QHBoxLayout;
    btn_type_text = new QPushButton(tr("Vrije Tekst"));
    btn_type_text->setObjectName(QStringLiteral("btn_type_text"));
    btn_type_todo = new QPushButton(tr("To-Do Lijst"));
    btn_type_todo->setObjectName(QStringLiteral("btn_type_todo"));
    connect(btn_type_text, &QPushButton::clicked, this,
        operation_slot([this] { switch_type(QStringLiteral("text")); }));
    connect(btn_type_todo, &QPushButton::clicked, this,
        operation_slot([this] { switch_type(QStringLiteral("todo")); }));
    type_row->addWidget(btn_type_text);
    type_row->addWidget(btn_type_todo);
    main_layout->addLayout(type_row);

    text_widget = new QWidget;
    text_widget->setObjectName(QStringLiteral("text_widget"));
    auto* text_column = new QVBoxLayout(text_widget);
    text_column->setContentsMargins(0, 5, 0, 5);
    text_column->addWidget(new QLabel(tr("Inhoud van de notitie:")));
    text_edit = new QTextEdit;
    text_edit->setObjectName(QStringLiteral("text_edit"));
    text_edit->setAcceptRichText(false); // a plain-text field that the QTextEdit style rules reach
    text_edit->setPlainText(record_text(*note_data, kNoteContent));
    // Tab goes on to the buttons rather than into the text, as in the point editor.
    text_edit->setTabChangesFocus(true);
    // Read back from the widget instead of taken from the record, since QTextEdit normalises line
    // ends: "a\r\nb" comes back as "a\nb". Comparing with the record's string would report a
    // change nobody typed.
    opened_text_ = text_edit->toPlainText();
    text_column->addWidget(text_edit);
    main_layout->addWidget(text_widget);

    todo_widget = new QWidget;
    todo_widget->setObjectName(QStringLiteral("todo_widget"));
    auto* todo_column = new QVBoxLayout(todo_widget);
    todo_column->setContentsMargins(0, 5, 0, 5);
    todo_column->addWidget(new QLabel(tr("To-Do Items (vink aan om af te ronden):")));
    auto* input_row = new QHBoxLayout;
    task_input = new QLineEdit;
    task_input->setObjectName(QStringLiteral("task_input"));
    task_input->setPlaceholderText(tr("Typ een taak en klik op Toevoegen..."));
    // Enter in this field reaches eventFilter before the line edit or the dialog handles it.
    task_input->installEventFilter(this);
    btn_add_task = new QPushButton(tr("Toevoegen"));
    btn_add_task->setObjectName(QStringLiteral("btn_add_task"));
    connect(btn_add_task, &QPushButton::clicked, this, operation_slot([this] { add_todo_item(); }));
    input_row->addWidget(task_input);
    input_row->addWidget(btn_add_task);
    todo_column->addLayout(input_row);
    todo_list_widget = new QListWidget;
    todo_list_widget->setObjectName(QStringLiteral("todo_list_widget"));
    todo_column->addWidget(todo_list_widget);
    main_layout->addWidget(todo_widget);

    auto* button_row = new QHBoxLayout;
    btn_delete = new QPushButton(tr("Verwijderen"));
    btn_delete->setObjectName(QStringLiteral("btn_delete"));
    btn_delete->setStyleSheet(QStringLiteral(
        "QPushButton { background-color: #FFCDD2; color: #B71C1C; border: 1px solid #E57373; } "
        "QPushButton:hover { background-color: #EF9A9A; }"));
    connect(btn_delete, &QPushButton::clicked, this, operation_slot([this] { handle_delete(); }));
    btn_save = new QPushButton(tr("Opslaan"));
    btn_save->setObjectName(QStringLiteral("btn_save"));
    connect(btn_save, &QPushButton::clicked, this, operation_slot([this] { handle_save(); }));
    button_row->addWidget(btn_delete);
    button_row->addStretch();
    button_row->addWidget(btn_save);
    main_layout->addLayout(button_row);

    // No button of this dialog is a default button, so no Enter key closes it.
    for (QPushButton* button : { btn_type_text, btn_type_todo, btn_add_task, btn_delete, btn_save })
        button->setAutoDefault(false);

    // The type can be chosen only while a note is new. The buttons stay visible for an existing
    // note, to show which kind it is.
    if (!is_new_note) {
        btn_type_text->setEnabled(false);
        btn_type_todo->setEnabled(false);
    }
    should_delete = false;
    // A type that is not a text (never written by the program) is shown as free text.
    const auto type = note_data->find(kNoteType);
    // This has to come after the widgets are built and is_new_note is settled, because switch_type
    // uses both. It also writes the type back, so a type that is not a string becomes "text" in
    // the record.
    switch_type(type != note_data->end() && type->is_string() ? qstr(type->get<std::string>())
                                                              : QStringLiteral("text"));
    populate_todo_list();
}

// Gives the task array for changing it, and creates it where the key is missing or holds something
// else. The reference points into the record itself, so edits through it need no further step.
// Code that only reads the tasks looks them up with find() instead, which leaves the record
// untouched.
Json& YellowNoteDialog::tasks()
{
    // Only a hand-edited record holds "tasks" of another kind; a change starts a new list.
    Json& note = *note_data;
    if (!note[kNoteTasks].is_array())
        note[kNoteTasks] = Json::array();
    return note[kNoteTasks];
}

// Stores the type first, because update_styles reads it back from the record to choose the
// colours. Only visibility changes for the two editors: the text and the tasks both survive
// switching to the other kind and back.
void YellowNoteDialog::switch_type(const QString& note_type)
{
    (*note_data)[kNoteType] = ustr(note_type);
    update_styles();
    // A type other than "text" and "todo" comes only from a hand-edited file; the editor
    // shows it as a free-text note, as the notes list does, and leaves the type as it is.
    const bool todo = note_type == QLatin1String("todo");
    text_widget->setVisible(!todo);
    todo_widget->setVisible(todo);
    QPushButton* active = todo ? btn_type_todo : btn_type_text;
    QPushButton* inactive = todo ? btn_type_text : btn_type_todo;
    active->setStyleSheet(todo ? kActiveTodoStyle : kActiveTextStyle);
    // For a new note the empty style lets the button fall back to the dialog's sheet, so it looks
    // clickable; for an existing note it is greyed like the disabled button it is.
    inactive->setStyleSheet(is_new_note ? QString() : kGreyedStyle);
}

void YellowNoteDialog::update_styles()
{
    const bool todo = record_text(*note_data, kNoteType) == QLatin1String("todo");
    const QString dialog_bg = todo ? QStringLiteral("#E3F2FD") : QStringLiteral("#FFFDE7");
    const QString widget_bg = todo ? QStringLiteral("#BBDEFB") : QStringLiteral("#FFF9C4");
    const QString border = todo ? QStringLiteral("#90CAF9") : QStringLiteral("#FBC02D");
    const QString accent = todo ? QStringLiteral("#1E88E5") : QStringLiteral("#FBC02D");
    const QString hover = todo ? QStringLiteral("#2196F3") : QStringLiteral("#FDD835");
    const QString text = todo ? QStringLiteral("#0D47A1") : QStringLiteral("#5D4037");
    QString sheet = QStringLiteral(
        "QDialog { background-color: @dialog; border: 2px solid @border; }\n"
        "QLabel { color: @text; font-weight: bold; }\n"
        "QTextEdit, QListWidget { background-color: @widget; color: #212121; border: 1px solid "
        "@border; "
        "font-family: 'Courier New', monospace; font-size: 13px; padding: 5px; }\n"
        "QLineEdit { background-color: #FFFFFF; color: #212121; font-family: 'Courier New', "
        "monospace; "
        "border: 1px solid @border; padding: 4px; }\n"
        "QPushButton { background-color: @accent; color: #212121; font-weight: bold; border: 1px "
        "solid @border; "
        "padding: 6px 12px; border-radius: 3px; }\n"
        "QPushButton:hover { background-color: @hover; }\n"
        "QCheckBox { color: #212121; font-family: 'Courier New', monospace; }\n"
        "QCheckBox::indicator { width: 14px; height: 14px; background-color: #FFFFFF; border: 1px "
        "solid @border; "
        "border-radius: 2px; }\n"
        "QCheckBox::indicator:checked { background-color: @accent; border: 1px solid @border; "
        "image: url(no_image_needed); }");
    // No placeholder is the start of another and no colour contains "@", so the order of the
    // replacements does not matter. For a to-do note the first rule becomes "QDialog {
    // background-color: #E3F2FD; border: 2px solid #90CAF9; }".
    sheet.replace(QStringLiteral("@dialog"), dialog_bg)
        .replace(QStringLiteral("@widget"), widget_bg)
        .replace(QStringLiteral("@border"), border)
        .replace(QStringLiteral("@accent"), accent)
        .replace(QStringLiteral("@hover"), hover)
        .replace(QStringLiteral("@text"), text);
    setStyleSheet(sheet);
}

// Appends the trimmed input as an unfinished task: "  Melk " is stored as "Melk". Blank input adds
// nothing.
void YellowNoteDialog::add_todo_item()
{
    const QString text = task_input->text().trimmed();
    if (text.isEmpty())
        return;
    Json task = Json::object();
    task[kTaskText] = ustr(text);
    task[kTaskDone] = false;
    tasks().push_back(std::move(task));
    // Text left here would count as a task not yet added in typed_text_would_be_lost.
    task_input->clear();
    populate_todo_list();
}

// Rebuilds every row from the record. Each row's handlers capture its position in the array, so
// any change that shifts positions must be followed by a call to this. With tasks A, B and C,
// deleting B moves C from 1 to 0-based position 1 only in the new rows; its old row would still
// say 2.
void YellowNoteDialog::populate_todo_list()
{
    // The old rows' widgets go by deferred deletion, so a row's own "X" may rebuild the list.
    todo_list_widget->clear();
    static const Json no_tasks = Json::array();
    const auto found = note_data->find(kNoteTasks);
    // Both branches are lvalues, so the list is bound without a copy; the empty one is static and
    // outlives the reference.
    const Json& list = found != note_data->end() && found->is_array() ? *found : no_tasks;
    for (size_t i = 0; i < list.size(); ++i) {
        const int index = int(i);
        const Json& task = list[i];
        auto* row = new QWidget;
        auto* layout = new QHBoxLayout(row);
        layout->setContentsMargins(5, 2, 5, 2);
        // An entry that is not an object still gets a row, with an empty label, so that row
        // numbers and array positions stay equal. It can be removed, but toggle_task ignores it.
        auto* box = new QCheckBox(task.is_object() ? record_text(task, kTaskText) : QString());
        const auto done = task.is_object() ? task.find(kTaskDone) : task.end();
        box->setChecked(
            task.is_object() && done != task.end() && done->is_boolean() && done->get<bool>());
        // Connected after setChecked, so filling in the stored state does not fire toggle_task.
        connect(box, &QCheckBox::stateChanged, this,
            [this, index](int state) { run_operation([&] { toggle_task(index, state); }); });
        layout->addWidget(box);
        layout->addStretch();
        auto* remove = new QPushButton(QStringLiteral("X"));
        // The constructor's loop covers only the fixed buttons; rows are made later and need this
        // themselves.
        remove->setAutoDefault(false);
        remove->setFixedSize(20, 20);
        remove->setStyleSheet(kTaskDeleteStyle);
        connect(remove, &QPushButton::clicked, this,
            operation_slot([this, index] { delete_task(index); }));
        layout->addWidget(remove);

        auto* item = new QListWidgetItem(todo_list_widget);
        // A list item does not take its height from the widget placed in it, so the row's size is
        // passed on explicitly.
        item->setSizeHint(row->sizeHint());
        todo_list_widget->setItemWidget(item, row);
    }
}

// Writes the new state into the record at once. Positions do not change, so the rows need no
// rebuild.
void YellowNoteDialog::toggle_task(int index, int state)
{
    Json& list = tasks();
    // The negative test comes first, since a negative index cast to size_t would become a huge
    // number.
    if (index < 0 || size_t(index) >= list.size() || !list[size_t(index)].is_object())
        return;
    list[size_t(index)][kTaskDone] = state == Qt::Checked;
}

void YellowNoteDialog::delete_task(int index)
{
    Json& list = tasks();
    if (index < 0 || size_t(index) >= list.size())
        return;
    list.erase(size_t(index));
    populate_todo_list();
}

// Only marks the wish and closes; the caller has to read should_delete after the dialog is
// accepted. Going through accept() skips the question in reject(), and the edited text is not
// copied to the record.
void YellowNoteDialog::handle_delete()
{
    should_delete = true;
    accept();
}

void YellowNoteDialog::handle_save()
{
    (*note_data)[kNoteContent] = ustr(text_edit->toPlainText());
    accept();
}

// Compares the text even when the to-do page is showing, since switching type keeps it. The task
// field is trimmed as in add_todo_item, so spaces alone do not count.
bool YellowNoteDialog::typed_text_would_be_lost() const
{
    if (text_edit->toPlainText() != opened_text_ || !task_input->text().trimmed().isEmpty())
        return true;
    // An existing note's task changes are in its record already; a new note's go with it.
    const auto found = note_data->find(kNoteTasks);
    // A new note with one task and no text gives true here; an existing note with the same task
    // gives false.
    return is_new_note && found != note_data->end() && found->is_array() && !found->empty();
}

void YellowNoteDialog::reject()
{
    // The question is asked only if something would be lost, as the && stops at the first false.
    if (typed_text_would_be_lost() && !ask_discard_changes(dialogs_, this, windowTitle()))
        return;
    QDialog::reject();
}

bool YellowNoteDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == task_input && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Qt reports the main key as Key_Return and the keypad's as Key_Enter, so both are tested.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            run_operation([this] { add_todo_item(); });
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace quillery
