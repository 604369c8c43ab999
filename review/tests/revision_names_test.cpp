// Which file names are revisions of one document.

#include <QtTest>

#include "review/revision_names.h"

using namespace quillery;

// Puts pairs of file names to are_revisions in both argument orders, and one list to
// other_revisions. Qt Test pairs revisions() with revisions_data() by name and runs it once per
// row, so a new case needs just a new row. Two names count as revisions when they agree after
// their marks are set aside; letter case and extension do not matter.
class RevisionNamesTest : public QObject {
    Q_OBJECT

private slots:
    void revisions_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<bool>("revisions");
        QTest::newRow("Rev A / Rev B") << "CW Pump Spec Rev A.pdf"
                                       << "CW Pump Spec Rev B.pdf" << true;
        QTest::newRow("rev.2 / rev.3") << "spec rev.2.docx"
                                       << "spec rev.3.pdf" << true;
        QTest::newRow("_A / _B") << "Valve_Spec_A.pdf"
                                 << "Valve_Spec_B.pdf" << true;
        QTest::newRow("R1 / R2") << "Spec R1.pdf"
                                 << "Spec R2.pdf" << true;
        QTest::newRow("v1 / v2") << "spec-v1.pdf"
                                 << "spec-v2.pdf" << true;
        QTest::newRow("(1) / (2)") << "Spec (1).pdf"
                                   << "Spec (2).pdf" << true;
        QTest::newRow("dates") << "Spec 2024-03-01.pdf"
                               << "Spec 2024-06-12.pdf" << true;
        QTest::newRow("none / Rev B") << "Pump Spec.pdf"
                                      << "Pump Spec Rev B.pdf" << true;
        QTest::newRow("mixed marks") << "Pump Spec Rev A.pdf"
                                     << "Pump Spec_B.pdf" << true;
        // One and the same name is one file, not two revisions of a document.
        QTest::newRow("same name") << "Spec Rev A.pdf"
                                   << "Spec Rev A.pdf" << false;
        QTest::newRow("other documents") << "Pump Spec Rev A.pdf"
                                         << "Valve Spec Rev B.pdf" << false;
        // A bare number after a space belongs to the name, unlike R1, v1 or (1) above.
        QTest::newRow("a number in the name") << "Part 2.pdf"
                                              << "Part 3.pdf" << false;
        QTest::newRow("a word ending in a capital") << "Annex_A.pdf"
                                                    << "Annex.pdf" << true;
        // With the mark taken off nothing is left to match on.
        QTest::newRow("no name but the mark") << "Rev A.pdf"
                                              << "Rev B.pdf" << false;
    }

    void revisions()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(bool, revisions);
        QCOMPARE(are_revisions(a, b), revisions);
        // The order of the arguments must not matter; for "none / Rev B" the swap puts the
        // unmarked name second.
        QCOMPARE(are_revisions(b, a), revisions);
    }

    void others_in_a_list()
    {
        // The name asked about is left out of the answer, and spec_C.docx counts despite its case,
        // mark style and extension.
        QCOMPARE(other_revisions("Spec Rev B.pdf",
                     { "Spec Rev A.pdf", "Spec Rev B.pdf", "Other.pdf", "spec_C.docx" }),
            QStringList({ "Spec Rev A.pdf", "spec_C.docx" }));
    }
};

QTEST_GUILESS_MAIN(RevisionNamesTest)
#include "revision_names_test.moc"
