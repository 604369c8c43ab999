#pragma once
// The view geometry: the view matrix and the two mappings between a normalized page
// position (fractions of the page bounds) and a point on a page widget.

#include <QPoint>
#include <QPointF>
#include <QSizeF>
#include <QTransform>

namespace quillery {

// MuPDF's scale matrix (zoom, zoom) pre-rotated by `rotation` degrees (0, 90, 180, 270):
// it turns the page clockwise on screen. Exact for multiples of 90 degrees.
QTransform view_matrix(double zoom, int rotation);

// Page point (nx * W, ny * H) through the view matrix, less the image origin, each
// coordinate truncated toward zero.
QPoint norm_to_view(const QSizeF& page_size, const QTransform& matrix, const QPoint& origin,
    double norm_x, double norm_y);

// The widget point plus the image origin, through the inverse view matrix, divided by W
// and H. Nothing is clamped.
QPointF view_to_norm(
    const QSizeF& page_size, const QTransform& matrix, const QPoint& origin, const QPoint& point);

} // namespace quillery
