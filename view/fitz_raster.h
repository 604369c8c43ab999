#pragma once
// Rendering many pages of one document at one view matrix, for the page column. Part of
// the MuPDF adapter (implemented in view/fitz.cpp); the rest of the program sees QImage.
//
// The pages are loaded and recorded into display lists on the calling thread (a MuPDF
// document is not thread-safe), a few pages ahead of the one asked for, and rasterised on
// worker threads that each hold a clone of the base context. The calling thread rasterises
// too while it would otherwise wait.
//
// Each image is drawn by MuPDF as an RGB pixmap without alpha straight into the buffer of
// the QImage::Format_RGB888 image it is handed out as (rows padded to whole 32-bit words).
// QPixmap::fromImage(std::move(image), Qt::NoFormatConversion) keeps that buffer on Qt's
// raster platforms, so a page has one copy of its pixels, at three bytes a pixel. The
// buffers come from large mappings that use 2 MiB pages and are reused by the next
// rendering once every image of the previous one is gone.

#include <memory>

#include <QImage>
#include <QPoint>
#include <QTransform>

namespace quillery::fitz {

class Document;

class PageRaster {
public:
    // Prepares pages [first, first + count) of `doc` under `matrix`. Nothing is rendered
    // before the first take(). `doc` must outlive this object. With more than one page,
    // worker threads start here.
    PageRaster(const Document& doc, const QTransform& matrix, int first, int count);
    // Stops the workers and waits for them; images not taken are dropped.
    ~PageRaster();
    PageRaster(const PageRaster&) = delete;
    PageRaster& operator=(const PageRaster&) = delete;

    // True when this object renders page `index` of `doc` under `matrix`.
    bool covers(const Document& doc, const QTransform& matrix, int index) const;

    // The image of page `index` (ascending order is the fast one): Format_RGB888, the same
    // pixels as Document::render gives, a null image for an empty page. `origin` receives
    // the device-space point of its top-left pixel. Each page can be taken once. Throws
    // RenderError when the page cannot be loaded, recorded or rasterised.
    QImage take(int index, QPoint* origin);

    struct Impl;

private:
    std::unique_ptr<Impl> d_;
};

} // namespace quillery::fitz
