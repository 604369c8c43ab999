#pragma once
// The customer's side of a review point: the reply the customer gave on the resolution sheet
// ("customer_reply") and the point's status ("status"). Both are stored after the point's
// anchor members, and only when the point has them: a point without them has the reply ""
// and the status "Open", and a comment file without them stays as it is until a point gets
// one. Widget-free.

#include <optional>

#include <QColor>
#include <QString>
#include <QStringList>

#include "core/json.h"

namespace quillery {

enum class PointStatus {
    Open,
    Accepted,
    AcceptedWithComment,
    Rejected,
    ClarificationNeeded,
    Closed,
};

namespace point_status {

    // Every status in its order: "Open", "Accepted", "Accepted with comment", "Rejected",
    // "Clarification needed", "Closed".
    const QList<PointStatus>& all();
    // Their words in the same order.
    const QStringList& words();
    // The status's word as the program writes and shows it.
    QString word(PointStatus status);
    // The status's word as the window shows it, in the window's language; files keep `word`.
    QString shown_word(PointStatus status);
    QStringList shown_words();
    // The status a word names: the word exactly, else the word with white space around it
    // removed and letter case not counting ("accepted", " CLOSED "); nothing for any other
    // text, an empty one included.
    std::optional<PointStatus> parse(const QString& word);
    // The colour of the ring drawn round the dot of a point with this status: green for
    // "Accepted" and "Closed", amber for "Accepted with comment" and "Clarification needed",
    // dark grey for "Rejected"; an invalid colour (no ring) for "Open".
    QColor ring_colour(PointStatus status);

} // namespace point_status

// The customer's reply of a point record; "" when it has none (or holds no text).
QString point_reply(const Json& record);
// The status of a point record: "Open" when it has none, and also when its "status" holds
// a word the program does not know (the word itself stays in the record, see
// stored_status_word, and is written back unchanged until the status is set).
PointStatus point_status_of(const Json& record);
// The record's "status" member as it stands: "" when it has none or holds no text.
QString stored_status_word(const Json& record);
// True when the record's "status" holds text that names no status.
bool has_unknown_status(const Json& record);

// Sets the reply: "" removes the member. A member the record lacked goes after the anchor
// members and the record's other members, before "status". Nothing changes for a record
// that is not an object, nor when the reply is the one stored.
void set_point_reply(Json& record, const QString& reply);
// Sets the status: "Open" removes the member. A member the record lacked goes last. Nothing
// changes for a record that is not an object, nor when the record holds this status's word.
void set_point_status(Json& record, PointStatus status);
// Puts "customer_reply", "status" and "history", those the record has, in that order after
// all its other members (after anchor members added later, say). Nothing changes when they
// stand there.
void put_customer_members_last(Json& record);

} // namespace quillery
