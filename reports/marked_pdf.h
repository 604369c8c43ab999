#pragma once
// The marked PDF: a copy of a document with every review point drawn into its page as
// a red dot carrying the point id in white, reading upright as the page is displayed.

#include <QPointF>
#include <QSizeF>
#include <QString>
#include <QTransform>

#include "pdf/source.h"
#include "review/point_store.h"

namespace quillery::reports {

// A displayed point (page bounds, the page's own rotation applied) taken back to
// unrotated page space (y down, origin at the visible area's top-left corner), for a
// page of own rotation `rotate` (0, 90, 180, 270) whose unrotated area is w x h.
QPointF displayed_to_unrotated(int rotate, const QSizeF& unrotated, const QPointF& displayed);

// The text matrix of a label of advance width `width` at `size` points: from text space
// (baseline origin, y up) to unrotated page space. The label is centred on `centre` and
// turned against the page's rotation, so it reads upright as displayed.
QTransform label_matrix(int rotate, const QPointF& centre, double width, double size);

// The size in points of a label whose advance width is `width_at_one_point` at 1 pt: 8, or
// less where the label would not lie wholly inside the 10 pt dot (an id of five or more
// characters such as 1208.1).
double label_size(double width_at_one_point);

// Opens a copy of the pages of `source` (a PDF, the laid-out pages of a text, or the PDF
// converted from a Word document), draws the points of `comments_db` into it and saves it
// as a new file at `target_path`. A target that is the source's own file (or the PDF read in
// its place) is refused.
// A source protected by a password is opened with `password`; the copy keeps the protection.
// A source without pages is refused, and so is one of another page count than `pages`,
// when that is above 0 (the open document's own: its file has changed since). Nothing is
// written unless the copy reads back whole. The copy is released in every case. Throws
// RenderError or IoError.
void write_marked_pdf(const fitz::Source& source, const PointStore& store,
    const QString& target_path, const QString& password = QString(), int pages = 0);

// True when both paths name the same existing file.
bool same_file(const QString& a, const QString& b);

} // namespace quillery::reports
