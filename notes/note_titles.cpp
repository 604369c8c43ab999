/*
 * Turns one note record into the text of a list row and its HTML tooltip. Both public functions
 * first ask whether the note is a to-do: if so they work from its tasks, otherwise from its
 * content. Tasks are read through helpers that treat missing or wrongly typed members as an empty
 * list or an open task. No state is kept between calls.
 */
#include "notes/note_titles.h"

#include <QCoreApplication>
#include <QList>

#include "core/records.h"

namespace quillery {

namespace {

    bool is_todo(const Json& note)
    {
        return record_text(note, kNoteType) == QLatin1String("todo");
    }

    const Json& tasks_of(const Json& note)
    {
        // Static because a reference to it is returned; otherwise the result points into `note`
        // and lasts only as long as that does.
        static const Json none = Json::array();
        if (!note.is_object())
            return none;
        const auto it = note.find(kNoteTasks);
        return it != note.end() && it->is_array() ? *it : none;
    }

    bool task_done(const Json& task)
    {
        if (!task.is_object())
            return false;
        const auto it = task.find(kTaskDone);
        // A "done" that is absent or not a boolean counts as open.
        return it != task.end() && it->is_boolean() && it->get<bool>();
    }

} // namespace

QString cut_code_points(const QString& text, int limit)
{
    // Counting in UCS-4 keeps a surrogate pair, such as an emoji, from being cut in half.
    const QList<uint> points = text.toUcs4();
    if (points.size() <= limit)
        return text;
    return QString::fromUcs4(reinterpret_cast<const char32_t*>(points.constData()), limit)
        + QStringLiteral("...");
}

QString note_title(const Json& note, int position)
{
    if (is_todo(note)) {
        const Json& tasks = tasks_of(note);
        int done = 0;
        for (const Json& task : tasks)
            done += task_done(task) ? 1 : 0;
        // The title shows the first task, not the note's content: three tasks, one done, starting
        // with "Call the printer today" give "[To-Do] Call the printe... (1/3)".
        const QString first = tasks.empty()
            ? QCoreApplication::translate("quillery::Notepad", "Lege lijst")
            : record_text(tasks.front(), kTaskText);
        // One pass: a task text holding "%2" must stay as typed.
        return QStringLiteral("[To-Do] %1 (%2/%3)")
            .arg(cut_code_points(first, 15), QString::number(done),
                QString::number(qulonglong(tasks.size())));
    }
    const QString content = record_text(note, kNoteContent);
    // Only the text before the first newline counts, so content that starts with a blank line gets
    // the numbered title even if text follows.
    const QString first_line = content.section(QLatin1Char('\n'), 0, 0).trimmed();
    if (first_line.isEmpty())
        return QCoreApplication::translate("quillery::Notepad", "Notitie %1").arg(position);
    return cut_code_points(first_line, 18);
}

QString note_tooltip(const Json& note)
{
    if (is_todo(note)) {
        QString tip = QStringLiteral(
            "<div style='background-color: #E3F2FD; border: 1px solid #90CAF9; color: #0D47A1; "
            "padding: 5px; "
            "font-family: sans-serif; font-size: 12px;'><b>To-Do Lijst Taken:</b><br/>");
        for (const Json& task : tasks_of(note)) {
            // A task without its text (only a hand-edited file holds one) shows the mark alone.
            tip += (task_done(task) ? QStringLiteral("\u2611") : QStringLiteral("\u2610"))
                + QLatin1Char(' ') + record_text(task, kTaskText) + QStringLiteral("<br/>");
        }
        return tip + QStringLiteral("</div>");
    }
    QString content = record_text(note, kNoteContent);
    // Rich text would show a bare newline as a space.
    content.replace(QLatin1Char('\n'), QStringLiteral("<br/>"));
    return QStringLiteral("<div style='background-color: #FFF9C4; border: 1px solid #FBC02D; "
                          "color: #212121; padding: 5px; "
                          "font-family: sans-serif; font-size: 12px;'>")
        + content + QStringLiteral("</div>");
}

} // namespace quillery
