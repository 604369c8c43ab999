// A plain text laid out into pages: its encodings, the rules of lines and pages, and the same
// bytes on every layout.

#include <QtTest>

#include <condition_variable>
#include <mutex>

#include "pdf/anchor.h"
#include "pdf/document.h"
#include "pdf/search.h"
#include "pdf/text_layout.h"

using namespace quillery;

namespace {

// The text lines of every page of `source`'s laid-out pages, as MuPDF reads them back.
QList<QStringList> read_back(const QString& path)
{
    // Opening a text source runs the layout, so what is read here has gone through decoding, page
    // cutting and the PDF writer.
    const auto doc = fitz::Document::open(fitz::Source::text_file(path));
    QList<QStringList> pages;
    for (int i = 0; i < doc->page_count(); ++i) {
        QStringList lines;
        // Trimming drops the spaces at both ends of a line, so these tests cannot tell whether a
        // line was indented.
        for (const fitz::LineBox& line : fitz::page_lines(*doc, i))
            lines << line.text.trimmed();
        pages << lines;
    }
    return pages;
}

// Writes the byte order mark, then two bytes for each QChar. Rows that test the guess without a
// mark cut it off again with mid(2).
QByteArray utf16(const QString& text, bool big_endian)
{
    QByteArray out = big_endian ? QByteArray("\xFE\xFF", 2) : QByteArray("\xFF\xFE", 2);
    for (const QChar c : text) {
        const char hi = char(c.unicode() >> 8);
        const char lo = char(c.unicode() & 0xFF);
        out.append(big_endian ? hi : lo);
        out.append(big_endian ? lo : hi);
    }
    return out;
}

// 165 letters, which fill two rows of 80 and leave five. As 80 is no multiple of 26, the rows
// start with different letters (a, c, e), and a repeated or swapped row shows up.
QString long_line()
{
    QString line;
    for (int i = 0; i < 2 * fitz::kTextColumns + 5; ++i)
        line += QChar(u'a' + i % 26);
    return line;
}

} // namespace

// Qt Test runs a slot once for each row of the slot with the same name and "_data" added; the
// other slots run once.
class TextLayoutTest : public QObject {
    Q_OBJECT

private slots:
    void file_laid_out_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("pages");
        // The first lines of each page, as read back from the laid-out pages.
        QTest::addColumn<QList<QStringList>>("lines");

        const QString accents = QStringLiteral("Größe ≤ 5 mm – café");
        QTest::newRow("UTF-8") << accents.toUtf8() + "\nline 2\n"
                               << 1 << QList<QStringList> { { accents, "line 2" } };
        QTest::newRow("UTF-8 with BOM") << QByteArray("\xEF\xBB\xBF") + accents.toUtf8() << 1
                                        << QList<QStringList> { { accents } };
        QTest::newRow("UTF-16 LE with BOM") << utf16(accents + "\r\nnext", false) << 1
                                            << QList<QStringList> { { accents, "next" } };
        QTest::newRow("UTF-16 BE with BOM")
            << utf16(accents, true) << 1 << QList<QStringList> { { accents } };
        const QString chinese = QStringLiteral("配管仕様");
        QTest::newRow("UTF-16 LE with BOM, Chinese")
            << utf16(chinese + "\r\n", false) << 1 << QList<QStringList> { { chinese } };
        // 9 of the 13 code units have a zero high byte, at odd offsets, which is enough for
        // decode_text to take little endian although the Chinese characters add no NUL.
        QTest::newRow("UTF-16 LE without BOM") << utf16(chinese + " 10 bar\r\n", false).mid(2) << 1
                                               << QList<QStringList> { { chinese + " 10 bar" } };
        QTest::newRow("UTF-16 BE without BOM") << utf16(accents + "\n" + chinese, true).mid(2) << 1
                                               << QList<QStringList> { { accents, chinese } };
        QTest::newRow("UTF-8, Chinese")
            << chinese.toUtf8() << 1 << QList<QStringList> { { chinese } };
        // Not UTF-8: Windows-1252, with its characters of 0x80..0x9F.
        QTest::newRow("Windows-1252")
            << QByteArray("Gr\xF6\xDF"
                          "e \x80 10 \x93quoted\x94")
            << 1 << QList<QStringList> { { QStringLiteral("Größe € 10 “quoted”") } };
        // The feed after "one\n" finds no open line, so it adds no empty one, and the last feed
        // starts no fourth page.
        QTest::newRow("form feed") << QByteArray("one\n\ftwo\fthree\f") << 3
                                   << QList<QStringList> { { "one" }, { "two" }, { "three" } };
        // From column 1 the tab adds seven spaces; from column 8, already a tab stop, it adds a
        // full eight.
        QTest::newRow("tabs") << QByteArray("a\tb\n12345678\tc") << 1
                              << QList<QStringList> { { "a       b", "12345678        c" } };
        const QString line = long_line();
        QTest::newRow("line longer than the page")
            << line.toUtf8() << 1
            << QList<QStringList> { { line.left(fitz::kTextColumns),
                   line.mid(fitz::kTextColumns, fitz::kTextColumns),
                   line.mid(2 * fitz::kTextColumns) } };
        // No lines are expected, so this row checks only that an empty file still gives one page.
        QTest::newRow("empty file") << QByteArray() << 1 << QList<QStringList> { {} };
        QByteArray many;
        for (int i = 1; i <= fitz::kTextLines + 1; ++i)
            many += "line " + QByteArray::number(i) + "\n";
        QTest::newRow("one line more than a page")
            << many << 2 << QList<QStringList> { { "line 1" }, { "line 61" } };
    }

    void file_laid_out()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, pages);
        QFETCH(QList<QStringList>, lines);
        QTemporaryDir tmp;
        const QString path = tmp.filePath("list.txt");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        // Closing flushes the buffered bytes to disk; before that the layout could read a shorter
        // file.
        file.close();

        const QList<QStringList> read = read_back(path);
        // Must come before the loop: a failed QCOMPARE leaves the slot, so read[page] is not
        // indexed past its end.
        QCOMPARE(read.size(), pages);
        for (int page = 0; page < lines.size(); ++page) {
            const QStringList expected = lines[page];
            QVERIFY2(read[page].size() >= expected.size(),
                qPrintable(read[page].join(QLatin1Char('|'))));
            QCOMPARE(read[page].mid(0, expected.size()), expected);
        }
        // A4 portrait.
        const auto doc = fitz::Document::open(fitz::Source::text_file(path));
        // toSize() rounds to whole points, so fractions in the page size do not matter.
        QCOMPARE(doc->page_bounds(0).size().toSize(), QSize(595, 842));

        // The same bytes on every layout.
        const QByteArray first = fitz::lay_out_text_file(path);
        QCOMPARE(fitz::lay_out_text_file(path), first);
        // The opened document holds the same bytes as a separate layout, so a position found in
        // one is valid in the other.
        QCOMPARE(doc->source().bytes, first);
    }

    // Pages as lines: the rules without MuPDF.
    void pages_of_text()
    {
        QCOMPARE(fitz::text_pages(QString()), QList<QStringList> { {} });
        // All three kinds of line end count once each, and the last one opens no further line.
        QCOMPARE(fitz::text_pages("a\r\nb\rc\n"), (QList<QStringList> { { "a", "b", "c" } }));
        // A form feed at a page's start after a full page makes no empty page; two make one.
        QString full;
        for (int i = 0; i < fitz::kTextLines; ++i)
            full += "x\n";
        // The full page and the feed both ask for a new page, but add_line makes a single one for
        // "y".
        QCOMPARE(fitz::text_pages(full + "\fy").size(), 2);
        // The first feed only marks a page as due; the second finds it still due and appends it
        // empty.
        QCOMPARE(fitz::text_pages("a\f\fb"), (QList<QStringList> { { "a" }, {}, { "b" } }));
        // Control characters show as spaces.
        QCOMPARE(fitz::text_pages(QStringLiteral("a\x01"
                                                 "b")),
            QList<QStringList> { { "a b" } });
    }

    void decoding_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        QTest::newRow("plain ASCII") << QByteArray("abc") << "abc";
        QTest::newRow("UTF-8 beyond the BMP")
            << QString::fromUcs4(U"x\U0001F600").toUtf8() << QString::fromUcs4(U"x\U0001F600");
        // 0xE9 would start a three-byte UTF-8 sequence, but "t" cannot continue one, so the
        // decoder reports an error.
        QTest::newRow("invalid UTF-8 is Windows-1252") << QByteArray("\xE9t\xE9") << "été";
        QTest::newRow("undefined Windows-1252 byte")
            << QByteArray("a\x81z") << QStringLiteral("a\u0081z");
        // The length is given because the literal holds NULs, at which a plain C string would end.
        QTest::newRow("UTF-16 LE without BOM")
            << QByteArray("a\x00\x4D\x91\n\x00", 6) << QStringLiteral("a配\n");
        QTest::newRow("UTF-16 BE without BOM") << QByteArray("\x00"
                                                             "a\x91\x4D\x00\n",
            6) << QStringLiteral("a配\n");
        // A NUL byte alone does not make UTF-16.
        QTest::newRow("NUL in a UTF-8 text") << QByteArray("ab\x00"
                                                           "cd",
            5) << QString::fromLatin1("ab\0cd", 5);
        // 0xD800 is a high surrogate with no low one after it; only that unit is replaced, and the
        // "A" is kept.
        QTest::newRow("UTF-16 lone surrogate")
            << QByteArray("\xFF\xFE\x00\xD8\x41\x00", 6) << QStringLiteral("\uFFFDA");
    }

    void decoding()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        QCOMPARE(fitz::decode_text(bytes), text);
    }

    // Find's workers open the very pages shown, not the text file as a PDF.
    void search_reads_the_laid_out_pages()
    {
        QTemporaryDir tmp;
        const QString path = tmp.filePath("list.txt");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("first page\n\fsecond page with a needle\n");
        file.close();
        const auto doc = fitz::Document::open(fitz::Source::text_file(path));
        std::mutex m;
        std::condition_variable cv;
        bool done = false;
        QString error;
        QList<int> pages_with_hits;
        // Declared after the mutex, condition variable and results its callbacks use, so it is
        // destroyed before them.
        fitz::TextSearch search(
            doc->source(), "needle", 0,
            [&](int page, const QList<fitz::TextHit>& hits) {
                const std::lock_guard<std::mutex> lock(m);
                if (!hits.isEmpty())
                    pages_with_hits << page;
            },
            [&](const QString& why) {
                const std::lock_guard<std::mutex> lock(m);
                error = why;
                done = true;
                cv.notify_all();
            });
        std::unique_lock<std::mutex> lock(m);
        // Waiting releases the mutex for the callbacks. The predicate covers a search that ended
        // before the wait began, and the time limit turns a hang into a failure.
        QVERIFY(cv.wait_for(lock, std::chrono::seconds(30), [&] { return done; }));
        QCOMPARE(error, QString());
        // Pages count from 0, so the hit after the form feed is on page 1.
        QCOMPARE(pages_with_hits, QList<int> { 1 });
    }

    void unreadable_file_fails()
    {
        QVERIFY_THROWS_EXCEPTION(Error, fitz::lay_out_text_file("/nonexistent/list.txt"));
    }
};

// Runs with a QCoreApplication, so the tests need no display.
QTEST_GUILESS_MAIN(TextLayoutTest)
#include "text_layout_test.moc"
