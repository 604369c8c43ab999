/*
 * Plans and carries out the move of points between two revisions. plan_carry pairs each point with
 * the place carry_point finds for it and a default tick; the caller may change the ticks before
 * carry_into writes copies of the ticked rows into the later store. The rows hold their own
 * copies, so the earlier store is only read.
 */
#include "review/carry_points.h"

#include "review/points.h"

namespace quillery {

bool carried_by_default(const ReviewPoint& point)
{
    const PointStatus status = point.status();
    return status != PointStatus::Closed && status != PointStatus::Accepted;
}

QList<CarryRow> plan_carry(const PointStore& earlier, const RevisionText& earlier_text,
    const RevisionText& later_text, const RevisionComparison& comparison)
{
    QList<CarryRow> rows;
    for (const PageEntry& entry : earlier.pages()) {
        if (entry.index < 0 || entry.index >= int(earlier_text.page_bounds.size()))
            continue;
        for (const ReviewPoint& point : entry.points) {
            CarryRow row;
            row.earlier_page = entry.index;
            row.point = point;
            row.place = carry_point(
                earlier_text, later_text, comparison, entry.index, point.norm_x, point.norm_y);
            row.ticked = carried_by_default(point);
            rows.append(std::move(row));
        }
    }
    return rows;
}

QString renamed_response(const QString& response, const QString& earlier_file, int earlier_page,
    const QString& earlier_id, const QString& later_file, int later_page, const QString& later_id)
{
    // The prefill's first line, without the blank lines after it.
    const QString old_line
        = response_prefill(earlier_file, earlier_page, earlier_id).section(QLatin1Char('\n'), 0, 0);
    if (response.section(QLatin1Char('\n'), 0, 0) != old_line)
        return response;
    const QString new_line
        = response_prefill(later_file, later_page, later_id).section(QLatin1Char('\n'), 0, 0);
    // Only the first line is exchanged; the rest follows from its line break on. With "a - Page 2
    // - Point 5 :" as the old line, a reviewer's text below it is kept unchanged.
    return new_line + response.mid(old_line.size());
}

int carry_into(PointStore& later, const QList<CarryRow>& rows, const QString& earlier_name,
    const QString& later_name, const NewPointId& new_id)
{
    int written = 0;
    for (const CarryRow& row : rows) {
        // The tick alone decides: a ticked row is written even when its outcome is Removed.
        if (!row.ticked)
            continue;
        ReviewPoint point = row.point;
        const int page = row.place.page;
        // Asked of the store as it stands now, with the rows before this one already put in, so
        // the new id can take them into account.
        point.id = new_id(later, page);
        point.norm_x = row.place.norm_x;
        point.norm_y = row.place.norm_y;
        // Takes the earlier id from row.point, as point.id is already the new one. Pages are
        // passed counted from 1.
        point.response = renamed_response(point.response, earlier_name, row.earlier_page + 1,
            row.point.id, later_name, page + 1, point.id);
        point.quote.reset();
        point.clause.reset();
        point.carried_from = earlier_name + QLatin1Char(' ') + row.point.id;
        point.as_read = Json(); // a new point of the later file
        later.put(page, std::move(point));
        ++written;
    }
    return written;
}

} // namespace quillery
