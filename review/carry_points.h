#pragma once
// The points of an earlier revision carried into the later one: a row per point with the
// place the comparison found for it, ticked by default unless the point is "Closed" or
// "Accepted", and the ticked ones written into the later revision's store with new ids.
// The earlier store is never changed. Widget-free.

#include <functional>

#include <QList>
#include <QString>

#include "review/point_store.h"
#include "review/revision_compare.h"

namespace quillery {

struct CarryRow {
    int earlier_page = 0;
    ReviewPoint point; // as the earlier revision holds it
    CarriedPlace place;
    bool ticked = true;
};

// Ticked by default: every point whose status is not "Closed" or "Accepted".
bool carried_by_default(const ReviewPoint& point);

// A row for every point of `earlier` on a page of the earlier revision, in store order.
QList<CarryRow> plan_carry(const PointStore& earlier, const RevisionText& earlier_text,
    const RevisionText& later_text, const RevisionComparison& comparison);

// The id a new point on page `page_index` of `store` takes (the usual rule of new points).
using NewPointId = std::function<QString(const PointStore& store, int page_index)>;

// Writes the ticked rows into `later` with new ids, keeping the internal remark, the
// response (its prefilled first line "{file} - Page {n} - Point {id} :" renamed to the later
// file, page and id), status, reply and history, and "carried_from" set to
// "{earlier_name} {earlier id}". The anchor is taken anew at the new place. Returns the
// number written.
int carry_into(PointStore& later, const QList<CarryRow>& rows, const QString& earlier_name,
    const QString& later_name, const NewPointId& new_id);

// `response` with its first line renamed when it is the prefill of (file, page, id).
QString renamed_response(const QString& response, const QString& earlier_file, int earlier_page,
    const QString& earlier_id, const QString& later_file, int later_page, const QString& later_id);

} // namespace quillery
