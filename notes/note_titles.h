#pragma once
// How a note appears as a row of the notes list: its title and its rich-text tooltip.

#include <QString>

#include "core/json.h"

namespace quillery {

// The first `limit` code points of `text` followed by "..." when it has more than
// `limit` code points; otherwise `text` itself.
QString cut_code_points(const QString& text, int limit);

// The row title of `note` (a note object), `position` being its row counted from 1:
// a "todo" note as "[To-Do] {first} ({done}/{total})", any other note by the first line
// of its content, or "Notitie {position}" when that line is empty.
QString note_title(const Json& note, int position);

// The rich-text tooltip of `note`. Note and task texts go in as they are, unescaped.
QString note_tooltip(const Json& note);

} // namespace quillery
