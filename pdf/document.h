#pragma once
// An open document, through the MuPDF adapter (pdf/): nothing outside pdf/ includes a MuPDF
// header; the rest of the program speaks QImage, QRectF, QTransform. Every function that can
// fail throws RenderError with MuPDF's message.

#include <chrono>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include <QImage>
#include <QRect>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QTransform>

#include "core/errors.h"
#include "pdf/notes.h"
#include "pdf/source.h"

namespace quillery::fitz {

// The document is protected by a password, and none or a wrong one was given.
class PasswordError : public RenderError {
    using RenderError::RenderError;
};

// An open document (any format MuPDF reads). Owns its MuPDF document. The page bounds are
// read from the page objects alone for a PDF (box and rotation, no content): all of them at
// open for a document of up to a few hundred pages; for a longer one the first pages and as
// many more as a few milliseconds allow (a plain document of thousands of pages is read
// whole), the rest on a thread of its own, in page order, within a fraction of a second.
// A document may be shared with the page renderer's threads (pdf/raster.h); its
// members may be called from any thread that has a MuPDF context: the window's thread and
// the adapter's own threads. Everything of the adapter called on another thread throws
// RenderError.
class Document {
public:
    // Opens `path`, with `password` when the document needs one. Throws PasswordError when
    // it needs a password and `password` is empty or wrong, RenderError when MuPDF cannot
    // open it or it has no page that can be read (a damaged file whose page tree is lost
    // opens in MuPDF as a document of no pages).
    // A text source is laid out here; the document's source() then holds its pages.
    static std::shared_ptr<Document> open(
        const Source& source, const QString& password = QString());
    ~Document();
    Document(const Document&) = delete;
    Document& operator=(const Document&) = delete;

    // How long the page bounds of a long document go on being read at open, after its first
    // pages, before the rest is left to a thread of its own (5 ms; tests set none).
    static void set_bounds_time_at_open(std::chrono::milliseconds time);

    // True when MuPDF has a reader for files of this name's kind (its extension); a file of
    // another kind is tried as a PDF. Does not throw.
    static bool known_kind(const QString& path);

    // The file the reviewer opened (a text or a converted file included): the document's name.
    const QString& path() const { return source_.path; }
    // Where its pages come from: whoever opens the document anew (the search's workers, the
    // marked copy) opens this, and sees the very pages shown.
    const Source& source() const { return source_; }
    // The password that opened it (empty for a document without one): whoever opens the
    // file anew, as the search's workers do, needs it too.
    const QString& password() const { return password_; }
    int page_count() const { return page_count_; }
    // The label printed on each page, from the PDF's /PageLabels (pdf/page_labels.h), read
    // at open; empty when the document defines none.
    const QStringList& page_labels() const { return page_labels_; }
    // The notes the document arrived with (pdf/notes.h), page by page, read from the page
    // objects alone on the first call (which takes a while on a document of thousands of
    // pages: the window asks on a job of its own) and kept; empty for a document that has
    // none or is no PDF. Safe on any thread of the adapter; does not throw.
    const QList<DocumentNote>& notes() const;

    // The page bounds in points: upright, the page's own rotation applied, top-left at
    // (0, 0) for ordinary pages, exactly as MuPDF bounds the loaded page. A page whose box
    // cannot be read (a damaged page) gets 612 x 792, MuPDF's size for a page without a
    // box. Throws RenderError for an index out of range.
    QRectF page_bounds(int index) const;
    // page_bounds and pixmap_rect wait until the page's bounds are read.
    // The pages read so far are the first pages_with_bounds() ones.
    int pages_with_bounds() const;
    bool bounds_complete() const { return pages_with_bounds() == page_count_; }
    void wait_for_bounds() const;
    // The page's size (page_bounds) and pixmap_rect without waiting: those of the last page
    // read for a page not read yet (a guess: most documents have pages of one size).
    QSizeF page_size_now(int index) const;
    QRect pixmap_rect_now(int index, const QTransform& matrix) const;

    // The pixel rectangle of the page rendered under `matrix`, rounded outward the way
    // MuPDF rounds a pixmap's bounding box; its top-left is the image origin.
    QRect pixmap_rect(int index, const QTransform& matrix) const;

    // Renders page `index` under `matrix` (annotations included) into an RGB image without
    // alpha, all at once on the calling thread. `origin`, when given, receives the
    // device-space point of the top-left pixel. Throws RenderError.
    QImage render(int index, const QTransform& matrix, QPoint* origin = nullptr) const;

    struct Impl;
    Impl* impl() const { return d_.get(); }

private:
    Document() = default;
    Source source_;
    QString password_;
    int page_count_ = 0;
    QStringList page_labels_;
    mutable std::once_flag notes_read_;
    mutable QList<DocumentNote> notes_;
    std::unique_ptr<Impl> d_;
};

} // namespace quillery::fitz
