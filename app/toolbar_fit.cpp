/*
 * Adds up the width of a partly shown button row and searches for the largest number of buttons
 * that fits.
 */
#include "app/toolbar_fit.h"

namespace quillery {

int toolbar_width_needed(const QList<ToolbarItem>& items, int shown, const ToolbarMetrics& m)
{
    const int count = int(items.size());
    shown = qBound(0, shown, count);
    int width = m.margins;
    int widgets = 0;
    for (int i = 0; i < shown; ++i) {
        width += items[i].width;
        if (i + 1 < shown)
            width += items[i].gap_after;
        ++widgets;
    }
    if (shown < count) {
        width += m.overflow_width;
        ++widgets;
    }
    if (widgets > 1)
        width += m.spacing * (widgets - 1);
    return width;
}

int toolbar_items_that_fit(const QList<ToolbarItem>& items, int available, const ToolbarMetrics& m)
{
    // Counts down because showing more can need less room: with buttons of 50 and 10 and an
    // overflow button of 20, one shown needs 70, both only 60.
    for (int shown = int(items.size()); shown > 0; --shown)
        if (toolbar_width_needed(items, shown, m) <= available)
            return shown;
    return 0;
}

} // namespace quillery
