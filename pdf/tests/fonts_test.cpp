// Texts of every script in the written PDFs: each character drawn from an installed font
// that has it (never "?"), right-to-left words laid out from right to left, Arabic letters
// joined, and the text extractable as it was written.

#include <QtTest>

#include <algorithm>

#include "pdf/tests/support/text.h"
#include "pdf/text_layout.h"
#include "pdf/writer.h"

using namespace quillery;

namespace {

// The characters of `page` from left to right, blanks left out, and their fonts.
struct Seen {
    QString visual;
    QStringList fonts;
};

Seen left_to_right(const fitz::TextPage& page)
{
    struct Char {
        double x;
        QChar c;
        QString font;
    };
    QList<Char> chars;
    for (const fitz::TextLine& line : page.lines)
        for (qsizetype i = 0; i < line.text.size(); ++i)
            if (!line.text[i].isSpace())
                chars << Char { line.char_x[i], line.text[i], line.char_fonts[i] };
    std::stable_sort(
        chars.begin(), chars.end(), [](const Char& a, const Char& b) { return a.x < b.x; });
    Seen seen;
    for (const Char& c : chars) {
        seen.visual += c.c;
        seen.fonts << c.font;
    }
    return seen;
}

QByteArray written(const QString& font, const QString& text)
{
    fitz::PdfWriter writer;
    writer.begin_page(fitz::kA4Width, fitz::kA4Height);
    writer.set_font(font, 12);
    writer.draw_text(56, 700, text);
    return writer.to_bytes();
}

QList<fitz::TextPage> read_back(const QByteArray& pdf)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("t.pdf");
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(pdf) != pdf.size())
        return {};
    file.close();
    return fitz::extract_text(path);
}

} // namespace

class FontsTest : public QObject {
    Q_OBJECT

private slots:
    void every_script_drawn_data()
    {
        QTest::addColumn<QString>("text");
        // The characters as they stand on the page from left to right, blanks left out.
        QTest::addColumn<QString>("visual");

        QTest::newRow("Chinese") << QStringLiteral("配管仕様") << QStringLiteral("配管仕様");
        QTest::newRow("Japanese kana") << QStringLiteral("ポンプ") << QStringLiteral("ポンプ");
        QTest::newRow("Arabic") << QStringLiteral("مرحبا بالعالم")
                                << QStringLiteral("ملاعلاب"
                                                  "ابحرم");
        QTest::newRow("Arabic with a number") << QStringLiteral("الضغط 12 بار")
                                              << QStringLiteral("راب"
                                                                "12"
                                                                "طغضلا");
        QTest::newRow("Hebrew") << QStringLiteral("שלום עולם")
                                << QStringLiteral("םלוע"
                                                  "םולש");
        QTest::newRow("Hebrew in brackets") << QStringLiteral("(שלום)") << QStringLiteral("(םולש)");
        QTest::newRow("emoji") << QStringLiteral("OK 😀👍") << QStringLiteral("OK😀👍");
        // The number after the Hebrew word goes with it, from right to left.
        QTest::newRow("mix with Latin") << QStringLiteral("Pump 配管 שלום 12 bar ≤ 5")
                                        << QStringLiteral("Pump配管"
                                                          "12"
                                                          "םולש"
                                                          "bar≤5");
        QTest::newRow("Hebrew word in a Latin text") << QStringLiteral("Valve שסתום open")
                                                     << QStringLiteral("Valve"
                                                                       "םותסש"
                                                                       "open");
    }

    void every_script_drawn()
    {
        QFETCH(QString, text);
        QFETCH(QString, visual);
        for (const QString& font : { QStringLiteral("Helvetica"), QStringLiteral("Helvetica-Bold"),
                 QStringLiteral("Helvetica-Oblique") }) {
            const QList<fitz::TextPage> pages = read_back(written(font, text));
            QCOMPARE(pages.size(), 1);
            const Seen seen = left_to_right(pages[0]);
            QCOMPARE(seen.visual, visual);
            // Only the characters of the standard fonts' own encoding are drawn in them.
            for (qsizetype i = 0; i < seen.visual.size(); ++i)
                if (seen.visual[i].unicode() > 0xFF && seen.visual[i] != QChar(0x2264))
                    QVERIFY2(!seen.fonts[i].contains(QLatin1String("Helvetica")),
                        qPrintable(seen.fonts[i]));
            // What is measured is what is drawn: the text ends where it was measured to.
            double right = 0;
            for (const fitz::TextLine& line : pages[0].lines)
                right = std::max(right, line.box.right());
            QVERIFY2(qAbs(right - 56 - fitz::text_width(font, 12, text)) < 0.5,
                qPrintable(QString::number(right - 56 - fitz::text_width(font, 12, text))));
        }

        // A plain text laid out into pages shows the same characters in its cells.
        const QList<fitz::TextPage> laid_out = read_back(fitz::lay_out_text(text));
        QCOMPARE(laid_out.size(), 1);
        QCOMPARE(left_to_right(laid_out[0]).visual, visual);
    }

    void arabic_letters_joined()
    {
        // Joined, the letters take their connecting forms, narrower than standing alone.
        const QString word = QStringLiteral("سلام");
        double alone = 0;
        for (const QChar c : word)
            alone += fitz::text_width(QStringLiteral("Helvetica"), 12, QString(c));
        QVERIFY2(fitz::text_width(QStringLiteral("Helvetica"), 12, word) < alone - 1,
            qPrintable(QString::number(alone)));
    }

    void laid_out_text_keeps_its_cells()
    {
        // A wide character is drawn within its own cell, so the columns after it stay.
        const QList<fitz::TextPage> pages
            = read_back(fitz::lay_out_text(QStringLiteral("配管仕様x\nabcdx")));
        QCOMPARE(pages.size(), 1);
        QList<double> xs;
        for (const fitz::TextLine& line : pages[0].lines)
            for (qsizetype i = 0; i < line.text.size(); ++i)
                if (line.text[i] == QLatin1Char('x'))
                    xs << line.char_x[i];
        QCOMPARE(xs.size(), 2);
        QVERIFY2(qAbs(xs[0] - xs[1]) < 0.01, qPrintable(QString::number(xs[0] - xs[1])));
    }
};

QTEST_GUILESS_MAIN(FontsTest)
#include "fonts_test.moc"
