#pragma once
// Internal to the MuPDF adapter (pdf/): the page bounds of a document, read
// without loading its pages, a run of pages at a time.

#include <memory>
#include <vector>

#include "pdf/context.h"

namespace quillery::fitz {

// MuPDF's own size for a page without a usable box (US Letter), given to a page whose box
// cannot be read so that it still has a place in the page column.
constexpr fz_rect kMissingPageBox { 0, 0, 612, 792 };

// Reads the page bounds of a document in page order, a run of pages at a time, so that the
// first pages are known at once and the rest can follow on another thread. For a PDF they
// come from the page objects alone (the box and rotation that fz_bound_page reads), without
// loading any page's content or annotations: along the page tree when it is an ordinary
// one, else page by page through MuPDF's page map; other formats load each page. A page
// whose box cannot be read gets kMissingPageBox. Whoever calls read()
// holds the document's lock for the call; the reader may move between threads.
class PageBoundsReader {
public:
    PageBoundsReader(fz_document* doc, int count);
    ~PageBoundsReader();
    PageBoundsReader(const PageBoundsReader&) = delete;
    PageBoundsReader& operator=(const PageBoundsReader&) = delete;

    // Reads the next `pages` pages (or what is left) on `ctx` into `bounds`,
    // which hold a place for every page. Returns true once every page is read. Never throws.
    bool read(fz_context* ctx, int pages, std::vector<fz_rect>& bounds);
    // The number of pages read so far.
    int done() const { return done_; }

    struct Walk;

private:
    void read_one_by_one(fz_context* ctx, int end, std::vector<fz_rect>& bounds);

    fz_document* doc_;
    int count_;
    int done_ = 0;
    bool walk_tried_ = false;
    std::unique_ptr<Walk> walk_; // the page tree walk of a PDF, while it goes well
    bool tree_loaded_ = false; // MuPDF's page map, loaded for the page-by-page reading
};

} // namespace quillery::fitz
