#include "reports/ods_reader.h"

#include <optional>

#include <QStringList>
#include <QXmlStreamReader>

#include "core/errors.h"
#include "reports/zip_package.h"

namespace quillery::reports {

namespace {

    const QString kOffice = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:office:1.0");
    const QString kTable = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:table:1.0");
    const QString kText = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:text:1.0");
    const QString kDrawing = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:drawing:1.0");

    const QString kContent = QStringLiteral("content.xml");

    // A spreadsheet writes the empty rows and columns up to its last ones (a million rows, 16,384
    // columns) as a repeat count; those are counted, never made. Cells with something in them
    // are made as often as they are repeated, up to this many copies in all.
    constexpr qint64 kMaxRepeatedCopies = 1 << 20;
    // The spaces that <text:s text:c="n"/> stands for, in all.
    constexpr qint64 kMaxWrittenSpaces = 1 << 24;

    bool is(const QXmlStreamReader& xml, const QString& ns, QStringView name)
    {
        return xml.name() == name && xml.namespaceUri() == ns;
    }

    // A repeat count: at least 1.
    qint64 repeat_count(const QXmlStreamReader& xml, QLatin1String name)
    {
        bool ok = false;
        const qint64 count = xml.attributes().value(kTable, name).toLongLong(&ok);
        return ok && count > 1 ? count : 1;
    }

    // The text of the paragraph (<text:p>, <text:h>) the reader stands on, its characters as
    // they stand, as LibreOffice Calc reads them (it writes a single space at either end as it
    // is, and runs of spaces as <text:s text:c="n"/>); <text:tab/> stands for a tab and
    // <text:line-break/> for a line feed. Notes, ruby texts, comments and shapes are not part
    // of it. Leaves the reader on the paragraph's end.
    QString paragraph(QXmlStreamReader& xml, qint64& spaces_left)
    {
        QString out;
        int depth = 1;
        while (depth > 0 && !xml.atEnd()) {
            switch (xml.readNext()) {
            case QXmlStreamReader::Characters:
                out += xml.text();
                break;
            case QXmlStreamReader::StartElement:
                if (is(xml, kText, u"s")) {
                    bool ok = false;
                    const qint64 count
                        = xml.attributes().value(kText, QLatin1String("c")).toLongLong(&ok);
                    const qint64 spaces = ok && count > 1 ? count : 1;
                    // A count a writer makes up could ask for more than any memory.
                    if (spaces > spaces_left)
                        throw FormatError(QStringLiteral(
                            "the sheet writes more spaces than a resolution sheet holds"));
                    spaces_left -= spaces;
                    out += QString(qsizetype(spaces), QLatin1Char(' '));
                    xml.skipCurrentElement();
                } else if (is(xml, kText, u"tab")) {
                    out += QLatin1Char('\t');
                    xml.skipCurrentElement();
                } else if (is(xml, kText, u"line-break")) {
                    out += QLatin1Char('\n');
                    xml.skipCurrentElement();
                } else if (is(xml, kText, u"note") || is(xml, kText, u"ruby-text")
                    || is(xml, kOffice, u"annotation") || xml.namespaceUri() == kDrawing) {
                    xml.skipCurrentElement();
                } else {
                    ++depth; // a span, a link, a field: its text is the paragraph's
                }
                break;
            case QXmlStreamReader::EndElement:
                --depth;
                break;
            default:
                break;
            }
        }
        return out;
    }

    // The paragraphs of the element the reader stands on (a cell, a list, a list item),
    // appended to `paragraphs`. Leaves the reader on the element's end.
    void paragraphs_of(QXmlStreamReader& xml, QStringList& paragraphs, qint64& spaces_left)
    {
        while (xml.readNextStartElement()) {
            if (is(xml, kText, u"p") || is(xml, kText, u"h"))
                paragraphs << paragraph(xml, spaces_left);
            else if (is(xml, kText, u"list") || is(xml, kText, u"list-item")
                || is(xml, kText, u"list-header") || is(xml, kText, u"section"))
                paragraphs_of(xml, paragraphs, spaces_left);
            else
                xml.skipCurrentElement(); // a comment, a shape, a sub-table
        }
    }

    // The cell (<table:table-cell>) the reader stands on, or nothing when it is empty. Leaves
    // the reader on its end.
    std::optional<SheetCell> cell(QXmlStreamReader& xml, qint64& spaces_left)
    {
        const QXmlStreamAttributes attributes = xml.attributes();
        const QStringView type = attributes.value(kOffice, QLatin1String("value-type"));
        const QString value = attributes.value(kOffice, QLatin1String("value")).toString();
        const QString boolean
            = attributes.value(kOffice, QLatin1String("boolean-value")).toString();
        QStringList paragraphs;
        paragraphs_of(xml, paragraphs, spaces_left);
        if (type == u"float" || type == u"percentage" || type == u"currency") {
            bool ok = false;
            const double number = value.trimmed().toDouble(&ok);
            // Fifteen digits give the number back as it was typed.
            if (ok)
                return SheetCell { QString::number(number, 'g', 15), true };
        }
        if (type == u"boolean")
            return SheetCell { boolean.trimmed() == u"true" ? QStringLiteral("TRUE")
                                                            : QStringLiteral("FALSE") };
        const QString text = paragraphs.join(QLatin1Char('\n'));
        if (text.isEmpty())
            return std::nullopt;
        return SheetCell { text };
    }

    class TableReader {
    public:
        explicit TableReader(QXmlStreamReader& xml)
            : xml_(xml)
        {
        }

        // The rows of the table (<table:table>) the reader stands on. Leaves the reader on
        // its end.
        QList<SheetLine> lines()
        {
            while (xml_.readNextStartElement()) {
                if (is(xml_, kTable, u"table-row"))
                    row();
                else if (!descend())
                    xml_.skipCurrentElement(); // columns, named ranges, shapes
            }
            return std::move(lines_);
        }

    private:
        // The groups that hold rows: their rows are the table's.
        bool descend()
        {
            if (is(xml_, kTable, u"table-header-rows") || is(xml_, kTable, u"table-rows")
                || is(xml_, kTable, u"table-row-group")) {
                while (xml_.readNextStartElement())
                    if (is(xml_, kTable, u"table-row"))
                        row();
                    else if (!descend())
                        xml_.skipCurrentElement();
                return true;
            }
            return false;
        }

        void spend(qint64 copies)
        {
            copied_ += copies;
            if (copied_ > kMaxRepeatedCopies)
                throw FormatError(QStringLiteral("the sheet repeats its cells more often than a "
                                                 "resolution sheet does"));
        }

        void row()
        {
            const qint64 repeated = repeat_count(xml_, QLatin1String("number-rows-repeated"));
            QMap<int, SheetCell> cells;
            qint64 column = 0;
            while (xml_.readNextStartElement()) {
                const bool covered = is(xml_, kTable, u"covered-table-cell");
                if (!covered && !is(xml_, kTable, u"table-cell")) {
                    xml_.skipCurrentElement();
                    continue;
                }
                const qint64 times = repeat_count(xml_, QLatin1String("number-columns-repeated"));
                // What a merged cell covers is not shown.
                const std::optional<SheetCell> value
                    = covered ? std::nullopt : cell(xml_, spaces_left_);
                if (covered)
                    xml_.skipCurrentElement();
                if (value) {
                    const qint64 end = qMin(column + times, kColumnLimit);
                    if (end - column > 1)
                        spend(end - column - 1);
                    for (qint64 c = column; c < end; ++c)
                        cells.insert(int(c), *value);
                }
                column += times;
            }
            if (!cells.isEmpty()) {
                if (row_ + repeated > kRowLimit)
                    throw FormatError(
                        QStringLiteral("the sheet has more rows than a spreadsheet holds"));
                spend(repeated - 1);
                // The copies share their cells.
                for (qint64 r = 1; r <= repeated; ++r)
                    lines_.append(SheetLine { int(row_ + r), cells });
            }
            row_ += repeated;
        }

        // No spreadsheet program shows more.
        static constexpr qint64 kColumnLimit = 16384;
        static constexpr qint64 kRowLimit = 1 << 30;

        QXmlStreamReader& xml_;
        QList<SheetLine> lines_;
        qint64 row_ = 0; // the rows before the next one
        qint64 copied_ = 0;
        qint64 spaces_left_ = kMaxWrittenSpaces;
    };

    void check_xml(const QXmlStreamReader& xml)
    {
        if (xml.hasError())
            throw FormatError(QStringLiteral("the part \"%1\" of the spreadsheet is not readable "
                                             "XML: %2 (line %3)")
                                  .arg(kContent, xml.errorString())
                                  .arg(xml.lineNumber()));
    }

} // namespace

bool is_opendocument_spreadsheet(const QByteArray& bytes)
{
    // The first local header: its name at 30, the member's bytes after the name and the
    // extra field (stored, as the format asks).
    if (bytes.size() < 30 || !bytes.startsWith("PK\x03\x04"))
        return false;
    const auto u16
        = [&bytes](int at) { return int(quint8(bytes[at]) | quint8(bytes[at + 1]) << 8); };
    const int name_length = u16(26), extra = u16(28);
    if (bytes.mid(30, name_length) != "mimetype")
        return false;
    return bytes.mid(30 + name_length + extra, 64)
        .startsWith("application/vnd.oasis.opendocument.spreadsheet");
}

QList<SheetLine> read_ods_lines(const QString& path)
{
    ZipPackage zip(path);
    if (const std::optional<QByteArray> manifest
        = zip.member(QStringLiteral("META-INF/manifest.xml"));
        manifest && manifest->contains("encryption-data"))
        throw FormatError(QStringLiteral("the spreadsheet is protected by a password; save it "
                                         "without one and import that copy"));
    const std::optional<QByteArray> content = zip.member(kContent);
    if (!content)
        throw FormatError(QStringLiteral("the spreadsheet lacks its part \"%1\"").arg(kContent));
    QXmlStreamReader xml(*content);
    bool in_spreadsheet = false;
    while (!xml.atEnd()) {
        const auto token = xml.readNext();
        if (token != QXmlStreamReader::StartElement)
            continue;
        if (is(xml, kOffice, u"spreadsheet"))
            in_spreadsheet = true;
        else if (in_spreadsheet && is(xml, kTable, u"table")) {
            QList<SheetLine> lines = TableReader(xml).lines();
            check_xml(xml);
            return lines;
        }
    }
    check_xml(xml);
    throw FormatError(QStringLiteral("the spreadsheet holds no sheet"));
}

} // namespace quillery::reports
