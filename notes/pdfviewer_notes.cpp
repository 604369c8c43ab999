// PDFViewer's notepad operations: the notes list, the notes file and the note editor.
//
// Stored notes are never lost. The project folder can be set while its notes have not been
// read (a first "Start Project" closed without acceptance, or one whose record write
// failed); `notes_loaded_for_project` tells. A write in that state first reads the stored
// file and puts its notes before the ones in memory, so both are kept. A stored file that
// cannot be understood is moved aside under a name beside it before anything replaces it.
// When another window saved notes after this one read or wrote them, the two lists are
// merged before the write (merge_notes), so no one's note is lost.

#include <QFileInfo>
#include <QListWidget>
#include <QScrollArea>

#include "app/dialogs.h"
#include "app/errors.h"
#include "app/files.h"
#include "app/pdfviewer.h"
#include "app/status.h"
#include "notes/note_titles.h"
#include "notes/notes_file.h"
#include "notes/yellow_note_dialog.h"
#include "review/save_failure_bar.h"

namespace quillery {

void PDFViewer::update_notes_list_ui()
{
    notes_list->clear();
    if (!notes_db.is_array())
        notes_db = Json::array();
    for (size_t i = 0; i < notes_db.size(); ++i) {
        Json& note = notes_db[i];
        if (!note.is_object())
            note = note_from_entry(note);
        auto* item = new QListWidgetItem(note_title(note, int(i) + 1));
        item->setToolTip(note_tooltip(note));
        notes_list->addItem(item);
    }
}

void PDFViewer::load_project_notes()
{
    if (project_path.isEmpty()) {
        update_notes_list_ui();
        return;
    }
    // Notes made before there was a project are not dropped: they follow the stored ones.
    Json carried = Json::array();
    if (notes_made_without_project)
        carried = std::move(notes_db);
    notes_made_without_project = false;
    notes_db = Json::array();
    const QString path = join_path(project_path, kNotesFileName);
    notes_loaded_for_project = true;
    file_guard.remember(path);
    if (entry_exists(path)) {
        try {
            notes_db = read_notes_file(path);
        } catch (const Error& e) {
            status_line(
                QStringLiteral("Fout bij laden notities: ") + e.message(), StatusKind::Failure);
            notes_db = Json::array();
            // Still unread: the next write must not replace the file unseen.
            notes_loaded_for_project = false;
        }
    }
    update_notes_list_ui();
    if (carried.is_array() && !carried.empty()) {
        for (Json& note : carried)
            notes_db.push_back(std::move(note));
        update_notes_list_ui();
        status_line(QStringLiteral("Notes made before the project was started are kept in %1")
                        .arg(join_path(project_path, kNotesFileName)));
        save_project_notes();
    }
}

void PDFViewer::save_project_notes()
{
    if (project_path.isEmpty()) {
        notes_made_without_project = notes_db.is_array() && !notes_db.empty();
        return;
    }
    const QString path = join_path(project_path, kNotesFileName);

    // Combines the stored notes with this window's through `combine` and says `done`. A
    // stored file with bad content is kept aside and the write goes on; one that cannot be
    // read at all (or moved aside) is not replaced unseen: false, and nothing is written.
    const auto combine_with_stored = [&](const auto& combine, const QString& done) {
        try {
            notes_db = combine(read_notes_file(path));
            update_notes_list_ui();
            status_line(done);
        } catch (const FormatError&) {
            try {
                const QString aside = keep_aside(path);
                status_line(QStringLiteral("Unreadable notes file kept aside as %1").arg(aside));
            } catch (const IoError& e) {
                notes_not_saved(e.message());
                return false;
            }
        } catch (const IoError& e) {
            notes_not_saved(e.message());
            return false;
        }
        return true;
    };
    if (!notes_loaded_for_project && entry_exists(path)) {
        const bool go_on = combine_with_stored(
            [&](Json stored) {
                for (Json& note : notes_db)
                    stored.push_back(std::move(note));
                return stored;
            },
            QStringLiteral("Notes already stored in %1 were read in and kept before saving")
                .arg(path));
        if (!go_on)
            return;
        notes_loaded_for_project = true;
    } else if (file_guard.changed_on_disk(path) && QFileInfo(path).isFile()) {
        // Another window (or a sync tool) saved notes since this one read or wrote them:
        // both windows' notes are kept.
        const bool go_on = combine_with_stored(
            [&](Json stored) { return merge_notes(std::move(stored), notes_db); },
            QStringLiteral("Notes merged with the ones saved meanwhile in %1").arg(path));
        if (!go_on)
            return;
    }

    try {
        write_notes_file(path, notes_db);
        file_guard.remember(path);
        notes_loaded_for_project = true;
        notes_made_without_project = false; // they are in the project's file now
    } catch (const IoError& e) {
        notes_not_saved(e.message());
        return;
    }
    if (SaveFailureBar* bar = SaveFailureBar::find(scroll_area))
        bar->clear_failure(SaveFailureBar::Stored::Notes);
}

void PDFViewer::notes_not_saved(const QString& error)
{
    status_line(QStringLiteral("Fout bij opslaan notities: ") + error, StatusKind::Failure);
    SaveFailureBar::over(scroll_area)->show_failure(error, SaveFailureBar::Stored::Notes);
}

void PDFViewer::create_new_note()
{
    Json note;
    {
        YellowNoteDialog dialog(this, QStringLiteral("Nieuwe Notitie / To-Do"));
        if (dialogs().exec(dialog) != QDialog::Accepted || dialog.should_delete)
            return;
        note = dialog.get_data();
    }
    if (!note_has_substance(note))
        return;
    notes_db.push_back(std::move(note));
    update_notes_list_ui();
    save_project_notes();
}

void PDFViewer::open_existing_note(QListWidgetItem* item)
{
    const int row = item ? notes_list->row(item) : -1;
    if (row < 0 || size_t(row) >= notes_db.size()) {
        notes_list->clearSelection();
        return;
    }
    if (!notes_db[size_t(row)].is_object())
        notes_db[size_t(row)] = note_from_entry(notes_db[size_t(row)]);

    bool accepted = false;
    bool remove = false;
    {
        // The editor holds the list's own record; nothing changes notes_db while it runs
        // (it is modal), and it is gone before the list is changed below.
        YellowNoteDialog dialog(
            this, QStringLiteral("Item %1").arg(row + 1), &notes_db[size_t(row)]);
        accepted = dialogs().exec(dialog) == QDialog::Accepted;
        remove = dialog.should_delete || !note_has_substance(notes_db[size_t(row)]);
    }
    if (accepted) {
        if (remove)
            notes_db.erase(size_t(row));
        update_notes_list_ui(); // `item` is gone from here on
        save_project_notes();
    }
    notes_list->clearSelection();
}

} // namespace quillery
