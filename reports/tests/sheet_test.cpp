// The resolution sheet: its rows against the customer report's gathering, the CSV read
// back by a small CSV reader, and the XLSX unpacked and read back cell by cell.

#include <QtTest>

#include <QXmlStreamReader>

#include <zlib.h>

#include "core/errors.h"
#include "core/files.h"
#include "reports/resolution_sheet.h"
#include "reports/sheet_files.h"
#include "review/tests/text_pdf.h"

using namespace quillery;
using namespace quillery::reports;
using namespace quillery::test;

namespace {

// Tests the resolution sheet from gathering to file: rows collected from comment files and PDFs,
// CSV and XLSX output read back, row heights and print settings, and the setting aside of a sheet
// changed since it was written. The readers are written out here, so a mistake in the writers is
// not mirrored when reading. For XLSX, unzip gives the package's parts and read_workbook turns
// them into a Workbook that the tests query by cell reference. Folder listings are sorted so that
// the results do not depend on the order in which the file system returns names.
QStringList sorted_listing(const QString& folder)
{
    QStringList names = list_folder(folder);
    names.sort();
    return names;
}

QByteArray json_bytes(const char* text)
{
    return QByteArray::fromStdString(write_json(Json::parse(text), JsonForm::Plain));
}

// An RFC 4180 reader: records of fields, quotes doubled inside quoted fields.
QList<QStringList> read_csv(const QString& text)
{
    QList<QStringList> records;
    QStringList record;
    QString field;
    bool quoted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (quoted) {
            // The doubled quote has to be tested before the single one, or the first of the pair
            // would end the field. The field "say ""no""" reads as say "no": two pairs give a
            // quote each and the last quote closes.
            if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
                field += '"';
                ++i;
            } else if (c == '"') {
                quoted = false;
            } else {
                field += c;
            }
        } else if (c == '"') {
            quoted = true;
        } else if (c == ',') {
            record << field;
            // A carriage return ends a record when a line feed follows; on its own it falls
            // through to the last branch and stays in the field as data.
            field.clear();
        } else if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            record << field;
            records << record;
            record.clear();
            field.clear();
            ++i;
        } else {
            field += c;
        }
    }
    // Picks up a last record without a line end. Text that ends in CRLF leaves field and record
    // empty here, so no empty record is added after it.
    if (!field.isEmpty() || !record.isEmpty())
        records << (record << field);
    return records;
}

// The members of a zip file (stored or deflated), by name.
QMap<QString, QByteArray> unzip(const QByteArray& zip)
{
    // Zip numbers are little-endian: the bytes 34 12 give 0x1234. The bytes pass through quint8
    // because a plain char may be signed, and a value from 0x80 up would then set the high bits of
    // the result.
    auto u16 = [&](qsizetype at) { return quint16(quint8(zip[at]) | quint8(zip[at + 1]) << 8); };
    auto u32 = [&](qsizetype at) { return quint32(u16(at) | quint32(u16(at + 2)) << 16); };
    QMap<QString, QByteArray> files;
    // The end record of the central directory stands last in a zip, with at most an archive
    // comment behind it, hence the search from the back. Without one the map comes back empty.
    const qsizetype end = zip.lastIndexOf(QByteArray("PK\x05\x06", 4));
    if (end < 0)
        return files;
    // The end record holds the start of the central directory at offset 16 and the number of its
    // entries at offset 10.
    qsizetype at = u32(end + 16);
    for (int n = u16(end + 10); n > 0; --n) {
        const int method = u16(at + 10);
        // The sizes come from the central directory because a local header may hold zeros for them
        // when the archive was written as a stream.
        const quint32 packed = u32(at + 20), size = u32(at + 24);
        const int name_length = u16(at + 28), extra = u16(at + 30), comment = u16(at + 32);
        const QString name = QString::fromUtf8(zip.mid(at + 46, name_length));
        const qsizetype local = u32(at + 42);
        // The local header is 30 bytes plus a name and an extra field of its own. Its extra field
        // may differ in length from the central one, so both lengths are read again here. With
        // "xl/workbook.xml" (15 bytes) and no extra field, the data starts 45 bytes after the
        // local header.
        const qsizetype data = local + 30 + u16(local + 26) + u16(local + 28);
        QByteArray content = zip.mid(data, packed);
        // Method 8 is deflate; content under another method number is kept as it stands, which is
        // right for stored members.
        if (method == 8) {
            // The output buffer has the full unpacked size from the directory, so a single inflate
            // call with Z_FINISH can complete the member.
            QByteArray out(size, '\0');
            z_stream s {};
            // Negative window bits select raw deflate data. Zip members carry no zlib header, and
            // inflate would reject them with the positive value.
            inflateInit2(&s, -MAX_WBITS);
            s.next_in = reinterpret_cast<Bytef*>(content.data());
            s.avail_in = uInt(content.size());
            s.next_out = reinterpret_cast<Bytef*>(out.data());
            s.avail_out = uInt(out.size());
            inflate(&s, Z_FINISH);
            inflateEnd(&s);
            content = out;
        }
        files[name] = content;
        // A central directory entry is 46 fixed bytes followed by its name, extra field and
        // comment; leaving one out would misplace the entries after it.
        at += 46 + name_length + extra + comment;
    }
    return files;
}

// One cell as the tests compare it. A formatted cell without content keeps an empty value, the
// same as a reference missing from the map gives.
struct Cell {
    QString type; // "s" for a shared string, "n" for a number
    QString value; // the string itself, or the number as written
    // Position in the workbook's list of cell formats, and so the index into xf_bold and xf_wrap.
    int style = 0;
};

// What the workbook holds, read from its XML parts.
struct Workbook {
    QStringList sheet_names;
    QMap<QString, Cell> cells; // by reference, A1 ...
    bool has_formula = false;
    QString pane_state, pane_split, autofilter, validation_type, validation_range, validation_list;
    // In document order. The tests index this list by column number, which holds as long as the
    // sheet writes one <col> element per column.
    QList<QMap<QString, QString>> columns; // the <col> elements' attributes
    QMap<int, QMap<QString, QString>> rows; // the <row> elements' attributes, by number
    // Two parallel lists with one entry per <xf> of the cell formats; read_workbook appends to
    // both together so that a cell's style fits either.
    QList<bool> xf_bold, xf_wrap; // per cell format
    // How it prints: <pageSetup>, <pageSetUpPr>, <printOptions>, the footer and the defined
    // names of the workbook.
    QMap<QString, QString> page_setup, page_setup_properties, print_options;
    QString footer;
    QMap<QString, QString> defined_names; // name -> what it stands for
};

// Copies the attributes into strings of their own, because the reader's current ones are gone once
// it moves on.
QMap<QString, QString> attributes_of(const QXmlStreamReader& xml)
{
    QMap<QString, QString> out;
    for (const QXmlStreamAttribute& a : xml.attributes())
        out[a.qualifiedName().toString()] = a.value().toString();
    return out;
}

// Reads the parts in the order they are needed: the shared strings must be complete before the
// cells that refer to them by index. A part missing from the archive reads as empty XML, so its
// fields keep their defaults and the comparisons in the tests fail.
Workbook read_workbook(const QString& path)
{
    const QMap<QString, QByteArray> parts = unzip(read_file(path));
    Workbook book;
    QXmlStreamReader workbook(parts.value("xl/workbook.xml"));
    // readNextStartElement returns false at an end tag as well as at the end of the document, so
    // atEnd decides when to stop. The body therefore also runs on end tags, which is why both
    // branches ask for a start element.
    while (workbook.readNextStartElement() || !workbook.atEnd())
        if (workbook.isStartElement() && workbook.name() == u"sheet")
            book.sheet_names << workbook.attributes().value("name").toString();
        else if (workbook.isStartElement() && workbook.name() == u"definedName") {
            // The name is taken first because readElementText moves the reader to the end tag,
            // where the attributes are no longer available.
            const QString name = workbook.attributes().value("name").toString();
            book.defined_names[name] = workbook.readElementText();
        }

    // A string's position in this list is the number that a cell of type "s" holds. Text with
    // mixed formatting is split over several child elements, which are joined into one entry so
    // that the positions stay right.
    QStringList strings;
    QXmlStreamReader shared(parts.value("xl/sharedStrings.xml"));
    while (!shared.atEnd())
        if (shared.readNext() == QXmlStreamReader::StartElement && shared.name() == u"si")
            strings << shared.readElementText(QXmlStreamReader::IncludeChildElements);

    QList<bool> font_bold;
    QXmlStreamReader styles(parts.value("xl/styles.xml"));
    // The flags limit the reading to two sections. <xf> also appears under cellStyleXfs and <font>
    // under the differential formats; counting those would shift the indexes that cells and
    // formats refer to.
    bool in_fonts = false, in_xfs = false;
    while (!styles.atEnd()) {
        const auto token = styles.readNext();
        const auto name = styles.name();
        if (token == QXmlStreamReader::StartElement) {
            if (name == u"fonts")
                in_fonts = true;
            else if (name == u"cellXfs")
                in_xfs = true;
            else if (in_fonts && name == u"font")
                font_bold << false;
            else if (in_fonts && name == u"b")
                font_bold.last() = true;
            else if (in_xfs && name == u"xf") {
                // Fonts stand before the cell formats in the styles part, so font_bold is complete
                // by the time a fontId is looked up.
                book.xf_bold << font_bold.value(styles.attributes().value("fontId").toInt());
                // Wrapping is off until an <alignment> child of this <xf> turns it on; the branch
                // below changes the last entry for that reason.
                book.xf_wrap << false;
            } else if (in_xfs && name == u"alignment")
                book.xf_wrap.last() = styles.attributes().value("wrapText") == u"1";
        } else if (token == QXmlStreamReader::EndElement) {
            if (name == u"fonts")
                in_fonts = false;
            else if (name == u"cellXfs")
                in_xfs = false;
        }
    }

    QXmlStreamReader sheet(parts.value("xl/worksheets/sheet1.xml"));
    // Reference of the latest <c> element. The value arrives in a child element <v> that has no
    // reference of its own.
    QString cell;
    while (!sheet.atEnd()) {
        if (sheet.readNext() != QXmlStreamReader::StartElement)
            continue;
        const auto name = sheet.name();
        const QMap<QString, QString> a = attributes_of(sheet);
        if (name == u"c") {
            cell = a.value("r");
            // A cell without a type attribute holds a number, and one without a style uses format
            // 0.
            book.cells[cell] = Cell { a.value("t", "n"), QString(), a.value("s").toInt() };
        } else if (name == u"v") {
            const QString v = sheet.readElementText();
            Cell& c = book.cells[cell];
            // For a shared string the element holds an index, otherwise the number as written. An
            // index outside the list gives an empty string.
            c.value = c.type == "s" ? strings.value(v.toInt()) : v;
            // Characters XML cannot carry stand as _xHHHH_ escapes (Office Open XML).
            static const QRegularExpression escaped(QStringLiteral("_x([0-9A-F]{4})_"));
            // Replaces the first escape and searches again until none is left: "_x000D_return"
            // becomes a carriage return followed by "return". A replacement turns seven characters
            // into one, so the loop ends.
            for (auto m = escaped.match(c.value); m.hasMatch(); m = escaped.match(c.value))
                c.value.replace(m.capturedStart(), m.capturedLength(),
                    QChar(m.captured(1).toUShort(nullptr, 16)));
        } else if (name == u"f") {
            book.has_formula = true;
        } else if (name == u"pane") {
            book.pane_state = a.value("state");
            book.pane_split = a.value("ySplit");
        } else if (name == u"row") {
            book.rows[a.value("r").toInt()] = a;
        } else if (name == u"col") {
            book.columns << a;
        } else if (name == u"autoFilter") {
            book.autofilter = a.value("ref");
        } else if (name == u"dataValidation") {
            book.validation_type = a.value("type");
            book.validation_range = a.value("sqref");
        } else if (name == u"formula1") {
            book.validation_list = sheet.readElementText();
        } else if (name == u"pageSetup") {
            book.page_setup = a;
        } else if (name == u"pageSetUpPr") {
            book.page_setup_properties = a;
        } else if (name == u"printOptions") {
            book.print_options = a;
        } else if (name == u"oddFooter") {
            book.footer = sheet.readElementText();
        }
    }
    return book;
}

// Rows that try every quoting rule.
QList<SheetRow> tricky_rows()
{
    // The values stand in the order of SheetRow, not of the sheet's columns: "xii" follows the
    // response here but lands in column D. Page 0 must give an empty page cell, and the two rows
    // without a status must come out as "Open".
    return {
        { "a,b.pdf", 3, "3.1", "4.2 Pumps", "He said \"no\"", "=SUM(A1:A3)\nsecond line" },
        { QStringLiteral("Ünïcode 𝄞.pdf"), 0, "@1", "-", "+31 pumps", "\tTabbed" },
        { "plain.pdf", 12, "12.10", "", "", "\rreturn", "xii", "Noted", "Rejected",
            "plain A.pdf 12.3" },
    };
}

} // namespace

// Tests that write below the shared folder use different names there, so they do not see one
// another's files. Those that compare a whole folder listing take a temporary folder of their own.
class SheetTest : public QObject {
    Q_OBJECT

    QTemporaryDir tmp;

private slots:
    // Spec1 and Spec10, a comment file under an old reference, one that does not parse, one
    // with only an empty response, and points with and without their anchors.
    void rows_follow_the_customer_gathering()
    {
        const QString project = tmp.filePath("project");
        const QString review = project + "/Review and Response";
        QVERIFY(QDir().mkpath(review));
        save_file_whole(project + "/Spec1.pdf",
            text_pdf({ TextPageSpec {
                { { 72, 720, "4.2 Pumps" }, { 72, 700, "The pump shall be self-priming." } } } }));
        save_file_whole(project + "/Spec10.pdf", text_pdf({ TextPageSpec {} }));
        // Spec2 exists by name but cannot be parsed; its row must still appear, without clause and
        // quote. Spec3 pairs with a damaged comment file and Spec4 is no PDF, and neither may give
        // a row.
        save_file_whole(project + "/Spec2.pdf", "not a PDF");
        save_file_whole(project + "/Spec3.pdf", "");
        save_file_whole(project + "/Spec4.txt", "");
        // The point sits at (77, 703) in PDF units, on the line drawn from (72, 700). Normalised
        // positions run from the top of the page, so y is (842 - 703) / 842, about 0.165, and x is
        // 77 / 595, about 0.129.
        const double x = 77.0 / 595, y = (842.0 - 703) / 842;
        // Covers what the gathering must filter: internal text stays out, the blank response of
        // 1.2 gives no row, and the response of 2.1 loses its outer blanks and carriage return.
        // The page keys count from 0, so "1" is page 2 in the row.
        Json spec1 = Json::parse(R"({
            "0": {"1.1": {"internal": "secret", "response": "Accepted.", "norm_x": 0, "norm_y": 0},
                  "1.2": {"internal": "only internal", "response": "  "}},
            "1": {"2.1": {"internal": "", "response": " Line one \r\nLine two", "norm_x": 0.1,
                          "norm_y": 0.1, "quote": "stored quote", "clause": "stored clause"}}
        })");
        // The raw string cannot hold computed values, so the zeros parsed above are replaced here.
        spec1["0"]["1.1"]["norm_x"] = x;
        spec1["0"]["1.1"]["norm_y"] = y;
        save_file_whole(review + "/Spec1_R.json",
            QByteArray::fromStdString(write_json(spec1, JsonForm::Plain)));
        save_file_whole(review + "/Spec10_R.json", json_bytes(R"({"0": {"1.1": {"response":
            "Ten", "quote": "q10", "clause": "c10", "carried_from": "Spec10 Rev A.pdf 1.4"}}})"));
        save_file_whole(review + "/Spec2_OLD.json",
            json_bytes(R"({"4": {"5.1": {"response": "Old reference", "norm_x": 0.5}}})"));
        save_file_whole(review + "/Spec3_R.json", "{ not json");
        save_file_whole(
            review + "/Spec4_R.json", json_bytes(R"({"0": {"1.1": {"response": ""}}})"));

        const QList<SheetRow> rows = gather_sheet_rows(project, review, "R", sorted_listing);

        // Row by row the customer report's files, responses and order.
        const QList<ReportedFile> files
            = gather_customer_responses(project, review, "R", sorted_listing);
        QList<QStringList> expected, got;
        for (const ReportedFile& file : files)
            for (const CustomerResponse& r : file.responses)
                expected << QStringList { file.name, r.point_id, r.lines.join('\n') };
        for (const SheetRow& row : rows)
            got << QStringList { row.document, row.point, row.response };
        // Ties the sheet to the customer report in content and order. Page, clause, quote and
        // origin are not part of this comparison and are checked row by row below.
        QCOMPARE(got, expected);

        // Gives an empty row when nothing matches, so a missing row shows up as a failed
        // comparison with its expected values.
        auto row_of = [&](const QString& document, const QString& point) {
            for (const SheetRow& row : rows)
                if (row.document == document && row.point == point)
                    return row;
            return SheetRow {};
        };
        // Two rows from Spec1 and one each from Spec2 and Spec10.
        QCOMPARE(rows.size(), 4);
        QCOMPARE(row_of("Spec1.pdf", "1.1"),
            (SheetRow { "Spec1.pdf", 1, "1.1", "4.2 Pumps", "The pump shall be self-priming.",
                "Accepted." }));
        QCOMPARE(row_of("Spec1.pdf", "2.1"),
            (SheetRow {
                "Spec1.pdf", 2, "2.1", "stored clause", "stored quote", "Line one\nLine two" }));
        QCOMPARE(row_of("Spec10.pdf", "1.1"),
            (SheetRow {
                "Spec10.pdf", 1, "1.1", "c10", "q10", "Ten", "", "", "", "Spec10 Rev A.pdf 1.4" }));
        // Found under the old reference; its document cannot be read, so no anchor.
        QCOMPARE(row_of("Spec2.pdf", "5.1"),
            (SheetRow { "Spec2.pdf", 5, "5.1", "", "", "Old reference" }));
    }

    // "Printed page" holds the page's label where the document defines labels, and stays
    // empty where it does not; "Page" keeps the sheet number.
    void printed_page_from_the_labels()
    {
        const QString project = tmp.filePath("labelled");
        const QString review = project + "/Review and Response";
        QVERIFY(QDir().mkpath(review));
        // Labels in lower-case roman numerals from page index 0 and in decimals starting at 5 from
        // index 2, so the three pages read i, ii, 5. The points on page keys "1" and "2" must show
        // ii and 5.
        save_file_whole(project + "/A.pdf",
            text_pdf(QList<TextPageSpec>(3), {},
                "/PageLabels << /Nums [0 << /S /r >> 2 << /S /D /St 5 >>] >>"));
        save_file_whole(project + "/B.pdf", text_pdf({ TextPageSpec {} }));
        const char* points = R"({"1": {"2.1": {"response": "x", "quote": "", "clause": ""}},
            "2": {"3.1": {"response": "y", "quote": "", "clause": ""}}})";
        save_file_whole(review + "/A_R.json", json_bytes(points));
        save_file_whole(review + "/B_R.json",
            json_bytes(R"({"0": {"1.1": {"response": "z", "quote": "", "clause": ""}}})"));
        QStringList got;
        for (const SheetRow& row : gather_sheet_rows(project, review, "R", sorted_listing))
            got << QStringLiteral("%1|%2|%3|%4")
                       .arg(row.document)
                       .arg(row.page)
                       .arg(row.page_label, row.point);
        // The empty part in "B.pdf|1||1.1" is the label of a document that defines none.
        QCOMPARE(got, (QStringList { "A.pdf|2|ii|2.1", "A.pdf|3|5|3.1", "B.pdf|1||1.1" }));
    }

    // Two rules and their combination. A leading =, +, -, @, tab or carriage return gets an
    // apostrophe, so that a spreadsheet takes the field as text and not as a formula. A comma,
    // quote or line break puts the field in quotes, with inner quotes doubled.
    void csv_fields_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("field");
        QTest::newRow("plain") << "4.2 Pumps"
                               << "4.2 Pumps";
        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("comma") << "a,b"
                               << "\"a,b\"";
        QTest::newRow("quotes") << "say \"no\""
                                << "\"say \"\"no\"\"\"";
        QTest::newRow("line feed") << "a\nb"
                                   << "\"a\nb\"";
        QTest::newRow("formula") << "=1+1"
                                 << "'=1+1";
        QTest::newRow("plus") << "+31"
                              << "'+31";
        // A lone minus sign counts as a formula start too, although it is a common filler for an
        // empty clause.
        QTest::newRow("minus") << "-"
                               << "'-";
        QTest::newRow("at") << "@cmd"
                            << "'@cmd";
        QTest::newRow("tab") << "\tx"
                             << "'\tx";
        // Falls under both rules: it starts with a carriage return and it contains a line break
        // character. The tab above needs the apostrophe but no quotes.
        QTest::newRow("carriage return") << "\rx"
                                         << "\"'\rx\"";
        // The apostrophe goes in before the quoting, so it ends up inside the quotes as the first
        // character of the field.
        QTest::newRow("formula with comma") << "=A1,B1"
                                            << "\"'=A1,B1\"";
        QTest::newRow("inside only") << "a=b"
                                     << "a=b";
        // A character outside the basic plane takes two QChars; both must pass through unchanged.
        QTest::newRow("astral") << QStringLiteral("𝄞 clef") << QStringLiteral("𝄞 clef");
    }

    void csv_fields()
    {
        QFETCH(QString, text);
        QFETCH(QString, field);
        QCOMPARE(csv_field(text), field);
    }

    void csv_reads_back()
    {
        const QByteArray bytes = sheet_csv(tricky_rows());
        // The UTF-8 byte order mark, by which Excel recognises the encoding. The three bytes are
        // cut off before the records are read.
        QVERIFY(bytes.startsWith("\xEF\xBB\xBF"));
        QVERIFY(bytes.endsWith("\r\n"));
        const QString text = QString::fromUtf8(bytes.mid(3));
        const QList<QStringList> records = read_csv(text);
        // The header and three rows. The closing CRLF adds no fifth record.
        QCOMPARE(records.size(), 4);
        QCOMPARE(records[0], sheet_columns());
        QCOMPARE(records[1],
            QStringList({ "1", "a,b.pdf", "3", "", "3.1", "4.2 Pumps", "He said \"no\"",
                "'=SUM(A1:A3)\nsecond line", "", "Open", "" }));
        // Page 0 and the missing label leave two empty fields after the document name. Point,
        // clause, quote and response each start with a character that calls for the apostrophe.
        QCOMPARE(records[2],
            QStringList({ "2", QStringLiteral("Ünïcode 𝄞.pdf"), "", "", "'@1", "'-", "'+31 pumps",
                "'\tTabbed", "", "Open", "" }));
        QCOMPARE(records[3],
            QStringList({ "3", "plain.pdf", "12", "xii", "12.10", "", "", "'\rreturn", "Noted",
                "Rejected", "plain A.pdf 12.3" }));
        // Every record ends in CRLF; a bare line feed stands only inside a quoted field.
        QCOMPARE(text.count("\r\n"), 4);
    }

    void xlsx_reads_back()
    {
        const QString path = tmp.filePath("sheet.xlsx");
        write_sheet_xlsx(path, tricky_rows());
        const Workbook book = read_workbook(path);
        QCOMPARE(book.sheet_names, QStringList { "Responses" });
        // A cell typed as a string is not evaluated, so the response "=SUM(A1:A3)" goes in without
        // the apostrophe that the CSV needs.
        QVERIFY(!book.has_formula);

        const QString letters = "ABCDEFGHIJK";
        // Columns A to J. The eleventh, K, is covered further down through its column width and
        // format.
        for (int c = 0; c < 10; ++c) {
            const Cell cell = book.cells.value(letters[c] + QStringLiteral("1"));
            QCOMPARE(cell.type, QStringLiteral("s"));
            QCOMPARE(cell.value, sheet_columns()[c]);
            QVERIFY(book.xf_bold.value(cell.style));
        }
        // Row by row: numbers where the column holds one, every other cell text as it is.
        const QList<QStringList> expected {
            { "1", "a,b.pdf", "3", "", "3.1", "4.2 Pumps", "He said \"no\"",
                "=SUM(A1:A3)\nsecond line", "", "Open" },
            { "2", QStringLiteral("Ünïcode 𝄞.pdf"), "", "", "@1", "-", "+31 pumps", "\tTabbed", "",
                "Open" },
            { "3", "plain.pdf", "12", "xii", "12.10", "", "", "\rreturn", "Noted", "Rejected" },
        };
        for (int r = 0; r < expected.size(); ++r)
            for (int c = 0; c < 10; ++c) {
                // Row 1 is the header, so row r of the list is sheet row r + 2: the response of
                // the first row (r = 0, c = 7) is in H2.
                const QString ref = letters[c] + QString::number(r + 2);
                const QString want = expected[r][c];
                // An empty cell may be missing from the sheet or present with a format alone; both
                // pass.
                if (want.isEmpty()) {
                    QVERIFY2(book.cells.value(ref).value.isEmpty(), qPrintable(ref));
                    continue;
                }
                const Cell cell = book.cells.value(ref);
                // The running number in A and the page in C are numbers. The point in E stays
                // text.
                QCOMPARE(cell.type, QString(c == 0 || c == 2 ? "n" : "s"));
                QCOMPARE(cell.value, want);
                QVERIFY(!book.xf_bold.value(cell.style));
                // Wrapping applies to document, clause, quote, response and customer reply:
                // columns B and F to I.
                QCOMPARE(book.xf_wrap.value(cell.style), c == 1 || (c >= 5 && c <= 8));
            }
        QCOMPARE(book.pane_state, QStringLiteral("frozen"));
        QCOMPARE(book.pane_split, QStringLiteral("1"));
        // The filter covers the header and three rows but stops at J, before the column for the
        // carried-over point.
        QCOMPARE(book.autofilter, QStringLiteral("A1:J4"));
        QCOMPARE(book.validation_type, QStringLiteral("list"));
        // The drop-down starts below the header, so the title cell of the status column is not
        // restricted.
        QCOMPARE(book.validation_range, QStringLiteral("J2:J4"));
        QCOMPARE(book.validation_list,
            QStringLiteral(
                "\"Open,Accepted,Accepted with comment,Rejected,Clarification needed,Closed\""));
        // The text columns are wide and wrap; the number columns are narrow.
        QCOMPARE(book.columns.size(), 11);
        for (int c = 0; c < 11; ++c) {
            const double width = book.columns[c].value("width").toDouble();
            const bool text = c == 1 || (c >= 5 && c <= 8) || c == 10;
            QVERIFY2(text ? width >= 25 : width <= 25, qPrintable(QString::number(c)));
            // The column carries a format of its own, which applies to cells that the sheet does
            // not write out.
            QCOMPARE(book.xf_wrap.value(book.columns[c].value("style").toInt()), text);
        }
    }

    // The sheet as the customer prints it: across the page, as wide as one page however long,
    // the header row on every page and the page numbers at the foot, the cells' lines drawn;
    // the page a number to sort by, the point text ("1.10" is no 1.1).
    void prints_across_one_page_wide()
    {
        const QString path = tmp.filePath("printed.xlsx");
        write_sheet_xlsx(path,
            { { "a.pdf", 12, "1.10", "", "", "Agreed." }, { "a.pdf", 3, "3.1", "", "", "No." } });
        const Workbook book = read_workbook(path);
        QCOMPARE(book.page_setup.value("orientation"), QStringLiteral("landscape"));
        // Excel ignores the fit-to-page numbers below unless this flag is set.
        QCOMPARE(book.page_setup_properties.value("fitToPage"), QStringLiteral("1"));
        // The file format's default for both numbers is 1, so an attribute left out is read as 1.
        // A height of 0 means as many pages as needed and has to be written out; leaving it out
        // would squeeze a long sheet onto one page.
        QCOMPARE(book.page_setup.value("fitToWidth", "1"), QStringLiteral("1"));
        QCOMPARE(book.page_setup.value("fitToHeight", "1"), QStringLiteral("0"));
        QCOMPARE(book.defined_names.value("_xlnm.Print_Titles"), QStringLiteral("Responses!$1:$1"));
        // Footer codes: &C centres what follows, &P is the page number and &N the number of pages.
        QCOMPARE(book.footer, QStringLiteral("&CPage &P of &N"));
        QCOMPARE(book.print_options.value("gridLines"), QStringLiteral("1"));
        QCOMPARE(book.cells.value("C2").type, QStringLiteral("n"));
        QCOMPARE(book.cells.value("C2").value, QStringLiteral("12"));
        QCOMPARE(book.cells.value("E2").type, QStringLiteral("s"));
        QCOMPARE(book.cells.value("E2").value, QStringLiteral("1.10"));
        // Room to write in: the reply as wide as the response, the status as its longest word
        // and the drop-down's button.
        const auto width
            = [&book](int column) { return book.columns.value(column).value("width").toDouble(); };
        // Columns count from 0 here: 8 is the customer's reply, 7 our response.
        QVERIFY(width(8) >= width(7));
        qsizetype longest = 0;
        for (const QString& status : sheet_statuses())
            longest = std::max(longest, status.size());
        // With "Accepted with comment" as the longest status, 21 characters, the column must be at
        // least 23 wide.
        QVERIFY(width(9) >= double(longest) + 2);
    }

    // Widths count characters. An empty text still takes one line, as a row is at least one line
    // high.
    void wrapped_lines_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("width");
        QTest::addColumn<int>("lines");
        QTest::newRow("empty") << "" << 10.0 << 1;
        QTest::newRow("fits") << "short" << 10.0 << 1;
        QTest::newRow("fits exactly") << "aaaa bbbb" << 9.0 << 1;
        // The first two words fill the nine characters exactly; the third would make fourteen and
        // moves to a second line.
        QTest::newRow("breaks at the blank") << "aaaa bbbb cccc" << 9.0 << 2;
        QTest::newRow("line feeds and an empty line") << "one\ntwo\n\nfour" << 30.0 << 4;
        // A word that does not fit is cut at the width: 25 characters at width 10 give 10, 10 and
        // 5.
        QTest::newRow("a word longer than the column") << QString(25, 'x') << 10.0 << 3;
        // The long word starts on a new line instead of filling the one that holds "a", so the
        // lines hold 1, 10 and 2 characters. Filling up would give two lines and a row too low for
        // its text.
        QTest::newRow("long word after a short one") << "a " + QString(12, 'x') << 10.0 << 3;
        QTest::newRow("carriage returns count as nothing") << "one\r\ntwo" << 10.0 << 2;
    }
    void wrapped_lines()
    {
        QFETCH(QString, text);
        QFETCH(double, width);
        QFETCH(int, lines);
        QCOMPARE(wrapped_line_count(text, width), lines);
    }

    // Calc and Excel show a row without a height as one line: each row carries the height
    // of its tallest wrapped cell, a long document name included.
    void rows_take_the_height_of_their_text()
    {
        QStringList paragraphs;
        for (int i = 0; i < 10; ++i)
            paragraphs << QStringLiteral("Paragraph %1.").arg(i);
        const QList<SheetRow> rows {
            { "a.pdf", 1, "1.1", "", "", "Agreed." },
            { "a.pdf", 1, "1.2", "", "", paragraphs.join('\n') },
            { QString(70, 'N') + ".pdf", 1, "1.3", "", "", "Agreed." },
            { "a.pdf", 1, "1.4", "", "", QString(5000, 'w') },
        };
        const QString path = tmp.filePath("heights.xlsx");
        write_sheet_xlsx(path, rows);
        const Workbook book = read_workbook(path);
        // At 15 points a line: one line, ten paragraphs, and a document name of 74 characters that
        // wraps to three lines. The 5000 characters would need far more, so the height stops at
        // 409, about the most that Excel allows for a row.
        const double expected[] = { 15, 150, 45, 409 };
        for (int r = 0; r < rows.size(); ++r) {
            const QMap<QString, QString> row = book.rows.value(r + 2);
            // A row of one line may keep the default height of 15 points.
            QCOMPARE(row.value("ht", "15").toDouble(), expected[r]);
            // The calculated height must be the one that the file holds.
            QCOMPARE(sheet_row_height(rows[r]), expected[r]);
        }
    }

    // The header is dropped when the first line is exactly the one for this row's document, page
    // and point, together with the blank lines after it. The sheet has columns for these three, so
    // the line would repeat them.
    void response_header_left_out_data()
    {
        QTest::addColumn<QString>("response");
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("cell");
        const QString header = "Spec.pdf - Page 3 - Point 3.4 :";
        QTest::newRow("header, blank lines, answer")
            << header + "\n\nWe agree.\nSecond line." << 3 << "We agree.\nSecond line.";
        QTest::newRow("header alone") << header + "\n\n" << 3 << "";
        // The text names page 3 but the row is on page 4, so the line may say something the
        // columns do not and stays.
        QTest::newRow("header of another page")
            << header + "\nWe agree." << 4 << header + "\nWe agree.";
        QTest::newRow("header not first") << "We agree.\n" + header << 3 << "We agree.\n" + header;
        // Words after the colon belong to the answer; dropping the line would lose them.
        QTest::newRow("header with more on its line")
            << header + " yes\nWe agree." << 3 << header + " yes\nWe agree.";
        // Page 0 stands for no page, which cannot match the "Page 3" of the header.
        QTest::newRow("no page") << header + "\nWe agree." << 0 << header + "\nWe agree.";
    }
    void response_header_left_out()
    {
        QFETCH(QString, response);
        QFETCH(int, page);
        QFETCH(QString, cell);
        QCOMPARE(response_cell_text("Spec.pdf", page, "3.4", response), cell);
    }

    // The sheet last written is written over; one that differs from it (the customer's, or
    // one without a record) is kept aside under the time of the export first.
    void a_returned_sheet_is_kept_aside()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("Resolution_Sheet_P.xlsx");
        // A fixed time makes the names of the kept copies predictable: 17 December 2026, 09:30:05
        // becomes "20261217-093005".
        const QDateTime when(QDate(2026, 12, 17), QTime(9, 30, 5));
        const QString kept = dir.filePath("Resolution_Sheet_P-20261217-093005.xlsx");

        // The return value is the path of the copy set aside, or empty when there was nothing to
        // keep.
        QCOMPARE(write_sheet_file(path, "one", when), QString());
        QCOMPARE(read_file(path), QByteArray("one"));
        QCOMPARE(write_sheet_file(path, "two", when), QString());
        QCOMPARE(read_file(path), QByteArray("two"));
        // Beside the sheet lies a record of what was last written. The second write found the
        // sheet in agreement with it and replaced it without a copy.
        QCOMPARE(sorted_listing(dir.path()),
            QStringList({ "Resolution_Sheet_P.xlsx", "Resolution_Sheet_P.xlsx.sha256" }));

        save_file_whole(path, "customer's");
        // The customer's text was saved directly, so the record still describes "two" and no
        // longer fits the sheet.
        QCOMPARE(write_sheet_file(path, "three", when), kept);
        QCOMPARE(read_file(kept), QByteArray("customer's"));
        QCOMPARE(read_file(path), QByteArray("three"));

        // The same second again, and a sheet without its record.
        save_file_whole(path, "customer's again");
        // The name with this second is taken by the first copy; the suffix "-2" keeps that copy
        // from being overwritten.
        const QString second = dir.filePath("Resolution_Sheet_P-20261217-093005-2.xlsx");
        QCOMPARE(write_sheet_file(path, "four", when), second);
        QCOMPARE(read_file(second), QByteArray("customer's again"));
        // Without the record there is no telling whether the sheet was edited, so it is treated as
        // changed and kept.
        QVERIFY(QFile::remove(written_record_path(path)));
        QVERIFY(!write_sheet_file(path, "five", when.addSecs(1)).isEmpty());
        QCOMPARE(read_file(path), QByteArray("five"));
        // The sheet, its new record and three copies set aside.
        QCOMPARE(list_folder(dir.path()).size(), 5);
    }

    // Two ways for the write to fail: the target name belongs to a folder, or the folder meant to
    // hold it does not exist.
    void failed_write_leaves_nothing_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("a folder in the way") << "in_the_way.xlsx";
        QTest::newRow("missing folder") << "missing/sheet.xlsx";
    }

    void failed_write_leaves_nothing()
    {
        QFETCH(QString, name);
        QTemporaryDir dir;
        // Created in both cases, so the listing expected afterwards is the same for either name.
        QVERIFY(QDir(dir.path()).mkdir("in_the_way.xlsx"));
        QVERIFY_THROWS_EXCEPTION(IoError, write_sheet_xlsx(dir.filePath(name), tricky_rows()));
        // Neither a partly written workbook nor a temporary file may remain, and the missing
        // folder must not have been created on the way.
        QCOMPARE(list_folder(dir.path()), QStringList { "in_the_way.xlsx" });
        QVERIFY(list_folder(dir.filePath("in_the_way.xlsx")).isEmpty());
    }
};

// Runs with a QCoreApplication alone, so gathering and writing the sheet must work without a
// display.
QTEST_GUILESS_MAIN(SheetTest)
#include "sheet_test.moc"
