#include "view/page_view.h"

#include <algorithm>
#include <cmath>
#include <tuple>

#include <QCoreApplication>
#include <QEvent>
#include <QListWidget>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>
#include <QWheelEvent>

#include "core/files.h"
#include "core/operation.h"
#include "pdf/document.h"
#include "pdf/raster.h"
#include "view/clickable_label.h"
#include "view/document_session.h"
#include "view/geometry.h"
#include "view/page_column.h"

namespace quillery {

namespace {

    qint64 image_bytes(const QSize& size)
    {
        return fitz::image_row_bytes(size.width()) * size.height();
    }

    // The bytes of the image of a piece `size` widget pixels large, at `ratio` device pixels
    // per widget pixel.
    qint64 image_bytes(const QSize& size, double ratio)
    {
        return image_bytes(
            QSize(int(std::ceil(size.width() * ratio)), int(std::ceil(size.height() * ratio))));
    }

    // A positive zoom changes the size of the entries but not their signs: scales 1.0 and 1.5 both
    // give (1, 0), while a quarter turn makes m11 zero and m12 not.
    bool same_rotation(const QTransform& a, const QTransform& b)
    {
        auto sign = [](double v) { return v > 0 ? 1 : v < 0 ? -1 : 0; };
        return sign(a.m11()) == sign(b.m11()) && sign(a.m12()) == sign(b.m12());
    }

} // namespace

PageView::PageView(PageColumn* pages, QScrollArea* area, QVBoxLayout* column, QListWidget* list)
    : QObject(pages)
    , pages_(pages)
    , area_(area)
    , column_(column)
    , list_(list)
    , viewport_(area->viewport())
{
    hub_ = new PageColumnHub(this);
    // A left click on a page is the page column's, every page placed first.
    connect(hub_, &PageColumnHub::clicked, this, [this](int page, const QPoint& position) {
        complete();
        emit pages_->page_clicked(position, page);
    });
    connect(hub_, &PageColumnHub::dragged, this,
        [this](int page, const QPoint& from, const QPoint& to) {
            complete();
            emit pages_->page_dragged(from, to, page);
        });
    area->viewport()->installEventFilter(this);
    connect(area->verticalScrollBar(), &QScrollBar::valueChanged, this,
        operation_slot([this] { schedule_update(); }));
    connect(area->horizontalScrollBar(), &QScrollBar::valueChanged, this,
        operation_slot([this] { schedule_update(); }));
    bounds_timer_ = new QTimer(this);
    bounds_timer_->setInterval(kBoundsPoll);
    connect(bounds_timer_, &QTimer::timeout, this, operation_slot([this] { follow_bounds(); }));
}

void PageView::add_overlay(std::function<void(int, PageOverlay&)> provider)
{
    hub_->add_overlay(std::move(provider));
}

void PageView::set_grab(std::function<bool(int, const QPoint&)> grabs)
{
    hub_->grabs = std::move(grabs);
}

void PageView::set_tooltip(std::function<QString(int, const QPoint&)> tooltip)
{
    hub_->tooltip = std::move(tooltip);
}

void PageView::set_point_description(std::function<QString(int, const QString&)> describe)
{
    hub_->point_description = std::move(describe);
}

PageView::~PageView()
{
    // The rendering threads stop before anything they deliver to is gone.
    pool_.reset();
}

// Gives nullptr for an index outside the pages, which center_on, show_top and drop_images rely on.
ClickableLabel* PageView::widget(int index) const
{
    return index >= 0 && index < page_count() ? widgets_[size_t(index)] : nullptr;
}

void PageView::set_limits(qint64 budget, qint64 tile_limit)
{
    budget_ = budget;
    tile_limit_ = tile_limit;
    // limit_ is the limit in force; update_view raises it above the budget when the visible pieces
    // alone need more.
    limit_ = budget;
    schedule_update();
}

// Finds the zoom at which the column still fits in the largest widget Qt allows, QWIDGETSIZE_MAX
// (16777215) either way. For 1000 pages 842 high with spacing 10 and no margins, 16777215 - 9990 -
// 2000 leaves 16765225, divided by 842000 is about 19.91, and the last factor makes it 19.89.
double PageView::max_zoom(const fitz::Document& doc, int rotation) const
{
    // An odd number of quarter turns swaps width and height. Comparing with zero also holds for
    // negative angles: -90 / 90 % 2 is -1.
    const bool turned = (rotation / 90) % 2 != 0;
    double heights = 0;
    double widest = 0;
    const int n = doc.page_count();
    for (int i = 0; i < n; ++i) {
        const QSizeF b = doc.page_size_now(i);
        heights += turned ? b.width() : b.height();
        widest = std::max(widest, turned ? b.height() : b.width());
    }
    const QMargins m = column_->contentsMargins();
    const double spacing = std::max(0, column_->spacing());
    // Each page may round outward by a pixel at either edge.
    const double room_h
        = double(QWIDGETSIZE_MAX) - m.top() - m.bottom() - spacing * std::max(n - 1, 0) - 2.0 * n;
    const double room_w = double(QWIDGETSIZE_MAX) - m.left() - m.right() - 2.0;
    // Stays the answer when there are no pages or none has a size, which also avoids dividing by
    // zero.
    double zoom = 1e9;
    if (heights > 0)
        zoom = std::min(zoom, room_h / heights);
    if (widest > 0)
        zoom = std::min(zoom, room_w / widest);
    return zoom * 0.999;
}

void PageView::lay_out()
{
    const std::shared_ptr<const fitz::Document> doc = pages_->documents().document();
    const int n = doc ? doc->page_count() : 0;
    const QTransform matrix = view_matrix(pages_->zoom(), pages_->rotation());
    const double ratio = area_->devicePixelRatioF();
    const bool same_doc = doc && doc == doc_;
    const bool same_view = same_doc && matrix == matrix_ && ratio == ratio_;
    ratio_ = ratio;
    const bool keep_images = same_doc && same_rotation(matrix, matrix_);

    if (same_doc && !same_view && !anchor_ && !go_to_top_)
        anchor_ = anchor_at_middle();
    if (!same_doc) {
        anchor_.reset();
        go_to_top_ = true;
    }
    if (!same_view) {
        ++view_;
        wanted_.clear();
        keep_.clear();
        if (pool_)
            pool_->set_jobs({});
    }

    // A new document shows its top: the pages seen there are rendered while the column is
    // being built.
    if (!same_doc && n > 0)
        start_top_pages(doc, matrix);

    QVBoxLayout* column = column_;
    // Widgets beyond the new page count go (their images at once, the widgets once control
    // is back in the event loop).
    while (page_count() > n) {
        const int last = page_count() - 1;
        drop_images(last);
        shown_.erase(last);
        delete column->takeAt(last);
        ClickableLabel* gone = widgets_.back();
        widgets_.pop_back();
        gone->hide();
        gone->deleteLater();
    }
    while (page_count() < n) {
        ClickableLabel* label = nullptr;
        if (ahead_.empty()) {
            label = new_widget();
        } else {
            label = ahead_.back();
            ahead_.pop_back();
        }
        widgets_.push_back(label);
        // A page narrower than the column sits in the middle of it.
        column->addWidget(label, 0, Qt::AlignHCenter);
    }
    if (!keep_images)
        for (const int page : std::set<int>(holding_))
            drop_images(page);
    // A long document's later pages may not have their bounds yet: they get the size of the
    // last page read until theirs arrive (follow_bounds).
    const int read = doc ? doc->pages_with_bounds() : 0;
    for (int i = 0; i < n; ++i) {
        ClickableLabel* label = widgets_[size_t(i)];
        const QRect rect = i < read ? doc->pixmap_rect(i, matrix) : doc->pixmap_rect_now(i, matrix);
        label->setFixedSize(rect.size());
        label->image_origin_ = rect.topLeft();
        label->page_index_ = i;
        if (!same_view)
            label->failed_ = false;
        label->update();
    }
    exact_ = std::min(read, n);
    if (exact_ < n)
        bounds_timer_->start();
    else
        bounds_timer_->stop();

    QListWidget* list = list_;
    if (!same_doc || list->count() != n) {
        list->clear();
        QStringList rows;
        rows.reserve(n);
        for (int i = 0; i < n; ++i)
            rows << tr("Pagina %1").arg(i + 1);
        list->addItems(rows);
        // Another document's list may have been scrolled far down.
        list->scrollToTop();
    }

    hub_->page_total = n;
    hub_->page_labels = doc ? doc->page_labels() : QStringList();

    doc_ = doc;
    matrix_ = matrix;
    schedule_update();
}

// The index 0 is provisional; lay_out sets page_index when the widget gets its page.
ClickableLabel* PageView::new_widget()
{
    auto* label = new ClickableLabel(0, hub_, column_->parentWidget());
    // Hidden: only the pages near the viewport are shown (a shown widget costs the layout
    // far more than a hidden one), and the space of a hidden page is kept.
    label->hide();
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setRetainSizeWhenHidden(true);
    label->setSizePolicy(policy);
    return label;
}

// Stocks widgets that lay_out takes before making new ones, and returns whether there is room for
// more. With room for 5, a call for 20 makes 5 and returns false.
bool PageView::make_widgets_ahead(int count)
{
    for (int i = 0; i < count && int(ahead_.size()) < kMostAhead; ++i)
        ahead_.push_back(new_widget());
    return int(ahead_.size()) < kMostAhead;
}

void PageView::size_pages(int from, int to)
{
    for (int i = from; i < to; ++i) {
        ClickableLabel* label = widgets_[size_t(i)];
        const QRect rect = doc_->pixmap_rect(i, matrix_);
        label->setFixedSize(rect.size());
        label->image_origin_ = rect.topLeft();
    }
}

// Runs from the timer and from complete. With exact_ at 40 and 65 pages read, it sizes pages 40 to
// 64 and moves exact_ to 65. It stops the timer when all are done or when the session has moved on
// to another document.
void PageView::follow_bounds()
{
    if (!doc_ || doc_ != pages_->documents().document()) {
        bounds_timer_->stop();
        return;
    }
    const int read = std::min(doc_->pages_with_bounds(), page_count());
    if (read > exact_) {
        size_pages(exact_, read);
        exact_ = read;
        schedule_update();
    }
    if (exact_ >= page_count())
        bounds_timer_->stop();
}

// Blocks until all bounds are read, then makes the positions final. Callers need this before they
// use a widget's position, as a page above that changes size moves everything under it.
void PageView::complete()
{
    if (!doc_ || doc_ != pages_->documents().document() || exact_ >= page_count())
        return;
    doc_->wait_for_bounds();
    follow_bounds();
    settle();
}

// Any number of changes before the event loop returns give one update. Changes made during
// update_view, such as its own scrolling, queue none: it reads the visible rectangle after them.
void PageView::schedule_update()
{
    if (update_pending_ || updating_)
        return;
    update_pending_ = true;
    QMetaObject::invokeMethod(
        this, [this] { run_operation([this] { update_view(); }); }, Qt::QueuedConnection);
}

// Lays out the column at once instead of at the next event, and has the scroll area refit its
// scroll bars. Without this a setValue would be cut off at the old range.
void PageView::settle()
{
    column_->activate();
    QEvent request(QEvent::LayoutRequest);
    QCoreApplication::sendEvent(area_, &request);
}

// The visible part in the coordinates of the widget that holds the pages: scrolled down by 300,
// that widget sits at y -300 and the rectangle starts at 300. Empty while the scroll area is
// hidden.
QRect PageView::seen_rect() const
{
    if (!area_->isVisible())
        return QRect();
    const QWidget* column = column_->parentWidget();
    return QRect(-column->pos(), area_->viewport()->size()) & column->rect();
}

// Finds the first and last page touching `rect` by binary search, so the widgets must be laid out
// in order from top to bottom. When none is touched, last is first - 1: a rectangle in the gap
// between pages 2 and 3 gives {3, 2}, and loops over the range do nothing.
std::pair<int, int> PageView::pages_in(const QRect& rect) const
{
    const auto begin = widgets_.begin();
    const auto first = std::partition_point(begin, widgets_.end(),
        [&](const ClickableLabel* w) { return w->geometry().bottom() < rect.top(); });
    const auto end = std::partition_point(
        first, widgets_.end(), [&](const ClickableLabel* w) { return w->y() <= rect.bottom(); });
    return { int(first - begin), int(end - begin) - 1 };
}

std::optional<PageView::Anchor> PageView::anchor_at_middle() const
{
    if (!doc_ || widgets_.empty())
        return std::nullopt;
    const QRect seen = seen_rect();
    if (seen.isEmpty())
        return std::nullopt;
    const QPoint middle = seen.center();
    const int page = std::min(pages_in(QRect(middle, QSize(1, 1))).first, page_count() - 1);
    const ClickableLabel* label = widgets_[size_t(page)];
    const QPointF norm = view_to_norm(
        doc_->page_bounds(page).size(), matrix_, label->image_origin_, middle - label->pos());
    return Anchor { page, norm.x(), norm.y() };
}

// The layout is completed and settled before the position is read. A spot at y 1000 in a viewport
// 600 high scrolls to 700; the scroll bar clamps values beyond its ends.
void PageView::center_on(int page_index, double norm_x, double norm_y)
{
    ClickableLabel* label = widget(page_index);
    if (!label || !doc_ || doc_ != pages_->documents().document())
        return;
    complete();
    settle();
    // An explicit place replaces the one a layout still had to take.
    go_to_top_ = false;
    anchor_.reset();
    const QPoint spot = label->pos() + pages_->norm_to_view(page_index, norm_x, norm_y);
    const QSize view = area_->viewport()->size();
    area_->horizontalScrollBar()->setValue(spot.x() - view.width() / 2);
    area_->verticalScrollBar()->setValue(spot.y() - view.height() / 2);
}

void PageView::show_top(int page_index)
{
    ClickableLabel* label = widget(page_index);
    if (!label || !doc_ || doc_ != pages_->documents().document())
        return;
    complete();
    settle();
    // An explicit place replaces the one a layout still had to take.
    go_to_top_ = false;
    anchor_.reset();
    area_->verticalScrollBar()->setValue(label->y());
}

QList<QRect> PageView::pieces_of(int page, const QRect& within) const
{
    const QRect whole(QPoint(0, 0), widgets_[size_t(page)]->size());
    if (whole.isEmpty())
        return {};
    if (image_bytes(whole.size(), ratio_) <= tile_limit_)
        return { whole };
    const QRect area = within & whole;
    QList<QRect> pieces;
    if (area.isEmpty())
        return pieces;
    for (int ty = area.top() / kTileSize; ty <= area.bottom() / kTileSize; ++ty)
        for (int tx = area.left() / kTileSize; tx <= area.right() / kTileSize; ++tx)
            pieces << (QRect(tx * kTileSize, ty * kTileSize, kTileSize, kTileSize) & whole);
    return pieces;
}

bool PageView::covers(int page, const QRect& rect) const
{
    for (const PageTile& tile : widgets_[size_t(page)]->tiles_)
        if (tile.view == view_ && tile.rect == rect)
            return true;
    return false;
}

// Shows exactly the pages first to last and hides the others shown before; an empty range hides
// them all. Hidden pages keep their space, so positions already read remain right.
void PageView::show_near(int first, int last)
{
    QVBoxLayout* column = column_;
    // Each show would lay out the whole column again; once for all is enough.
    column->setEnabled(false);
    std::set<int> near;
    for (int i = first; i <= last; ++i)
        near.insert(i);
    for (const int i : shown_)
        if (!near.count(i))
            widgets_[size_t(i)]->hide();
    for (const int i : near)
        if (!shown_.count(i))
            widgets_[size_t(i)]->show();
    column->setEnabled(true);
    shown_ = std::move(near);
}

void PageView::update_view()
{
    update_pending_ = false;
    if (!doc_ || widgets_.empty() || doc_ != pages_->documents().document())
        return;
    if (area_->devicePixelRatioF() != ratio_) {
        // The window went to a screen of another scale factor: the pages are rendered anew
        // at its resolution (and the markers placed anew, at the same widget pixels).
        pages_->refresh_view();
        return;
    }
    updating_ = true;
    struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done { updating_ };

    settle();
    QScrollArea* area = area_;
    if (go_to_top_ && area->isVisible()) {
        area->verticalScrollBar()->setValue(0);
        area->horizontalScrollBar()->setValue(0);
        go_to_top_ = false;
    }
    if (anchor_ && area->isVisible()) {
        const Anchor anchor = *anchor_;
        center_on(anchor.page, anchor.norm_x, anchor.norm_y);
    }
    const QRect seen = seen_rect();
    seen_ = seen;
    if (seen.isEmpty()) {
        wanted_.clear();
        if (pool_)
            pool_->set_jobs({});
        return;
    }
    // About one viewport above and below what can be seen, half of one to either side.
    const QRect near
        = seen.adjusted(-seen.width() / 2, -seen.height(), seen.width() / 2, seen.height());
    const auto [first, last] = pages_in(near);
    show_near(first, last);

    struct Want {
        Piece piece;
        bool visible;
        qint64 bytes;
        int distance;
    };
    std::vector<Want> wants;
    const QPoint middle = seen.center();
    for (int i = first; i <= last; ++i) {
        const ClickableLabel* label = widgets_[size_t(i)];
        // A page without its bounds yet waits for them (follow_bounds).
        if (label->failed_ || i >= exact_)
            continue;
        const QPoint at = label->pos();
        for (const QRect& rect : pieces_of(i, near.translated(-at))) {
            const QRect placed = rect.translated(at);
            wants.push_back({ { i, rect }, placed.intersects(seen),
                image_bytes(rect.size(), ratio_), (placed.center() - middle).manhattanLength() });
        }
    }
    std::stable_sort(wants.begin(), wants.end(), [](const Want& a, const Want& b) {
        return std::make_tuple(!a.visible, a.distance) < std::make_tuple(!b.visible, b.distance);
    });
    qint64 need = 0;
    for (const Want& want : wants)
        if (want.visible)
            need += want.bytes;
    limit_ = std::max(budget_, need);

    // Beyond what can be seen, only what fits in the budget is rendered, nearest first.
    std::map<Piece, quint64> wanted;
    std::vector<fitz::RenderJob> jobs;
    keep_.clear();
    qint64 sum = 0;
    for (const Want& want : wants) {
        if (!want.visible && sum + want.bytes > limit_)
            continue;
        sum += want.bytes;
        keep_.insert(want.piece);
        if (covers(want.piece.page, want.piece.rect))
            continue;
        const auto it = wanted_.find(want.piece);
        const quint64 ticket = it != wanted_.end() ? it->second : next_ticket_++;
        wanted[want.piece] = ticket;
        jobs.push_back({ doc_, want.piece.page, device_matrix(),
            device_area(want.piece.page, want.piece.rect), ticket, want.visible });
    }
    wanted_ = std::move(wanted);
    release_over_budget();
    if (!pool_ && jobs.empty())
        return;
    pool().set_jobs(std::move(jobs));
}

fitz::RenderPool& PageView::pool()
{
    if (!pool_)
        pool_ = std::make_unique<fitz::RenderPool>(
            fitz::RenderPool::default_threads(), [this](fitz::RenderResult result) {
                // On a rendering thread: the image is placed on the window's thread, handed
                // on without a copy (its pixels stay its own when placed).
                QMetaObject::invokeMethod(
                    this,
                    [this, result = std::move(result)]() mutable {
                        run_operation([&] { place(std::move(result)); });
                    },
                    Qt::QueuedConnection);
            });
    return *pool_;
}

void PageView::start_top_pages(
    const std::shared_ptr<const fitz::Document>& doc, const QTransform& matrix)
{
    QScrollArea* area = area_;
    if (!area->isVisible())
        return;
    const int height = area->viewport()->height();
    const int spacing = std::max(0, column_->spacing());
    int y = column_->contentsMargins().top();
    std::vector<fitz::RenderJob> jobs;
    const int read = doc->pages_with_bounds();
    const QTransform device = matrix * QTransform::fromScale(ratio_, ratio_);
    for (int i = 0; i < read && y < height; ++i) {
        const QRect rect = doc->pixmap_rect(i, matrix);
        if (image_bytes(rect.size(), ratio_) > tile_limit_)
            break; // rendered in pieces, once the column is there
        const quint64 ticket = next_ticket_++;
        // The first layout wants the same pieces and lets these go on (same tickets).
        wanted_[Piece { i, QRect(QPoint(0, 0), rect.size()) }] = ticket;
        jobs.push_back({ doc, i, device, doc->pixmap_rect(i, device), ticket, true });
        y += rect.height() + spacing;
    }
    if (!jobs.empty())
        pool().set_jobs(std::move(jobs));
}

void PageView::place(fitz::RenderResult result)
{
    auto it = std::find_if(wanted_.begin(), wanted_.end(),
        [&](const auto& entry) { return entry.second == result.ticket; });
    if (it == wanted_.end())
        return; // for an earlier view, or no longer wanted
    const Piece piece = it->first;
    wanted_.erase(it);
    ClickableLabel* label = widgets_[size_t(piece.page)];
    if (!result.error.isEmpty()) {
        if (!label->failed_) {
            label->failed_ = true;
            DebugLog::write(QStringLiteral("ERROR"),
                QStringLiteral("Page %1 of %2 could not be shown: %3")
                    .arg(piece.page + 1)
                    .arg(file_name_of(doc_->path()), result.error));
        }
        for (auto w = wanted_.begin(); w != wanted_.end();)
            w = w->first.page == piece.page ? wanted_.erase(w) : std::next(w);
        drop_images(piece.page);
        label->update();
        emit page_shown(piece.page);
        return;
    }
    if (result.image.isNull())
        return; // a page without area
    // Drawn at the widget's size, pixel for pixel on the screen.
    result.image.setDevicePixelRatio(ratio_);
    label->tiles_.append({ piece.rect, result.image, label->size(), view_ });
    held_ += result.image.sizeInBytes();
    holding_.insert(piece.page);
    // Once nothing more is coming for the page, the earlier view's image goes.
    const bool more = std::any_of(wanted_.begin(), wanted_.end(),
        [&](const auto& entry) { return entry.first.page == piece.page; });
    bool dropped = false;
    if (!more)
        for (qsizetype t = label->tiles_.size() - 1; t >= 0; --t)
            if (label->tiles_[t].view != view_) {
                held_ -= label->tiles_[t].image.sizeInBytes();
                label->tiles_.removeAt(t);
                dropped = true;
            }
    release_over_budget();
    if (dropped)
        label->update();
    else
        label->update(piece.rect);
    emit page_shown(piece.page);
}

QTransform PageView::device_matrix() const
{
    return matrix_ * QTransform::fromScale(ratio_, ratio_);
}

QRect PageView::device_area(int page, const QRect& rect) const
{
    const QRect whole = doc_->pixmap_rect(page, device_matrix());
    if (ratio_ == 1.0)
        return rect.translated(whole.topLeft()) & whole;
    // Each edge on the device pixel nearest to it: pieces side by side meet without a gap.
    const QRect area(QPoint(qRound(rect.left() * ratio_), qRound(rect.top() * ratio_)),
        QPoint(qRound((rect.right() + 1) * ratio_) - 1, qRound((rect.bottom() + 1) * ratio_) - 1));
    return area.translated(whole.topLeft()) & whole;
}

void PageView::drop_images(int page)
{
    ClickableLabel* label = widget(page);
    if (label) {
        for (const PageTile& tile : label->tiles_)
            held_ -= tile.image.sizeInBytes();
        label->tiles_.clear();
        label->update();
    }
    holding_.erase(page);
}

void PageView::release_over_budget()
{
    if (held_ <= limit_)
        return;
    struct Candidate {
        int rank;
        int distance;
        int page;
        QRect rect;
        quint64 view;
    };
    std::vector<Candidate> candidates;
    const QPoint middle = seen_.center();
    for (const int page : holding_) {
        const ClickableLabel* label = widgets_[size_t(page)];
        for (const PageTile& tile : label->tiles_) {
            const bool current = tile.view == view_;
            QRect placed = tile.rect.translated(label->pos());
            if (!current && !tile.made_for.isEmpty())
                placed = QRect(label->pos(), label->size());
            const bool visible = placed.intersects(seen_);
            if (current && visible)
                continue; // what can be seen stays
            // Earlier views' images first, then pieces not wanted, far ones before near ones.
            const int rank = !current              ? (visible ? 2 : 0)
                : keep_.count({ page, tile.rect }) ? 3
                                                   : 1;
            candidates.push_back(
                { rank, (placed.center() - middle).manhattanLength(), page, tile.rect, tile.view });
        }
    }
    std::sort(candidates.begin(), candidates.end(), [](const Candidate& a, const Candidate& b) {
        return a.rank != b.rank ? a.rank < b.rank : a.distance > b.distance;
    });
    for (const Candidate& c : candidates) {
        if (held_ <= limit_)
            break;
        ClickableLabel* label = widgets_[size_t(c.page)];
        for (qsizetype t = 0; t < label->tiles_.size(); ++t)
            if (label->tiles_[t].view == c.view && label->tiles_[t].rect == c.rect) {
                held_ -= label->tiles_[t].image.sizeInBytes();
                label->tiles_.removeAt(t);
                label->update();
                break;
            }
        if (label->tiles_.isEmpty())
            holding_.erase(c.page);
    }
}

bool PageView::visible_pages_done() const
{
    if (!doc_ || doc_ != pages_->documents().document())
        return !pages_->documents().document();
    const QRect seen = seen_rect();
    if (seen.isEmpty())
        return true;
    const auto [first, last] = pages_in(seen);
    for (int i = first; i <= last; ++i) {
        const ClickableLabel* label = widgets_[size_t(i)];
        if (i >= exact_)
            return false;
        if (label->failed_)
            continue;
        for (const QRect& rect : pieces_of(i, seen.translated(-label->pos())))
            if (!covers(i, rect))
                return false;
    }
    return true;
}

bool PageView::eventFilter(QObject* watched, QEvent* event)
{
    // Compared, not followed: while the window is being destroyed, its parts may be gone.
    if (watched == viewport_) {
        if (event->type() == QEvent::Wheel) {
            auto* wheel = static_cast<QWheelEvent*>(event);
            // Ctrl with the wheel over the pages zooms, as over the rest of the window; the
            // scroll area would scroll by pages.
            if (wheel->modifiers() == Qt::ControlModifier) {
                run_operation([&] { pages_->wheel_zoom(wheel); });
                return true;
            }
        } else if (event->type() == QEvent::Resize || event->type() == QEvent::Show
            || event->type() == QEvent::Hide || event->type() == QEvent::ScreenChangeInternal) {
            // A hidden page column (the window closed) renders nothing; on another screen
            // the pages may need another resolution.
            schedule_update();
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace quillery
