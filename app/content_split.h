#pragma once
// How the window's width is shared at first between the page column and the points panel
// beside it: the panel as wide as its column titles want, but never more than a third of
// the window, and never so wide that the page column keeps less than three fifths of the
// window. Widget-free.

namespace quillery {

struct ContentWidths {
    int pages = 0; // the page column's width
    int panel = 0; // the points panel's width
};

// `window` is the window's width; `splitter` the width of the splitter that holds the page
// column and the panel (the window's width less the sidebar and the handle between them);
// `wanted` the panel's width for its titles.
ContentWidths content_widths(int window, int splitter, int wanted);

} // namespace quillery
