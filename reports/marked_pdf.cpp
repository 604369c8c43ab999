#include "reports/marked_pdf.h"

#include <algorithm>
#include <cmath>

#include <QFileInfo>
#include <QList>

#include "core/errors.h"
#include "core/records.h"
#include "pdf/marked.h"
#include "reports/reports_logic.h"

namespace quillery::reports {

namespace {

    // Half the cap height of Helvetica-Bold (718/1000 of the size): the baseline lies this far
    // below the centre so that the figures stand in the middle of the dot.
    constexpr double kHalfCapHeight = 0.359;

} // namespace

double label_size(double width_at_one_point)
{
    // The label's box (advance width by cap height), centred on the dot, must keep its
    // corners within half a point of the dot's 10 pt edge.
    constexpr double kReach = 9.5;
    const double largest = 2 * kReach / std::hypot(width_at_one_point, 2 * kHalfCapHeight);
    return std::min(8.0, largest);
}

QPointF displayed_to_unrotated(int rotate, const QSizeF& unrotated, const QPointF& displayed)
{
    const double w = unrotated.width();
    const double h = unrotated.height();
    const double X = displayed.x();
    const double Y = displayed.y();
    switch (rotate) {
    case 90:
        return QPointF(Y, h - X);
    case 180:
        return QPointF(w - X, h - Y);
    case 270:
        return QPointF(w - Y, X);
    default:
        return displayed;
    }
}

QTransform label_matrix(int rotate, const QPointF& centre, double width, double size)
{
    // The displayed page's "right" (u) and "down" (v) directions in unrotated page space.
    QPointF u(1, 0);
    QPointF v(0, 1);
    switch (rotate) {
    case 90:
        u = QPointF(0, -1);
        v = QPointF(1, 0);
        break;
    case 180:
        u = QPointF(-1, 0);
        v = QPointF(0, -1);
        break;
    case 270:
        u = QPointF(0, 1);
        v = QPointF(-1, 0);
        break;
    default:
        break;
    }
    const QPointF origin = centre - u * (width / 2) + v * (kHalfCapHeight * size);
    // Text space grows upwards: its y axis runs against v.
    return QTransform(u.x(), u.y(), -v.x(), -v.y(), origin.x(), origin.y());
}

bool same_file(const QString& a, const QString& b)
{
    const QString ca = QFileInfo(a).canonicalFilePath();
    const QString cb = QFileInfo(b).canonicalFilePath();
    if (ca.isEmpty() || cb.isEmpty())
        return false;
#if defined(Q_OS_WIN) || defined(Q_OS_MACOS)
    return ca.compare(cb, Qt::CaseInsensitive) == 0;
#else
    return ca == cb;
#endif
}

void write_marked_pdf(const fitz::Source& source, const PointStore& store,
    const QString& target_path, const QString& password, int pages)
{
    const QString& source_path = source.path;
    // The source is also the open document; writing over it would replace the reviewed
    // file itself with its marked copy.
    if (same_file(source_path, target_path)
        || (!source.file_read().isEmpty() && same_file(source.file_read(), target_path)))
        throw IoError(QStringLiteral("'%1' is the open document itself; choose another file name.")
                          .arg(target_path));

    std::unique_ptr<fitz::MarkedPdf> copy = fitz::MarkedPdf::open(source, password);
    const int count = copy->page_count();
    if (count <= 0)
        throw RenderError(QStringLiteral("no page of '%1' can be read.").arg(source_path));
    if (pages > 0 && count != pages)
        throw RenderError(QStringLiteral("'%1' has %2 pages now, not the %3 of the open document: "
                                         "the file has changed since it was opened.")
                              .arg(source_path)
                              .arg(count)
                              .arg(pages));
    for (int i = 0; i < count; ++i) {
        const PageEntry* entry = store.page(i);
        if (!entry || entry->points.empty())
            continue;
        const fitz::PageFrame frame = copy->frame(i);
        QList<fitz::PageMark> marks;
        for (const ReviewPoint& point : entry->points) {
            const QPointF displayed(
                point.norm_x * frame.bounds.width(), point.norm_y * frame.bounds.height());
            fitz::PageMark mark;
            mark.centre = displayed_to_unrotated(frame.rotate, frame.unrotated, displayed);
            mark.radius = 10;
            mark.label = pdf_drawable_text(point.id);
            mark.label_size = label_size(copy->label_width(mark.label, 1));
            mark.label_matrix = label_matrix(frame.rotate, mark.centre,
                copy->label_width(mark.label, mark.label_size), mark.label_size);
            marks.append(mark);
        }
        copy->mark_page(i, marks);
    }
    copy->save(target_path);
}

} // namespace quillery::reports
