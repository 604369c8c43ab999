// File names as people and file systems expect them: natural name order, and names
// shortened to the file system's limit.

#include <QtTest>

#include "core/long_names.h"
#include "core/natural_order.h"

using namespace quillery;

// Qt Test runs each test slot once per row of the _data slot with the same stem, and QFETCH finds
// a column by its name, so a rename has to be made in both.
class NamesTest : public QObject {
    Q_OBJECT

private slots:
    void natural_order_data()
    {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QStringList>("sorted");
        QTest::newRow("numbers by value") << QStringList { "Spec-10.pdf", "Spec-2.pdf",
            "Spec-1.pdf" } << QStringList { "Spec-1.pdf", "Spec-2.pdf", "Spec-10.pdf" };
        QTest::newRow("letter case does not count") << QStringList { "beta.pdf", "Alpha.pdf",
            "GAMMA.pdf" } << QStringList { "Alpha.pdf", "beta.pdf", "GAMMA.pdf" };
        // Number runs count one after another: 9 is below 10, and where both names have 10, the
        // later 2 is below 10.
        QTest::newRow("numbers inside and after text") << QStringList { "A10b2.pdf", "A10b10.pdf",
            "A9b99.pdf" } << QStringList { "A9b99.pdf", "A10b2.pdf", "A10b10.pdf" };
        // 02 and 2 tie by value, so character order decides, with '0' before '2'.
        QTest::newRow("leading zeros equal in value, then plain order")
            << QStringList { "Spec-02.pdf", "Spec-2.pdf", "Spec-1.pdf" }
            << QStringList { "Spec-1.pdf", "Spec-02.pdf", "Spec-2.pdf" };
        // Space (0x20) and '-' (0x2D) both come before '.' (0x2E), so this list is already in
        // order and must stay so.
        QTest::newRow("punctuation in character order")
            << QStringList { "Spec-1 rev.pdf", "Spec-1.pdf", "Spec.pdf" }
            << QStringList { "Spec-1 rev.pdf", "Spec-1.pdf", "Spec.pdf" };
        // Neither number fits in 64 bits, and plain text order would wrongly put the leading 1
        // first.
        QTest::newRow("numbers longer than any integer")
            << QStringList { "n100000000000000000000001", "n99999999999999999999999" }
            << QStringList { "n99999999999999999999999", "n100000000000000000000001" };
    }
    void natural_order()
    {
        QFETCH(QStringList, names);
        QFETCH(QStringList, sorted);
        QCOMPARE(natural_sorted(names), sorted);
        // Sorting needs a strict order, in which no name is less than itself.
        for (const QString& a : sorted)
            QVERIFY(!natural_less(a, a));
    }

    void long_names_data()
    {
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("tail");
        QTest::addColumn<bool>("shortened");
        QTest::newRow("fits") << QString(240, 'a') << "_R.json" << false;
        // 248 letters and the 7 bytes of the tail make 255; one letter more must trigger
        // shortening.
        QTest::newRow("255 bytes exactly") << QString(248, 'a') << "_R.json" << false;
        QTest::newRow("one byte over") << QString(249, 'a') << "_R.json" << true;
        // Only 211 characters but 400 + 11 = 411 bytes, so a limit counted in characters would
        // miss it.
        QTest::newRow("two-byte letters") << QString(200, QChar(0xE9)) << "_NoRef.json" << true;
        QTest::newRow("letters beyond the basic plane")
            << QString::fromUtf8("\xF0\x9F\x93\x84").repeated(70) << ".pdf" << true;
        QTest::newRow("combining accents")
            << QString::fromUtf8("e\xCC\x81").repeated(90) << "_marked.pdf" << true;
    }
    void long_names()
    {
        QFETCH(QString, base);
        QFETCH(QString, tail);
        QFETCH(bool, shortened);
        const QString name = fit_file_name(base, tail);
        QVERIFY(name.toUtf8().size() <= kMaxNameBytes);
        QVERIFY(name.endsWith(tail));
        QCOMPARE(name == base + tail, !shortened);
        QCOMPARE(fit_file_name(base, tail), name); // the same every time
        if (!shortened)
            return;
        const QString mark = name_hash_mark(base);
        QVERIFY(name.endsWith(mark + tail));
        // What remains of the base once the hash mark and the tail are taken off the end.
        const QString kept = name.left(name.size() - mark.size() - tail.size());
        QVERIFY(base.startsWith(kept));
        QVERIFY(kept.size() > 50);
        // Cut at a character boundary: the kept part reads back whole, no half of a pair,
        // no accent without its letter.
        QCOMPARE(QString::fromUtf8(kept.toUtf8()), kept);
        // The index is valid because a shortened row's base and tail exceed the limit together, so
        // the kept part is shorter than the base.
        const QChar next = base[kept.size()];
        QVERIFY(!next.isLowSurrogate());
        QVERIFY(next.category() != QChar::Mark_NonSpacing);
        // Another base with the same start gets another name.
        QString other = base;
        // The last character lies beyond the cut, so the kept start stays the same and only the
        // hash mark can tell the two names apart.
        other.back() = QLatin1Char('z');
        QVERIFY(fit_file_name(other, tail) != name);
    }
};

QTEST_GUILESS_MAIN(NamesTest)
#include "names_test.moc"
