#include "notes/notepad.h"

#include <QFileInfo>
#include <QKeyEvent>
#include <QListWidget>
#include <QPushButton>

#include "core/dialogs.h"
#include "core/errors.h"
#include "core/event_hook.h"
#include "core/files.h"
#include "core/operation.h"
#include "core/status.h"
#include "notes/note_titles.h"
#include "notes/notes_file.h"
#include "notes/yellow_note_dialog.h"

namespace quillery {

Notepad::Notepad(Dialogs& dialogs, QWidget* window)
    : QObject(window)
    , dialogs_(dialogs)
    , window_(window)
    , new_note_button_(new QPushButton(tr("Nieuwe Notitie")))
    , list_(new QListWidget)
{
    new_note_button_->setObjectName(QStringLiteral("btn_new_note"));
    new_note_button_->setToolTip(tr("Maak snel een nieuw geel notitieblaadje aan."));
    list_->setObjectName(QStringLiteral("notes_list"));
    list_->setAccessibleName(tr("Notitieblok"));
    list_->setStyleSheet(QStringLiteral(
        "QToolTip { background-color: #FFF9C4; color: #212121; font-family: 'Segoe UI', Arial; "
        "font-size: 13px; border: 1px solid #FBC02D; padding: 5px; }"));
    connect(new_note_button_, &QPushButton::clicked, this,
        operation_slot(new_note_button_->text(), [this] { create_new_note(); }));
    connect(list_, &QListWidget::itemClicked, this,
        [this](QListWidgetItem* item) { run_operation([&] { open_existing_note(item); }); });
    // Enter opens the current note, as a click on it does.
    on_event(list_, [this](QEvent* event) {
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        if ((key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
            || (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier || !list_->currentItem())
            return false;
        run_operation([&] { open_existing_note(list_->currentItem()); });
        return true;
    });
    update_list();
}

Notepad::~Notepad() = default;

void Notepad::set_folder(const QString& folder)
{
    folder_ = folder;
    // Its notes file is held back until it has been read.
    held_back_.hold(join_path(folder_, kNotesFileName));
}

void Notepad::set_notes_for_test(Json notes, bool loaded)
{
    notes_ = std::move(notes);
    if (loaded)
        held_back_.loaded(join_path(folder_, kNotesFileName));
    else
        held_back_.hold(join_path(folder_, kNotesFileName));
    update_list();
}

void Notepad::update_list()
{
    list_->clear();
    if (!notes_.is_array())
        notes_ = Json::array();
    for (size_t i = 0; i < notes_.size(); ++i) {
        Json& note = notes_[i];
        if (!note.is_object())
            note = note_from_entry(note);
        auto* item = new QListWidgetItem(note_title(note, int(i) + 1));
        item->setToolTip(note_tooltip(note));
        list_->addItem(item);
    }
}

void Notepad::load()
{
    if (folder_.isEmpty()) {
        update_list();
        return;
    }
    // Notes made before there was a project are not dropped: they follow the stored ones.
    Json carried = Json::array();
    if (made_without_project_)
        carried = std::move(notes_);
    made_without_project_ = false;
    notes_ = Json::array();
    const QString path = join_path(folder_, kNotesFileName);
    held_back_.loaded(path);
    file_guard_.remember(path);
    if (entry_exists(path)) {
        try {
            notes_ = read_notes_file(path);
        } catch (const Error& e) {
            status_line(tr("Fout bij laden notities: ") + e.message(), StatusKind::Failure);
            notes_ = Json::array();
            // Still unread: the next write must not replace the file unseen.
            held_back_.hold(path);
        }
    }
    update_list();
    if (carried.is_array() && !carried.empty()) {
        for (Json& note : carried)
            notes_.push_back(std::move(note));
        update_list();
        status_line(tr("Notes made before the project was started are kept in %1")
                        .arg(join_path(folder_, kNotesFileName)));
        save();
    }
}

void Notepad::save()
{
    if (folder_.isEmpty()) {
        made_without_project_ = notes_.is_array() && !notes_.empty();
        return;
    }
    const QString path = join_path(folder_, kNotesFileName);

    // Combines the stored notes with this window's through `combine` and says `done`. A
    // stored file with bad content is kept aside and the write goes on; one that cannot be
    // read at all (or moved aside) is not replaced unseen: false, and nothing is written.
    const auto combine_with_stored = [&](const auto& combine, const QString& done) {
        try {
            notes_ = combine(read_notes_file(path));
            update_list();
            status_line(done);
        } catch (const FormatError&) {
            try {
                const QString aside = keep_aside(path);
                status_line(tr("Unreadable notes file kept aside as %1").arg(aside));
            } catch (const IoError& e) {
                not_saved(e.message());
                return false;
            }
        } catch (const IoError& e) {
            not_saved(e.message());
            return false;
        }
        return true;
    };
    if (held_back_.holds(path) && entry_exists(path)) {
        const bool go_on = combine_with_stored(
            [&](Json stored) {
                for (Json& note : notes_)
                    stored.push_back(std::move(note));
                return stored;
            },
            tr("Notes already stored in %1 were read in and kept before saving").arg(path));
        if (!go_on)
            return;
        held_back_.loaded(path);
    } else if (file_guard_.changed_on_disk(path) && QFileInfo(path).isFile()) {
        // Another window (or a sync tool) saved notes since this one read or wrote them:
        // both windows' notes are kept.
        const bool go_on = combine_with_stored(
            [&](Json stored) { return merge_notes(std::move(stored), notes_); },
            tr("Notes merged with the ones saved meanwhile in %1").arg(path));
        if (!go_on)
            return;
    }

    try {
        write_notes_file(path, notes_);
        file_guard_.remember(path);
        held_back_.loaded(path);
        made_without_project_ = false; // they are in the project's file now
    } catch (const IoError& e) {
        not_saved(e.message());
        return;
    }
    emit stored();
}

void Notepad::not_saved(const QString& error)
{
    status_line(tr("Fout bij opslaan notities: ") + error, StatusKind::Failure);
    emit not_stored(error);
}

void Notepad::create_new_note()
{
    Json note;
    {
        YellowNoteDialog dialog(dialogs_, window_, tr("Nieuwe Notitie / To-Do"));
        if (dialogs_.exec(dialog) != QDialog::Accepted || dialog.should_delete)
            return;
        note = dialog.get_data();
    }
    if (!note_has_substance(note))
        return;
    notes_.push_back(std::move(note));
    update_list();
    save();
}

void Notepad::add_todo_note(const QString& title, const QStringList& tasks)
{
    if (holds_todo_note(notes_, title, tasks))
        return;
    notes_.push_back(todo_note(title, tasks));
    update_list();
    save();
}

void Notepad::open_existing_note(QListWidgetItem* item)
{
    const int row = item ? list_->row(item) : -1;
    if (row < 0 || size_t(row) >= notes_.size()) {
        list_->clearSelection();
        return;
    }
    if (!notes_[size_t(row)].is_object())
        notes_[size_t(row)] = note_from_entry(notes_[size_t(row)]);

    bool accepted = false;
    bool remove = false;
    {
        // The editor holds the list's own record; nothing changes notes_ while it runs
        // (it is modal), and it is gone before the list is changed below.
        YellowNoteDialog dialog(
            dialogs_, window_, tr("Item %1").arg(row + 1), &notes_[size_t(row)]);
        accepted = dialogs_.exec(dialog) == QDialog::Accepted;
        remove = dialog.should_delete || !note_has_substance(notes_[size_t(row)]);
    }
    if (accepted) {
        if (remove)
            notes_.erase(size_t(row));
        update_list(); // `item` is gone from here on
        save();
    }
    list_->clearSelection();
}

} // namespace quillery
