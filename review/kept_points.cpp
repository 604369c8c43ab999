#include "review/kept_points.h"

#include <QCoreApplication>

#include "review/points.h"
#include "review/points_table.h"

namespace quillery {

namespace {

    // A point as the reviewer made it: the clause anchor is worked out by the program, and
    // a window fills it in for points that lack one without anyone changing them.
    bool same_point(const ReviewPoint& a, const ReviewPoint& b)
    {
        ReviewPoint x = a;
        x.quote = b.quote;
        x.clause = b.clause;
        return x.same_fields(b);
    }

    // The first words of a text: its first line that is not blank, cut after 60 characters.
    QString first_words(const QString& text)
    {
        const QString line = first_line(text);
        return line.size() > 60 ? line.left(59).trimmed() + QChar(0x2026) : line;
    }

} // namespace

PointStore unstored_points(const PointStore& store, const PointStore& stored)
{
    PointStore unstored;
    for (const PageEntry& entry : store.pages()) {
        if (entry.index < 0)
            continue;
        for (const ReviewPoint& point : entry.points) {
            const ReviewPoint* before = stored.find(entry.index, point.id);
            if (!before || !same_point(*before, point))
                unstored.put(entry.index, point);
        }
    }
    return unstored;
}

QStringList point_lines(const PointStore& points)
{
    QStringList lines;
    for (const PointRow& row : point_rows(points)) {
        QString words = first_words(row.point.internal);
        if (words.isEmpty())
            words = first_words(response_line(row, row.point.response));
        lines << QStringLiteral("%1 (page %2): %3")
                     .arg(row.id, QString::number(qint64(row.page_index) + 1), words);
    }
    return lines;
}

QList<RenamedPoint> join_kept_points(
    PointStore& store, const PointStore& kept, const PointStore& base)
{
    QList<RenamedPoint> renamed;
    QList<PointRow> clashing;
    for (const PointRow& row : point_rows(kept)) {
        ReviewPoint* found = store.find(row.page_index, row.id);
        if (!found) {
            store.put(row.page_index, row.point);
            continue;
        }
        if (same_point(*found, row.point))
            continue;
        const ReviewPoint* before = base.find(row.page_index, row.id);
        if (before && same_point(*before, *found)) {
            *found = row.point;
            continue;
        }
        clashing.append(row);
    }
    // After the others, so that no kept point's own id is given to another one.
    for (const PointRow& row : clashing) {
        const QString id = new_point_id(point_ids(store.page(row.page_index)), row.page_index + 1,
            point_ids(kept.page(row.page_index)));
        ReviewPoint point = row.point;
        point.id = id;
        store.put(row.page_index, std::move(point));
        renamed.append({ row.page_index, row.id, id });
    }
    return renamed;
}

QString listed_points(const PointStore& points)
{
    constexpr int kMost = 15;
    const QStringList lines = point_lines(points);
    QString text = lines.mid(0, kMost).join(QLatin1Char('\n'));
    if (lines.size() > kMost)
        text += QCoreApplication::translate("quillery::DocumentSharing", "\n… and %1 more")
                    .arg(lines.size() - kMost);
    return text;
}

QString listed_ids(const PointStore& points)
{
    QStringList ids;
    for (const QString& line : point_lines(points))
        ids << line.section(QLatin1Char(' '), 0, 0);
    return ids.join(QStringLiteral(", "));
}

} // namespace quillery
