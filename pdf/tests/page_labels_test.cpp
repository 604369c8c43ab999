// Page labels: the numbers of each style, the ranges over a document's pages, and the
// /PageLabels number tree read from PDFs written at test time.

#include <QtTest>

#include "core/files.h"
#include "pdf/document.h"
#include "pdf/page_labels.h"
#include "review/tests/text_pdf.h"

using namespace quillery;
using namespace quillery::fitz;

// Checks page labels at three levels: the number of one label in a given style, the spreading of
// ranges over a document's pages, and the reading of the /PageLabels entry from a PDF. Two of the
// tests are driven by tables: QtTest runs the slot once for each row added by its partner ending
// in _data. The PDF rows go through labels_of_pdf, which writes a small file into a temporary
// directory and opens it again.
class PageLabelsTest : public QObject {
    Q_OBJECT

    QTemporaryDir tmp;

    // catalog_extra goes to text_pdf as raw bytes, so a row can also hold a malformed tree.
    QStringList labels_of_pdf(int pages, const QByteArray& catalog_extra)
    {
        // All rows run on one test object, so the counter gives each call its own file:
        // labels-1.pdf, labels-2.pdf and so on.
        const QString path = tmp.filePath(QStringLiteral("labels-%1.pdf").arg(++written_));
        save_file_whole(path, test::text_pdf(QList<test::TextPageSpec>(pages), {}, catalog_extra));
        return Document::open(path)->page_labels();
    }
    int written_ = 0;

private slots:
    void numbers_data()
    {
        QTest::addColumn<QChar>("style");
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("label");
        QTest::newRow("decimal") << QChar('D') << 12 << "12";
        QTest::newRow("decimal zero") << QChar('D') << 0 << "0";
        // M + CM + XC + IV = 1000 + 900 + 90 + 4.
        QTest::newRow("roman upper") << QChar('R') << 1994 << "MCMXCIV";
        QTest::newRow("roman lower") << QChar('r') << 4 << "iv";
        QTest::newRow("roman lower 9") << QChar('r') << 9 << "ix";
        // Roman numerals have no zero, so the number is left empty.
        QTest::newRow("roman of zero") << QChar('r') << 0 << "";
        QTest::newRow("letter") << QChar('A') << 1 << "A";
        QTest::newRow("letter z") << QChar('a') << 26 << "z";
        // After Z the letter is doubled rather than carried: 28 is 26 + 2, so the second letter
        // appears twice, not "AB".
        QTest::newRow("letters again") << QChar('A') << 28 << "BB";
        QTest::newRow("no style") << QChar() << 5 << "";
    }
    void numbers()
    {
        QFETCH(QChar, style);
        QFETCH(int, number);
        QFETCH(QString, label);
        QCOMPARE(page_label_number(style, number), label);
    }

    void ranges_cover_the_pages()
    {
        // Given out of order: a title page with a prefix alone, a roman preface, the body
        // from 1, an annex "A-" counting from 3.
        const QList<PageLabelRange> ranges { { 5, 'D', {}, 1 }, { 0, QChar(), "Cover", 1 },
            { 1, 'r', {}, 1 }, { 7, 'D', "A-", 3 } };
        // Page 7 starts its range at 3, so pages 7 and 8 become A-3 and A-4; the roman range stops
        // at page 4 because another begins at 5.
        QCOMPARE(page_labels_of(ranges, 9),
            QStringList({ "Cover", "i", "ii", "iii", "iv", "1", "2", "A-3", "A-4" }));
        // Pages before the first range have no label; no ranges, no labels.
        QCOMPARE(page_labels_of({ { 2, 'D', {}, 1 } }, 3), QStringList({ "", "", "1" }));
        QVERIFY(page_labels_of({}, 3).isEmpty());
    }

    void read_from_the_pdf_data()
    {
        QTest::addColumn<int>("pages");
        QTest::addColumn<QByteArray>("tree");
        QTest::addColumn<QStringList>("labels");
        QTest::newRow("none") << 3 << QByteArray() << QStringList();
        // The keys are page indexes from 0. Without /St a range counts from 1, so page 2 is
        // labelled "1".
        QTest::newRow("roman then decimal")
            << 5 << QByteArray("/PageLabels << /Nums [0 << /S /r >> 2 << /S /D >>] >>")
            << QStringList({ "i", "ii", "1", "2", "3" });
        QTest::newRow("prefix and start")
            << 3 << QByteArray("/PageLabels << /Nums [0 << /S /D /P (B-) /St 7 >>] >>")
            << QStringList({ "B-7", "B-8", "B-9" });
        QTest::newRow("letters in kids")
            << 4
            << QByteArray("/PageLabels << /Kids [<< /Nums [0 << /S /A >>] >> "
                          "<< /Nums [2 << /S /R /St 10 >>] >>] >>")
            << QStringList({ "A", "B", "X", "XI" });
        QTest::newRow("range beyond the pages ignored")
            << 2 << QByteArray("/PageLabels << /Nums [0 << /S /D >> 9 << /S /r >>] >>")
            << QStringList({ "1", "2" });
        QTest::newRow("not a tree") << 2 << QByteArray("/PageLabels 42") << QStringList();
        // The key (x) is no number and the value 7 no dictionary, so page 0 has no range. The
        // unknown style Q gives no number but keeps its prefix.
        QTest::newRow("broken entries passed over")
            << 2 << QByteArray("/PageLabels << /Nums [(x) << /S /D >> 0 7 1 << /S /Q /P (p) >>] >>")
            << QStringList({ "", "p" });
    }
    void read_from_the_pdf()
    {
        QFETCH(int, pages);
        QFETCH(QByteArray, tree);
        QFETCH(QStringList, labels);
        QCOMPARE(labels_of_pdf(pages, tree), labels);
    }
};

QTEST_GUILESS_MAIN(PageLabelsTest)
#include "page_labels_test.moc"
