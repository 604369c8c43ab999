#pragma once
// The rounds of the resolution sheet of a project, kept in the review folder as
// "Resolution Rounds.json": for each "Export Resolution Sheet", its number, its day, the
// sheet's file name and the points it listed. The import reads the round from the returned
// sheet and compares it with what that round sent. Widget-free.

#include <QDate>
#include <QList>
#include <QString>

#include "reports/resolution_sheet.h"

namespace quillery::reports {

inline const QString kRoundsFileName = QStringLiteral("Resolution Rounds.json");

struct SheetRoundPoint {
    QString document; // the specification file's name, as the sheet's "Document" column
    QString id;
    bool operator==(const SheetRoundPoint&) const = default;
};

struct SheetRound {
    int number = 0;
    QDate date;
    QString sheet; // the file name of the sheet written
    QList<SheetRoundPoint> points;
};

struct SheetRounds {
    QList<SheetRound> rounds; // in round order

    // The number the next export takes: one more than the last, 1 for the first.
    int next_number() const;
    const SheetRound* find(int number) const;
};

QString rounds_file_path(const QString& review_folder);

// The rounds kept in `review_folder`; none when the file does not exist. Throws IoError when
// it cannot be read, FormatError when it is not a rounds file.
SheetRounds read_sheet_rounds(const QString& review_folder);
// Throws IoError.
void write_sheet_rounds(const QString& review_folder, const SheetRounds& rounds);

// The round an export of `rows` is: number `number`, day `date`, the sheet `sheet` (its
// file name) and the points of the rows in their order.
SheetRound sheet_round(
    int number, const QDate& date, const QString& sheet, const QList<SheetRow>& rows);

} // namespace quillery::reports
