#pragma once
// Reading a resolution sheet the customer sends back: an XLSX workbook (as this program,
// LibreOffice Calc or Excel write it), an OpenDocument spreadsheet (reports/ods_reader.h) or
// a CSV file (as this program or a spreadsheet program writes it), its header row found by
// the column names, whatever columns were moved, hidden or added. Widget-free; reads the file it is
// given and writes nothing.

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QMap>
#include <QString>

namespace quillery::reports {

// One cell as the sheet holds it.
struct SheetCell {
    QString text; // a number as its shortest decimal form ("6.1", "12")
    bool number = false; // the cell holds a number (CSV: an unquoted field that reads as one)
};

// One row of a sheet: its number as the spreadsheet shows it (1 for the first) and its
// cells by 0-based column; columns without a cell are absent.
struct SheetLine {
    int number = 0;
    QMap<int, SheetCell> cells;
};

// The cells of the first worksheet of the XLSX workbook at `path`, row by row: shared
// strings (rich-text runs joined, phonetic hints left out), inline strings, numbers,
// booleans and the cached value of a formula. Throws IoError when the file cannot be read,
// FormatError when it is not a workbook (no zip, a damaged one, no worksheet, XML that does
// not parse).
QList<SheetLine> read_xlsx_lines(const QString& path);

// The encoding a sheet's text was read in. A workbook, and a CSV in UTF-8 or UTF-16, hold
// every character; a spreadsheet program that saves a CSV in Windows-1252 (or in ASCII)
// writes "?" for each character that encoding cannot hold.
enum class SheetEncoding {
    Unicode,
    // A CSV of ASCII bytes alone and no byte-order mark: whatever it was saved in, it holds
    // no character beyond ASCII, so it may have lost every other one.
    Ascii,
    Windows1252,
};

// True when a file in `encoding` can hold the character `c`. Does not throw.
bool encoding_holds(SheetEncoding encoding, char32_t c);

// The encoding read_csv_lines reads `bytes` in. Does not throw.
SheetEncoding csv_encoding(const QByteArray& bytes);

// The records of CSV text: UTF-8 with or without a byte-order mark, UTF-16 after its
// byte-order mark (text that is neither is read as Windows-1252, which Excel and Calc
// write), fields separated by `separator`, quoted
// fields with doubled quotes and line breaks inside, CRLF, LF or CR line ends. A field that
// this program's CSV export guarded with an apostrophe ("'=..." and the like) loses it. CSV
// has no types: an unquoted field that reads as a decimal number counts as a number. Does
// not throw.
QList<SheetLine> read_csv_lines(const QByteArray& bytes, QChar separator);

// The names of the columns the import reads, as the export writes them.
inline constexpr char kNumberColumn[] = "No.";
inline constexpr char kDocumentColumn[] = "Document";
inline constexpr char kPointColumn[] = "Point";
inline constexpr char kPageColumn[] = "Page";
inline constexpr char kResponseColumn[] = "Response";
inline constexpr char kReplyColumn[] = "Customer reply";
inline constexpr char kStatusColumn[] = "Status";

// One row of a returned sheet, with the cells the import reads (empty when its column is
// missing).
struct ReturnedRow {
    int line = 0; // the row's number in the sheet
    QString document;
    QString point;
    bool point_is_number
        = false; // the Point cell holds a number (a spreadsheet may have made it one)
    QString page;
    QString response;
    QString reply;
    QString status;
};

// A row below the header that names no point but holds text: a remark or a question of the
// customer's.
struct SheetRemark {
    int line = 0; // the row's number in the sheet
    QString text; // its cells' texts (the "No." left out), left to right, joined by " — "
    bool operator==(const SheetRemark&) const = default;
};

struct ReturnedSheet {
    // The round the sheet was sent in, as its heading rows say ("Round {n}"); 0 when it has
    // none (a sheet exported before rounds were kept), and the day its "Date: " row gives.
    int round = 0;
    QDate round_date;
    // The cells carry their types (a workbook): a number in the Point column was made one
    // after the export, which writes the ids as text.
    bool typed = false;
    // What the text was read in: a CSV may have been saved in an encoding that lost
    // characters.
    SheetEncoding encoding = SheetEncoding::Unicode;
    // Which of the optional columns the sheet has.
    bool has_page = false;
    bool has_response = false;
    bool has_reply = false;
    bool has_status = false;
    // The rows below the header that name a Point, in sheet order.
    QList<ReturnedRow> rows;
    // The rows below the header without a Point that hold text, in sheet order.
    QList<SheetRemark> remarks;
};

// Finds the header row among the first rows of `lines`: the first one with a "Document"
// and a "Point" cell (white space around a name and letter case not counting); the other
// columns are taken by their names where the header has them, every other column is left
// out but for the remarks. The rows above it give the round ("Round {n}") and its day
// ("Date: yyyy-MM-dd"). Throws FormatError when there is no such header, or neither "Customer
// reply" nor "Status".
ReturnedSheet returned_sheet(const QList<SheetLine>& lines);

// Reads the sheet at `path`: a zip file (it begins with "PK") as an OpenDocument
// spreadsheet when it is one (or is named ".ods"), else as XLSX; any other file as CSV, the
// separator ("," ";" or a tab) being the one the header row is written with. Throws IoError when it
// cannot be read, FormatError, with the reason, when it is empty or not a sheet of this shape.
ReturnedSheet read_returned_sheet(const QString& path);

} // namespace quillery::reports
