/*
 * Renders pages on one worker thread and hands them to the caller through a bounded queue. The
 * worker fills the queue and calls the ready callback, and take() empties it and wakes the worker.
 * One mutex guards the queue, the cancelled and ended flags and the error text, while drawing and
 * callbacks run outside it.
 */
#include "pdf/page_images.h"

#include <QTransform>

#include "pdf/document.h"
#include "pdf/owners.h"

namespace quillery::fitz {

PageImages::PageImages(Prepare prepare, QList<int> pages, double dpi, const QString& password,
    Ready ready, int waiting)
    : ready_(std::move(ready))
    , waiting_limit_(std::max(1, waiting))
{
    // Cloned here from the context of the thread that asks, which no other thread uses.
    OwnedContext own;
    try {
        own.reset(fz_clone_context(thread_context()));
    } catch (const std::exception& e) {
        error_ = QString::fromUtf8(e.what());
    }
    if (!own) {
        if (error_.isEmpty())
            error_ = QStringLiteral("cannot create a MuPDF context to render the pages");
        ended_ = true;
        return;
    }
    try {
        thread_ = std::thread([this, own = std::move(own), prepare = std::move(prepare),
                                  pages = std::move(pages), dpi, password]() mutable {
            set_thread_context(own.get());
            work(std::move(prepare), std::move(pages), dpi, std::move(password));
            // The thread's context pointer is cleared before the context is dropped, so it never
            // dangles; both happen before ended_ is set.
            set_thread_context(nullptr);
            own.reset();
            {
                const std::lock_guard<std::mutex> lock(mutex_);
                ended_ = true;
            }
            ready_();
        });
    } catch (...) {
        error_ = QStringLiteral("cannot start the rendering of the pages");
        ended_ = true;
    }
}

PageImages::~PageImages()
{
    cancel();
    // Not joinable when the constructor failed to start a thread. Destroying a joinable
    // std::thread would terminate the program.
    if (thread_.joinable())
        thread_.join();
}

void PageImages::cancel()
{
    const std::lock_guard<std::mutex> lock(mutex_);
    cancelled_ = true;
    waiting_.clear();
    taken_.notify_all();
}

std::optional<PageImage> PageImages::take()
{
    const std::lock_guard<std::mutex> lock(mutex_);
    if (waiting_.empty())
        return std::nullopt;
    PageImage page = std::move(waiting_.front());
    waiting_.pop_front();
    taken_.notify_all();
    return page;
}

bool PageImages::done() const
{
    const std::lock_guard<std::mutex> lock(mutex_);
    // Both conditions count: the worker can end while finished pages still wait for take().
    return ended_ && waiting_.empty();
}

QString PageImages::error() const
{
    const std::lock_guard<std::mutex> lock(mutex_);
    return error_;
}

void PageImages::work(Prepare prepare, QList<int> pages, double dpi, QString password)
{
    try {
        const Source source = prepare();
        // The worker's own copy of the document: the reviewer's stays untouched.
        std::shared_ptr<Document> doc = Document::open(source, password);
        // A point is 1/72 inch, so 144 dpi gives a scale of 2 and a page 600 points wide becomes
        // 1200 pixels.
        const QTransform matrix = QTransform::fromScale(dpi / 72.0, dpi / 72.0);
        for (const int page : pages) {
            {
                std::unique_lock<std::mutex> lock(mutex_);
                // Waits for room before drawing. Only this thread adds pages, so the room found
                // here still exists at the push below.
                taken_.wait(
                    lock, [&] { return cancelled_ || int(waiting_.size()) < waiting_limit_; });
                if (cancelled_)
                    break;
            }
            QImage image = doc->render(page, matrix);
            {
                const std::lock_guard<std::mutex> lock(mutex_);
                // Checked again because cancel() may have emptied the queue during the drawing;
                // the finished image is then discarded.
                if (cancelled_)
                    break;
                waiting_.push_back({ page, std::move(image) });
            }
            ready_();
        }
        doc.reset();
    } catch (const std::exception& e) {
        const std::lock_guard<std::mutex> lock(mutex_);
        // A failure after cancel() is not reported, so error() stays empty for cancelled work.
        if (!cancelled_)
            error_ = QString::fromUtf8(e.what());
    } catch (...) {
        const std::lock_guard<std::mutex> lock(mutex_);
        if (!cancelled_)
            error_ = QStringLiteral("the pages could not be rendered");
    }
}

} // namespace quillery::fitz
