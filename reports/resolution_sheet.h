#pragma once
// The resolution sheet: one row per response of the customer report, with the clause and
// the quoted text of its point, for the customer to answer in. Written as an XLSX workbook
// and as a CSV file.

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include "reports/customer_report.h"

namespace quillery::reports {

struct SheetRow {
    QString document; // the specification file's name, extension included
    int page = 0; // page key + 1; 0 when the key is no page number (the cell stays empty)
    QString point;
    QString clause;
    QString quote;
    QString response; // the response's lines as the customer report has them, joined by "\n"
    QString page_label; // the page's printed label, when the document defines labels
    QString customer_reply;
    QString status; // empty for "Open"
    QString carried_from; // "{earlier document} {earlier id}" for a point carried from a revision
    bool operator==(const SheetRow&) const = default;
};

// What the rows above the table say: the project, its reference, the round and its day.
struct SheetHeading {
    QString project;
    QString reference;
    int round = 0; // 0: no rows above the table
    QDate date;
};

// The rows above the header row, one cell each, then an empty row: "Project: {name}",
// "Reference: {reference}", "Round {n}", "Date: {yyyy-MM-dd}". None for round 0.
QList<QStringList> heading_rows(const SheetHeading& heading);

// The response as its cell shows it: a first line that is exactly the point editor's
// prefilled header ("{file} - Page {n} - Point {id} :"), and the empty lines after it, left
// out; the Document, Page and Point columns already say it.
QString response_cell_text(
    const QString& document, int page, const QString& point, const QString& response);

// The number of lines a cell's text takes in a column `width` characters wide that wraps
// at blanks (a word longer than the column is broken); an empty text takes one.
int wrapped_line_count(const QString& text, double width);
// The height in points a row of the workbook is given: the tallest of its wrapped cells.
double sheet_row_height(const SheetRow& row);

// The header row, left to right.
const QStringList& sheet_columns();
// The Status list; a point without a status is "Open", its first entry.
const QStringList& sheet_statuses();

// "Resolution_Sheet_{file-name form}" followed by `extension`; a name longer than a
// kept file's name may be is shortened with a hash (core/long_names.h).
QString sheet_file_name(const QString& project_name, const QString& extension);

// The rows of the project, from the customer report's gathering: its files, order and
// responses, with each point's printed page, customer reply and status. A point whose record lacks
// its clause anchor gets one worked out from the specification file in the project folder (empty
// when that cannot be opened). The comment files left out, as gather_customer_responses leaves them
// out, are added to `left_out` when given. Throws what gather_customer_responses throws.
QList<SheetRow> gather_sheet_rows(const QString& project_folder, const QString& review_folder,
    const QString& internal_ref, const FolderListing& listing = list_folder,
    QList<LeftOutFile>* left_out = nullptr);

// One CSV field: a leading "=", "+", "-", "@", tab or carriage return gets an apostrophe
// before it; a field with a comma, quote or line break is quoted, its quotes doubled.
QString csv_field(const QString& text);
// The CSV file: UTF-8 with a byte-order mark, comma separators, CRLF line ends, the heading
// rows, then the header row. Does not throw.
QByteArray sheet_csv(const QList<SheetRow>& rows, const SheetHeading& heading = {});

// The XLSX workbook's bytes (one sheet "Responses": the heading rows, the header row, the
// rows). Throws IoError with the library's
// description when it cannot be made.
QByteArray sheet_xlsx(const QList<SheetRow>& rows, const SheetHeading& heading = {});

// Writes the XLSX workbook (one sheet "Responses") to a temporary file of the system's,
// then puts it in place at `path` as every file is written (save_file_whole, so with the
// permissions the other files get there); on failure nothing is left behind and IoError is
// thrown.
void write_sheet_xlsx(
    const QString& path, const QList<SheetRow>& rows, const SheetHeading& heading = {});

} // namespace quillery::reports
