#pragma once
// Writing the resolution sheet's files without losing one the customer returned: beside
// each sheet lies "{sheet}.sha256", the SHA-256 of what the program last wrote there. A
// sheet that is there and differs from it (filled in, saved again by a spreadsheet
// program, or written before the record existed) is first kept as
// "{sheet less extension}-{yyyyMMdd-HHmmss}{extension}".

#include <QByteArray>
#include <QDateTime>
#include <QString>

namespace quillery::reports {

// The record of what was last written to `sheet_path`.
QString written_record_path(const QString& sheet_path);

// The name a sheet is kept under at `when`: "{name less extension}-{yyyyMMdd-HHmmss}
// {extension}", with "-2", "-3" ... before the extension when that name is taken.
QString kept_sheet_path(const QString& sheet_path, const QDateTime& when);

// True when a file lies at `sheet_path` whose bytes are not the ones its record names.
bool sheet_was_changed(const QString& sheet_path);

// Writes `bytes` whole to `sheet_path` and its record beside it; a changed sheet that lies
// there is first renamed to kept_sheet_path(sheet_path, when), which is returned (empty
// when nothing was kept). Throws IoError; a sheet that could not be kept is not written
// over.
QString write_sheet_file(const QString& sheet_path, const QByteArray& bytes, const QDateTime& when);

} // namespace quillery::reports
