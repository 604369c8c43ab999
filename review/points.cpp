/*
 * Decides which marker a click hits, numbers new points, builds the editor's fixed texts and
 * applies the editor's answer to a page. A store maps page keys to page entries, and a page entry
 * is an object keyed by point id. save_editor_answer removes a point whose texts are both blank,
 * and the gaps this leaves in the numbering are why new_point_id cannot rely on the count alone.
 */
#include "review/points.h"

#include "review/comment_store.h"

#include <cstdlib>

namespace quillery {

// The pointer leads into the store itself, so it must not be kept across a change to that page's
// entry.
const Json* find_point(const Json& store, int page_index, const QString& id)
{
    const auto entry = store.find(page_key(page_index));
    if (entry == store.end() || !entry->is_object())
        return nullptr;
    const auto record = entry->find(ustr(id));
    return record == entry->end() || !record->is_object() ? nullptr : &*record;
}

int hit_marker(const QList<QPoint>& centres, const QPoint& click)
{
    // A dot reaches 15 pixels straight across but only 10 along the diagonal by the
    // Manhattan rule: whatever the reviewer sees under the pointer is what is edited.
    for (int i = 0; i < centres.size(); ++i) {
        // Offset (12, 9) gives 144 + 81 = 225, just inside the dot, though its Manhattan distance
        // of 21 would miss. The squares are taken in 64 bits, as an offset of 50000 would overflow
        // an int.
        const QPoint d = centres[i] - click;
        if (qint64(d.x()) * d.x() + qint64(d.y()) * d.y() <= qint64(kDotRadius) * kDotRadius)
            return i;
    }
    // A separate second pass, so that a near miss of an earlier marker never wins over a later dot
    // that holds the click. Offset (18, 0) is outside the dot but hits here, 18 being below 20.
    for (int i = 0; i < centres.size(); ++i) {
        const QPoint d = centres[i] - click;
        if (std::abs(d.x()) + std::abs(d.y()) < kHitDistance)
            return i;
    }
    return -1;
}

namespace {

    // The sequence number of `id` when it has the form "{page}.{n}" for this page, else -1.
    qint64 sequence_number(const QString& id, const QString& prefix)
    {
        // The prefix includes the dot, so on page 1 the id "12.3" does not match "1.".
        if (!id.startsWith(prefix))
            return -1;
        const QStringView digits = QStringView(id).mid(prefix.size());
        // Longer numbers are not counted; the caller steps past any id they would collide with.
        if (digits.isEmpty() || digits.size() > 15)
            return -1;
        // Checked by hand because toLongLong would also accept a sign, as in "+5".
        for (const QChar c : digits)
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return -1;
        bool ok = false;
        const qint64 n = digits.toLongLong(&ok);
        return ok ? n : -1;
    }

} // namespace

QString new_point_id(const Json& page_entry, int page_number)
{
    const QString prefix = QString::number(page_number) + QLatin1Char('.');
    const auto taken = [&](const QString& id) {
        return page_entry.is_object() && page_entry.contains(ustr(id));
    };
    const qint64 count = page_entry.is_object() ? qint64(page_entry.size()) : 0;
    QString id = prefix + QString::number(count + 1);
    if (!taken(id))
        return id;
    // With "3.2" deleted from "3.1" to "3.3", the count of 2 proposes "3.3", which is taken; the
    // highest number is 3, so the new id is "3.4". Getting here means an id was taken, so the
    // entry is an object and its keys can be read.
    qint64 highest = 0;
    for (auto it = page_entry.begin(); it != page_entry.end(); ++it)
        highest = std::max(highest, sequence_number(qstr(it.key()), prefix));
    qint64 n = highest + 1;
    do
        id = prefix + QString::number(n++);
    while (taken(id));
    return id;
}

QString new_point_id(const Json& page_entry, int page_number, const Json& also_taken)
{
    if (!also_taken.is_object() || also_taken.empty())
        return new_point_id(page_entry, page_number);
    // Works on a copy, so neither argument changes. Only keys matter, hence the null values. A
    // page with "3.1" and also_taken with "3.1" and "3.2" make two ids together, and the new one
    // is "3.3".
    Json both = page_entry.is_object() ? page_entry : Json::object();
    for (auto it = also_taken.begin(); it != also_taken.end(); ++it)
        if (!both.contains(it.key()))
            both[it.key()] = nullptr;
    return new_point_id(both, page_number);
}

bool is_blank(const QString& text)
{
    return text.trimmed().isEmpty();
}

QString editor_header_text(const QString& file_name, int page_num, const QString& point_id)
{
    // One arg call with all three texts fills the places in a single pass, so a file name that
    // contains "%2" is not filled in itself.
    return QStringLiteral("%1 - Pagina %2 - Punt %3")
        .arg(file_name, QString::number(page_num), point_id);
}

QString response_prefill(const QString& file_name, int page_num, const QString& point_id)
{
    return QStringLiteral("%1 - Page %2 - Point %3 :\n\n")
        .arg(file_name, QString::number(page_num), point_id);
}

bool save_editor_answer(Json& entry, const std::string& id, const QString& internal,
    const QString& response, PointStatus status)
{
    if (is_blank(internal) && is_blank(response)) {
        entry.erase(id);
        return true;
    }
    // Creates the member when the id is new. The position is read from the record before
    // update_point_record runs and is handed back to it.
    Json& stored = entry[id];
    update_point_record(
        stored, internal, response, record_number(stored, kNormX), record_number(stored, kNormY));
    // Compared with the status as read, so an unknown word, which reads as Open, survives saving
    // with Open chosen.
    if (status != point_status_of(stored))
        set_point_status(stored, status);
    return false;
}

} // namespace quillery
