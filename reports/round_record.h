#pragma once
// Keeping a round of the resolution sheet once its files are written: the round added to the
// project's "Resolution Rounds.json", and what it sent written into the history of each point
// it listed. Widget-free; runs on any thread.

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include "reports/reply_import.h"
#include "reports/resolution_sheet.h"
#include "reports/sheet_rounds.h"

namespace quillery::reports {

// What is left for the window's thread, and what could not be kept.
struct RecordedRound {
    int number = 0;
    QDate date;
    // The changes of the document open in the window (`open_document`), which only its
    // review session may write.
    QList<PointChange> open_changes;
    // "{document}: {why}" for each document whose points' histories could not be written.
    QStringList not_kept;
};

// Adds round `heading.round` of `rows` (the sheet written as `sheet_name`) to `rounds` and
// writes them to the review folder, then writes into each comment file of the project but
// that of `open_document` (a file name, or empty) what the round sent each point (its day and
// its response), taking each document's lock as the import does. Throws IoError when the
// rounds file cannot be written; a comment file that cannot be is named in `not_kept`.
RecordedRound record_round(SheetRounds rounds, const SheetHeading& heading,
    const QString& sheet_name, const QList<SheetRow>& rows, const QString& project_folder,
    const QString& review_folder, const QString& internal_ref, const QString& open_document);

} // namespace quillery::reports
