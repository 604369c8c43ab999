#pragma once
// The page column's rendering. Every page widget gets its exact size for the current view
// from the page bounds alone, before any pixel is drawn; only the pages near the viewport
// are shown as widgets and rendered, on worker threads: the pages that can be seen first,
// then about one viewport above and below. Page images live in a cache with a byte budget
// (the pages farthest from the viewport go first); a page whose image would pass the tile
// limit is rendered in pieces, only where it can be seen. A new view (zoom, rotation,
// document) stops the work that no longer matches; until a page's new image arrives, its
// old one is shown scaled. Ctrl with the wheel over the pages zooms as the window does.

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

#include <QObject>
#include <QRect>
#include <QTransform>

class QListWidget;
class QScrollArea;
class QTimer;
class QVBoxLayout;

namespace quillery {

class ClickableLabel;
class PageColumnHub;
class PageColumn;
struct PageOverlay;
namespace fitz {
    class Document;
    class RenderPool;
    struct RenderResult;
}

class PageView : public QObject {
    Q_OBJECT

public:
    // Page images are kept up to this many bytes (never fewer than the visible pages need).
    static constexpr qint64 kDefaultBudget = qint64(256) << 20;
    // A page whose image would be larger than this is rendered in square pieces of kTileSize.
    static constexpr qint64 kDefaultTileLimit = qint64(64) << 20;
    static constexpr int kTileSize = 1024;

    // Lays out the pages of `pages`' document at its zoom and rotation in `column`, the
    // layout of `area`'s widget, and lists them in `list`. A left click on a page is
    // `pages`' page_clicked.
    PageView(PageColumn* pages, QScrollArea* area, QVBoxLayout* column, QListWidget* list);
    ~PageView() override;

    // Makes the page column show its document at its zoom and rotation: one page
    // widget per page (reused where there are some), each at its exact size, without
    // markers; the page list filled. Rendering of the visible pages starts once control is
    // back in the event loop. Keeps the spot in the middle of the viewport in the middle
    // when only the zoom or rotation changed; a new document starts at its top.
    void lay_out();

    // The largest zoom at which every page widget and the whole page column stay within
    // Qt's widget size limit (QWIDGETSIZE_MAX, 16,777,215 pixels) at `rotation`.
    double max_zoom(const fitz::Document& doc, int rotation) const;

    // Scrolls the page column so that the normalized position (norm_x, norm_y) of page
    // `page_index` lies in the middle of the viewport, as far as the column allows.
    void center_on(int page_index, double norm_x, double norm_y);

    // Scrolls the page column so that the top of page `page_index` is at the top of the
    // viewport, as far as the column allows; nothing for an index without page.
    void show_top(int page_index);

    // Gives every page widget its exact size now, waiting for the page bounds of a long
    // document still being read (the layout otherwise follows them as they arrive). Call
    // before anything that needs the places of all pages.
    void complete();

    // Makes up to `count` page widgets ahead of the next layout, hidden and outside the
    // column, for a document that is still being read: a long document needs thousands,
    // which would otherwise cost its layout most of its time. False once kMostAhead wait.
    bool make_widgets_ahead(int count);
    static constexpr int kMostAhead = 4096;

    // What every page widget draws over its page besides its markers.
    void add_overlay(std::function<void(int page_index, PageOverlay& overlay)> provider);
    // What a page widget shows when the mouse rests on it (PageColumnHub::tooltip).
    void set_tooltip(std::function<QString(int page_index, const QPoint& position)> tooltip);
    // What a press picks up to drag (PageColumnHub::grabs).
    void set_grab(std::function<bool(int page_index, const QPoint& position)> grabs);
    // What a screen reader is told of a dot (PageColumnHub::point_description).
    void set_point_description(std::function<QString(int page_index, const QString& id)> describe);

    // The image budget and the tile limit in bytes (tests use small ones).
    void set_limits(qint64 budget, qint64 tile_limit);
    // Bytes held by all page images now, the scaled images of an earlier view included.
    qint64 held_bytes() const { return held_; }
    // True when every page that intersects the viewport shows its image for the current
    // view, or shows that it could not be rendered.
    bool visible_pages_done() const;

signals:
    // An image (or the failure) of page `page_index` has been placed.
    void page_shown(int page_index);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Piece {
        int page = 0;
        QRect rect; // in the page widget's pixels
        bool operator<(const Piece& o) const
        {
            return page != o.page ? page < o.page
                                  : std::make_tuple(rect.y(), rect.x(), rect.width(), rect.height())
                    < std::make_tuple(o.rect.y(), o.rect.x(), o.rect.width(), o.rect.height());
        }
    };
    struct Anchor {
        int page = 0;
        double norm_x = 0;
        double norm_y = 0;
    };

    ClickableLabel* widget(int index) const;
    // A new hidden page widget in the column's widget, not yet in the column.
    ClickableLabel* new_widget();
    int page_count() const { return int(widgets_.size()); }
    void schedule_update();
    void update_view();
    // Sizes the widgets of pages [from, to) from their bounds, which must be read.
    void size_pages(int from, int to);
    // Sizes the widgets of the pages whose bounds have arrived since the last call.
    void follow_bounds();
    // Lays out the column now and brings the scroll area's range up to date.
    void settle();
    // The part of the page column in the viewport, in the column's coordinates; empty while
    // the window is not shown.
    QRect seen_rect() const;
    // The first and last page whose widget intersects `rect` (column coordinates); first >
    // last when none does.
    std::pair<int, int> pages_in(const QRect& rect) const;
    std::optional<Anchor> anchor_at_middle() const;
    QList<QRect> pieces_of(int page, const QRect& within) const;
    void show_near(int first, int last);
    // The render pool, started on first use.
    fitz::RenderPool& pool();
    // Starts rendering the pages that a new document shows at its top, before its page
    // column has been built.
    void start_top_pages(
        const std::shared_ptr<const fitz::Document>& doc, const QTransform& matrix);
    void place(fitz::RenderResult result);
    // The view matrix in device pixels, and the device pixels of `rect` (a piece of page
    // `page`'s widget) in the page's image under it.
    QTransform device_matrix() const;
    QRect device_area(int page, const QRect& rect) const;
    void release_over_budget();
    void drop_images(int page);
    bool covers(int page, const QRect& rect) const;

    PageColumn* pages_;
    QScrollArea* area_;
    QVBoxLayout* column_;
    QListWidget* list_;
    const QObject* viewport_; // the scroll area's viewport, whose events are watched
    std::unique_ptr<fitz::RenderPool> pool_;
    std::shared_ptr<const fitz::Document> doc_; // the document laid out
    QTransform matrix_; // the view matrix laid out
    // Device pixels per pixel of the page widgets (the screen's scale factor): the pages
    // are rendered at the screen's own resolution.
    double ratio_ = 1.0;
    quint64 view_ = 0; // changes with every new view; page images carry the one they show
    PageColumnHub* hub_; // the page widgets' clicks and overlays
    std::vector<ClickableLabel*> widgets_; // mirrors the page column
    std::vector<ClickableLabel*> ahead_; // made ahead, for the next layout
    std::set<int> shown_; // pages whose widgets are shown
    std::set<int> holding_; // pages whose widgets hold images
    std::map<Piece, quint64> wanted_; // pieces being rendered for the current view -> ticket
    std::set<Piece> keep_; // pieces of the current view the last update wants kept
    quint64 next_ticket_ = 1;
    qint64 budget_ = kDefaultBudget;
    qint64 tile_limit_ = kDefaultTileLimit;
    qint64 limit_ = kDefaultBudget; // the budget, raised to what the visible pages need
    qint64 held_ = 0;
    static constexpr int kBoundsPoll = 10; // ms between looks at the bounds being read
    QTimer* bounds_timer_ = nullptr;
    int exact_ = 0; // the first pages, whose widgets have the size of their read bounds
    bool update_pending_ = false;
    bool updating_ = false;
    bool go_to_top_ = false;
    std::optional<Anchor> anchor_;
    QRect seen_; // the viewport at the last update, column coordinates
};

} // namespace quillery
