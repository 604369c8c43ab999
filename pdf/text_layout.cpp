// A plain text laid out into PDF pages with the PDF writer: the text decoded, cut into
// lines and pages, and each line drawn in DejaVu Sans Mono.

#include "pdf/text_layout.h"

#include <QStringDecoder>
#include <QStringList>

#include "core/files.h"
#include "pdf/writer.h"

namespace quillery::fitz {

namespace {

    // Windows-1252's characters for the bytes 0x80 to 0x9F; the five bytes it leaves
    // undefined keep their C1 control characters, as Windows reads them.
    constexpr char16_t kWindows1252High[32] = { 0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026,
        0x2020, 0x2021, 0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090,
        0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A,
        0x0153, 0x009D, 0x017E, 0x0178 };

    QString from_windows_1252(const QByteArray& bytes)
    {
        QString text(bytes.size(), Qt::Uninitialized);
        QChar* out = text.data();
        for (const char c : bytes) {
            const auto b = static_cast<unsigned char>(c);
            *out++ = QChar(b >= 0x80 && b < 0xA0 ? kWindows1252High[b - 0x80] : char16_t(b));
        }
        return text;
    }

    // UTF-16 code units to characters; a surrogate without its partner (or an odd last
    // byte) becomes U+FFFD.
    QString from_utf16(const QByteArray& bytes, bool big_endian)
    {
        const auto unit = [&](qsizetype i) {
            const auto a = static_cast<unsigned char>(bytes[i]);
            const auto b = static_cast<unsigned char>(bytes[i + 1]);
            return char16_t(big_endian ? (a << 8 | b) : (b << 8 | a));
        };
        QString text;
        text.reserve(bytes.size() / 2);
        const qsizetype units = bytes.size() / 2;
        for (qsizetype i = 0; i < units; ++i) {
            const char16_t u = unit(2 * i);
            if (QChar::isHighSurrogate(u) && i + 1 < units
                && QChar::isLowSurrogate(unit(2 * (i + 1)))) {
                text += QChar(u);
                text += QChar(unit(2 * ++i));
            } else if (QChar::isSurrogate(u)) {
                text += QChar(QChar::ReplacementCharacter);
            } else {
                text += QChar(u);
            }
        }
        if (bytes.size() % 2)
            text += QChar(QChar::ReplacementCharacter);
        return text;
    }

    // Page geometry in points: A4 portrait, the lines centred across the page.
    constexpr double kFontSize = 10;
    constexpr double kLineHeight = 12;
    constexpr double kTopMargin = 56.0; // to the first line's top
    constexpr double kAscent = 9.0; // from a line's top to its baseline

} // namespace

QString decode_text(const QByteArray& bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(bytes.mid(3));
    if (bytes.startsWith("\xFF\xFE"))
        return from_utf16(bytes.mid(2), false);
    if (bytes.startsWith("\xFE\xFF"))
        return from_utf16(bytes.mid(2), true);
    // UTF-16 without a byte order mark: NUL bytes, the high bytes of Latin characters and
    // line ends, stand at one parity (odd offsets for little endian, even for big endian).
    if (bytes.size() % 2 == 0) {
        qsizetype at_even = 0;
        qsizetype at_odd = 0;
        for (qsizetype i = 0; i < bytes.size(); ++i)
            if (bytes[i] == '\0')
                ++(i % 2 ? at_odd : at_even);
        const qsizetype units = bytes.size() / 2;
        const auto one_sided = [&](qsizetype here, qsizetype there) {
            return here > 0 && here * 8 >= units && there * 4 <= here;
        };
        if (one_sided(at_odd, at_even))
            return from_utf16(bytes, false);
        if (one_sided(at_even, at_odd))
            return from_utf16(bytes, true);
    }
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return text;
    return from_windows_1252(bytes);
}

QList<QStringList> text_pages(const QString& text)
{
    QList<QStringList> pages { QStringList() };
    // A page that a form feed began stays, even empty; one begun because the last was full
    // is not made until a line goes on it.
    bool page_pending = false;
    auto add_line = [&](const QString& line) {
        if (page_pending || pages.last().size() == kTextLines) {
            pages.append(QStringList());
            page_pending = false;
        }
        pages.last().append(line);
    };
    const QString composed = text.normalized(QString::NormalizationForm_C);
    const QList<uint> chars = composed.toUcs4();
    QList<uint> line;
    int column = 0; // in the whole line, for the tab stops
    bool line_open = false; // characters or a line end seen since the last line was added
    auto end_line = [&] {
        // The line as cut into rows of kTextColumns.
        if (line.isEmpty()) {
            add_line(QString());
        } else {
            for (qsizetype at = 0; at < line.size(); at += kTextColumns) {
                const QList<uint> row = line.mid(at, kTextColumns);
                add_line(QString::fromUcs4(
                    reinterpret_cast<const char32_t*>(row.constData()), row.size()));
            }
        }
        line.clear();
        column = 0;
        line_open = false;
    };
    for (qsizetype i = 0; i < chars.size(); ++i) {
        const uint c = chars[i];
        if (c == '\n' || c == '\r') {
            if (c == '\r' && i + 1 < chars.size() && chars[i + 1] == '\n')
                ++i;
            end_line();
        } else if (c == '\f') {
            if (line_open || !line.isEmpty())
                end_line();
            if (page_pending)
                pages.append(QStringList());
            page_pending = true;
        } else if (c == '\t') {
            line_open = true;
            do {
                line.append(' ');
                ++column;
            } while (column % 8 != 0);
        } else {
            line_open = true;
            line.append(c < 0x20 || (c >= 0x7F && c < 0xA0) ? uint(' ') : c);
            ++column;
        }
    }
    if (line_open)
        end_line();
    // A form feed that ends the text starts no page.
    return pages;
}

QByteArray lay_out_text(const QString& text)
{
    const double cell = PdfWriter::monospaced_advance(kFontSize);
    const double left = (kA4Width - kTextColumns * cell) / 2;
    PdfWriter writer;
    for (const QStringList& lines : text_pages(text)) {
        writer.begin_page(kA4Width, kA4Height);
        double baseline = kA4Height - kTopMargin - kAscent;
        for (const QString& line : lines) {
            if (!line.trimmed().isEmpty())
                writer.draw_monospaced(left, baseline, kFontSize, line);
            baseline -= kLineHeight;
        }
        writer.end_page();
    }
    return writer.to_bytes();
}

QByteArray lay_out_text_file(const QString& path)
{
    return lay_out_text(decode_text(read_file(path)));
}

} // namespace quillery::fitz
