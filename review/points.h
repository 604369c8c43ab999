#pragma once
// Rules for placing and editing points on a page: the hit test, the id of a new point,
// the blank test, and the texts of the point editor.

#include <QList>
#include <QPoint>
#include <QString>

#include <QStringList>

#include "review/point_status.h"
#include "review/point_store.h"

namespace quillery {

// A click hits a marker whose centre lies less than this far away in Manhattan distance.
inline constexpr int kHitDistance = 20;
// A click inside a drawn dot (this far from its centre or nearer) always hits its marker.
inline constexpr int kDotRadius = 15;

// The index of the marker the click hits, -1 when none: the first centre, in list order,
// whose dot holds the click; when no dot holds it, the first centre within the Manhattan
// distance.
int hit_marker(const QList<QPoint>& centres, const QPoint& click);

// The id of a new point on page `page_number` (1-based) whose points have the ids
// `page_ids`: "{page}.{n}" with n the number of points plus one. When the page already
// holds that id (after a deletion), n is one more than the highest number in use on the
// page, so a new point never takes an id that a deleted or existing point has had later
// than it. The ids of `also_taken` (the page's points in the comment file on disk, say)
// count as held by the page too.
QString new_point_id(
    const QStringList& page_ids, int page_number, const QStringList& also_taken = {});
// The ids of a page's points, in entry order; none for no entry.
QStringList point_ids(const PageEntry* entry);

// What "Save" in the point editor does to point `id` of page `page_index`, however the
// editor was reached (a click on the dot, the points panel): both texts blank delete the
// point (true); otherwise its texts change, it keeps its stored position, and its status
// becomes `status` unless that is the status it reads as already (a status word the program
// does not know stays until another is chosen) (false).
bool save_editor_answer(PointStore& store, int page_index, const QString& id,
    const QString& internal, const QString& response, PointStatus status);

// Blank: nothing left after removing leading and trailing white space.
bool is_blank(const QString& text);

// The point editor's header line and the response box's prefill for a new response.
QString editor_header_text(const QString& file_name, int page_num, const QString& point_id);
QString response_prefill(const QString& file_name, int page_num, const QString& point_id);

} // namespace quillery
