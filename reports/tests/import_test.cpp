// Importing the customer's replies: our own sheet exported, filled in and read back in every
// form it comes back in (our XLSX and CSV, the XLSX, ODS and CSV LibreOffice Calc writes after
// an edit, moved, hidden and extra columns, ";" and LF, with and without a byte-order mark, an
// older sheet whose pages are text), an OpenDocument spreadsheet written by hand, the rows the
// summary names, sheets saved in other encodings, and the files that are not sheets of this
// shape.

#include <QtTest>

#include <QProcess>
#include <QStandardPaths>

#include <xlsxwriter.h>
#include <zip.h>

#include "core/errors.h"
#include "core/files.h"
#include "reports/ods_reader.h"
#include "reports/reply_import.h"
#include "reports/resolution_sheet.h"
#include "reports/sheet_reader.h"
#include "review/comment_store.h"
#include "review/point_store.h"

using namespace quillery;
using namespace quillery::reports;

namespace {

// Parses the literal and writes it again, so the test files have the layout write_json gives; a
// mistyped literal throws here and not later in the import.
QByteArray json_bytes(const char* text)
{
    return QByteArray::fromStdString(write_json(Json::parse(text), JsonForm::Plain));
}

// The project's comment files as the reviewer left them before the sheet went out. Spec 6.1
// and 6.10 are both points: a spreadsheet that makes "6.10" a number makes it 6.1.
const char kSpecPoints[] = R"({
    "0": {
        "1.1": {"internal": "i", "response": "Spec.pdf - Page 1 - Point 1.1 :\n\nPump A",
            "norm_x": 0.1, "norm_y": 0.1, "quote": "q", "clause": "c"},
        "1.2": {"internal": "i", "response": "Pump B", "norm_x": 0.1, "norm_y": 0.2,
            "quote": "q", "clause": "c"}
    },
    "5": {
        "6.1": {"internal": "i", "response": "Six one", "norm_x": 0.1, "norm_y": 0.1,
            "quote": "q", "clause": "c"},
        "6.10": {"internal": "i", "response": "Six ten", "norm_x": 0.1, "norm_y": 0.2,
            "quote": "q", "clause": "c"}
    }
})";
// Its point has the same id as one in Spec.pdf, so a row matched by id alone would land in the
// wrong document.
const char kOtherPoints[] = R"({"0": {"1.1": {"internal": "i", "response": "Other one",
    "norm_x": 0.5, "norm_y": 0.5, "quote": "q", "clause": "c"}}})";

// What the customer fills in, by document and point: reply, status.
const QMap<QString, QPair<QString, QString>>& answers()
{
    // The keys are the document, a space and the point id. Spec.pdf 6.1 has no entry, so its row
    // comes back unanswered. The first reply holds a comma, a semicolon, quotes and a line break,
    // which tests the quoting with either CSV separator; "clarification needed" is in small
    // letters to test that the status word is matched without case.
    static const QMap<QString, QPair<QString, QString>> map {
        { "Spec.pdf 1.1", { "Agreed, \"see\" rev B;\nsecond line", "Accepted" } },
        { "Spec.pdf 1.2", { "", "clarification needed" } },
        { "Spec.pdf 6.10", { "Ten", "Closed" } },
        { "Other.pdf 1.1", { "Fine", "Rejected" } },
    };
    return map;
}

// The points as "{document} {id}: {reply} | {status}", those with a reply or a status.
QStringList customer_side(const QString& review)
{
    // The documents are read in a fixed order and the points in file order, so the result can be
    // compared as a plain list with kAllImported.
    QStringList out;
    for (const QString& document : { QStringLiteral("Other"), QStringLiteral("Spec") }) {
        // "NoRef" is the reference part of the file name here because the tests gather with an
        // empty reference.
        const Json store = quillery::read_comment_file(review + "/" + document + "_NoRef.json");
        for (const auto& page : store.items())
            for (const auto& point : page.value().items())
                if (!point_reply(point.value()).isEmpty()
                    || point_status_of(point.value()) != PointStatus::Open)
                    out << QStringLiteral("%1.pdf %2: %3 | %4")
                               .arg(document, qstr(point.key()), point_reply(point.value()),
                                   point_status::word(point_status_of(point.value())));
    }
    return out;
}

// What customer_side gives once each answer has arrived. The entry for 1.2 has two spaces before
// the bar because its reply is empty. 6.10 must stay last: sheet_forms_data takes it off with
// removeLast.
const QStringList kAllImported {
    "Other.pdf 1.1: Fine | Rejected",
    "Spec.pdf 1.1: Agreed, \"see\" rev B;\nsecond line | Accepted",
    "Spec.pdf 1.2:  | Clarification needed",
    "Spec.pdf 6.10: Ten | Closed",
};

using Table = QList<QList<SheetCell>>;

// The sheet's cells as lines read give them, header first, gaps empty.
Table table_of(const QList<SheetLine>& lines)
{
    // Line numbers are dropped, so row 0 of the table is the first line read, which is the header
    // in the sheets used here.
    Table table;
    for (const SheetLine& line : lines) {
        QList<SheetCell> row;
        // The cells are keyed by column from 0 and the map is sorted, so the last key plus one is
        // the width: keys 0, 1 and 3 give four cells, the third of them empty.
        const int width = line.cells.isEmpty() ? 0 : line.cells.lastKey() + 1;
        for (int c = 0; c < width; ++c)
            row << line.cells.value(c);
        table << row;
    }
    return table;
}

// The customer's answers written into the "Customer reply" and "Status" columns.
void fill_in(Table& table)
{
    // The reference stays valid through the loop below, because that loop starts at row 1 and
    // changes the rows without adding any to the table.
    const QList<SheetCell>& header = table[0];
    // Finds a column by its heading and gives -1 when there is none. The results are used as
    // indexes unchecked, so the table must have the four headings asked for below.
    const auto column = [&header](const QString& name) {
        for (int c = 0; c < header.size(); ++c)
            if (header[c].text == name)
                return c;
        return -1;
    };
    const int document = column("Document"), point = column("Point");
    const int reply = column("Customer reply"), status = column("Status");
    for (int r = 1; r < table.size(); ++r) {
        QList<SheetCell>& row = table[r];
        // A row read back ends at its last filled cell, so an unanswered row can be shorter than
        // the columns to fill; it is padded up to the further of the two.
        while (row.size() <= std::max(reply, status))
            row << SheetCell();
        // The key is built as in answers(). A row without an entry, such as Spec.pdf 6.1, keeps
        // its cells as exported.
        const auto it = answers().constFind(row[document].text + " " + row[point].text);
        if (it == answers().cend())
            continue;
        // The false marks the cell as text, so write_xlsx writes it as a string.
        row[reply] = SheetCell { it->first, false };
        row[status] = SheetCell { it->second, false };
    }
}

// What a customer does to the columns: Status moved to the front, a column of their own
// after Document.
void move_columns(Table& table)
{
    // The header row is moved along with the others, since the import finds the columns by their
    // headings.
    for (int r = 0; r < table.size(); ++r) {
        QList<SheetCell>& row = table[r];
        // Status is the ninth column, index 8; shorter rows are padded so that takeAt has a cell
        // to take.
        while (row.size() < 9)
            row << SheetCell();
        const SheetCell status = row.takeAt(8);
        // The index 2 counts before Status goes to the front. Document starts at 1 and ends at 2
        // after the prepend, and the new column ends at 3, right behind it.
        row.insert(2, SheetCell { r == 0 ? "Remarks" : "ours", false });
        row.prepend(status);
    }
}

// Writes the table with libxlsxwriter and not with the project's own writer, so cell types, gaps
// and the hidden column can be set freely.
void write_xlsx(const QString& path, const Table& table, bool hide_page)
{
    lxw_workbook* book = workbook_new(QFile::encodeName(path).constData());
    lxw_worksheet* sheet = workbook_add_worksheet(book, "Responses");
    for (int r = 0; r < table.size(); ++r)
        for (int c = 0; c < table[r].size(); ++c) {
            // Empty cells are not written at all, which leaves real gaps in the sheet that the
            // reader has to keep in place.
            const SheetCell& cell = table[r][c];
            if (cell.text.isEmpty())
                continue;
            // A number goes through a double, so a trailing zero would be lost; ids keep theirs
            // because the export holds them as text cells.
            if (cell.number)
                worksheet_write_number(sheet, r, c, cell.text.toDouble(), nullptr);
            else
                worksheet_write_string(sheet, r, c, cell.text.toUtf8().constData(), nullptr);
        }
    if (hide_page) {
        // The three members are hidden, outline level and collapsed. The Page column is found by
        // its heading because move_columns may have shifted it.
        lxw_row_col_options hidden { 1, 0, 0 };
        for (int c = 0; c < table[0].size(); ++c)
            if (table[0][c].text == "Page")
                worksheet_set_column_opt(sheet, c, c, 8, nullptr, &hidden);
    }
    // Closing is what writes the file and frees the workbook. A failed check here returns from
    // this helper; the calling test is marked as failed but goes on.
    QCOMPARE(workbook_close(book), LXW_NO_ERROR);
}

// A sheet written before the pages were numbers: the Page column as text.
void pages_as_text(Table& table)
{
    // Clears the number flag and leaves the text, so write_xlsx writes the page as a string. The
    // rows can be shorter than the header, hence the check on the size.
    for (int c = 0; c < table[0].size(); ++c)
        if (table[0][c].text == "Page")
            for (QList<SheetCell>& row : table)
                if (c < row.size())
                    row[c].number = false;
}

// The rows as the customer answers them in the export itself.
QList<SheetRow> answered(QList<SheetRow> rows)
{
    // Works on a copy of the rows, so the caller's list stays as gathered. Rows without an answer
    // keep the reply and status they had.
    for (SheetRow& row : rows) {
        const auto it = answers().constFind(row.document + " " + row.point);
        if (it != answers().cend()) {
            row.customer_reply = it->first;
            row.status = it->second;
        }
    }
    return rows;
}

// An OpenDocument spreadsheet holding `table_xml` (the rows of its first table) as its
// content, zipped as the format asks: "mimetype" first and stored.
void write_ods(const QString& path, const QByteArray& table_xml)
{
    // Declares the namespaces for the prefixes used in the tests' fragments. A prefix left out
    // here would make the whole content malformed XML.
    const QByteArray content
        = "<office:document-content"
          " xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\""
          " xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\""
          " xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\""
          " xmlns:xlink=\"http://www.w3.org/1999/xlink\" office:version=\"1.3\">"
          "<office:body><office:spreadsheet>"
        + table_xml + "</office:spreadsheet></office:body></office:document-content>";
    zipFile zip = zipOpen64(QFile::encodeName(path).constData(), APPEND_STATUS_CREATE);
    QVERIFY(zip);
    // Each member has its name, its bytes and its packing method, where 0 means stored. The order
    // of the list is the order in the zip, so "mimetype" has to stay first.
    const QList<std::tuple<const char*, QByteArray, int>> members {
        { "mimetype", "application/vnd.oasis.opendocument.spreadsheet", 0 },
        { "content.xml", content, Z_DEFLATED },
    };
    for (const auto& [name, bytes, method] : members) {
        // The zeroed info leaves date and attributes unset; the tests do not look at them.
        zip_fileinfo info {};
        QCOMPARE(zipOpenNewFileInZip(zip, name, &info, nullptr, 0, nullptr, 0, nullptr, method,
                     method ? Z_DEFAULT_COMPRESSION : 0),
            ZIP_OK);
        QCOMPARE(zipWriteInFileInZip(zip, bytes.constData(), unsigned(bytes.size())), ZIP_OK);
        QCOMPARE(zipCloseFileInZip(zip), ZIP_OK);
    }
    // Closing writes the zip's directory at the end of the file; without it a reader finds no
    // members.
    QCOMPARE(zipClose(zip, nullptr), ZIP_OK);
}

// The lines as "{row}: {column}={text} ...", a number's text followed by "#".
QStringList line_texts(const QList<SheetLine>& lines)
{
    // Makes a sheet comparable in one glance: a row with text in column 0 and the number 6.1 in
    // column 1 becomes "5: 0=Spec.pdf 1=6.1#". Columns count from 0, rows from 1.
    QStringList out;
    for (const SheetLine& line : lines) {
        QStringList cells;
        // The map yields the cells in column order. The text and the "#" are filled in by one arg
        // call with two values, so a "%3" inside a cell's text would not be taken for a
        // placeholder.
        for (auto it = line.cells.cbegin(); it != line.cells.cend(); ++it)
            cells << QStringLiteral("%1=%2%3").arg(it.key()).arg(
                it->text, it->number ? QStringLiteral("#") : QString());
        out << QString::number(line.number) + ": " + cells.join(' ');
    }
    return out;
}

// Quotes a field only when it holds the separator, a quote or a line break, and doubles the quotes
// inside: say "yes" becomes "say ""yes""" as a field. With ";" as separator a comma alone needs no
// quotes.
QString csv_quoted(const QString& text, QChar separator)
{
    if (!text.contains(separator) && !text.contains('"') && !text.contains('\n')
        && !text.contains('\r'))
        return text;
    return "\"" + QString(text).replace("\"", "\"\"") + "\"";
}

// Writes the texts alone; whether a cell was a number is lost, as in CSV itself. This is why the
// id 6.1 is doubtful in the plain CSV forms. The last row gets a line end too.
QByteArray csv_bytes(const Table& table, QChar separator, bool bom, const QString& line_end)
{
    QString text;
    for (const QList<SheetCell>& row : table) {
        QStringList fields;
        for (const SheetCell& cell : row)
            fields << csv_quoted(cell.text, separator);
        text += fields.join(separator) + line_end;
    }
    return (bom ? QByteArray("\xEF\xBB\xBF") : QByteArray()) + text.toUtf8();
}

// Has LibreOffice Calc open `path` (read with `in_filter` when given) and save it into
// `folder` as `format`, as a customer who edits the sheet in Calc does.
QString calc_resave(const QString& path, const QString& folder, const QString& format,
    const QString& in_filter = QString())
{
    // An empty result stands for Calc not being installed, not finishing in time or not leaving
    // the expected file; the tests then skip the row.
    const QString soffice = QStandardPaths::findExecutable("soffice");
    if (soffice.isEmpty())
        return QString();
    // A profile inside the test's folder keeps this run apart from the settings, and from an open
    // window, of the user's own LibreOffice.
    QStringList args { "-env:UserInstallation=file://" + folder + "/profile", "--headless" };
    if (!in_filter.isEmpty())
        args << "--infilter=" + in_filter;
    // The result goes into the subfolder "calc", because an xlsx saved as xlsx keeps its file name
    // and would otherwise meet its own source.
    args << "--convert-to" << format << "--outdir" << folder + "/calc" << path;
    QProcess calc;
    calc.start(soffice, args);
    // Waits at most three minutes, as the first start also has to create the profile.
    if (!calc.waitForFinished(180000))
        return QString();
    // The part before the first colon is the file ending: "xlsx:Calc MS Excel 2007 XML" gives
    // "xlsx". The rest names the filter and its options.
    const QString ext = format.section(':', 0, 0);
    const QString out = folder + "/calc/" + QFileInfo(path).completeBaseName() + "." + ext;
    return QFile::exists(out) ? out : QString();
}

// Points whose replies came back before, one of them with characters Windows-1252 lacks.
const char kRepliedPoints[] = R"({"0": {
    "1.1": {"response": "配管 route", "customer_reply": "配管 ready 👍"},
    "1.2": {"response": "Pump B – spare", "customer_reply": "Agreed"},
    "1.3": {"response": "Pump C", "customer_reply": "Café noir"}}})";

// `text` as a file in `encoding`: "utf-8", "utf-8 bom", "utf-16", or "windows-1252" as a
// spreadsheet program writes it, a "?" for each character it cannot hold ("windows-1252
// units": one for each UTF-16 unit, so two for a character beyond the BMP; "ascii": a "?" for
// every character beyond ASCII).
QByteArray encoded(const QString& text, const QString& encoding)
{
    // The Unicode encodings can hold each character, so their bytes lose nothing; the loop further
    // down handles the others.
    if (encoding == "utf-8")
        return text.toUtf8();
    if (encoding == "utf-8 bom")
        return "\xEF\xBB\xBF" + text.toUtf8();
    if (encoding == "utf-16") // little endian, after its byte-order mark, as Windows writes it
        return QStringEncoder(QStringConverter::Utf16LE, QStringConverter::Flag::WriteBom)
            .encode(text);
    // The characters above ASCII that Windows-1252 keeps in the range 0x80 to 0x9F. Just these
    // three are mapped; another character of that range in a test text would come out as "?".
    static const QMap<char32_t, char> high { { U'€', '\x80' }, { U'’', '\x92' }, { U'–', '\x96' } };
    QByteArray out;
    // Walks code points and not UTF-16 units, so the thumbs-up sign is met once and the number of
    // "?" for it can be chosen.
    for (const char32_t c : text.toUcs4()) {
        // From 0xA0 to 0xFF the byte equals the code point: "é" is U+00E9 and is written as 0xE9.
        // For "ascii" such a character falls through to the "?".
        if (c < 0x80 || (encoding != "ascii" && c >= 0xA0 && c <= 0xFF))
            out += char(c);
        else if (encoding != "ascii" && high.contains(c))
            out += high.value(c);
        else
            out += encoding == "windows-1252 units" && c > 0xFFFF ? "??" : "?";
    }
    return out;
}
} // namespace

// Tests the path a returned sheet takes: read_returned_sheet reads it, gather_import_documents
// finds the comment files for its documents, plan_import decides what changes, and
// write_imported_changes stores that. The helpers plan_for and import work on the folders set by
// fresh_project, so a test that uses them has to call fresh_project first.
class ImportTest : public QObject {
    Q_OBJECT

    QTemporaryDir tmp;
    // The folders of the current project, replaced by each call of fresh_project.
    QString project, review;

    // Each call makes a new numbered folder. The rows of a data-driven test share one object and
    // one temporary folder, so replies stored by one row would otherwise be there for the next.
    // The specification files can be empty, as the import works from their names and the comment
    // files.
    void fresh_project()
    {
        static int n = 0;
        project = tmp.filePath(QString("project%1").arg(++n));
        review = project + "/Review and Response";
        QDir().mkpath(review);
        save_file_whole(project + "/Spec.pdf", "");
        save_file_whole(project + "/Other.pdf", "");
        save_file_whole(review + "/Spec_NoRef.json", json_bytes(kSpecPoints));
        save_file_whole(review + "/Other_NoRef.json", json_bytes(kOtherPoints));
    }

    // Reads the sheet and plans against the comment files as they are on disk now; nothing is
    // written. The names are passed as they occur in the rows, repeats included, and the empty
    // reference leads to the "_NoRef.json" files.
    ImportPlan plan_for(const QString& sheet_path)
    {
        const ReturnedSheet sheet = read_returned_sheet(sheet_path);
        QStringList names;
        for (const ReturnedRow& row : sheet.rows)
            names << row.document;
        return plan_import(sheet, gather_import_documents(names, project, review, ""));
    }

    // Plans afresh and writes each document's changes. An empty string from write_imported_changes
    // means success; any other text is shown by the failed comparison.
    void import(const QString& sheet_path)
    {
        // The loop runs over a member of the returned plan itself, which keeps the whole plan
        // alive until the loop ends. Reaching the list through a function call on the plan would
        // not guarantee that.
        for (const DocumentImport& document : plan_for(sheet_path).documents)
            QCOMPARE(write_imported_changes(document.comment_file, document.changes), QString());
    }

private slots:
    // Our own sheet, exported, filled in and read back in each form it returns in.
    void sheet_forms_data()
    {
        // The words of "form" steer sheet_forms: "export" at the start puts the answers into the
        // export itself, "calc" passes the file through LibreOffice, and the ending tells the file
        // type. A new form has to fit those checks.
        QTest::addColumn<QString>("form");
        QTest::addColumn<bool>("moved");
        QTest::addColumn<QStringList>("imported");
        QTest::addColumn<QStringList>("doubtful");
        QTest::newRow("our xlsx") << "xlsx" << false << kAllImported << QStringList();
        QTest::newRow("our xlsx, columns moved, hidden and added")
            << "xlsx" << true << kAllImported << QStringList();
        QTest::newRow("xlsx saved by Calc")
            << "calc xlsx" << false << kAllImported << QStringList();
        QTest::newRow("xlsx saved by Calc, columns moved, hidden and added")
            << "calc xlsx" << true << kAllImported << QStringList();
        QTest::newRow("xlsx saved by Calc as ods, columns moved, hidden and added")
            << "calc ods" << true << kAllImported << QStringList();
        // The pages are compared as well, so a page held as text must still count as the same
        // page.
        QTest::newRow("older xlsx, pages as text")
            << "old xlsx" << false << kAllImported << QStringList();
        // The customer answers in the export itself and saves it from Calc.
        QTest::newRow("our export answered, saved by Calc as xlsx")
            << "export calc xlsx" << false << kAllImported << QStringList();
        QTest::newRow("our export answered, saved by Calc as ods")
            << "export calc ods" << false << kAllImported << QStringList();
        // Calc quotes the fields it holds as text: the ids stay text.
        QTest::newRow("our export answered, saved by Calc as csv with ;")
            << "export calc csv;" << false << kAllImported << QStringList();
        // CSV has no types: "6.1" may be 6.10 made a number, since 6.10 exists (its row
        // answers nothing, so nothing is lost).
        QTest::newRow("our csv") << "csv" << false << kAllImported << QStringList { "6.1" };
        // The reader gets just the path, so it has to find out the separator, the line end and the
        // encoding from the bytes.
        QTest::newRow("csv with ; and LF, no byte-order mark")
            << "csv;" << false << kAllImported << QStringList { "6.1" };
        QTest::newRow("csv, columns moved and added")
            << "csv" << true << kAllImported << QStringList { "6.1" };
        // Calc reads "6.10" as the number 6.1 and writes it so: both rows are doubtful.
        QStringList without_ten = kAllImported;
        // Takes off the entry of 6.10. Its row now says 6.1 and so is not imported, although it
        // holds an answer.
        without_ten.removeLast();
        // Two notes with the same id are expected: one from the row that was 6.1 from the start,
        // one from the row that was 6.10.
        QTest::newRow("csv saved by Calc")
            << "calc csv" << false << without_ten << QStringList { "6.1", "6.1" };
    }
    // Exports the project, builds the returned file for the form, plans and imports it, then plans
    // once more. The second plan must write nothing, which shows that importing the same sheet
    // twice does no harm.
    void sheet_forms()
    {
        QFETCH(QString, form);
        QFETCH(bool, moved);
        QFETCH(QStringList, imported);
        QFETCH(QStringList, doubtful);
        fresh_project();
        // Four points of Spec.pdf and one of Other.pdf make five rows.
        const QList<SheetRow> rows = gather_sheet_rows(project, review, "");
        QCOMPARE(rows.size(), 5);
        // The export read back: it is a sheet of its own shape.
        const QString exported = tmp.filePath("exported.xlsx");
        write_sheet_xlsx(exported, rows);
        // Workbook forms start from the cells of the written XLSX, with their types; CSV forms
        // start from the project's own CSV text.
        const bool workbook = form.contains("xlsx") || form.contains("ods");
        Table table = workbook ? table_of(read_xlsx_lines(exported))
                               : table_of(read_csv_lines(sheet_csv(rows), ','));
        // The header and five rows; without heading data the export has no lines above the header.
        QCOMPARE(table.size(), 6);
        fill_in(table);
        if (moved)
            move_columns(table);

        QString path = tmp.filePath("returned");
        // This check comes first because "export calc xlsx" also contains "xlsx" and would
        // otherwise take the workbook branch.
        if (form.startsWith("export")) {
            path = tmp.filePath("answered.xlsx");
            write_sheet_xlsx(path, answered(rows));
        } else if (workbook) {
            if (form == "old xlsx")
                pages_as_text(table);
            path += ".xlsx";
            // The same flag that moved the columns also hides the Page column, so the two are
            // tested together.
            write_xlsx(path, table, moved);
        } else if (form == "csv;") {
            path += ".csv";
            save_file_whole(path, csv_bytes(table, ';', false, "\n"));
        } else {
            path += ".csv";
            save_file_whole(path, csv_bytes(table, ',', true, "\r\n"));
        }
        // In the filter options 59 is the code of ";", 44 that of "," and 34 that of the double
        // quote. "calc csv" also names an input filter, so that Calc splits the file at commas and
        // turns 6.10 into a number by itself.
        if (form.endsWith("calc xlsx"))
            path = calc_resave(path, tmp.path(), "xlsx:Calc MS Excel 2007 XML");
        else if (form.endsWith("calc ods"))
            path = calc_resave(path, tmp.path(), "ods");
        else if (form.endsWith("calc csv;"))
            path = calc_resave(path, tmp.path(), "csv:Text - txt - csv (StarCalc):59,34,76,1");
        else if (form == "calc csv")
            path = calc_resave(
                path, tmp.path(), "csv:Text - txt - csv (StarCalc):44,34,76,1", "CSV:44,34,76,1");
        // Forms without Calc never skip: their path is set above and is not empty.
        if (form.contains("calc") && path.isEmpty())
            QSKIP("LibreOffice Calc (soffice) is not installed");
        if (form == "calc xlsx") // what Calc writes: the texts as shared strings
            QVERIFY(!read_xlsx_lines(path).isEmpty());
        // Tells the format from the bytes, so this also confirms that Calc really wrote an
        // OpenDocument file.
        if (form.endsWith("ods"))
            QVERIFY(is_opendocument_spreadsheet(read_file(path)));

        // The plan is checked before anything is stored; import makes its own plan from the same
        // files.
        const ImportPlan plan = plan_for(path);
        QStringList doubtful_ids;
        for (const RowNote& note : plan.doubtful_id)
            doubtful_ids << note.point;
        // The ids are compared in the order of the notes, so a doubtful row too many or too few
        // fails as well.
        QCOMPARE(doubtful_ids, doubtful);
        QVERIFY(plan.unmatched.isEmpty());
        QVERIFY(plan.unknown_status.isEmpty());
        // The response of 1.1 went out with the editor's header line; it is not a change.
        QVERIFY(plan.response_changed.isEmpty());
        import(path);
        // Checked on the files and not on the plan, so it covers the writing too.
        QCOMPARE(customer_side(review), imported);
        // Read again: nothing more to do.
        QVERIFY(!plan_for(path).writes_anything());
    }

    // The text of a cell in an OpenDocument spreadsheet, as the customer sees it.
    void ods_cell_texts_data()
    {
        // "cell" is the XML inside one table cell and "text" what the reader must make of it.
        // Paragraphs are joined by a line break with none after the last.
        QTest::addColumn<QByteArray>("cell");
        QTest::addColumn<QString>("text");
        QTest::newRow("two paragraphs")
            << QByteArray("<text:p>Agreed.</text:p><text:p>Rev B</text:p>") << "Agreed.\nRev B";
        // A text:s without a count stands for one space, so with the plain space before it there
        // are two after "a"; the count 3 gives three after "b".
        QTest::newRow("spaces written as text:s")
            << QByteArray("<text:p>a <text:s/>b<text:s text:c=\"3\"/>c</text:p>") << "a  b   c";
        // As Calc writes them (and reads them back): single spaces as they are.
        QTest::newRow("a space at either end")
            << QByteArray("<text:p> y</text:p><text:p>t </text:p>") << " y\nt ";
        QTest::newRow("tab and line break")
            << QByteArray("<text:p>a<text:tab/>b<text:line-break/>c</text:p>") << "a\tb\nc";
        QTest::newRow("spans and links") << QByteArray(
            "<text:p>see <text:span>rev <text:a xlink:href=\"http://x/\">B</text:a>"
            "</text:span>!</text:p>") << "see rev B!";
        // The comment has a paragraph of its own inside the cell, which must not be taken for the
        // cell's text.
        QTest::newRow("a comment left out") << QByteArray(
            "<office:annotation><text:p>note</text:p></office:annotation>"
            "<text:p>Closed</text:p>") << "Closed";
        // An empty paragraph still counts as a line, so two line breaks stand between "a" and "b".
        QTest::newRow("an empty paragraph between")
            << QByteArray("<text:p>a</text:p><text:p/><text:p>b</text:p>") << "a\n\nb";
    }
    void ods_cell_texts()
    {
        QFETCH(QByteArray, cell);
        QFETCH(QString, text);
        const QString path = tmp.filePath("cell.ods");
        // The rows share one path, so the file of the row before is removed first.
        QFile::remove(path);
        write_ods(path,
            "<table:table><table:table-row><table:table-cell office:value-type=\"string\">" + cell
                + "</table:table-cell></table:table-row></table:table>");
        // One cell in the first row and column: the prefix "1: 0=" is row 1, column 0, and a text
        // cell gets no "#".
        QCOMPARE(line_texts(read_ods_lines(path)), QStringList { "1: 0=" + text });
    }

    // Repeated rows and cells count as many as they stand for, the empty ones up to the last
    // row and column of the sheet made nowhere; a merged cell covers the next; the header is
    // found by its names as in a workbook.
    void ods_rows_and_columns()
    {
        // The repeats fill the sheet to its full size: 1 + 2 + 1 + 2 + 1048570 rows are 1048576,
        // and the header's 8 columns with 16376 more are 16384. The reader has to count the empty
        // ones without making them.
        const QString path = tmp.filePath("hand-made.ods");
        write_ods(path, R"(<table:table table:name="Responses">
<table:table-column table:number-columns-repeated="16384"/>
<table:table-header-rows><table:table-row>
  <table:table-cell office:value-type="string"><text:p>Document</text:p></table:table-cell>
  <table:table-cell office:value-type="string" table:number-columns-spanned="2"><text:p><text:span>Po</text:span>int</text:p></table:table-cell>
  <table:covered-table-cell office:value-type="string"><text:p>under the merge</text:p></table:covered-table-cell>
  <table:table-cell office:value-type="string"><text:p>Page</text:p></table:table-cell>
  <table:table-cell table:number-columns-repeated="2"/>
  <table:table-cell office:value-type="string"><text:p>Customer reply</text:p></table:table-cell>
  <table:table-cell office:value-type="string"><text:p>Status</text:p></table:table-cell>
  <table:table-cell table:number-columns-repeated="16376"/>
</table:table-row></table:table-header-rows>
<table:table-row table:number-rows-repeated="2"><table:table-cell table:number-columns-repeated="16384"/></table:table-row>
<table:table-row>
  <table:table-cell office:value-type="string"><text:p>Spec.pdf</text:p></table:table-cell>
  <table:table-cell office:value-type="string"><text:p>1.10</text:p></table:table-cell>
  <table:table-cell/>
  <table:table-cell office:value-type="string"><text:p>1</text:p></table:table-cell>
  <table:table-cell table:number-columns-repeated="2"/>
  <table:table-cell office:value-type="string"><text:p>First <text:s text:c="2"/>line</text:p><text:p>second</text:p></table:table-cell>
  <table:table-cell office:value-type="string"><text:p>Accepted</text:p></table:table-cell>
</table:table-row>
<table:table-row-group><table:table-row table:number-rows-repeated="2">
  <table:table-cell office:value-type="string"><text:p>Spec.pdf</text:p></table:table-cell>
  <table:table-cell office:value-type="float" office:value="6.1"><text:p>6.1</text:p></table:table-cell>
  <table:table-cell/>
  <table:table-cell office:value-type="float" office:value="6" table:number-columns-repeated="2"><text:p>6</text:p></table:table-cell>
  <table:table-cell table:number-columns-repeated="16379"/>
</table:table-row></table:table-row-group>
<table:table-row table:number-rows-repeated="1048570"><table:table-cell table:number-columns-repeated="16384"/></table:table-row>
</table:table>
<table:table table:name="Second"><table:table-row><table:table-cell office:value-type="string"><text:p>not read</text:p></table:table-cell></table:table-row></table:table>)");
        // The two empty rows after the header are counted but not returned, so the next line is
        // number 4; the repeated row gives 5 and 6. The covered cell takes up column 2, which puts
        // Page at 3. The outer parentheses keep the macro from splitting the list at its commas.
        QCOMPARE(line_texts(read_ods_lines(path)),
            (QStringList { "1: 0=Document 1=Point 3=Page 6=Customer reply 7=Status",
                "4: 0=Spec.pdf 1=1.10 3=1 6=First   line\nsecond 7=Accepted",
                "5: 0=Spec.pdf 1=6.1# 3=6# 4=6#", "6: 0=Spec.pdf 1=6.1# 3=6# 4=6#" }));
        const ReturnedSheet sheet = read_returned_sheet(path);
        // The sheet is typed because its cells say whether they are text or numbers. It has no
        // Response column, which is allowed.
        QVERIFY(sheet.typed && sheet.has_page && sheet.has_reply && sheet.has_status);
        QVERIFY(!sheet.has_response);
        QCOMPARE(sheet.rows.size(), 3);
        // The id was stored as text, so its trailing zero survives; as a number it would have
        // become 1.1.
        QCOMPARE(sheet.rows[0].point, QString("1.10"));
        QVERIFY(!sheet.rows[0].point_is_number);
        QCOMPARE(sheet.rows[0].reply, QString("First   line\nsecond"));
        QCOMPARE(sheet.rows[0].status, QString("Accepted"));
        // The line is the row's number in the sheet, as the user sees it, not its index in the
        // list.
        QCOMPARE(sheet.rows[2].line, 6);
        QVERIFY(sheet.rows[2].point_is_number);
        QCOMPARE(sheet.rows[2].page, QString("6"));
        // Named otherwise, it is still read by what it holds.
        const QString renamed = tmp.filePath("hand-made.xlsx");
        QVERIFY(QFile::copy(path, renamed));
        QCOMPARE(read_returned_sheet(renamed).rows.size(), 3);
    }

    // Counts a writer made up that would ask for more than any memory: refused, not made.
    void ods_made_up_counts_data()
    {
        // Each row asks for a huge result with a few bytes of XML. The reason is a part of the
        // expected message, which tells which limit stopped the reading.
        QTest::addColumn<QByteArray>("row");
        QTest::addColumn<QString>("reason");
        QTest::newRow("spaces") << QByteArray("<table:table-row><table:table-cell><text:p>"
                                              "<text:s text:c=\"2000000000\"/></text:p>"
                                              "</table:table-cell></table:table-row>")
                                << "more spaces";
        QTest::newRow("rows") << QByteArray("<table:table-row table:number-rows-repeated="
                                            "\"100000000\"><table:table-cell><text:p>x</text:p>"
                                            "</table:table-cell></table:table-row>")
                              << "repeats its cells";
        // No row here is wider than a sheet, but 70 rows of 16384 filled cells come to 1146880, so
        // the cells have to be counted across rows.
        QTest::newRow("cells") << QByteArray(
            "<table:table-row><table:table-cell table:number-columns-repeated="
            "\"16384\"><text:p>x</text:p></table:table-cell></table:table-row>")
                                      .repeated(70)
                               << "repeats its cells";
    }
    void ods_made_up_counts()
    {
        QFETCH(QByteArray, row);
        QFETCH(QString, reason);
        const QString path = tmp.filePath("made-up.ods");
        QFile::remove(path);
        write_ods(path, "<table:table>" + row + "</table:table>");
        // Reading has to end in a FormatError; QFAIL catches the case where the lines are returned
        // after all.
        try {
            read_ods_lines(path);
            QFAIL("read");
        } catch (const FormatError& e) {
            QVERIFY2(e.message().contains(reason), qPrintable(e.message()));
        }
    }

    // The rows the summary names, in a CSV written by hand.
    void rows_named_in_the_summary()
    {
        fresh_project();
        const QString path = tmp.filePath("named.csv");
        // The header is row 1, so the seven rows below are numbers 2 to 8 in the notes. Each of
        // them brings about a different outcome, except the last two, which belong together.
        save_file_whole(path,
            "Document,Point,Page,Response,Customer reply,Status\n"
            "Spec.pdf,9.9,9,Gone,A reply,Accepted\n" // the point no longer exists
            "Gone.pdf,1.1,1,x,A reply,Accepted\n" // nor the document
            "Spec.pdf,1.2,1,Pump B (old text),New reply,Accepted\n" // the customer's text
            "Other.pdf,1.1,1,Other one,,Akzeptiert\n" // a status that is none
            "Spec.pdf,6.1,6,Six one,One,Closed\n" // 6.1 and 6.10 both exist
            "Spec.pdf,1.1,1,Pump A,,Rejected\n"
            "Spec.pdf,1.1,1,Pump A,,Closed\n"); // the same point, another answer
        const ImportPlan plan = plan_for(path);
        // Counts each row read, including those that will not be imported.
        QCOMPARE(plan.rows, 7);
        QCOMPARE(plan.unmatched,
            (QList<RowNote> { { "Spec.pdf", "9.9", 2, "no such point" },
                { "Gone.pdf", "1.1", 3, "no such document" } }));
        // No round kept what was sent: the response is the customer's, to take or to keep.
        QVERIFY(plan.response_changed.isEmpty());
        // The sheet has no round, so "ours" is the point's present response, "Pump B". The reply
        // and status of the same row are imported regardless.
        QCOMPARE(plan.proposals.size(), 1);
        QCOMPARE(plan.proposals[0].point, QString("1.2"));
        QCOMPARE(plan.proposals[0].line, 4);
        QCOMPARE(plan.proposals[0].ours, QString("Pump B"));
        QCOMPARE(plan.proposals[0].theirs, QString("Pump B (old text)"));
        // The detail of this note is the word the customer wrote, so the summary can show it.
        QCOMPARE(plan.unknown_status, (QList<RowNote> { { "Other.pdf", "1.1", 5, "Akzeptiert" } }));
        // The row's page and response fit 6.1, yet it stays doubtful: in an untyped sheet the
        // unquoted 6.1 could stand for either point.
        QCOMPARE(plan.doubtful_id,
            (QList<RowNote> { { "Spec.pdf", "6.1", 6, "matches the points 6.1 and 6.10" } }));
        // The note names the later row and refers to the earlier one. Neither is imported: the
        // final check finds no status on 1.1.
        QCOMPARE(plan.conflicting,
            (QList<RowNote> { { "Spec.pdf", "1.1", 8, "also in row 7 with another answer" } }));
        // Only 1.2 changes: its reply is new, its status changed.
        QCOMPARE(plan.documents.size(), 1);
        QCOMPARE(plan.documents[0].document, QString("Spec.pdf"));
        QCOMPARE(plan.documents[0].new_replies, 1);
        QCOMPARE(plan.documents[0].changed_statuses, 1);
        const QString summary = plan_summary(plan, "named.csv");
        // Several of these texts span a heading and the lines below it, so they also check that
        // each row is listed under the right heading and in sheet order.
        for (const QString expected :
            { "named.csv: 7 rows read.", "  Spec.pdf: 1 new reply, 1 status changed",
                "Rows that match no point (not imported):\n  Spec.pdf, point 9.9 (row 2): no "
                "such point\n  Gone.pdf, point 1.1 (row 3): no such document",
                "Unknown status words (the status is left as it is):\n  Other.pdf, point 1.1 "
                "(row 5): Akzeptiert",
                "Responses the customer rewrote (unless taken, theirs is kept in the history as "
                "their proposal):\n  Spec.pdf, point 1.2 (row 4)" })
            QVERIFY2(summary.contains(expected), qPrintable(summary));
        import(path);
        // Of the seven rows just the one for 1.2 leaves a trace in the files.
        QCOMPARE(customer_side(review), QStringList { "Spec.pdf 1.2: New reply | Accepted" });
    }

    // A sheet saved in an encoding that cannot hold every character of the stored replies
    // (Calc's or Excel's Windows-1252 CSV turns 配管 and 👍 into "?"): those replies stay as
    // stored, and every reply that does change is shown old and new.
    void other_encodings_data()
    {
        QTest::addColumn<QString>("encoding");
        QTest::addColumn<QStringList>("replies"); // the sheet's, for 1.1, 1.2 and 1.3
        QTest::addColumn<QStringList>("unchanged"); // the points listed as left as stored
        QTest::addColumn<QStringList>("replaced"); // the summary's lines of changed replies
        QTest::addColumn<QStringList>("stored"); // the replies after the import
        // The replies of kRepliedPoints in the order 1.1, 1.2, 1.3; the two must be changed
        // together.
        const QStringList before { "配管 ready 👍", "Agreed", "Café noir" };
        QTest::newRow("UTF-8, as stored")
            << "utf-8" << before << QStringList() << QStringList() << before;
        // An empty reply cell leaves the stored reply alone. The summary shows a reply on one
        // line, cut at its line break and marked with "…".
        QTest::newRow("UTF-8 with byte-order mark, a reply of two lines changed")
            << "utf-8 bom" << QStringList { "", "Agreed – see rev B\nsecond line", "" }
            << QStringList()
            << QStringList { "    point 1.2 (row 3): \"Agreed\" → \"Agreed – see rev B …\"" }
            << QStringList { before[0], "Agreed – see rev B\nsecond line", before[2] };
        QTest::newRow("UTF-16, a reply changed")
            << "utf-16" << QStringList { "", "", "配管 ✓" } << QStringList()
            << QStringList { "    point 1.3 (row 4): \"Café noir\" → \"配管 ✓\"" }
            << QStringList { before[0], before[1], "配管 ✓" };
        // UTF-8 could have held the lost characters, so here the "?" must have been typed and
        // replaces the stored text.
        QTest::newRow("UTF-8, a ? is the customer's")
            << "utf-8" << QStringList { "?? ready ?", "", "" } << QStringList()
            << QStringList { "    point 1.1 (row 2): \"配管 ready 👍\" → \"?? ready ?\"" }
            << QStringList { "?? ready ?", before[1], before[2] };
        // Just 1.1 is listed: the "é" of 1.3 exists in Windows-1252 and comes back unharmed.
        QTest::newRow("Windows-1252, ? for what it cannot hold")
            << "windows-1252" << before << QStringList { "1.1" } << QStringList() << before;
        QTest::newRow("Windows-1252, ?? for a character beyond the BMP")
            << "windows-1252 units" << before << QStringList { "1.1" } << QStringList() << before;
        QTest::newRow("Windows-1252 saved by Calc")
            << "calc windows-1252" << before << QStringList { "1.1" } << QStringList() << before;
        // The dash is a character Windows-1252 has, so the changed reply of 1.2 is read in full
        // while 1.1 stays as stored.
        QTest::newRow("Windows-1252, a change beside the lost characters")
            << "windows-1252" << QStringList { before[0], "Agreed – see rev B", before[2] }
            << QStringList { "1.1" }
            << QStringList { "    point 1.2 (row 3): \"Agreed\" → \"Agreed – see rev B\"" }
            << QStringList { before[0], "Agreed – see rev B", before[2] };
        // The word "not" cannot come from the encoding, so the reply is a real change and is taken
        // as it stands in the file, "?" included.
        QTest::newRow("Windows-1252, a change where characters were lost")
            << "windows-1252" << QStringList { "配管 not ready 👍", "", "" } << QStringList()
            << QStringList { "    point 1.1 (row 2): \"配管 ready 👍\" → \"?? not ready ?\"" }
            << QStringList { "?? not ready ?", before[1], before[2] };
        QTest::newRow("Windows-1252, accented Latin-1 text is a change")
            << "windows-1252" << QStringList { "", "Agréé", "Café crème, à côté" } << QStringList()
            << QStringList { "    point 1.2 (row 3): \"Agreed\" → \"Agréé\"",
                   "    point 1.3 (row 4): \"Café noir\" → \"Café crème, à côté\"" }
            << QStringList { before[0], "Agréé", "Café crème, à côté" };
        // A file of ASCII alone may come from any encoding: what it lacks may have been lost.
        QTest::newRow("ASCII alone, ? for every other character")
            << "ascii" << before << QStringList { "1.1", "1.3" } << QStringList() << before;
        // The same real change in a file without any byte above ASCII, where the encoding itself
        // cannot be told.
        QTest::newRow("ASCII alone, a change where characters were lost")
            << "ascii" << QStringList { "配管 not ready 👍", "", "" } << QStringList()
            << QStringList { "    point 1.1 (row 2): \"配管 ready 👍\" → \"?? not ready ?\"" }
            << QStringList { "?? not ready ?", before[1], before[2] };
        // The dash in the response of 1.2 gives the file a byte that marks it as Windows-1252.
        // That encoding holds "é", so the "?" cannot be a loss.
        QTest::newRow("Windows-1252, ? for a character it holds is a change")
            << "windows-1252" << QStringList { "", "", "Caf? noir" } << QStringList()
            << QStringList { "    point 1.3 (row 4): \"Café noir\" → \"Caf? noir\"" }
            << QStringList { before[0], before[1], "Caf? noir" };
    }
    // Writes one sheet of three rows in the row's encoding, checks plan and summary, then imports
    // and reads the stored replies back.
    void other_encodings()
    {
        QFETCH(QString, encoding);
        QFETCH(QStringList, replies);
        QFETCH(QStringList, unchanged);
        QFETCH(QStringList, replaced);
        QFETCH(QStringList, stored);
        fresh_project();
        // Replaces the Spec points of fresh_project with three that already have replies, so that
        // an imported reply counts as changed and not as new.
        save_file_whole(review + "/Spec_NoRef.json", json_bytes(kRepliedPoints));
        QString text = "Document,Point,Page,Response,Customer reply,Status\r\n";
        const QStringList responses { "配管 route", "Pump B – spare", "Pump C" };
        // 1.1's status changes whatever happens to its reply.
        const QStringList statuses { "Accepted", "", "" };
        // The ids are quoted, which marks them as text and keeps them from being doubtful. The row
        // numbers in the notes are i + 2, since the header is row 1.
        for (int i = 0; i < 3; ++i)
            text += QString("Spec.pdf,\"1.%1\",1,%2,%3,%4\r\n")
                        .arg(i + 1)
                        .arg(responses[i], csv_quoted(replies[i], ','), statuses[i]);
        QString path = tmp.filePath("encoded.csv");
        // The file is given to Calc as UTF-8 and Calc does the lossy saving itself. The third
        // filter number is the character set: 76 for reading UTF-8, 1 for writing Windows-1252.
        if (encoding == "calc windows-1252") {
            save_file_whole(path, encoded(text, "utf-8"));
            path = calc_resave(
                path, tmp.path(), "csv:Text - txt - csv (StarCalc):44,34,1,1", "CSV:44,34,76,1");
            if (path.isEmpty())
                QSKIP("LibreOffice Calc (soffice) is not installed");
            // Makes sure that Calc did leave UTF-8; otherwise the row would pass without testing a
            // loss.
            QVERIFY(!is_valid_utf8(read_file(path)));
        } else {
            save_file_whole(path, encoded(text, encoding));
        }

        const ImportPlan plan = plan_for(path);
        const QString summary = plan_summary(plan, "encoded.csv");
        // The responses went out as they are stored: no change, whatever the encoding lost.
        QVERIFY2(plan.response_changed.isEmpty(), qPrintable(summary));
        QStringList listed;
        // Each note must also appear in the summary with its point and row, so nothing is left as
        // stored without the user being told.
        for (const RowNote& note : plan.lost_characters) {
            listed << note.point;
            QVERIFY2(
                summary.contains(QString("  Spec.pdf, point %1 (row %2): unchanged (characters the "
                                         "file's encoding cannot hold)")
                                     .arg(note.point)
                                     .arg(note.line)),
                qPrintable(summary));
        }
        QCOMPARE(listed, unchanged);
        // The total has to equal the number of expected lines, so a changed reply that the row
        // does not list fails the test.
        int changed = 0;
        for (const DocumentImport& document : plan.documents)
            changed += document.changed_replies;
        QCOMPARE(changed, int(replaced.size()));
        for (const QString& line : replaced)
            QVERIFY2(summary.contains(line), qPrintable(summary));
        // The summary names the encoding when the file was read as Windows-1252 and says nothing
        // of it for the others.
        QCOMPARE(summary.contains("read as Windows-1252"), encoding.contains("1252"));

        import(path);
        const Json after = quillery::read_comment_file(review + "/Spec_NoRef.json");
        QStringList now;
        for (const char* id : { "1.1", "1.2", "1.3" })
            now << point_reply(after["0"][id]);
        QCOMPARE(now, stored);
        // The status of 1.1 is imported even where its reply was left as stored: the two are
        // decided separately.
        QCOMPARE(point_status_of(after["0"]["1.1"]), PointStatus::Accepted);
    }

    // "6.10" typed as a number: where no other reading is left, it is still not guessed.
    void numbers_for_ids_data()
    {
        // "points" replaces the comment file of Spec.pdf, "row" holds the id, page and response of
        // the sheet's row, and an empty "doubtful" means that the row is imported.
        QTest::addColumn<QString>("points");
        QTest::addColumn<QString>("row");
        QTest::addColumn<QString>("doubtful");
        // The page key counts from 0, so "5" is page 6 in the sheet.
        const QString both = R"({"5": {"6.1": {"response": "Six one"}, "6.10": {"response":
            "Six ten"}}})";
        // The response points to 6.10, but that is not enough to choose between the two.
        QTest::newRow("6.1 matches two points") << both << "6.1,6,Six ten"
                                                << "matches the points 6.1 and 6.10";
        // A lost trailing zero would explain the row, but the point is suggested in the note and
        // not written.
        QTest::newRow("only 6.10 is left") << R"({"5": {"6.10": {"response": "Six ten"}}})"
                                           << "6.1,6,Six ten"
                                           << "no such point; 6.10 may be meant";
        // A single point matches the id, yet neither page nor response supports it, so the number
        // may have meant another point.
        QTest::newRow("page and response differ")
            << R"({"5": {"6.1": {"response": "Six one"}}})"
            << "6.1,7,Something else"
            << "the point is on page 6 and its response differs";
        QTest::newRow("as text, one point: imported")
            << R"({"5": {"6.1": {"response": "Six one"}}})"
            << "\"6.1\",6,Six one"
            << "";
    }
    // The row always brings a reply and a status, so writes_anything shows whether the row itself
    // was accepted.
    void numbers_for_ids()
    {
        QFETCH(QString, points);
        QFETCH(QString, row);
        QFETCH(QString, doubtful);
        fresh_project();
        save_file_whole(review + "/Spec_NoRef.json", points.toUtf8());
        const QString path = tmp.filePath("numbers.csv");
        save_file_whole(path,
            ("Document,Point,Page,Response,Customer reply,Status\nSpec.pdf," + row + ",R,Closed\n")
                .toUtf8());
        const ImportPlan plan = plan_for(path);
        // An empty list is turned into an empty string, so both outcomes go through one
        // comparison.
        QCOMPARE(plan.doubtful_id.isEmpty() ? QString() : plan.doubtful_id[0].detail, doubtful);
        QCOMPARE(plan.writes_anything(), doubtful.isEmpty());
    }

    // The header line is the one the editor puts before a response: file name, page and point,
    // then a blank line.
    void responses_compared_without_the_header_line_data()
    {
        QTest::addColumn<QString>("sheet");
        QTest::addColumn<QString>("point");
        QTest::addColumn<bool>("same");
        QTest::newRow("header in the point only")
            << "Answer"
            << "Spec.pdf - Page 2 - Point 2.1 :\n\nAnswer" << true;
        // Line ends and the space at the end do not count as a difference; spreadsheets change
        // both.
        QTest::newRow("header in both, CRLF")
            << "Spec.pdf - Page 2 - Point 2.1 :\r\n\r\nAnswer "
            << "Spec.pdf - Page 2 - Point 2.1 :\n\nAnswer" << true;
        // The header names 2.2 while the text belongs to 2.1, so it is treated as part of the
        // response and the two differ.
        QTest::newRow("another point's header")
            << "Answer"
            << "Spec.pdf - Page 2 - Point 2.2 :\n\nAnswer" << false;
        QTest::newRow("other words") << "Answer"
                                     << "Another answer" << false;
    }
    void responses_compared_without_the_header_line()
    {
        QFETCH(QString, sheet);
        QFETCH(QString, point);
        QFETCH(bool, same);
        // Both sides go through the same function, as the header may be present in either of them.
        QCOMPARE(comparable_response(sheet, "Spec.pdf", 2, "2.1")
                == comparable_response(point, "Spec.pdf", 2, "2.1"),
            same);
    }

    // Files that are not sheets of this shape: a clear reason, nothing read.
    void not_a_sheet_data()
    {
        // "name" matters as well as the bytes: its ending decides how a file that is no zip is
        // judged.
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("reason");
        QTest::newRow("empty") << QByteArray() << "a.csv"
                               << "the file is empty";
        // The mark is three bytes long, so a check of the file size alone would not find this file
        // empty.
        QTest::newRow("only a byte-order mark") << QByteArray("\xEF\xBB\xBF") << "a.csv"
                                                << "the file is empty";
        QTest::newRow("no Document column")
            << QByteArray("No.,Point,Status\n1,1.1,Open\n") << "a.csv"
            << "no header row";
        // The rows could be matched to points, but there would be nothing to import from them.
        QTest::newRow("neither reply nor status")
            << QByteArray("Document,Point\nSpec.pdf,1.1\n") << "a.csv"
            << "neither";
        // Begins with the signature of a zip, so the file is taken for one and fails when it is
        // opened.
        QTest::newRow("damaged zip")
            << QByteArray("PK\x03\x04 and then nothing of a zip") << "a.xlsx"
            << "not a readable zip file";
        // The same text as a.csv would be read as CSV; the workbook ending asks for a zip.
        QTest::newRow("xlsx that is no zip") << QByteArray("Document,Point") << "a.xlsx"
                                             << "not a readable zip file";
        QTest::newRow("ods that is no zip") << QByteArray("Document,Point") << "a.ods"
                                            << "not a readable zip file";
    }
    void not_a_sheet()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, name);
        QFETCH(QString, reason);
        const QString path = tmp.filePath(name);
        save_file_whole(path, bytes);
        // The part of the message is compared because it is what tells the user which of the
        // causes applies.
        try {
            read_returned_sheet(path);
            QFAIL("read as a sheet");
        } catch (const FormatError& e) {
            QVERIFY2(e.message().contains(reason), qPrintable(e.message()));
        }
    }

    // Damages a good export in two ways, since they are noticed at different stages: opening the
    // zip and unpacking a part.
    void truncated_workbook_is_damaged()
    {
        fresh_project();
        const QString path = tmp.filePath("cut.xlsx");
        write_sheet_xlsx(path, gather_sheet_rows(project, review, ""));
        const QByteArray whole = read_file(path);
        // A zip keeps its directory at the end, so the first half alone has none.
        save_file_whole(path, whole.left(whole.size() / 2));
        QVERIFY_THROWS_EXCEPTION(FormatError, read_returned_sheet(path));
        // A byte changed inside a packed part: its checksum tells.
        QByteArray changed = whole;
        // The first match is the name in the part's own header. The name is 24 characters long, so
        // 40 bytes on is past it. The exclusive or with a value other than zero is sure to change
        // the byte.
        changed[whole.indexOf("xl/worksheets/sheet1.xml") + 40] ^= 0x55;
        save_file_whole(path, changed);
        QVERIFY_THROWS_EXCEPTION(FormatError, read_returned_sheet(path));
    }

    // The rows above the header give the round; rows below it without a point but with
    // text are the customer's remarks.
    void round_and_remarks_of_a_sheet_data()
    {
        // Round 0 and a null date stand for a sheet without a heading. "rows" counts the rows with
        // a point; a remark is not one of them.
        QTest::addColumn<QByteArray>("csv");
        QTest::addColumn<int>("round");
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QStringList>("remarks");
        QTest::addColumn<int>("rows");
        const QList<SheetRow> one { { "Spec.pdf", 1, "1.1", "c", "q", "Pump A" } };
        QTest::newRow("our export's heading")
            << sheet_csv(one, { "P", "R-1", 3, QDate(2027, 1, 4) }) << 3 << QDate(2027, 1, 4)
            << QStringList() << 1;
        QTest::newRow("no heading") << sheet_csv(one) << 0 << QDate() << QStringList() << 1;
        // Case, extra spaces and the cell the words stand in do not matter, and a header without
        // any rows below it is still a sheet.
        QTest::newRow("a heading as a customer retyped it")
            << QByteArray("x,  round   12 \n,Date: 2027-02-01\nDocument,Point,Status\n") << 12
            << QDate(2027, 2, 1) << QStringList() << 0;
        // The remark joins the row's texts with a dash and leaves out the running number 2.
        QTest::newRow("a free-text row under a document of its own")
            << QByteArray("No.,Document,Point,Customer reply\n1,Spec.pdf,1.1,Fine\n"
                          "2,General,,Please state delivery time\n")
            << 0 << QDate() << QStringList { "General — Please state delivery time" } << 1;
        // Row 7 has nothing but its running number and so gives no remark, while row 8 gives one
        // from two different columns.
        QTest::newRow("text in any column; a numbered empty row is none")
            << QByteArray("No.,Document,Point,Response,Customer reply\n7,,,,\n"
                          "8,,,Also for B?,See 4.2\n")
            << 0 << QDate() << QStringList { "Also for B? — See 4.2" } << 0;
    }
    // Needs no project: the round, the remarks and the rows come from reading the sheet alone.
    void round_and_remarks_of_a_sheet()
    {
        QFETCH(QByteArray, csv);
        QFETCH(int, round);
        QFETCH(QDate, date);
        QFETCH(QStringList, remarks);
        QFETCH(int, rows);
        const QString path = tmp.filePath("heading.csv");
        save_file_whole(path, csv);
        const ReturnedSheet sheet = read_returned_sheet(path);
        QCOMPARE(sheet.round, round);
        QCOMPARE(sheet.round_date, date);
        QStringList texts;
        for (const SheetRemark& remark : sheet.remarks)
            texts << remark.text;
        QCOMPARE(texts, remarks);
        QCOMPARE(sheet.rows.size(), rows);
    }

    // The sheet's response is compared with what its round sent: the customer's words when
    // it differs (once, until they rewrite it again), ours when only the point's changed.
    void responses_against_what_the_round_sent_data()
    {
        // In each row the point now says "Our new text" and round 2 sent "Sent text"; the rows
        // differ in what the sheet holds and in which text of the customer's is already kept.
        QTest::addColumn<QString>("sheet_response");
        QTest::addColumn<QString>("their_text_kept");
        QTest::addColumn<bool>("proposed");
        QTest::addColumn<bool>("ours_changed");
        QTest::newRow("as sent, ours changed since") << "Sent text"
                                                     << "" << false << true;
        QTest::newRow("rewritten by the customer") << "Their text"
                                                   << "" << true << false;
        // The customer's text is in the history already, so importing the same sheet again raises
        // no second proposal.
        QTest::newRow("their text kept already") << "Their text"
                                                 << "Their text" << false << false;
        // A kept text does not block a newer one; it is replaced by it.
        QTest::newRow("rewritten again") << "Their new text"
                                         << "Their text" << true << false;
    }
    void responses_against_what_the_round_sent()
    {
        QFETCH(QString, sheet_response);
        QFETCH(QString, their_text_kept);
        QFETCH(bool, proposed);
        QFETCH(bool, ours_changed);
        fresh_project();
        Json store = quillery::read_comment_file(review + "/Spec_NoRef.json");
        // The history entry of round 2 is what the sheet's response is compared with.
        Json entry = Json::parse(R"({"round": 2, "date": "2027-01-04", "response": "Sent text"})");
        if (!their_text_kept.isEmpty())
            entry["customer_response"] = ustr(their_text_kept);
        store["0"]["1.2"]["response"] = "Our new text";
        store["0"]["1.2"]["history"] = Json::array({ entry });
        write_comment_file(review + "/Spec_NoRef.json", store);
        const QString path = tmp.filePath("round2.csv");
        // The line "Round 2" above the header leads to that entry. The reply is empty, so a
        // proposal is the one thing the sheet can bring.
        save_file_whole(path,
            "Round 2\nDocument,Point,Page,Response,Customer reply\nSpec.pdf,1.2,1,"
                + sheet_response.toUtf8() + ",\n");
        const ImportPlan plan = plan_for(path);
        QCOMPARE(plan.round, 2);
        QCOMPARE(plan.proposals.size(), proposed ? 1 : 0);
        QCOMPARE(plan.response_changed.size(), ours_changed ? 1 : 0);
        if (!proposed)
            return;
        // "ours" is what the round sent and not the present "Our new text", because that is the
        // text the customer had in front of them.
        QCOMPARE(plan.proposals[0].ours, QString("Sent text"));
        QCOMPARE(plan.proposals[0].theirs, sheet_response);
        // Kept as their proposal by default; the response stays ours.
        import(path);
        const ReviewPoint point = ReviewPoint::from_record(
            "1.2", quillery::read_comment_file(review + "/Spec_NoRef.json")["0"]["1.2"]);
        QCOMPARE(point.response, QString("Our new text"));
        // The proposal goes into the existing entry of round 2; no new entry is added and the text
        // that was sent is kept beside it.
        QCOMPARE(point.history.size(), size_t(1));
        QCOMPARE(point.history[0].customer_response, sheet_response);
        QCOMPARE(point.history[0].response, QString("Sent text"));
    }

    // Round 3 went out with round 1's reply in its cell; round 2's late answer came after.
    // The customer leaves the cell as it was: no answer, round 2's reply stays the latest.
    void a_reply_the_sheet_carried_is_no_answer()
    {
        // The cell says "First" while the point holds "Late answer". Comparing these two alone
        // would look like a new reply and overwrite the later one; the history shows that "First"
        // was already known from round 1.
        fresh_project();
        Json store = quillery::read_comment_file(review + "/Spec_NoRef.json");
        store["0"]["1.2"]["customer_reply"] = "Late answer";
        // The entry of round 3 has no reply, which means that no answer to it has been imported so
        // far.
        store["0"]["1.2"]["history"] = Json::parse(R"([
            {"round": 1, "date": "2027-01-04", "response": "Pump B", "customer_reply": "First"},
            {"round": 2, "date": "2027-01-11", "response": "Pump B", "customer_reply": "Late answer"},
            {"round": 3, "date": "2027-01-18", "response": "Pump B"}])");
        write_comment_file(review + "/Spec_NoRef.json", store);
        const QString path = tmp.filePath("round3.csv");
        save_file_whole(path,
            "Round 3\nDocument,Point,Page,Response,Customer reply\nSpec.pdf,1.2,1,Pump B,First\n");
        // Neither reply nor status nor response may count as a change, so the plan is empty.
        QVERIFY(!plan_for(path).writes_anything());
    }
};

// Needs no display either; Calc is started as a separate process with --headless.
QTEST_GUILESS_MAIN(ImportTest)
#include "import_test.moc"
