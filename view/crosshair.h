#pragma once
// The keyboard's pointer on the pages: a crosshair drawn over one page widget that the arrow
// keys move (with Shift ten times further) and Page Up and Page Down carry to the previous
// and the next page. Enter chooses its place (`chosen`, in the page widget's pixels, as a
// click there reports it), Escape cancels. It holds the keyboard focus while it is shown;
// the focus going elsewhere cancels it too.

#include <QObject>
#include <QPoint>
#include <QPointF>
#include <QPointer>

class QKeyEvent;
class QWidget;

namespace quillery {

class PageColumn;

class Crosshair : public QObject {
    Q_OBJECT

public:
    // An arrow key moves it this many pixels; with Shift ten times as far.
    static constexpr int kStep = 5;

    explicit Crosshair(PageColumn& pages);
    ~Crosshair() override;

    // Shows it on the page in the middle of the view, in the middle of the view (kept on the
    // page); false without pages.
    bool start();
    // Shows it at `position` on page `page_index`; with `one_page` it stays on that page.
    // False when there is no such page.
    bool start_at(int page_index, const QPoint& position, bool one_page = false);
    // Hides it without choosing (`cancelled`); nothing when it is not shown.
    void cancel();

    bool active() const { return active_; }
    int page() const { return page_; }
    QPoint position() const { return position_; }

    // The pages were laid out anew (zoom, rotation): it keeps its spot of the page.
    void follow_geometry();
    // A key while it is shown; true when it was the crosshair's.
    bool handle_key(const QKeyEvent& key);
    // The focus left it for another widget.
    void focus_lost();

signals:
    // Shown, or moved: page `page_index` at `position` (its widget's pixels).
    void moved(int page_index, const QPoint& position);
    // Enter: its place, after it has been hidden and the pages have the focus again.
    void chosen(int page_index, const QPoint& position);
    void cancelled();

private:
    void show_at(int page_index, const QPoint& position);
    // Hides the mark and gives the pages the focus.
    void end();

    PageColumn& pages_;
    QPointer<QWidget> mark_;
    bool active_ = false;
    bool one_page_ = false;
    int page_ = -1;
    QPoint position_;
    QPointF norm_; // position_ as a normalized position of the page
};

} // namespace quillery
