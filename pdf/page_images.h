#pragma once
// The pages of a document rendered one after the other off the GUI thread, for printing.
// Part of the MuPDF adapter (implemented in pdf/page_images.cpp); the rest of the program
// sees QImage.
//
// One worker thread with a MuPDF context of its own first makes the document (the caller's
// `prepare`, which may write a file, run there), then opens its own copy of it and renders
// the pages asked for, in their order, at a resolution. A few finished pages wait to be
// taken; the worker waits while they do, so the pages do not pile up in memory when the
// taker is slower.

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

#include <QImage>
#include <QList>
#include <QString>

#include "pdf/source.h"

namespace quillery::fitz {

struct PageImage {
    int page = 0; // the page's index in the document
    QImage image; // the whole page, upright as displayed (its own rotation applied)
};

class PageImages {
public:
    // Runs on the worker thread before the rendering and gives the document to render, or
    // throws (its error ends the work).
    using Prepare = std::function<Source()>;
    // Called on the worker thread whenever a page is ready to be taken, and once more when
    // the work has ended (done() is then true). Must not throw.
    using Ready = std::function<void()>;

    // Starts rendering the pages `pages` (indexes, in this order) at `dpi` pixels per inch;
    // the document made by `prepare` is opened with `password` when it needs one. At most
    // `waiting` pages wait to be taken. Does not throw: a failure ends in error().
    PageImages(Prepare prepare, QList<int> pages, double dpi, const QString& password, Ready ready,
        int waiting = 2);
    // Stops the work and waits for the worker; `ready` is not called after it returns.
    ~PageImages();
    PageImages(const PageImages&) = delete;
    PageImages& operator=(const PageImages&) = delete;

    // Stops the work as soon as the worker notices (after the page it is on).
    void cancel();
    // The next page rendered, in the order asked, when one is waiting.
    std::optional<PageImage> take();
    // True once the worker has ended (every page rendered, a failure, or cancelled) and no
    // page waits any more.
    bool done() const;
    // Why the work stopped before its end: empty when every page was rendered or the work
    // was cancelled.
    QString error() const;

private:
    void work(Prepare prepare, QList<int> pages, double dpi, QString password);

    Ready ready_;
    int waiting_limit_ = 2;
    mutable std::mutex mutex_;
    std::condition_variable taken_;
    std::deque<PageImage> waiting_;
    bool cancelled_ = false;
    bool ended_ = false;
    QString error_;
    std::thread thread_;
};

} // namespace quillery::fitz
