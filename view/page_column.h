#pragma once
// The page column: the open document's pages one under the other in a scroll area, at the
// column's zoom and rotation (their rendering is the page view's, view/page_view.h), the
// page list that follows the view, the bars that other parts put over and under the pages,
// and the geometry between a page's normalized positions and its widget's pixels. A left
// click on a page is handed on as `page_clicked`.

#include <functional>

#include <QObject>
#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QRectF>

class QListWidget;
class QScrollArea;
class QTimer;
class QVBoxLayout;
class QWheelEvent;
class QWidget;

namespace quillery {

class ClickableLabel;
class Command;
class DocumentSession;
class PageView;
struct PageOverlay;

class PageColumn : public QObject {
    Q_OBJECT

public:
    // Shows the pages of `documents`' document; a child of `window`, whose wheel events the
    // window hands to wheel_zoom.
    PageColumn(DocumentSession& documents, QWidget* window);
    ~PageColumn() override;

    // ---- the widgets it hands the window -------------------------------------------
    // The page column: the bars over the pages, the scroll area, the bars under it.
    QWidget* widget() const { return column_; }
    // The list of the pages ("Pagina's"); its current row follows the view.
    QListWidget* page_list() const { return page_list_; }
    // The scroll area of the page column; its widget holds the page widgets.
    QScrollArea* scroll_area() const { return scroll_area_; }
    // Puts `bar` over the pages, above the bars put there before; and under them.
    void add_above(QWidget* bar);
    void add_below(QWidget* bar);
    // Adds what an owner draws over each page (its markers, rings, hits), asked at each
    // paint of a page for that page alone, from what the owner holds then.
    void add_overlay(std::function<void(int page_index, PageOverlay& overlay)> provider);
    // Page `page_index` is painted anew (what is drawn over it changed); nothing without
    // such a page.
    void update_page(int page_index) const;
    // The tooltip of a page widget at a position in its pixels, asked when the mouse rests
    // there; empty for none.
    void set_tooltip(std::function<QString(int page_index, const QPoint& position)> tooltip);
    // What a press on a page picks up to drag: true for a press at a dot (its click then
    // comes at the release, a drag as page_dragged).
    void set_grab(std::function<bool(int page_index, const QPoint& position)> grabs);
    // What a screen reader is told of the dot of point `id` on page `page_index`, asked
    // when it reads it (view/page_accessible.h).
    void set_point_description(std::function<QString(int page_index, const QString& id)> describe);

    // ---- the view ----------------------------------------------------------------
    // The session whose document the column shows.
    const DocumentSession& documents() const { return documents_; }
    double zoom() const { return zoom_; }
    int rotation() const { return rotation_; }
    // The number of page widgets, and the widget of page `index` (nullptr: none).
    int page_count() const;
    ClickableLabel* page_widget(int index) const;
    // The page in the middle of the view, -1 without pages.
    int page_at_view_middle() const;
    QPoint norm_to_view(int page_index, double norm_x, double norm_y) const;
    QPointF view_to_norm(int page_index, const QPoint& point) const;
    // The rectangle on page `page_index`'s widget of a box in the page's bounds (points).
    QRect page_box_to_view(int page_index, const QRectF& box) const;

    // ---- what moves it -------------------------------------------------------------
    // Lays out the pages of the document just opened, from its top, and gives the pages
    // the keyboard focus (Page Up, Page Down, Home and End work at once). A first page
    // wider than the column on the screen at the zoom is fitted to its width first.
    void show_document();
    void jump_to_page(int index);
    void zoom_in();
    void zoom_out();
    void fit_to_width();
    void rotate_all();
    // "Rotate 90°", "-", "+" and "Fit".
    struct Commands {
        Command* rotate = nullptr;
        Command* zoom_out = nullptr;
        Command* zoom_in = nullptr;
        Command* fit = nullptr;
    };
    const Commands& commands() const { return commands_; }
    void refresh_view();
    // Ctrl (and no other modifier) with the wheel: zooms by 0.1 for every 120 of vertical
    // angle delta, added up over the events (a touchpad sends smaller steps), never below
    // 0.5, and returns true; a wheel turned sideways does not zoom. Any other wheel event is
    // left alone (false).
    bool wheel_zoom(QWheelEvent* event);
    // Scrolls so that the normalized position (norm_x, norm_y) of page `page_index` lies in
    // the middle of the viewport, as far as the column allows.
    void center_on(int page_index, double norm_x, double norm_y);
    // Scrolls `area` (pixels of page `page_index`'s widget) into view with room around it,
    // as little as that needs, and makes the page the page list's current row.
    void bring_into_view(int page_index, const QRect& area);
    // Makes `page` the page list's current row (without going to it) until the view moves
    // again: the page chosen in the list, and the page of find's hit, wherever in the view
    // it lies, stay there rather than the page in the middle.
    void pin_page_list_row(int page);
    void focus_pages();

    // For tests: sets any zoom and view rotation without showing them (refresh_view does);
    // the zoom operations only reach their own steps.
    void set_view_for_test(double zoom, int rotation);

signals:
    // A left click on page `page_index` at `position`, in its widget's pixels.
    void page_clicked(const QPoint& position, int page_index);
    // What a press at `from` on page `page_index` picked up (set_grab) was dragged to `to`.
    void page_dragged(const QPoint& from, const QPoint& to, int page_index);
    // The pages were laid out anew at another zoom or rotation: every marker's place changed.
    void geometry_changed();
    // The view moved, was laid out or zoomed: emitted once the event loop is back, once for
    // any number of changes.
    void view_changed();

private:
    Commands commands_;

    // The zoom at which the first page, as the view's rotation turns it, is as wide as
    // the column (less 20 px) when it is wider than that; else the zoom stays.
    void fit_wide_page();
    void render_all_pages();
    void schedule_view_changed();
    void follow_view();

    DocumentSession& documents_;
    double zoom_ = 1.0;
    int rotation_ = 0;
    // The vertical angle delta of Ctrl with the wheel not yet turned into a zoom step.
    int wheel_angle_ = 0;
    QWidget* column_ = nullptr;
    QVBoxLayout* column_layout_ = nullptr;
    QScrollArea* scroll_area_ = nullptr;
    QWidget* page_container_ = nullptr;
    QVBoxLayout* page_layout_ = nullptr;
    QListWidget* page_list_ = nullptr;
    PageView* page_view_ = nullptr;
    QTimer* view_timer_ = nullptr;
    int pinned_row_ = -1;
    QPoint pinned_at_; // the scroll bars' values when the row was pinned
};

} // namespace quillery
