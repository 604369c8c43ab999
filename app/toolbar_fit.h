#pragma once
// How many buttons of a row fit: the toolbar shows its buttons from the left for as long
// as they fit, and the rest through an overflow button at its right end. Widget-free.

#include <QList>

namespace quillery {

struct ToolbarItem {
    int width = 0; // the button's width
    int gap_after = 0; // fixed space after it, kept while the next button is shown too
};

struct ToolbarMetrics {
    int margins = 0; // left and right contents margins together
    int spacing = 0; // the layout's spacing between two shown widgets
    int overflow_width = 0; // the overflow button's width
};

// The width a row needs when its first `shown` items are shown, followed by the overflow
// button when any item is left out. Gaps after the last shown item are not counted.
int toolbar_width_needed(const QList<ToolbarItem>& items, int shown, const ToolbarMetrics& m);

// The largest number of leading items that fit into `available` pixels (0 when not even
// the overflow button alone fits).
int toolbar_items_that_fit(const QList<ToolbarItem>& items, int available, const ToolbarMetrics& m);

} // namespace quillery
