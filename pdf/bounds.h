#pragma once
// Internal to the MuPDF adapter (view/fitz*.cpp): the page bounds of a document, read
// without loading its pages.

#include <vector>

#include "pdf/context.h"

namespace quillery::fitz {

// MuPDF's own size for a page without a usable box (US Letter), given to a page whose box
// cannot be read so that it still has a place in the page column.
constexpr fz_rect kMissingPageBox { 0, 0, 612, 792 };

// The page bounds of every page. For a PDF they come from the page objects alone (the box
// and rotation that fz_bound_page reads), without loading any page's content or
// annotations: along the page tree when it is an ordinary one, else page by page through
// MuPDF's page map; other formats load each page. A page whose box cannot be read gets
// kMissingPageBox and is marked in `missing`.
void read_page_bounds(fz_context* ctx, fz_document* doc, int count, std::vector<fz_rect>& bounds,
    std::vector<char>& missing);

} // namespace quillery::fitz
