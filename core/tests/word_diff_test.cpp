// Texts compared word by word.

#include <QtTest>

#include "core/word_diff.h"

using namespace quillery;

// Lets a QVariant hold the list, which the data table's pieces column and QFETCH need.
Q_DECLARE_METATYPE(QList<WordPiece>)

namespace {

// The three makers decode UTF-8, so the expected Japanese text matches the QString the code under
// test gives back.
WordPiece same(const char* t)
{
    return { DiffKind::Same, QString::fromUtf8(t) };
}
WordPiece removed(const char* t)
{
    return { DiffKind::Removed, QString::fromUtf8(t) };
}
WordPiece added(const char* t)
{
    return { DiffKind::Added, QString::fromUtf8(t) };
}

} // namespace

class WordDiffTest : public QObject {
    Q_OBJECT

private slots:
    void words_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        QTest::addColumn<QList<WordPiece>>("pieces");
        // Only the white space differs, so all words match and come back as one piece with single
        // spaces.
        QTest::newRow("same") << "a b  c"
                              << "a b\nc" << QList<WordPiece> { same("a b c") };
        // The shared "x" splits the change in two. The neighbouring removed words "design" and
        // "pressure" come back as one piece.
        QTest::newRow("reworded") << "Test at 1.5 x design pressure"
                                  << "Test at 1.3 x MAWP"
                                  << QList<WordPiece> { same("Test at"), removed("1.5"),
                                         added("1.3"), same("x"), removed("design pressure"),
                                         added("MAWP") };
        QTest::newRow("added at the end") << "a"
                                          << "a b" << QList<WordPiece> { same("a"), added("b") };
        QTest::newRow("removed at the start")
            << "x a"
            << "a" << QList<WordPiece> { removed("x"), same("a") };
        QTest::newRow("from nothing") << ""
                                      << "配管 仕様" << QList<WordPiece> { added("配管 仕様") };
        // A lone space holds no words, so this is the same as comparing against empty text.
        QTest::newRow("to nothing") << "a b"
                                    << " " << QList<WordPiece> { removed("a b") };
        QTest::newRow("both empty") << ""
                                    << "" << QList<WordPiece> {};
    }

    void words()
    {
        QFETCH(QString, before);
        QFETCH(QString, after);
        QFETCH(QList<WordPiece>, pieces);
        QCOMPARE(diff_words(before, after), pieces);
    }

    void runs_cover_both_sequences()
    {
        // A longer sequence with changes spread through it: the runs tile both sides.
        std::vector<std::uint32_t> a, b;
        // b lacks six elements of a and gains five, at 7, 1238, 2469, 3700 and 4931. The added
        // values start at 900000, beyond anything in a, so they can match nothing.
        for (std::uint32_t i = 0; i < 5000; ++i) {
            a.push_back(i);
            if (i % 997 != 3)
                b.push_back(i);
            if (i % 1231 == 7)
                b.push_back(900000 + i);
        }
        const std::vector<DiffRun> runs = diff_sequences(a, b);
        qsizetype ia = 0, ib = 0, same = 0;
        for (const DiffRun& run : runs) {
            // Each run must begin where the last one ended on both sides. A gap or an overlap
            // fails here, and a removed run has to leave ib where it was.
            QCOMPARE(run.a_begin, ia);
            QCOMPARE(run.b_begin, ib);
            ia = run.a_end;
            ib = run.b_end;
            if (run.kind == DiffKind::Same) {
                QCOMPARE(run.a_end - run.a_begin, run.b_end - run.b_begin);
                for (qsizetype k = 0; k < run.a_end - run.a_begin; ++k)
                    QCOMPARE(a[size_t(run.a_begin + k)], b[size_t(run.b_begin + k)]);
                same += run.a_end - run.a_begin;
            }
        }
        // The loop only checks where runs begin, so a missing end would show up here.
        QCOMPARE(ia, qsizetype(a.size()));
        QCOMPARE(ib, qsizetype(b.size()));
        // Tiling alone would also pass if everything were removed and added again. This count
        // demands that every element still present in b is matched.
        QCOMPARE(same, qsizetype(a.size() - 6)); // 3, 1000, 1997, 2994, 3991, 4988 removed
        // The common start 0, 1, 2 is already a run when the first question is asked, yet the
        // result must be empty.
        QVERIFY(diff_sequences(a, b, [] { return true; }).empty());
    }

    void rich_text()
    {
        // The escaped "<" must not turn into markup, and the joining spaces stand outside the
        // tags.
        QCOMPARE(diff_rich_text({ same("a<b"), removed("x"), added("y") }),
            QStringLiteral("a&lt;b <s style=\"color:#c00000\">x</s> "
                           "<u style=\"color:#007a00\">y</u>"));
    }
};

QTEST_GUILESS_MAIN(WordDiffTest)
#include "word_diff_test.moc"
