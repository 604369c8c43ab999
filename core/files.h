#pragma once
// The program's file access. Every whole-file write goes through save_file_whole, which
// writes a temporary file beside the target and renames it over the target, so an
// interrupted or failed write leaves the earlier file as it was.

#include <QByteArray>
#include <QString>

#include "core/json.h"

namespace quillery {

// Writes `bytes` as the whole new content of `path`, with the group permissions its folder
// passes on (share_with_group). Throws IoError with the platform's description when the file
// cannot be created, written or put in place.
void save_file_whole(const QString& path, const QByteArray& bytes);

// Reads a whole file. Throws IoError when it cannot be opened or read (a folder included).
QByteArray read_file(const QString& path);

// UTF-8 without byte-order mark, every line feed turned into the platform's line end.
QByteArray platform_text(const QString& text);

// Decodes UTF-8; throws FormatError for bytes that are not UTF-8.
QString decode_utf8(const QByteArray& bytes);

void write_text_file(const QString& path, const QString& text);
void write_json_file(const QString& path, const Json& value, JsonForm form);

// Reads and parses a JSON file (IoError, FormatError).
Json read_json_file(const QString& path);

// The form of every file failure the program reports: `{action} "{path}": {description}`,
// where the description is the platform's own (QFileDevice::errorString(), strerror).
QString file_failure(const QString& action, const QString& path, const QString& description);
// The platform's description of an errno value.
QString system_error_text(int error_number);

// Last component of a path, and joining with the platform's separator.
QString file_name_of(const QString& path);
QString join_path(const QString& folder, const QString& name);

// True when an entry (file or folder) of that name exists.
bool entry_exists(const QString& path);

// ---- entries shared by a team ------------------------------------------------------------
// A project folder that a team shares through its group (mode 2775, say, while each member's
// umask is 022) must let each member replace, keep aside and lock what another one made.
// What the program makes in a folder that its group may write therefore gets group read and
// write, and a folder group search as well; the set-group-ID bit passes to a new folder by
// itself. A folder that everyone may write (such as /tmp) passes nothing on.

// Adds to the entry `path` (a file or folder this process has just made) the group
// permissions that the folder it lies in passes on, as said above. Does not throw: an entry
// that cannot be changed stays as it is.
void share_with_group(const QString& path);

// Moves a file that could not be read out of the way before anything replaces it: it is
// renamed beside itself to "{name}.unreadable-{timestamp}" (never ending in ".json"; a name
// near the length limit shortened as core/long_names.h does).
// Returns the new path. Throws IoError when the rename fails.
QString keep_aside(const QString& path);

} // namespace quillery
