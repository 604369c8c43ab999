#pragma once
// Points a window could not store: another window took its document over before the
// change was written. Which points they are, how a box names them, and how they join the
// comment file once it has been read afresh. Widget-free.

#include <QList>
#include <QString>
#include <QStringList>

#include "review/point_store.h"

namespace quillery {

// The points of `store` that `stored` (the comment file as the window last read or wrote
// it) lacks or holds otherwise, their clause anchors aside: holding only the pages that
// have such points. Points that `store` lacks are not counted: a deletion that was not
// written leaves the point in the file, where nothing is lost. Does not throw.
PointStore unstored_points(const PointStore& store, const PointStore& stored);

// One line per point of `points`, in page and id order: "{id} (page {n}): {first words}",
// the first words taken from the internal remark, or from the response when the remark is
// blank. Does not throw.
QStringList point_lines(const PointStore& points);

// The points a box names, one a line (point_lines); a long list ends with how many more
// there are.
QString listed_points(const PointStore& points);
// The ids of `points`, in page and id order, joined by ", ".
QString listed_ids(const PointStore& points);

// A kept point that joined the file under another id than its own.
struct RenamedPoint {
    int page_index = 0;
    QString id; // its id when it was kept
    QString joined_as; // its id in the file
};

// Adds the points of `kept` to `store`, the comment file as it is read afresh; `base` is
// the file as the keeping window had read or written it before its changes. A kept point
// whose id is free on its page keeps it. One whose point `store` already holds is not
// added twice. One that the window had changed, and that nobody changed in the file since
// (`store` holds it as `base` did), takes the change in place. Every other kept point is
// added with a new id that neither the page nor the kept points hold, and listed in the
// result. Does not throw.
QList<RenamedPoint> join_kept_points(
    PointStore& store, const PointStore& kept, const PointStore& base);

} // namespace quillery
