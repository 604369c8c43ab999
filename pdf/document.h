#pragma once
// The program's one door to MuPDF. Nothing outside view/fitz*.cpp includes a MuPDF header;
// the rest of the program speaks QImage, QRectF, QTransform. Every function that can fail
// throws RenderError with MuPDF's message (or IoError for a failed file write).

#include <memory>

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QList>
#include <QRect>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QTransform>

#include "app/errors.h"

namespace quillery::fitz {

// The document is protected by a password, and none or a wrong one was given.
class PasswordError : public RenderError {
    using RenderError::RenderError;
};

// An open document (any format MuPDF reads). Owns its MuPDF document. Every page's bounds
// are read at open: for a PDF from the page objects alone (box and rotation, no content),
// so a document of thousands of pages opens in a blink. A document may be shared with the
// page renderer's threads (view/fitz_raster.h); its members may be called from any thread.
class Document {
public:
    // Opens `path`, with `password` when the document needs one. Throws PasswordError when
    // it needs a password and `password` is empty or wrong, RenderError when MuPDF cannot
    // open it.
    static std::shared_ptr<Document> open(const QString& path, const QString& password = QString());
    ~Document();
    Document(const Document&) = delete;
    Document& operator=(const Document&) = delete;

    // True when MuPDF has a reader for files of this name's kind (its extension); a file of
    // another kind is tried as a PDF. Does not throw.
    static bool known_kind(const QString& path);

    const QString& path() const { return path_; }
    // The password that opened it (empty for a document without one): whoever opens the
    // file anew, as the search's workers do, needs it too.
    const QString& password() const { return password_; }
    int page_count() const { return page_count_; }

    // The page bounds in points: upright, the page's own rotation applied, top-left at
    // (0, 0) for ordinary pages, exactly as MuPDF bounds the loaded page. A page whose box
    // cannot be read (a damaged page) gets 612 x 792, MuPDF's size for a page without a
    // box. Throws RenderError for an index out of range.
    QRectF page_bounds(int index) const;
    // True for a page whose box could not be read (see page_bounds).
    bool page_box_missing(int index) const;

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
    QString path_;
    QString password_;
    int page_count_ = 0;
    std::unique_ptr<Impl> d_;
};

// Writes a new PDF with MuPDF's PDF API: pages of any size, the standard fonts Helvetica,
// Helvetica-Bold and Helvetica-Oblique, single lines of text placed by their baseline in
// points from the bottom-left corner. What a standard font's WinAnsi encoding lacks is drawn
// from DejaVu Sans (Bold for the bold font), embedded as a subset with a ToUnicode map so
// the text stays extractable. Nothing is written until save().
class PdfWriter {
public:
    PdfWriter();
    ~PdfWriter();
    PdfWriter(const PdfWriter&) = delete;
    PdfWriter& operator=(const PdfWriter&) = delete;

    // Starts a new page (ending the current one). `rotate` is the page's own /Rotate.
    void begin_page(double width, double height, int rotate = 0);
    void set_font(const QString& name, double size);
    // Characters that neither the font nor DejaVu Sans can show are drawn as "?" (after
    // trying their compatibility form); text_width() measures exactly what is drawn.
    void draw_text(double x, double y, const QString& text);
    void fill_rect(const QRectF& rect, const QColor& color);
    void end_page();

    // The finished document; ends the current page.
    QByteArray to_bytes();
    // Writes the finished document through the whole-file helper (temporary file, rename).
    void save(const QString& path);

    struct Impl;

private:
    std::unique_ptr<Impl> d_;
};

// The advance width in points of `text` as PdfWriter draws it in the standard font `font`
// at `size`, each character measured in the font that draws it. Throws RenderError.
double text_width(const QString& font, double size, const QString& text);
// True when the standard fonts' WinAnsi encoding holds the character (what draw_text and
// the marked copy's labels draw as it is rather than as "?").
bool in_winansi(char32_t cp);

// The standard A4 page in points.
constexpr double kA4Width = 595.2755905511812;
constexpr double kA4Height = 841.8897637795277;

// ---- The marked copy of a PDF (view/fitz_marked.cpp) ----------------------------------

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
        const QString& path, const QString& password = QString());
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
    // Writes the whole document as a new file through the whole-file helper. Throws
    // RenderError or IoError.
    void save(const QString& path);

    struct Impl;

private:
    MarkedPdf();
    std::unique_ptr<Impl> d_;
};

// ---- Text extraction, for checking written PDFs (view/fitz_text.cpp) -------------------

struct TextLine {
    QString text;
    QString font; // the font name of the line's first character
    double size = 0;
    QPointF origin; // baseline start of the first character, page bounds space (y down)
    QPointF dir; // writing direction in page bounds space
    QRgb color = 0; // the fill colour of the line's first character
    QRectF box; // the characters' boxes united, page bounds space
    QStringList char_fonts; // the font name of each character of `text`
};

struct TextPage {
    QSizeF bounds;
    QList<TextLine> lines;
};

// Every page's text lines, in MuPDF's reading order. Throws RenderError.
QList<TextPage> extract_text(const QString& path);

} // namespace quillery::fitz
