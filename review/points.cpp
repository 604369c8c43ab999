/*
 * Finds the marker under a click, gives new points their ids and writes the point editor's answer
 * into a PointStore. The functions keep no state; only save_editor_answer changes anything, the
 * store handed to it, and it relies on is_blank to tell a deletion from an edit.
 */
#include "review/points.h"

#include <cstdlib>

namespace quillery {

int hit_marker(const QList<QPoint>& centres, const QPoint& click)
{
    // A dot reaches 15 pixels straight across but only 10 along the diagonal by the
    // Manhattan rule: whatever the reviewer sees under the pointer is what is edited.
    for (int i = 0; i < centres.size(); ++i) {
        // A click 10 right and 10 down hits here, 200 against 225, though its Manhattan distance
        // of 20 misses below. The squares are 64-bit so that large offsets do not overflow an int.
        const QPoint d = centres[i] - click;
        if (qint64(d.x()) * d.x() + qint64(d.y()) * d.y() <= qint64(kDotRadius) * kDotRadius)
            return i;
    }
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
        // The prefix ends in a dot, so page 1 does not claim the ids of page 12.
        if (!id.startsWith(prefix))
            return -1;
        const QStringView digits = QStringView(id).mid(prefix.size());
        // Longer numbers are not counted; the caller steps past any id they would collide with.
        if (digits.isEmpty() || digits.size() > 15)
            return -1;
        // toLongLong would also accept a sign, so anything but ASCII digits is refused first.
        for (const QChar c : digits)
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return -1;
        bool ok = false;
        const qint64 n = digits.toLongLong(&ok);
        return ok ? n : -1;
    }

} // namespace

QString new_point_id(const QStringList& page_ids, int page_number, const QStringList& also_taken)
{
    const QString prefix = QString::number(page_number) + QLatin1Char('.');
    // An id in both lists is counted once, since the size of the merged list gives the first
    // number tried.
    QStringList ids = page_ids;
    for (const QString& id : also_taken)
        if (!ids.contains(id))
            ids.append(id);
    const auto taken = [&](const QString& id) { return ids.contains(id); };
    QString id = prefix + QString::number(qint64(ids.size()) + 1);
    if (!taken(id))
        return id;
    // With 3.1 and 3.3 left on page 3, the count proposes 3.3, which is held; the highest number,
    // 3, then leads to 3.4.
    qint64 highest = 0;
    for (const QString& held : ids)
        highest = std::max(highest, sequence_number(held, prefix));
    qint64 n = highest + 1;
    do
        id = prefix + QString::number(n++);
    while (taken(id));
    return id;
}

QStringList point_ids(const PageEntry* entry)
{
    QStringList ids;
    if (entry)
        for (const ReviewPoint& point : entry->points)
            ids.append(point.id);
    return ids;
}

bool is_blank(const QString& text)
{
    return text.trimmed().isEmpty();
}

QString editor_header_text(const QString& file_name, int page_num, const QString& point_id)
{
    // This form of arg fills all places in one pass, so a %2 inside a file name stays as it is.
    return QStringLiteral("%1 - Pagina %2 - Punt %3")
        .arg(file_name, QString::number(page_num), point_id);
}

QString response_prefill(const QString& file_name, int page_num, const QString& point_id)
{
    return QStringLiteral("%1 - Page %2 - Point %3 :\n\n")
        .arg(file_name, QString::number(page_num), point_id);
}

bool save_editor_answer(PointStore& store, int page_index, const QString& id,
    const QString& internal, const QString& response, PointStatus status)
{
    if (is_blank(internal) && is_blank(response)) {
        store.remove(page_index, id);
        return true;
    }
    ReviewPoint* point = store.find(page_index, id);
    if (!point) {
        ReviewPoint added;
        added.id = id;
        // put returns a reference into the page's vector, so the pointer holds only until points
        // are next added or removed.
        point = &store.put(page_index, std::move(added));
    }
    point->internal = internal;
    point->response = response;
    if (status != point->status())
        point->set_status(status);
    return false;
}

} // namespace quillery
