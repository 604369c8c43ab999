/*
 * Translates between the status enum, the fixed words kept in records and the words shown in the
 * window, and edits the customer's members of a JSON record in place. The enum, all(), words() and
 * the table in shown_word run in one order, and the lookups between them go by position. The
 * record setters write only on a real change and leave a member that is already there where it
 * stands. A newly added one is followed by put_customer_members_last, which restores the order of
 * reply, status and history at the end.
 */
#include "review/point_status.h"

#include <iterator>
#include <string>

#include <QCoreApplication>
#include <vector>

#include "core/records.h"

namespace quillery {

namespace point_status {

    const QList<PointStatus>& all()
    {
        static const QList<PointStatus> statuses { PointStatus::Open, PointStatus::Accepted,
            PointStatus::AcceptedWithComment, PointStatus::Rejected,
            PointStatus::ClarificationNeeded, PointStatus::Closed };
        return statuses;
    }

    const QStringList& words()
    {
        static const QStringList list { QStringLiteral("Open"), QStringLiteral("Accepted"),
            QStringLiteral("Accepted with comment"), QStringLiteral("Rejected"),
            QStringLiteral("Clarification needed"), QStringLiteral("Closed") };
        return list;
    }

    QString word(PointStatus status)
    {
        // The enum value is the index into words(), so a status added to the enum needs its word
        // at the same position. A value outside the list gives an empty string.
        return words().value(int(status));
    }

    QString shown_word(PointStatus status)
    {
        // The words of words(), for the catalogs.
        static const char* const shown[] = { QT_TRANSLATE_NOOP("quillery::PointStatus", "Open"),
            QT_TRANSLATE_NOOP("quillery::PointStatus", "Accepted"),
            QT_TRANSLATE_NOOP("quillery::PointStatus", "Accepted with comment"),
            QT_TRANSLATE_NOOP("quillery::PointStatus", "Rejected"),
            QT_TRANSLATE_NOOP("quillery::PointStatus", "Clarification needed"),
            QT_TRANSLATE_NOOP("quillery::PointStatus", "Closed") };
        // The position in all() picks the table entry. A status missing from all() gives -1 and
        // falls back to the untranslated word.
        const int at = int(all().indexOf(status));
        if (at < 0 || at >= int(std::size(shown)))
            return word(status);
        return QCoreApplication::translate("quillery::PointStatus", shown[at]);
    }

    QStringList shown_words()
    {
        QStringList list;
        for (PointStatus status : all())
            list << shown_word(status);
        return list;
    }

    std::optional<PointStatus> parse(const QString& text)
    {
        const qsizetype exact = words().indexOf(text);
        if (exact >= 0)
            return all()[exact];
        // Second try, for hand-typed words: " CLOSED " is trimmed to "CLOSED", matches words()[5]
        // without regard to case and returns PointStatus::Closed.
        const QString trimmed = text.trimmed();
        for (qsizetype i = 0; i < words().size(); ++i)
            if (words()[i].compare(trimmed, Qt::CaseInsensitive) == 0)
                return all()[i];
        return std::nullopt;
    }

    QColor ring_colour(PointStatus status)
    {
        switch (status) {
        case PointStatus::Accepted:
        case PointStatus::Closed:
            return QColor(0x2e, 0x9d, 0x3a); // green
        case PointStatus::AcceptedWithComment:
        case PointStatus::ClarificationNeeded:
            return QColor(0xf0, 0xa0, 0x00); // amber
        case PointStatus::Rejected:
            return QColor(0x50, 0x50, 0x50); // dark grey
        case PointStatus::Open:
            break;
        }
        return QColor();
    }

} // namespace point_status

QString point_reply(const Json& record)
{
    return record_text(record, kCustomerReply);
}

QString stored_status_word(const Json& record)
{
    return record_text(record, kStatus);
}

PointStatus point_status_of(const Json& record)
{
    return point_status::parse(stored_status_word(record)).value_or(PointStatus::Open);
}

bool has_unknown_status(const Json& record)
{
    if (!record.is_object())
        return false;
    // Only a string can be an unknown status: a missing member or a number gives false, "Pending"
    // gives true, "accepted" gives false because parse accepts it.
    const auto it = record.find(kStatus);
    return it != record.end() && it->is_string()
        && !point_status::parse(qstr(it->get<std::string>()));
}

void put_customer_members_last(Json& record)
{
    if (!record.is_object())
        return;
    // Where they stand now: the last members, reply before status before history, is the
    // place.
    std::vector<std::string> tail;
    // Collected in the wanted order, whatever order the record has them in.
    for (const char* key : { kCustomerReply, kStatus, kHistory })
        if (record.contains(key))
            tail.push_back(key);
    if (tail.empty())
        return;
    const auto& members = record.get_ref<const Json::object_t&>();
    bool placed = true;
    // Compares the record's last tail.size() members with the tail, one by one. With quote,
    // status, customer_reply the last two are status and customer_reply while the tail is
    // customer_reply, status, so they are not in place.
    auto last = members.end() - std::ptrdiff_t(tail.size());
    for (size_t i = 0; i < tail.size(); ++i, ++last)
        placed = placed && last->first == tail[i];
    if (placed)
        return;
    // Each member is taken out and added again at the end, in tail order, which leaves quote,
    // customer_reply, status in that example. The value must be moved out before erase destroys
    // the member.
    for (const std::string& key : tail) {
        Json value = std::move(record[key]);
        record.erase(key);
        record[key] = std::move(value);
    }
}

void set_point_reply(Json& record, const QString& reply)
{
    if (!record.is_object())
        return;
    if (reply.isEmpty()) {
        record.erase(kCustomerReply);
        return;
    }
    const std::string text = ustr(reply);
    const auto it = record.find(kCustomerReply);
    if (it != record.end()) {
        // Assigning to the member found keeps its position; a value that is not a string is
        // replaced too.
        if (!it->is_string() || it->get_ref<const std::string&>() != text)
            *it = text;
        return;
    }
    // The new member lands at the very end, behind any status and history, so the order has to be
    // restored.
    record[kCustomerReply] = text;
    put_customer_members_last(record);
}

void set_point_status(Json& record, PointStatus status)
{
    if (!record.is_object())
        return;
    // Open is stored as no member at all, so setting it also removes a word the program does not
    // know.
    if (status == PointStatus::Open) {
        record.erase(kStatus);
        return;
    }
    const std::string text = ustr(point_status::word(status));
    const auto it = record.find(kStatus);
    if (it != record.end()) {
        // Compared with the exact word: a stored "accepted" is rewritten as "Accepted" when that
        // status is set.
        if (!it->is_string() || it->get_ref<const std::string&>() != text)
            *it = text;
        return;
    }
    record[kStatus] = text;
    put_customer_members_last(record);
}

} // namespace quillery
