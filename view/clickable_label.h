#pragma once
// The page widget: shows one page (its image, or a plain white page while the image is not
// there yet), paints that page's markers over it and reports left clicks with `clicked`.
// Its size is the page image's size at the current view, known before any pixel is drawn.

#include <functional>

#include <QColor>
#include <QHash>
#include <QImage>
#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <vector>

namespace quillery {

// One dot on a page widget. "number" is the text drawn in the dot; it holds the point id.
struct Marker {
    QPoint pos;
    QString id; // the point's id, drawn as its number
    bool operator==(const Marker& o) const { return pos == o.pos && id == o.id; }
};

// A piece of a page's image (the whole page, or a tile of a large one): `rect` in the
// pixels of the widget size `made_for` of the view `view` it was rendered for. A piece of an
// earlier zoom is drawn scaled to the widget's present size.
struct PageTile {
    QRect rect;
    QImage image;
    QSize made_for;
    quint64 view = 0;
};

// The hits of the search on one page widget, in its pixels: every box of every hit, and
// those of the current hit apart.
struct FindHighlights {
    QList<QRect> hits;
    QList<QRect> current;
};

// What the window shows over a page, gathered from its owners at every paint.
struct PageOverlay {
    QList<Marker> markers; // the dots of the page's points, later ones over earlier ones
    FindHighlights find; // the hits of the search on the page
    bool ringed = false; // a marker of the page is ringed for a moment:
    QString ringed_point; // the one with this id
    // The markers that carry a ring in the colour of their point's status, by point id.
    QHash<QString, QColor> status_rings;
};

// What every page widget of one page column shares: where its left clicks go and what it
// paints over its page. One for the whole column, so that a new page widget costs no
// connection of its own (a long document has thousands).
class PageColumnHub : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    // Adds to `overlay` what its owner draws over page `page_index`, from what the owner
    // holds now; asked at every paint of that page, for that page alone.
    using OverlayProvider = std::function<void(int page_index, PageOverlay& overlay)>;
    void add_overlay(OverlayProvider provider) { providers_.push_back(std::move(provider)); }
    // What every provider draws over page `page_index`, in the order they were added.
    PageOverlay overlay_of(int page_index) const;
    // Asked for when the mouse rests on a page widget: the tooltip at `position` (its
    // pixels), rich text; empty for none.
    std::function<QString(int page_index, const QPoint& position)> tooltip;
    // Asked for at a press of the left button: true when the press at `position` picks up
    // something that may be dragged (a dot). Its click then comes at the release, or, when
    // the mouse moved further than the drag distance while the button was held, a drag.
    std::function<bool(int page_index, const QPoint& position)> grabs;

    // What a screen reader is told of the pages (view/page_accessible.h): the number of
    // pages, the labels printed on them (empty: none), and the description of point `id`
    // on page `page_index` (its status and the first words of its response).
    int page_total = 0;
    QStringList page_labels;
    std::function<QString(int page_index, const QString& id)> point_description;

signals:
    // A press of the left mouse button on the widget of page `page_index` at `position`, in
    // that widget's pixels (for a press that `grabs`, its release without a drag). Its
    // receivers run inside the mouse handler's run_operation.
    void clicked(int page_index, const QPoint& position);
    // What the press at `from` picked up was dragged to `to` and let go there.
    void dragged(int page_index, const QPoint& from, const QPoint& to);

private:
    std::vector<OverlayProvider> providers_;
};

class ClickableLabel : public QWidget {
    Q_OBJECT

public:
    // `hub` (not owned, may be null) takes the widget's clicks and gives what is drawn over it.
    ClickableLabel(int page, PageColumnHub* hub, QWidget* parent = nullptr);

    int page_index() const { return page_index_; }
    // The markers the widget paints now, as its overlay's providers give them.
    QList<Marker> markers() const;
    // The device-space point shown at the widget's top-left pixel (the image origin).
    QPoint image_origin() const { return image_origin_; }
    // The pieces of the page's image, painted in order (the page view fills it).
    const QList<PageTile>& tiles() const { return tiles_; }
    // The page could not be rendered: it shows as a grey page with a note.
    bool failed() const { return failed_; }

    // What every page widget of the column shares (may be null).
    PageColumnHub* hub() const { return hub_; }
    // Does what a press of the left mouse button at `position` (its pixels) does.
    void press(const QPoint& position);

protected:
    bool event(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    // The page view lays the widget out and fills its image.
    friend class PageView;

    int page_index_;
    QPoint image_origin_;
    QList<PageTile> tiles_;
    bool failed_ = false;
    PageColumnHub* hub_;
    // A press that picked up a dot, and whether the mouse has moved far enough to drag it.
    bool grabbed_ = false;
    bool dragging_ = false;
    QPoint grabbed_at_;
};

// Paints the page itself as the widget shows it, everything that lies under the markers:
// a grey page with "This page could not be shown" when `failed`; otherwise a white page
// with a thin grey border, and over it every piece of `tiles` (scaled from the size it was
// made for to `size`).
void paint_page(QPainter& painter, const QSize& size, const QList<PageTile>& tiles, bool failed);

// Paints markers as the page widget does: 30 px red dots with a 2 px #006064 outline and
// the number in black Arial 12 bold, later markers over earlier ones. A marker whose id is
// in `rings` gets a 4 px ring of that colour around its dot (kStatusRingRadius).
void paint_markers(
    QPainter& painter, const QList<Marker>& markers, const QHash<QString, QColor>& rings = {});

// The middle of a status ring's 4 px line, from the marker's centre: just outside the dot.
inline constexpr int kStatusRingRadius = 18;

// Paints the hits of the search as translucent boxes: yellow, the current hit orange.
void paint_find_highlights(QPainter& painter, const FindHighlights& highlights);

// Paints a 3 px blue ring around the marker whose id is `id` (nothing when none has it).
void paint_marker_ring(QPainter& painter, const QList<Marker>& markers, const QString& id);

} // namespace quillery
