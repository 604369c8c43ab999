#include "app/content_split.h"

#include <algorithm>

namespace quillery {

ContentWidths content_widths(int window, int splitter, int wanted)
{
    // A third of the window at most, and the page column three fifths of it at least.
    const int third = window / 3;
    const int pages_least = (window * 3 + 4) / 5;
    const int panel = std::max(0, std::min({ wanted, third, splitter - pages_least }));
    return { std::max(0, splitter - panel), panel };
}

} // namespace quillery
