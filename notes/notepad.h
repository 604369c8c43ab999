#pragma once
// The notepad: the project's yellow notes and to-do lists, shown as a list under "Nieuwe
// Notitie" and kept in the project folder's notes file.
//
// Stored notes are never lost. The project folder can be set while its notes have not been
// read (a first "Start Project" closed without acceptance, or one whose record write
// failed); `held_back_` (core/held_back_file.h) tells. A write in that state first reads the stored
// file and puts its notes before the ones in memory, so both are kept. A stored file that cannot be
// understood is moved aside under a name beside it before anything replaces it. When
// another window saved notes after this one read or wrote them, the two lists are merged
// before the write (merge_notes), so no one's note is lost.

#include <QObject>
#include <QString>
#include <QStringList>

#include "core/file_guard.h"
#include "core/held_back_file.h"
#include "core/json.h"

class QListWidget;
class QListWidgetItem;
class QPushButton;
class QWidget;

namespace quillery {

class Dialogs;

class Notepad : public QObject {
    Q_OBJECT

public:
    // `window` is the parent of the note editor.
    Notepad(Dialogs& dialogs, QWidget* window);
    ~Notepad() override;

    // The widgets the window places: "Nieuwe Notitie" and the list of notes.
    QPushButton* new_note_button() const { return new_note_button_; }
    QListWidget* list() const { return list_; }

    const Json& notes() const { return notes_; }

    // The notes belong to `folder` from now on (empty: no project); they count as unread
    // until load() has read them.
    void set_folder(const QString& folder);
    // Reads the folder's notes file; notes made before there was a project follow the
    // stored ones and are saved with them.
    void load();
    // Writes the notes file (see the header comment); without a project the notes wait in
    // memory for one.
    void save();
    void create_new_note();
    // Adds a to-do note of `title` with one open task for each of `tasks` at the end of the
    // list and saves the notes; nothing when the list holds that note already.
    void add_todo_note(const QString& title, const QStringList& tasks);
    void open_existing_note(QListWidgetItem* item);

    // For tests: replaces the notes in memory and lists them; `loaded`: they count as the
    // project folder's notes, read already.
    void set_notes_for_test(Json notes, bool loaded = false);

signals:
    // A save of the notes file failed, and why (the status line has said it too); the
    // notes file was written again.
    void not_stored(const QString& error);
    void stored();

private:
    void update_list();
    // A save of the notes file failed: the status line and not_stored say why.
    void not_saved(const QString& error);

    Dialogs& dialogs_;
    QWidget* window_;
    QPushButton* new_note_button_;
    QListWidget* list_;
    QString folder_;
    Json notes_ = Json::array();
    FileGuard file_guard_;
    // The folder's notes file while its notes have not been loaded (nor found absent), so a
    // write cannot replace notes that were never read.
    HeldBackFile held_back_;
    // True while notes_ holds notes made before any project folder was set; they join the
    // project's notes when its setup is first accepted.
    bool made_without_project_ = false;
};

} // namespace quillery
