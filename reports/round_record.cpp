/*
 * Adds a sent round to the stored list of rounds, then writes the changes it brings to each
 * document's points into that document's comment file. The list is written first, so a later entry
 * in `not_kept` means that the round itself stands. The open document's changes go back to the
 * caller in `open_changes` instead.
 */
#include "reports/round_record.h"

#include <algorithm>

#include "core/errors.h"

namespace quillery::reports {

RecordedRound record_round(SheetRounds rounds, const SheetHeading& heading,
    const QString& sheet_name, const QList<SheetRow>& rows, const QString& project_folder,
    const QString& review_folder, const QString& internal_ref, const QString& open_document)
{
    RecordedRound recorded { heading.round, heading.date, {}, {} };
    rounds.rounds.append(sheet_round(heading.round, heading.date, sheet_name, rows));
    // Outside the try below: an error thrown here reaches the caller before any comment file is
    // written.
    write_sheet_rounds(review_folder, rounds);

    const auto sent = sent_round_changes(rows, heading.round, heading.date);
    QStringList names;
    for (const auto& [name, changes] : sent)
        names << name;
    QList<ImportDocument> documents;
    try {
        documents = gather_import_documents(names, project_folder, review_folder, internal_ref);
    } catch (const Error& e) {
        recorded.not_kept << e.message();
        return recorded;
    }
    for (const auto& [name, changes] : sent) {
        if (name == open_document) {
            recorded.open_changes = changes;
            continue;
        }
        const auto document = std::find_if(documents.cbegin(), documents.cend(),
            [&name](const ImportDocument& d) { return d.name == name; });
        // Passed over without an entry in `not_kept`.
        if (document == documents.cend() || document->comment_file.isEmpty())
            continue;
        // A failure comes back as text, so the remaining documents still get their changes.
        const QString reason = write_imported_changes(document->comment_file, changes);
        if (!reason.isEmpty())
            recorded.not_kept << QStringLiteral("%1: %2").arg(name, reason);
    }
    return recorded;
}

} // namespace quillery::reports
