#pragma once
// What a screen reader meets in the page column. Each page widget is one object (a graphic
// named "Page {n} of {total}", with the label printed on the page where it differs from n,
// and described by its number of points), whose children are its dots: buttons named
// "Point {id}", described by the point's status and the first words of its response, whose
// press action does what a click on the dot does. The page column's container of page
// widgets shows the pages only, in their order (not the widgets made ahead for a long
// document). Short news about a page (a point placed, where the crosshair stands) is told
// through announce_on_page.

#include <QString>

class QWidget;

namespace quillery {

class ClickableLabel;

// Installs the interfaces above, once for the program, and marks `container` as a page
// column's container: its layout holds the page widgets, one per page in order.
void expose_page_container(QWidget* container);

// Tells a screen reader `text` about `page`: the page's description carries it (after its
// number of points) until the next announcement on any page, and a description change of
// the page is sent. Qt 6.4 has no announcement event of its own.
void announce_on_page(ClickableLabel& page, const QString& text);

// While one lives, a focus event of an item view that lacks the keyboard focus is not passed
// on to a screen reader: Qt's list view tells of its current item as focused whenever the
// row changes, and the page list follows the view while the reviewer works elsewhere, so
// the object reported as focused would no longer be the one that has the focus.
class QuietFocusNews {
public:
    QuietFocusNews();
    ~QuietFocusNews();
    QuietFocusNews(const QuietFocusNews&) = delete;
    QuietFocusNews& operator=(const QuietFocusNews&) = delete;
};

// "Page {n} of {total}", "Page {n} ({label}) of {total}" where the printed label differs.
QString page_accessible_name(int page_index, int total, const QString& label);
// "1 point", "{k} points".
QString points_description(int count);

} // namespace quillery
