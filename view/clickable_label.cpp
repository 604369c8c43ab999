/*
 * Draws one document page as a widget and turns left-button input on it into clicks and drags.
 * Painting goes in layers: the page's image pieces, then the search hits, markers and rings, which
 * are gathered anew from the hub's providers at each paint. Input goes the other way: press, move
 * and release share a small grab state, and the outcome leaves through the hub's signals. Without
 * a hub the page itself still paints, but presses do nothing and there is no tooltip.
 */
#include "view/clickable_label.h"

#include <QApplication>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

#include "core/operation.h"

namespace quillery {

ClickableLabel::ClickableLabel(int page, PageColumnHub* hub, QWidget* parent)
    : QWidget(parent)
    , page_index_(page)
    , hub_(hub)
{
}

PageOverlay PageColumnHub::overlay_of(int page_index) const
{
    // One overlay is handed through all providers in turn, so a later one sees, and may add to or
    // replace, what earlier ones put there.
    PageOverlay overlay;
    for (const OverlayProvider& provider : providers_)
        provider(page_index, overlay);
    return overlay;
}

QList<Marker> ClickableLabel::markers() const
{
    return hub_ ? hub_->overlay_of(page_index_).markers : QList<Marker>();
}

bool ClickableLabel::event(QEvent* event)
{
    if (event->type() != QEvent::ToolTip)
        return QWidget::event(event);
    auto* help = static_cast<QHelpEvent*>(event);
    QString text;
    run_operation([&] {
        if (hub_ && hub_->tooltip)
            text = hub_->tooltip(page_index_, help->pos());
    });
    if (text.isEmpty()) {
        // An empty text also covers a missing hub or tooltip function. A tip still on screen is
        // taken away, and the ignored event is left to the parent widget.
        QToolTip::hideText();
        event->ignore();
    } else {
        QToolTip::showText(help->globalPos(), text, this);
    }
    return true;
}

void ClickableLabel::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !hub_)
        return; // other buttons do nothing and are not handed on
    const QPoint at = event->position().toPoint();
    run_operation([&] {
        if (hub_->grabs && hub_->grabs(page_index_, at)) {
            grabbed_ = true;
            dragging_ = false;
            grabbed_at_ = at;
            // Leaves only the lambda: the click of a grabbed dot waits for the release, which
            // decides between click and drag.
            return;
        }
        emit hub_->clicked(page_index_, at);
    });
}

void ClickableLabel::mouseMoveEvent(QMouseEvent* event)
{
    if (!grabbed_)
        return;
    // Once set, dragging_ stays set until the release, so moving back to the start still ends as a
    // drag. With a drag distance of 10, a move of 6 right and 5 down counts as 11 and starts one.
    if (!dragging_
        && (event->position().toPoint() - grabbed_at_).manhattanLength()
            >= QApplication::startDragDistance()) {
        dragging_ = true;
        setCursor(Qt::ClosedHandCursor);
    }
}

void ClickableLabel::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !grabbed_ || !hub_)
        return;
    // The grab is cleared before the signals go out, so their receivers never run with a press
    // still held.
    grabbed_ = false;
    unsetCursor();
    const QPoint at = event->position().toPoint();
    // The distance is measured again here in case no move event reported the last stretch.
    const bool dragged
        = dragging_ || (at - grabbed_at_).manhattanLength() >= QApplication::startDragDistance();
    dragging_ = false;
    run_operation([&] {
        if (dragged)
            emit hub_->dragged(page_index_, grabbed_at_, at);
        else
            emit hub_->clicked(page_index_, grabbed_at_);
    });
}

void ClickableLabel::press(const QPoint& position)
{
    // `grabs` is not asked here: the click goes out at once even on a dot, since no release will
    // follow.
    if (hub_)
        run_operation([&] { emit hub_->clicked(page_index_, position); });
}

void paint_page(QPainter& painter, const QSize& size, const QList<PageTile>& tiles, bool failed)
{
    const QRect page(QPoint(0, 0), size);
    if (failed) {
        painter.fillRect(page, QColor(0xc8, 0xc8, 0xc8));
        painter.setPen(QColor(0x40, 0x40, 0x40));
        painter.drawText(page.adjusted(10, 10, -10, -10), Qt::AlignCenter | Qt::TextWordWrap,
            QCoreApplication::translate(
                "quillery::ClickableLabel", "This page could not be shown"));
        return;
    }
    // The whole page in one piece of the present size covers everything.
    const bool whole = tiles.size() == 1 && tiles[0].made_for == size && tiles[0].rect == page;
    if (!whole) {
        painter.fillRect(page, Qt::white);
        painter.setPen(QColor(0xb0, 0xb0, 0xb0));
        painter.setBrush(Qt::NoBrush);
        // A one-pixel outline is drawn one pixel beyond its rectangle, hence the -1: on a page 600
        // wide the right border falls on column 599.
        painter.drawRect(page.adjusted(0, 0, -1, -1));
    }
    for (const PageTile& tile : tiles) {
        if (tile.made_for == size) {
            painter.drawImage(tile.rect.topLeft(), tile.image);
            continue;
        }
        // An empty size would make the divisions below divide by zero.
        if (tile.made_for.isEmpty())
            continue;
        // A piece made for 600x800 on a page now 900x1200 gets the factor 1.5: x 200 and width 100
        // become 300 and 150.
        const double sx = double(size.width()) / tile.made_for.width();
        const double sy = double(size.height()) / tile.made_for.height();
        painter.drawImage(QRectF(tile.rect.x() * sx, tile.rect.y() * sy, tile.rect.width() * sx,
                              tile.rect.height() * sy),
            tile.image);
    }
}

void paint_markers(
    QPainter& painter, const QList<Marker>& markers, const QHash<QString, QColor>& rings)
{
    painter.setRenderHint(QPainter::Antialiasing, true);
    QFont font(QStringLiteral("Arial"), 12);
    font.setWeight(QFont::Bold);
    for (const Marker& m : markers) {
        const QRect square(m.pos.x() - 15, m.pos.y() - 15, 30, 30);
        painter.setBrush(QColor(0xFF, 0x00, 0x00));
        painter.setPen(QPen(QColor(0x00, 0x60, 0x64), 2));
        painter.drawEllipse(square);
        painter.setPen(QColor(Qt::black));
        painter.setFont(font);
        painter.drawText(square, Qt::AlignCenter, m.id);
        const auto ring = rings.find(m.id);
        if (ring != rings.end()) {
            painter.setBrush(Qt::NoBrush);
            painter.setPen(QPen(*ring, 4));
            // The 4 px line at radius 18 covers 16 to 20, starting where the dot's outline (radius
            // 15 plus 1) ends.
            painter.drawEllipse(QPoint(m.pos), kStatusRingRadius, kStatusRingRadius);
        }
    }
}

void paint_find_highlights(QPainter& painter, const FindHighlights& highlights)
{
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0xFF, 0xD8, 0x00, 0x70));
    for (const QRect& box : highlights.hits)
        painter.drawRect(box);
    // Drawn second, so that orange lies over yellow where the boxes coincide.
    painter.setBrush(QColor(0xFF, 0x80, 0x00, 0x90));
    for (const QRect& box : highlights.current)
        painter.drawRect(box);
}

void paint_marker_ring(QPainter& painter, const QList<Marker>& markers, const QString& id)
{
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(QColor(0x1E, 0x88, 0xE5), 3));
    for (const Marker& m : markers)
        if (m.id == id)
            painter.drawEllipse(QPoint(m.pos), 22, 22);
}

void ClickableLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // The page first, then the hits of the search on it, then the markers over them.
    paint_page(painter, size(), tiles_, failed_);
    // Asked once per paint, so highlights, markers and rings all come from the same answer.
    const PageOverlay over = hub_ ? hub_->overlay_of(page_index_) : PageOverlay {};
    paint_find_highlights(painter, over.find);
    paint_markers(painter, over.markers, over.status_rings);
    if (over.ringed)
        paint_marker_ring(painter, over.markers, over.ringed_point);
}

} // namespace quillery
