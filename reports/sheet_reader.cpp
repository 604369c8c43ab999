/*
 * Turns a returned resolution sheet, workbook or CSV, into numbered lines with cells by column,
 * then finds the header row and sorts what lies below it into rows and remarks.
 * read_returned_sheet picks the reader from the file's first bytes and passes the lines to
 * returned_sheet, which works the same for every format. The XLSX path follows the package from
 * part to part: root relationships, workbook, its relationships, shared strings, worksheet. The
 * CSV path tries up to three separators until one yields a header. Content that does not fit ends
 * in a FormatError carrying the reason.
 */
#include "reports/sheet_reader.h"

#include <algorithm>
#include <memory>
#include <optional>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QXmlStreamReader>

#include "core/errors.h"
#include "core/files.h"
#include "core/json.h"
#include "pdf/text_layout.h"
#include "reports/ods_reader.h"
#include "reports/zip_package.h"

namespace quillery::reports {

namespace {

    // The header is looked for among this many rows at the top.
    constexpr int kHeaderRows = 30;

    // Has to run after each parsing loop: QXmlStreamReader reports atEnd() on an error too, so a
    // damaged or cut-off part would otherwise pass for a short one.
    void check_xml(const QXmlStreamReader& xml, const QString& part)
    {
        if (xml.hasError())
            throw FormatError(QStringLiteral("the part \"%1\" of the workbook is not readable "
                                             "XML: %2 (line %3)")
                                  .arg(part, xml.errorString())
                                  .arg(xml.lineNumber()));
    }

    // The value of the attribute with local name `name`, whatever its namespace.
    QString attribute(const QXmlStreamReader& xml, QStringView name)
    {
        // Matching the local name finds "r:id" as "id" whatever prefix the workbook binds, while
        // "sheetId" stays a different name.
        for (const QXmlStreamAttribute& a : xml.attributes())
            if (a.name() == name)
                return a.value().toString();
        return QString();
    }

    // Workbook texts write characters XML cannot hold as "_xHHHH_" ("_x000D_" a carriage
    // return, "_x005F_" the underscore itself).
    QString unescape_ooxml(QString text)
    {
        // Most texts hold no escape, so they return here without a regular expression being run.
        if (!text.contains(QLatin1String("_x")))
            return text;
        static const QRegularExpression escape(QStringLiteral("_x([0-9A-Fa-f]{4})_"));
        QString out;
        qsizetype from = 0;
        // Matches do not overlap, which makes the escaped underscore work: in "_x005F_x000D_" the
        // first seven characters become "_", the search goes on at "x000D_", which is no match,
        // and the result is the literal text "_x000D_".
        auto it = escape.globalMatch(text);
        while (it.hasNext()) {
            const QRegularExpressionMatch m = it.next();
            out += QStringView(text).mid(from, m.capturedStart() - from);
            out += QChar(char16_t(m.captured(1).toUInt(nullptr, 16)));
            from = m.capturedEnd();
        }
        // The tail after the last escape, or the whole text when "_x" occurred but no full escape
        // did.
        out += QStringView(text).mid(from);
        return out;
    }

    // The text of a string item (<si> or <is>) the reader stands on: its <t> texts, those of
    // rich-text runs joined, phonetic hints (<rPh>) left out. Leaves the reader on its end.
    QString string_item(QXmlStreamReader& xml)
    {
        QString text;
        int phonetic = 0;
        // Counts the open elements, the item itself being the first, so the loop ends exactly on
        // the item's own end tag and the caller can read on from there.
        int depth = 1;
        while (depth > 0 && !xml.atEnd()) {
            switch (xml.readNext()) {
            case QXmlStreamReader::StartElement:
                ++depth;
                if (xml.name() == u"rPh")
                    ++phonetic;
                else if (xml.name() == u"t" && phonetic == 0) {
                    // readElementText also consumes the end tag of <t>, so the EndElement case
                    // does not see it; the depth raised above is taken back here. Without that the
                    // loop would run past the item into the next one.
                    text += xml.readElementText(QXmlStreamReader::IncludeChildElements);
                    --depth;
                }
                break;
            case QXmlStreamReader::EndElement:
                --depth;
                if (xml.name() == u"rPh")
                    --phonetic;
                break;
            default:
                break;
            }
        }
        // Unescaped once, after the runs are joined. Callers must not unescape the result again,
        // or an escaped underscore would be decoded twice.
        return unescape_ooxml(text);
    }

    // The strings in the order of the part, because cells refer to them by 0-based position. An
    // item without text still adds an empty string; leaving it out would shift every later index.
    QStringList shared_strings(const QByteArray& part, const QString& name)
    {
        QStringList strings;
        QXmlStreamReader xml(part);
        while (!xml.atEnd())
            if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == u"si")
                strings << string_item(xml);
        check_xml(xml, name);
        return strings;
    }

    // Relationship id -> target part of a relationships part, and the target of the first
    // relationship whose type ends in `type_end` (through `typed`).
    QMap<QString, QString> relationships(
        const QByteArray& part, const QString& name, const QString& type_end, QString* typed)
    {
        // A repeated id keeps its last target, while `typed` keeps the first one that is not
        // empty.
        QMap<QString, QString> targets;
        QXmlStreamReader xml(part);
        while (!xml.atEnd())
            if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == u"Relationship") {
                const QString target = attribute(xml, u"Target");
                targets.insert(attribute(xml, u"Id"), target);
                // Only the end of the type is compared, since the transitional and strict forms of
                // the format use different address prefixes before the same last segment. `typed`
                // may be null when no such target is wanted.
                if (typed && typed->isEmpty() && attribute(xml, u"Type").endsWith(type_end))
                    *typed = target;
            }
        check_xml(xml, name);
        return targets;
    }

    // A relationship's target as a member name: relative to the folder of the part that
    // names it (`base_folder`, "" for the package's root), or from the root when it begins
    // with "/".
    QString part_name(const QString& base_folder, const QString& target)
    {
        if (target.startsWith(QLatin1Char('/')))
            return QDir::cleanPath(target.mid(1));
        // cleanPath resolves "." and ".." so that the result can match a member name: "xl" with
        // "worksheets/sheet1.xml" gives "xl/worksheets/sheet1.xml", and "xl" with "../data/a.xml"
        // gives "data/a.xml".
        return QDir::cleanPath(
            base_folder.isEmpty() ? target : base_folder + QLatin1Char('/') + target);
    }

    // The part's folder without a closing slash, empty for a part at the root; part_name and
    // rels_of both rely on that form.
    QString folder_of(const QString& part)
    {
        const qsizetype slash = part.lastIndexOf(QLatin1Char('/'));
        return slash < 0 ? QString() : part.left(slash);
    }

    // The relationships of a part lie in a "_rels" folder beside it: "xl/workbook.xml" gives
    // "xl/_rels/workbook.xml.rels", and "workbook.xml" at the root gives
    // "_rels/workbook.xml.rels".
    QString rels_of(const QString& part)
    {
        const QString folder = folder_of(part);
        const QString name = part.mid(folder.isEmpty() ? 0 : folder.size() + 1);
        return (folder.isEmpty() ? QString() : folder + QLatin1Char('/')) + QStringLiteral("_rels/")
            + name + QStringLiteral(".rels");
    }

    // The 0-based column and 1-based row of a reference such as "AB12"; -1 for a part that
    // is missing or out of range.
    std::pair<int, int> cell_reference(QStringView ref)
    {
        int column = 0;
        qsizetype i = 0;
        while (i < ref.size() && ref[i].isLetter() && ref[i].unicode() < 128) {
            // Letters are digits of base 26 running from 1 to 26, without a zero: "AB" is 1, then
            // 1 * 26 + 2 = 28, returned as the 0-based column 27.
            column = column * 26 + (ref[i].toUpper().unicode() - 'A' + 1);
            // 16384 is column XFD, the last one a worksheet has. Stopping inside the loop also
            // keeps a long run of letters from overflowing the int.
            if (column > 16384)
                return { -1, -1 };
            ++i;
        }
        bool ok = false;
        const int row = i < ref.size() ? ref.mid(i).toInt(&ok) : 0;
        return { i > 0 ? column - 1 : -1, ok && row > 0 ? row : -1 };
    }

    // Gives a number cell the text its reader would expect, so that a point id turned into a
    // number can still be compared as text. A value that does not parse is kept as it stands, less
    // outer white space.
    QString number_text(const QString& raw)
    {
        bool ok = false;
        const double value = raw.trimmed().toDouble(&ok);
        // Excel writes 6.1 as 6.0999999999999996: fifteen digits give the number back.
        return ok ? QString::number(value, 'g', 15) : raw.trimmed();
    }

    // Row and cell references are optional in the format, so the position is carried along in
    // `row_number` and `column` and corrected by a reference where there is a usable one.
    QList<SheetLine> worksheet_lines(
        const QByteArray& part, const QString& name, const QStringList& strings)
    {
        QList<SheetLine> lines;
        QXmlStreamReader xml(part);
        int row_number = 0;
        int column = -1;
        bool in_data = false;
        while (!xml.atEnd()) {
            const auto token = xml.readNext();
            if (token == QXmlStreamReader::EndElement && xml.name() == u"sheetData")
                in_data = false;
            if (token != QXmlStreamReader::StartElement)
                continue;
            if (xml.name() == u"sheetData") {
                in_data = true;
            } else if (in_data && xml.name() == u"row") {
                bool ok = false;
                const int r = attribute(xml, u"r").toInt(&ok);
                // Row numbers must rise: after row 5, a row marked 9 is 9, but one without a
                // number, or marked 3, becomes 6.
                row_number = ok && r > row_number ? r : row_number + 1;
                column = -1;
                lines.append(SheetLine { row_number, {} });
            } else if (in_data && xml.name() == u"c") {
                if (lines.isEmpty())
                    lines.append(SheetLine { row_number = 1, {} });
                const QString ref = attribute(xml, u"r");
                const auto [c, r] = cell_reference(ref);
                // Moved on before the cell is known to hold a value, so an empty cell without a
                // reference still takes up its column and those after it stay in place.
                column = !ref.isEmpty() && c >= 0 ? c : column + 1;
                const QString type = attribute(xml, u"t");
                QString value;
                bool has_value = false;
                bool inline_text = false;
                // The cell's children: <v> the value, <is> an inline string, <f> a formula.
                while (xml.readNextStartElement()) {
                    if (xml.name() == u"v") {
                        value = xml.readElementText(QXmlStreamReader::IncludeChildElements);
                        has_value = true;
                    } else if (xml.name() == u"is") {
                        // string_item stops on the end tag of <is>, which is where
                        // readNextStartElement has to continue to reach the next child of the
                        // cell.
                        value = string_item(xml);
                        has_value = inline_text = true;
                    } else {
                        xml.skipCurrentElement();
                    }
                }
                // A cell with formatting only, or a formula without a cached value, is left
                // absent, the same as a cell that was not written.
                if (!has_value)
                    continue;
                SheetCell cell;
                if (inline_text || type == u"inlineStr") {
                    // An <is> text was already unescaped by string_item.
                    cell.text = value;
                } else if (type == u"s") {
                    bool ok = false;
                    // The value is a 0-based index into the shared strings. A bad one ends the
                    // import, as leaving the cell blank would silently lose a reply or a point.
                    const int index = value.trimmed().toInt(&ok);
                    if (!ok || index < 0 || index >= strings.size())
                        throw FormatError(QStringLiteral("the cell %1 names a shared string "
                                                         "the workbook lacks")
                                              .arg(ref));
                    cell.text = strings[index];
                } else if (type == u"str" || type == u"e" || type == u"d") {
                    // Formula results, error values and ISO dates are kept as the text they are
                    // written as, not marked as numbers.
                    cell.text = unescape_ooxml(value);
                } else if (type == u"b") {
                    cell.text = value.trimmed() == u"1" ? QStringLiteral("TRUE")
                                                        : QStringLiteral("FALSE");
                } else {
                    cell.text = number_text(value);
                    cell.number = true;
                }
                lines.last().cells.insert(column, cell);
            }
        }
        check_xml(xml, name);
        return lines;
    }

} // namespace

// Each step needs the name found by the one before, so the order is fixed. Parts the walk cannot
// do without go through `need`, which throws; the root relationships and the shared strings may be
// absent.
QList<SheetLine> read_xlsx_lines(const QString& path)
{
    ZipPackage zip(path);
    const auto need = [&zip](const QString& name) {
        std::optional<QByteArray> part = zip.member(name);
        if (!part)
            throw FormatError(QStringLiteral("the workbook lacks its part \"%1\"").arg(name));
        return *part;
    };
    // The package names its workbook; the workbook its sheets, in their order, and their
    // parts through its relationships.
    QString workbook_name;
    if (const std::optional<QByteArray> root = zip.member(QStringLiteral("_rels/.rels")))
        relationships(*root, QStringLiteral("_rels/.rels"), QStringLiteral("/officeDocument"),
            &workbook_name);
    // Relationship targets at the package's root resolve against an empty folder; without a usable
    // relationship the customary name is used.
    workbook_name = workbook_name.isEmpty() ? QStringLiteral("xl/workbook.xml")
                                            : part_name(QString(), workbook_name);
    const QByteArray workbook = need(workbook_name);
    QString first_sheet_id;
    {
        QXmlStreamReader xml(workbook);
        // Stops at the first <sheet>, which is the first in the workbook's own order, whatever
        // number its part's file name carries.
        while (!xml.atEnd() && first_sheet_id.isEmpty())
            if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == u"sheet")
                first_sheet_id = attribute(xml, u"id");
        check_xml(xml, workbook_name);
    }
    if (first_sheet_id.isEmpty())
        throw FormatError(QStringLiteral("the workbook holds no worksheet"));
    const QString folder = folder_of(workbook_name);
    const QString rels_name = rels_of(workbook_name);
    QString strings_target;
    const QMap<QString, QString> targets = relationships(
        need(rels_name), rels_name, QStringLiteral("/sharedStrings"), &strings_target);
    if (!targets.contains(first_sheet_id))
        throw FormatError(QStringLiteral("the workbook does not say where its first sheet is"));
    const QString sheet_name = part_name(folder, targets.value(first_sheet_id));

    // A workbook may have no shared strings at all. The list then stays empty, and a cell that
    // refers to one is refused in worksheet_lines.
    QStringList strings;
    if (!strings_target.isEmpty()) {
        const QString strings_name = part_name(folder, strings_target);
        if (const std::optional<QByteArray> part = zip.member(strings_name))
            strings = shared_strings(*part, strings_name);
    }
    return worksheet_lines(need(sheet_name), sheet_name, strings);
}

namespace {

    // The text and the encoding it was read in are decided together, so that read_csv_lines and
    // csv_encoding cannot disagree about the same bytes.
    struct DecodedCsv {
        QString text;
        SheetEncoding encoding = SheetEncoding::Unicode;
    };

    DecodedCsv decoded_csv(const QByteArray& bytes)
    {
        // The UTF-16 marks are tested first, since neither is valid UTF-8 and both would otherwise
        // fall through to Windows-1252.
        if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF"))
            return { fitz::decode_text(bytes), SheetEncoding::Unicode };
        const bool marked = bytes.startsWith("\xEF\xBB\xBF");
        const QByteArray text = marked ? bytes.mid(3) : bytes;
        // Bytes that are no UTF-8 text are read as Windows-1252.
        if (!is_valid_utf8(text))
            return { fitz::decode_text(text), SheetEncoding::Windows1252 };
        // A byte-order mark rules out Ascii below: it shows that the file was saved as UTF-8, so
        // no character was lost even if the rest is plain ASCII.
        const bool ascii
            = std::all_of(text.cbegin(), text.cend(), [](char b) { return (b & 0x80) == 0; });
        return { QString::fromUtf8(text),
            ascii && !marked ? SheetEncoding::Ascii : SheetEncoding::Unicode };
    }

    // The export puts an apostrophe before a field that a spreadsheet would take for a
    // formula; it is not part of the text.
    QString unguarded(const QString& field)
    {
        static const QString risky = QStringLiteral("=+-@\t\r");
        // Only an apostrophe followed by one of the risky characters is dropped: "'=A1" becomes
        // "=A1", while "'tis" and a lone apostrophe stay.
        if (field.size() > 1 && field[0] == QLatin1Char('\'') && risky.contains(field[1]))
            return field.mid(1);
        return field;
    }

} // namespace

bool encoding_holds(SheetEncoding encoding, char32_t c)
{
    if (encoding == SheetEncoding::Unicode || c < 0x80)
        return true;
    if (encoding == SheetEncoding::Ascii)
        return false;
    // In this range Windows-1252 agrees with Latin-1, where byte and code point are equal; the
    // bytes below it need the table.
    if (c >= 0xA0 && c <= 0xFF)
        return true;
    // The characters Windows-1252 gives the bytes 0x80 to 0x9F, which are no UTF-8 text.
    static const QList<uint> high = [] {
        QByteArray bytes;
        for (int b = 0x80; b < 0xA0; ++b)
            bytes += char(b);
        return fitz::decode_text(bytes).toUcs4();
    }();
    return high.contains(uint(c));
}

SheetEncoding csv_encoding(const QByteArray& bytes)
{
    return decoded_csv(bytes).encoding;
}

// One pass over the text with two flags: `quoted` while inside quotes, `was_quoted` from the
// opening quote to the end of the field. Lines are numbered by record, so a line break inside
// quotes does not raise the number.
QList<SheetLine> read_csv_lines(const QByteArray& bytes, QChar separator)
{
    const QString text = decoded_csv(bytes).text;
    QList<SheetLine> lines;
    SheetLine line { 1, {} };
    QString field;
    bool quoted = false;
    bool was_quoted = false;
    int column = 0;
    static const QRegularExpression numeric(QStringLiteral("^\\s*[+-]?\\d+([.,]\\d+)?\\s*$"));
    const auto end_field = [&] {
        // An empty unquoted field leaves no cell but still counts as a column, so "a,,b" fills
        // columns 0 and 2. A quoted empty field does make a cell.
        if (!field.isEmpty() || was_quoted)
            line.cells.insert(column,
                SheetCell { unguarded(field), !was_quoted && numeric.match(field).hasMatch() });
        field.clear();
        was_quoted = false;
        ++column;
    };
    const auto end_line = [&] {
        end_field();
        const int next = line.number + 1;
        lines.append(std::move(line));
        line = SheetLine { next, {} };
        column = 0;
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (quoted) {
            if (c == QLatin1Char('"')) {
                // A doubled quote stands for one, and the second is skipped; any other quote
                // closes the field. Text after the closing quote is still appended, so "\"a\"b"
                // reads as ab.
                if (i + 1 < text.size() && text[i + 1] == QLatin1Char('"')) {
                    field += c;
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                field += c;
            }
        } else if (c == QLatin1Char('"') && field.isEmpty() && !was_quoted) {
            quoted = was_quoted = true;
        } else if (c == separator) {
            end_field();
        } else if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            // CRLF is taken as one line end; otherwise each would add an empty line and put the
            // row numbers out.
            if (c == QLatin1Char('\r') && i + 1 < text.size() && text[i + 1] == QLatin1Char('\n'))
                ++i;
            end_line();
        } else {
            field += c;
        }
    }
    // Keeps a last line without a line end, including one that ends in a separator or in an
    // unclosed quote, and adds no empty line after a closing line break.
    if (!field.isEmpty() || was_quoted || column > 0)
        end_line();
    return lines;
}

namespace {

    // simplified() also folds inner white space, so a header wrapped as "Customer", line break,
    // "reply" still matches "Customer reply".
    QString column_name(const SheetCell& cell)
    {
        return cell.text.simplified();
    }

} // namespace

ReturnedSheet returned_sheet(const QList<SheetLine>& lines)
{
    const auto same = [](const QString& a, const char* b) {
        return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0;
    };
    int header = -1;
    QMap<QString, int> columns; // name as the export writes it -> column
    for (int i = 0; i < lines.size() && i < kHeaderRows && header < 0; ++i) {
        QMap<QString, int> found;
        // Cells come in ascending column order and a name already found is not replaced, so of two
        // columns with the same name the left one counts.
        for (auto it = lines[i].cells.cbegin(); it != lines[i].cells.cend(); ++it)
            for (const char* name : { kNumberColumn, kDocumentColumn, kPointColumn, kPageColumn,
                     kResponseColumn, kReplyColumn, kStatusColumn })
                if (same(column_name(it.value()), name) && !found.contains(QLatin1String(name)))
                    found.insert(QLatin1String(name), it.key());
        if (found.contains(QLatin1String(kDocumentColumn))
            && found.contains(QLatin1String(kPointColumn))) {
            header = i;
            columns = found;
        }
    }
    if (header < 0)
        throw FormatError(QStringLiteral("no header row with the columns \"Document\" and "
                                         "\"Point\" was found; it is not a resolution sheet"));
    ReturnedSheet sheet;
    // The heading rows above the header: "Round {n}" and "Date: {day}".
    static const QRegularExpression round_cell(
        QStringLiteral("^Round\\s+(\\d{1,6})$"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression date_cell(
        QStringLiteral("^Date:\\s*(\\S+)$"), QRegularExpression::CaseInsensitiveOption);
    // The first match wins for both values. Six digits at most keep the round within an int, and a
    // day that is no ISO date leaves `round_date` invalid, so a later cell can still give it.
    for (int i = 0; i < header; ++i)
        for (const SheetCell& c : lines[i].cells) {
            const QString text = c.text.simplified();
            if (const QRegularExpressionMatch m = round_cell.match(text);
                m.hasMatch() && sheet.round == 0)
                sheet.round = m.captured(1).toInt();
            else if (const QRegularExpressionMatch d = date_cell.match(text);
                     d.hasMatch() && !sheet.round_date.isValid())
                sheet.round_date = QDate::fromString(d.captured(1), Qt::ISODate);
        }
    sheet.has_page = columns.contains(QLatin1String(kPageColumn));
    sheet.has_response = columns.contains(QLatin1String(kResponseColumn));
    sheet.has_reply = columns.contains(QLatin1String(kReplyColumn));
    sheet.has_status = columns.contains(QLatin1String(kStatusColumn));
    if (!sheet.has_reply && !sheet.has_status)
        throw FormatError(
            QStringLiteral("the sheet has neither a \"Customer reply\" nor a \"Status\" column"));
    // A missing column and a missing cell both read as an empty text, so the loop below needs no
    // test for optional columns.
    const auto cell = [&columns](const SheetLine& line, const char* name) {
        const auto at = columns.constFind(QLatin1String(name));
        return at == columns.cend() ? SheetCell() : line.cells.value(*at);
    };
    for (int i = header + 1; i < lines.size(); ++i) {
        const SheetLine& line = lines[i];
        ReturnedRow row;
        row.line = line.number;
        row.document = cell(line, kDocumentColumn).text.trimmed();
        const SheetCell point = cell(line, kPointColumn);
        row.point = point.text.trimmed();
        row.point_is_number = point.number;
        // With number 7 under "No.", "Please call" under "Document" and "Why?" in an added column,
        // the remark is "Please call — Why?". The number is left out because the export fills it,
        // and a row with nothing else is dropped.
        if (row.point.isEmpty()) {
            // No point: the customer's own words, if it holds any.
            const int number_column = columns.value(QLatin1String(kNumberColumn), -1);
            QStringList texts;
            for (auto it = line.cells.cbegin(); it != line.cells.cend(); ++it)
                if (it.key() != number_column && !it.value().text.trimmed().isEmpty())
                    texts << it.value().text.trimmed();
            if (!texts.isEmpty())
                sheet.remarks.append({ line.number, texts.join(QStringLiteral(" — ")) });
            continue;
        }
        row.page = cell(line, kPageColumn).text.trimmed();
        // Response, reply and status keep their white space, unlike the document, point and page,
        // which are trimmed as keys.
        row.response = cell(line, kResponseColumn).text;
        row.reply = cell(line, kReplyColumn).text;
        row.status = cell(line, kStatusColumn).text;
        sheet.rows.append(std::move(row));
    }
    return sheet;
}

namespace {

    // The separators in the order the header line suggests them: the one it holds most
    // often first.
    QList<QChar> separators_to_try(const QByteArray& bytes)
    {
        QList<QChar> order { QLatin1Char(','), QLatin1Char(';'), QLatin1Char('\t') };
        // The first line that names the Point column (a title line may come before it).
        QByteArray header;
        // Only the first 1,048,576 bytes are searched. In UTF-16 the name's letters are split by
        // zero bytes, so no line matches, all counts are 0 and the default order stands.
        for (const QByteArray& line : bytes.left(1 << 20).split('\n'))
            if (line.contains("Point") || line.contains("point") || line.contains("POINT")) {
                header = line;
                break;
            }
        // The stable sort keeps comma, semicolon, tab on equal counts. "No.;Document;Point;Page"
        // holds three semicolons and no comma, so the semicolon is tried first.
        std::stable_sort(order.begin(), order.end(), [&header](QChar a, QChar b) {
            return header.count(char(a.unicode())) > header.count(char(b.unicode()));
        });
        return order;
    }

} // namespace

ReturnedSheet read_returned_sheet(const QString& path)
{
    const QByteArray bytes = read_file(path);
    // A file of white space or of a byte-order mark alone is reported as empty rather than as
    // lacking a header.
    if (bytes.trimmed().isEmpty() || bytes == "\xEF\xBB\xBF")
        throw FormatError(QStringLiteral("the file is empty"));
    const bool ods = path.endsWith(QLatin1String(".ods"), Qt::CaseInsensitive);
    // The content decides before the name does: a workbook renamed to ".csv" is still read as one.
    // The ".ods" ending matters only where the first member does not declare the type.
    if (bytes.startsWith("PK")) {
        // A zip is an OpenDocument spreadsheet when its first member says so.
        ReturnedSheet sheet
            = returned_sheet(is_opendocument_spreadsheet(bytes) || ods ? read_ods_lines(path)
                                                                       : read_xlsx_lines(path));
        sheet.typed = true;
        return sheet;
    }
    // Without this, a damaged workbook would be parsed as CSV and fail with a misleading message
    // about its header.
    if (ods || path.endsWith(QLatin1String(".xlsx"), Qt::CaseInsensitive))
        throw FormatError(QStringLiteral("it is not a readable zip file (a workbook is one); it "
                                         "may be damaged"));
    // The separator the header line suggests first; when none gives a sheet, its reason.
    std::optional<FormatError> first_failure;
    for (const QChar separator : separators_to_try(bytes)) {
        try {
            ReturnedSheet sheet = returned_sheet(read_csv_lines(bytes, separator));
            sheet.encoding = csv_encoding(bytes);
            return sheet;
        } catch (const FormatError& e) {
            // A wrong separator leaves the header in one field, so returned_sheet throws and the
            // next is tried. The first reason is kept because it belongs to the likeliest
            // separator.
            if (!first_failure)
                first_failure = e;
        }
    }
    // Set by now: there are always three separators, and each either returned a sheet or left a
    // failure.
    throw *first_failure;
}

} // namespace quillery::reports
