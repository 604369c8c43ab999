#pragma once
// The two small files the program keeps in a project folder: "project_config.json" (the
// project record) and ".spec_status.json" (the reviewer's "reviewed" ticks), both written
// whole in the ASCII JSON form, and the listing of the folder's specification files.

#include <array>
#include <optional>

#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include "core/json.h"
#include "core/project_info.h"

namespace quillery {

inline const QString kProjectConfigName = QStringLiteral("project_config.json");
inline const QString kSpecStatusName = QStringLiteral(".spec_status.json");

// ---- project record -------------------------------------------------------------------

// Reads the record whole: every member the file holds, in the file's order, extras kept.
// Throws IoError when the file cannot be read and FormatError when it is not UTF-8 JSON
// holding an object whose members are all texts.
ProjectInfo read_project_record(const QString& path);

// The record as the file holds it: one member per record member, in the record's order.
Json project_record_json(const ProjectInfo& info);

// Replaces "project_config.json" in `folder` by the record (ASCII form). Throws IoError.
void write_project_record(const QString& folder, const ProjectInfo& info);

// The five dialog fields, in the order of ProjectInfo::standard_keys().
using ConfigFields = std::array<QString, 5>;

// Reloads the five fields from "project_config.json" in `folder`, one member after the
// other. No file: all five become empty. A file that cannot be read or decoded, is not
// JSON, is not an object, or a member that is not a text: the fields taken before the
// fault keep their new values, the rest keep what `fields` held, the project name is
// cleared, and the fault's description is returned. Does not throw.
std::optional<QString> load_config_fields(const QString& folder, ConfigFields& fields);

// The project folder the document at `document_path` lies in: the folder holding it, when
// that holds "project_config.json"; for a file lying in a review folder, the folder holding
// the review folder, when that one does. Folders further up never count: a project's
// documents lie in its folder itself. Empty when there is none. Does not throw.
QString project_folder_of(const QString& document_path);

// ---- reviewed ticks -------------------------------------------------------------------

// How a value of the ticks file counts: true and false as they are; non-zero numbers and
// non-empty texts, arrays and objects as true; null, zero and empty values as false.
bool tick_value_is_set(const Json& value);

// The tick map of ".spec_status.json" in `folder`: file name -> ticked. A missing,
// unreadable, non-UTF-8 or non-JSON file, or one whose top level is not an object, gives
// the empty map. Does not throw.
QHash<QString, bool> read_ticks(const QString& folder);

// Replaces ".spec_status.json" in `folder` by one member per listed row, in list order
// (ASCII form, "{}" for no rows). A stored file that cannot be read as a ticks file (not
// readable, not UTF-8 JSON, or not an object) is first kept aside (keep_aside in
// core/files.h): returns its new path, else "". Throws IoError; when the file cannot be kept
// aside, nothing is written.
using TickRow = QPair<QString, bool>;
QString write_ticks(const QString& folder, const QList<TickRow>& rows);

// The ticks file's members in file order, read as read_ticks reads them. Does not throw.
QList<TickRow> read_tick_rows(const QString& folder);

// Two windows' tick lists made one, for a ticks file that changed on disk since this
// window read it: `mine` in its order, ticked where either list has a tick, followed by the
// names only `on_disk` holds, in its order, as they stand there.
QList<TickRow> union_ticks(const QList<TickRow>& mine, const QList<TickRow>& on_disk);

// ---- specification files --------------------------------------------------------------

// The entries of `folder` named as documents (is_document_name in core/naming.h, letter
// case counting: ".pdf", ".docx", ".odt", ".doc", ".rtf" or ".txt"),
// in natural name order (core/natural_order.h); sub-folders are not told apart. A folder
// that cannot be listed gives no entries.
QStringList list_spec_files(const QString& folder);

} // namespace quillery
