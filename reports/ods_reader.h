#pragma once
// Reading an OpenDocument spreadsheet (.ods, as LibreOffice Calc and Excel write it) the
// customer sends back: the cells of its first sheet, as the workbook reader gives them.
// Widget-free; reads the file it is given and writes nothing.

#include <QByteArray>
#include <QList>
#include <QString>

#include "reports/sheet_reader.h"

namespace quillery::reports {

// True when `bytes`, the start of a zip file, are those of an OpenDocument spreadsheet: its
// first member is "mimetype", naming one.
bool is_opendocument_spreadsheet(const QByteArray& bytes);

// The cells of the first sheet of the OpenDocument spreadsheet at `path`, row by row, each
// row with its number as the spreadsheet shows it: numbers (percentages and currencies too)
// by their value, booleans as "TRUE" or "FALSE", every other cell by its text, its paragraphs
// joined by line feeds; spaces (<text:s>), tabs and line breaks as written, and the other
// characters as they stand, as LibreOffice Calc reads them; the text of spans and links
// taken, comments left out. Repeated rows and
// cells count as many as they stand for; empty ones are only counted, and the cells that a
// merged cell covers are empty. Throws IoError when the file cannot be read, FormatError
// when it is not a spreadsheet (no zip, a damaged one, encrypted, no sheet, XML that does
// not parse).
QList<SheetLine> read_ods_lines(const QString& path);

} // namespace quillery::reports
