#pragma once
// The marked copy of a PDF (pdf/marked.cpp). Throws RenderError with MuPDF's message, or
// IoError for a failed file write.

#include <memory>

#include <QList>
#include <QPointF>
#include <QSizeF>
#include <QString>
#include <QTransform>

#include "core/errors.h"
#include "pdf/source.h"

namespace quillery::fitz {

// A page of a PDF as the marked copy needs it.
struct PageFrame {
    int rotate = 0; // the page's own rotation, snapped to 0, 90, 180 or 270
    QSizeF unrotated; // w, h: the visible area (crop box) before the rotation, in points
    QSizeF bounds; // W, H: the page bounds, the rotation applied
};

// A dot with its label, in unrotated page space (points, origin at the top-left corner
// of the visible area, y growing downwards).
struct PageMark {
    QPointF centre;
    double radius = 10;
    QString label; // drawn in white Helvetica-Bold
    double label_size = 8;
    QTransform label_matrix; // text space (baseline origin, y up) to unrotated page space
};

// An independent copy of a PDF opened from its file, into whose pages red dots with
// white labels are drawn. Owns its MuPDF document; nothing is written before save().
class MarkedPdf {
public:
    // Opens `path`. Throws RenderError when it cannot be opened or is not a PDF.
    static std::unique_ptr<MarkedPdf> open(
        const Source& source, const QString& password = QString());
    ~MarkedPdf();
    MarkedPdf(const MarkedPdf&) = delete;
    MarkedPdf& operator=(const MarkedPdf&) = delete;

    int page_count() const;
    // Throws RenderError when the page cannot be loaded.
    PageFrame frame(int index) const;
    // The advance width of `text` in Helvetica-Bold at `size`, as it will be drawn.
    double label_width(const QString& text, double size) const;
    // Draws the marks over the page's content, in order; the existing content is wrapped
    // so that its graphics state cannot shift them. The annotations and form fields shown
    // on the page are first drawn into its content as they appear and then hidden, so that
    // the marks stand above everything in every viewer and printer; their data stays in the
    // file. Throws RenderError.
    void mark_page(int index, const QList<PageMark>& marks);
    // Writes the whole document as a new file through the whole-file helper, once its bytes
    // read back as a PDF of all its pages (check_pdf_bytes); nothing is written otherwise.
    // Throws RenderError or IoError.
    void save(const QString& path);

    struct Impl;

private:
    MarkedPdf();
    std::unique_ptr<Impl> d_;
};

} // namespace quillery::fitz
