#pragma once
// The notepad's records and their file "project_notes.json": one JSON array of notes in
// list order, written whole in the plain (UTF-8) form.
//
// A note is an object with "type" ("text" or "todo"), "content" (text) and "tasks" (array
// of {"task": text, "done": truth value}); a note keeps its own member order and any
// further members. Older files hold plain strings instead of notes.

#include <QString>
#include <QStringList>

#include "core/json.h"

namespace quillery {

inline const QString kNotesFileName = QStringLiteral("project_notes.json");

// A new, empty free-text note: "type" "text", "content" "", "tasks" [].
Json new_note();

// A to-do note: "type" "todo", "content" `title`, "tasks" one {"task", "done": false} for
// each of `tasks`.
Json todo_note(const QString& title, const QStringList& tasks);

// True when `notes` holds a to-do note of that title and those tasks (done or not).
bool holds_todo_note(const Json& notes, const QString& title, const QStringList& tasks);

// The text an entry that is not a note stands for: a string is itself, any other value
// its JSON text ("12", "true", "null", ...).
QString entry_text(const Json& entry);

// The free-text note that replaces an entry that is not a note.
Json note_from_entry(const Json& entry);

// True when the note is worth keeping: its "content" holds something other than white
// space, or its "tasks" holds at least one task.
bool note_has_substance(const Json& note);

// Reads the notes file. Throws IoError when it cannot be read, and FormatError when it
// is not UTF-8 JSON, its top level is not an array, or a note's members are of other kinds
// than a note's ("type" and "content" texts, "tasks" an array of task objects whose
// "task" is a text and "done" a truth value). Entries that are not notes are accepted;
// the notes list turns them into free-text notes.
Json read_notes_file(const QString& path);

// The notes of two windows made one, for a notes file that changed on disk since this
// window read or wrote it: the notes on disk in their order, followed by every note of
// `mine` that is not equal to one of them, in its order. No one's note is lost; a note one
// window deleted comes back while the other still holds it. Entries that are not notes are
// compared as the free-text notes they stand for.
Json merge_notes(const Json& on_disk, const Json& mine);

// Replaces the notes file by `notes` (plain form, "[]" when empty). Throws IoError.
void write_notes_file(const QString& path, const Json& notes);

} // namespace quillery
