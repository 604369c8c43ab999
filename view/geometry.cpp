/*
 * Converts between page fractions and widget pixels through one zoom-and-rotate matrix; both
 * directions need the same matrix and image origin to agree, up to the fraction norm_to_view
 * drops.
 */
#include "view/geometry.h"

#include <cmath>

namespace quillery {

QTransform view_matrix(double zoom, int rotation)
{
    // The remainder keeps the sign of `rotation`, so 360 is added: -90 becomes 270.
    const int t = ((rotation % 360) + 360) % 360;
    double c = 1, s = 0;
    switch (t) {
    case 0:
        c = 1;
        s = 0;
        break;
    case 90:
        c = 0;
        s = 1;
        break;
    case 180:
        c = -1;
        s = 0;
        break;
    case 270:
        c = 0;
        s = -1;
        break;
    default:
        c = std::cos(t * M_PI / 180.0);
        s = std::sin(t * M_PI / 180.0);
    }
    // a = z cos t, b = z sin t, c = -z sin t, d = z cos t
    return QTransform(zoom * c, zoom * s, -zoom * s, zoom * c, 0, 0);
}

QPoint norm_to_view(const QSizeF& page_size, const QTransform& matrix, const QPoint& origin,
    double norm_x, double norm_y)
{
    // Rotation can make device coordinates negative: at zoom 2 and 90 degrees, page point (10, 30)
    // maps to (-60, 20), hence the origin subtracted below.
    const QPointF device
        = matrix.map(QPointF(norm_x * page_size.width(), norm_y * page_size.height()));
    return QPoint(
        int(std::trunc(device.x() - origin.x())), int(std::trunc(device.y() - origin.y())));
}

QPointF view_to_norm(
    const QSizeF& page_size, const QTransform& matrix, const QPoint& origin, const QPoint& point)
{
    const QPointF device(double(point.x()) + origin.x(), double(point.y()) + origin.y());
    // Qt returns the identity for a singular matrix, as at zoom 0.
    const QPointF page = matrix.inverted().map(device);
    return QPointF(page.x() / page_size.width(), page.y() / page_size.height());
}

} // namespace quillery
