#pragma once
// Drawing page images on worker threads, for the page column. Part of the MuPDF adapter
// (implemented in pdf/raster.cpp); the rest of the program sees QImage.
//
// Each worker thread holds its own clone of the base MuPDF context. A page is recorded into
// a display list while its document is locked (a MuPDF document is used by one thread at a
// time) and drawn without the lock, so the threads draw at the same time. Work that is no
// longer wanted is stopped through MuPDF's cookie.
//
// Each image is drawn by MuPDF as an RGB pixmap without alpha straight into the buffer of
// the QImage::Format_RGB888 image it is handed out as (rows padded to whole 32-bit words),
// one copy of its pixels at three bytes a pixel. The buffer is mapped for the image alone
// and goes back to the system as soon as the last copy of the image is dropped.

#include <functional>
#include <memory>
#include <vector>

#include <QImage>
#include <QRect>
#include <QString>
#include <QTransform>

namespace quillery::fitz {

class Document;

// One piece of work: the pixels `area` of page `page` of `doc` rendered under `matrix`,
// in device space (Document::pixmap_rect is the whole page).
struct RenderJob {
    std::shared_ptr<const Document> doc;
    int page = 0;
    QTransform matrix;
    QRect area;
    quint64 ticket = 0; // the caller's name for the job, unique among its jobs
    // The piece can be seen now: jobs that cannot wait until no such job is being drawn.
    bool seen = false;
};

// A finished job. `image` (Format_RGB888, the area's size) holds the same pixels as that
// area of Document::render under the same matrix. When the page cannot be drawn, `image`
// is null and `error` says why.
struct RenderResult {
    quint64 ticket = 0;
    int page = 0;
    QRect area;
    QImage image;
    QString error;
};

class RenderPool {
public:
    // Starts `threads` worker threads (at least one), each with its own MuPDF context.
    // `deliver` is called on a worker thread with every finished job, never with one that
    // was stopped.
    RenderPool(int threads, std::function<void(RenderResult)> deliver);
    // Stops the work in progress and waits for the threads.
    ~RenderPool();
    RenderPool(const RenderPool&) = delete;
    RenderPool& operator=(const RenderPool&) = delete;

    // Replaces the waiting work with `jobs`, started in this order (a job that is not `seen`
    // once no `seen` job is being drawn). A running job whose ticket is among them goes on
    // (and is not started again); any other running job is stopped. A `seen` job for a page
    // whose bounds are not read yet (Document::pages_with_bounds) is refused: it is dropped
    // and nothing is delivered for it (its area was worked out from a guessed size anyway).
    void set_jobs(std::vector<RenderJob> jobs);

    // One thread per processor core.
    static int default_threads();

    struct Impl;

private:
    std::unique_ptr<Impl> d_;
};

// Bytes per row of a page image: three per pixel, rounded up to whole 32-bit words.
inline qint64 image_row_bytes(int width)
{
    return (qint64(width) * 3 + 3) / 4 * 4;
}

} // namespace quillery::fitz
