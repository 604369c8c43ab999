#pragma once
// The hits of one search of the document as they arrive, page by page and in any order,
// and which of them is the current one. Widget-free.
//
// The search visits the pages from a start page on and around the end. The first current
// hit is the first one in that order, chosen once every page before it has been searched,
// so that it does not move when pages arrive out of order. Next and previous go through
// the hits in page order and wrap around.

#include <map>

#include <QList>
#include <QRectF>

namespace quillery {

class SearchResults {
public:
    // A new search of a document of `page_count` pages, visited from `start_page` on.
    void reset(int page_count, int start_page);
    void clear() { reset(0, 0); }

    // Records the hits on `page` (each hit: its boxes in page space). Returns true when the
    // current hit changed.
    bool add_page(int page, const QList<QList<QRectF>>& hits);
    void set_finished() { finished_ = true; }

    bool finished() const { return finished_; }
    int pages_done() const { return int(done_.size()); }
    int count() const { return count_; }
    // The current hit's place in page order, 0-based, or -1 when there is none yet.
    int current_index() const;
    // The current hit's page and its number on that page; page -1 when there is none.
    int current_page() const { return current_page_; }
    int current_on_page() const { return current_on_page_; }
    // The boxes of the current hit (empty when none).
    QList<QRectF> current_boxes() const;
    // The hits found on `page` so far.
    QList<QList<QRectF>> hits_on(int page) const;
    const std::map<int, QList<QList<QRectF>>>& pages() const { return hits_; }

    // Moves to the next or previous hit in page order, wrapping around; without a current
    // hit, to the first hit at or after (before) the start page. Returns false when there
    // is no hit at all.
    bool next();
    bool previous();

    // "{i} of {n}", "No matches" once a finished search found nothing, else empty.
    QString count_text() const;

private:
    int order_of(int page) const; // the page's place in the visiting order

    int page_count_ = 0;
    int start_page_ = 0;
    std::map<int, QList<QList<QRectF>>> hits_; // pages with hits only
    std::map<int, bool> done_; // by place in the visiting order
    int done_prefix_ = 0; // places [0, done_prefix_) are all done
    int count_ = 0;
    int current_page_ = -1;
    int current_on_page_ = 0;
    bool finished_ = false;
};

} // namespace quillery
