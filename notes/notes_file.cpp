/*
 * Builds, checks, compares, merges and stores note records as JSON. Reading parses the whole file
 * and checks every entry before returning, so a caller gets either a complete array or an
 * exception. Entries that are not objects pass that check unchanged and become free-text notes
 * through note_from_entry, which merging also uses to compare them. Writing does no checks of its
 * own.
 */
#include "notes/notes_file.h"

#include <QList>

#include "core/errors.h"
#include "core/files.h"
#include "core/records.h"

namespace quillery {

Json new_note()
{
    Json note = Json::object();
    note[kNoteType] = "text";
    note[kNoteContent] = "";
    note[kNoteTasks] = Json::array();
    return note;
}

Json todo_note(const QString& title, const QStringList& tasks)
{
    Json note = Json::object();
    note[kNoteType] = "todo";
    note[kNoteContent] = ustr(title);
    Json list = Json::array();
    for (const QString& task : tasks) {
        Json item = Json::object();
        item[kTaskText] = ustr(task);
        item[kTaskDone] = false;
        list.push_back(std::move(item));
    }
    note[kNoteTasks] = std::move(list);
    return note;
}

// Task texts must match in number and order, while their done marks are ignored, so a list already
// partly ticked off still counts as held.
bool holds_todo_note(const Json& notes, const QString& title, const QStringList& tasks)
{
    if (!notes.is_array())
        return false;
    for (const Json& note : notes) {
        if (!note.is_object() || record_text(note, kNoteType) != u"todo"
            || record_text(note, kNoteContent) != title)
            continue;
        const auto list = note.find(kNoteTasks);
        // Equal sizes are required first, which keeps the index into `tasks` below in range.
        if (list == note.end() || !list->is_array() || list->size() != size_t(tasks.size()))
            continue;
        bool same = true;
        for (size_t i = 0; i < list->size() && same; ++i)
            same = (*list)[i].is_object()
                && record_text((*list)[i], kTaskText) == tasks[qsizetype(i)];
        if (same)
            return true;
    }
    return false;
}

QString entry_text(const Json& entry)
{
    // A string is taken directly, since writing it as JSON would add quotes and escapes.
    if (entry.is_string())
        return qstr(entry.get<std::string>());
    return qstr(write_json(entry, JsonForm::Plain));
}

Json note_from_entry(const Json& entry)
{
    Json note = new_note();
    note[kNoteContent] = ustr(entry_text(entry));
    return note;
}

bool note_has_substance(const Json& note)
{
    if (!note.is_object())
        return false;
    const auto content = note.find(kNoteContent);
    if (content != note.end() && content->is_string()
        && !qstr(content->get<std::string>()).trimmed().isEmpty())
        return true;
    // One task is enough even if its text is blank; content that is blank or not a string does not
    // rule the note out.
    const auto tasks = note.find(kNoteTasks);
    return tasks != note.end() && tasks->is_array() && !tasks->empty();
}

namespace {

    // `note_index` counts from 0 and the message from 1, so a fault at index 0 is reported as
    // "note 1".
    void check_kind(bool ok, qsizetype note_index, const char* what)
    {
        if (!ok)
            throw FormatError(
                QStringLiteral("note %1: %2").arg(note_index + 1).arg(QLatin1String(what)));
    }

    // Absent members are accepted and only present ones must have the right kind, so `{}` passes
    // while `{"tasks": null}` throws.
    void check_note(const Json& note, qsizetype index)
    {
        if (!note.is_object())
            return; // an older entry, turned into a free-text note by the list
        if (const auto it = note.find(kNoteType); it != note.end())
            check_kind(it->is_string(), index, "\"type\" is not a text");
        if (const auto it = note.find(kNoteContent); it != note.end())
            check_kind(it->is_string(), index, "\"content\" is not a text");
        const auto tasks = note.find(kNoteTasks);
        if (tasks == note.end())
            return;
        check_kind(tasks->is_array(), index, "\"tasks\" is not an array");
        for (const Json& task : *tasks) {
            check_kind(task.is_object(), index, "a task is not an object");
            if (const auto it = task.find(kTaskText); it != task.end())
                check_kind(it->is_string(), index, "a task's \"task\" is not a text");
            if (const auto it = task.find(kTaskDone); it != task.end())
                check_kind(it->is_boolean(), index, "a task's \"done\" is not a truth value");
        }
    }

} // namespace

Json read_notes_file(const QString& path)
{
    Json notes = read_json_file(path);
    if (!notes.is_array())
        throw FormatError(
            QStringLiteral("%1 does not hold a list of notes").arg(file_name_of(path)));
    for (size_t i = 0; i < notes.size(); ++i)
        check_note(notes[i], qsizetype(i));
    return notes;
}

// With A, B on disk and B, C in `mine` the result is A, B, C. A note edited in one window equals
// no stored one, so both its old and new forms stay.
Json merge_notes(const Json& on_disk, const Json& mine)
{
    const auto as_note
        = [](const Json& entry) { return entry.is_object() ? entry : note_from_entry(entry); };
    Json merged = Json::array();
    // Holds the disk entries in note form, for comparison only; `merged` receives each entry as it
    // was. Entries from `mine` are not added here, so two equal notes in `mine` that the disk
    // lacks are both kept.
    QList<Json> present;
    if (on_disk.is_array()) {
        for (const Json& entry : on_disk) {
            merged.push_back(entry);
            present.append(as_note(entry));
        }
    }
    if (mine.is_array()) {
        for (const Json& entry : mine) {
            if (!present.contains(as_note(entry)))
                merged.push_back(entry);
        }
    }
    return merged;
}

void write_notes_file(const QString& path, const Json& notes)
{
    write_json_file(path, notes, JsonForm::Plain);
}

} // namespace quillery
