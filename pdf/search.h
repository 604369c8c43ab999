#pragma once
// Finding a text in a whole document, off the GUI thread. Part of the MuPDF adapter
// (implemented in pdf/search.cpp); the rest of the program sees page numbers and
// rectangles.
//
// The search opens the document anew from its path on worker threads, each with a MuPDF
// context of its own (sharing nothing, so without locks) and its own MuPDF document, so it
// never touches the document on screen. Every page is searched once, from a given page on and
// around to the one before it; each page's hits are handed over as soon as that page is done.

#include <atomic>
#include <functional>
#include <memory>

#include <QList>
#include <QRectF>
#include <QString>

#include "pdf/runner.h"
#include "pdf/source.h"

namespace quillery::fitz {

// One hit: the boxes of its characters, one box per line it spans, in the page's bounds
// space (points, y downwards, as Document::page_bounds).
struct TextHit {
    QList<QRectF> boxes;
};

// The matching rules, without MuPDF: characters compare case-insensitively (Unicode simple
// case folding), any run of white space matches any other run, and a line that ends in a
// hyphen joins the next line without it. `text` holds the page's characters with a line
// feed between lines; `needle` is the text looked for. Gives the index range [first, last)
// in `text` of every non-overlapping hit, in order. An empty or blank needle finds nothing.
QList<std::pair<int, int>> find_in_text(const QString& text, const QString& needle);

class TextSearch {
public:
    // Called on a worker thread, once for every page searched, with that page's hits in
    // reading order (none included). Pages arrive in no fixed order when several workers
    // search. Must not throw.
    using PageDone = std::function<void(int page, const QList<TextHit>& hits)>;
    // Called on a worker thread once the last page is done or the search has stopped:
    // `error` is empty when every page was searched, else why the document could not be
    // searched. Not called after cancel(). Must not throw.
    using Finished = std::function<void(const QString& error)>;

    // Starts searching the document at `path` for `needle` from page `first_page` on; each
    // worker opens it with `password` when it needs one. Does not throw: a document that
    // cannot be opened ends in `finished` with its error.
    TextSearch(const Source& source, const QString& needle, int first_page, PageDone page_done,
        Finished finished, int workers = 2, const QString& password = QString());
    // Cancels and waits for the workers; no callback runs after it returns.
    ~TextSearch();
    TextSearch(const TextSearch&) = delete;
    TextSearch& operator=(const TextSearch&) = delete;

    // Stops the search as soon as the workers notice (within the page they are on).
    void cancel();

    struct Impl;

private:
    std::unique_ptr<Impl> d_;
};

// The search as work of a job (pdf/runner.h) whose document is the one searched, on contexts
// made fresh: each worker opens its own copy and takes the next page not yet taken by any
// worker sharing `pages`, until none is left or the job is cancelled; `page_done` is called on
// the worker with each page's hits. Throws RenderError when the document cannot be opened.
struct SearchPages {
    QString needle;
    int first_page = 0;
    std::atomic<int> next { 0 }; // the next place in the visiting order
    std::atomic<int> opened { 0 }; // workers that opened the document
};
void search_pages(JobControl& control, SearchPages& pages, const TextSearch::PageDone& page_done);
// Why the search of `pages` found nothing to search: empty once a worker opened the
// document, else what `failure` (the job's) says.
QString search_failure(const SearchPages& pages, const std::exception_ptr& failure);
// MuPDF's store for each worker of a search.
constexpr size_t kSearchStoreBytes = size_t(32) << 20;

} // namespace quillery::fitz
