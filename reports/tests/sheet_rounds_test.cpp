// The rounds of the resolution sheet kept in the review folder.

#include <QtTest>

#include "core/errors.h"
#include "core/files.h"
#include "reports/sheet_rounds.h"

using namespace quillery;
using namespace quillery::reports;

// Checks the store of sent rounds against a temporary folder: rounds written there must read back
// equal, numbering goes on from the last one kept, and unusable content raises FormatError instead
// of passing for an empty store.
class SheetRoundsTest : public QObject {
    Q_OBJECT

private slots:
    void rounds_kept_and_read()
    {
        QTemporaryDir dir;
        // A folder without a rounds file reads as no rounds, so numbering starts at 1.
        SheetRounds rounds = read_sheet_rounds(dir.path());
        QVERIFY(rounds.rounds.isEmpty());
        QCOMPARE(rounds.next_number(), 1);
        rounds.rounds.append({ 1, QDate(2027, 1, 4), "Resolution_Sheet_P_R1.xlsx",
            { { "spec.pdf", "1.1" }, { "配管.pdf", "2.10" } } });
        rounds.rounds.append({ 2, QDate(2027, 2, 1), "Resolution_Sheet_P_R2.xlsx", {} });
        write_sheet_rounds(dir.path(), rounds);
        const SheetRounds read = read_sheet_rounds(dir.path());
        QCOMPARE(read.rounds.size(), 2);
        QCOMPARE(read.next_number(), 3);
        QVERIFY(read.find(1));
        QCOMPARE(read.find(1)->points, rounds.rounds[0].points);
        QCOMPARE(read.find(2)->date, QDate(2027, 2, 1));
        QVERIFY(!read.find(3));
    }

    void damaged_file_is_said()
    {
        QTemporaryDir dir;
        // Three kinds of damage: JSON cut short, an array where an object belongs, and a round
        // whose number is a string and whose other fields are absent.
        for (const QByteArray& bad :
            { QByteArray("{"), QByteArray("[]"), QByteArray(R"({"rounds": [{"round": "1"}]})") }) {
            save_file_whole(rounds_file_path(dir.path()), bad);
            QVERIFY_THROWS_EXCEPTION(FormatError, read_sheet_rounds(dir.path()));
        }
    }
};

QTEST_GUILESS_MAIN(SheetRoundsTest)
#include "sheet_rounds_test.moc"
