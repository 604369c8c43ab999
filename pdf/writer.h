#pragma once
// Writing a new PDF (pdf/writer.cpp), for the reports. Throws RenderError with MuPDF's
// message, or IoError for a failed file write.

#include <memory>

#include <QByteArray>
#include <QColor>
#include <QRectF>
#include <QString>

#include "core/errors.h"

namespace quillery::fitz {

// Writes a new PDF with MuPDF's PDF API: pages of any size, the standard fonts Helvetica,
// Helvetica-Bold and Helvetica-Oblique, single lines of text placed by their baseline in
// points from the bottom-left corner. What a standard font's WinAnsi encoding lacks is drawn
// from DejaVu Sans (Bold for the bold font), else from the installed font that fontconfig
// names for the character (in the same weight and slant), each embedded as a subset with a
// ToUnicode map so the text stays extractable. Right-to-left runs (Arabic, Hebrew) stand in
// visual order and scripts that need it are shaped; the line still starts at x. Nothing is
// written until save().
class PdfWriter {
public:
    PdfWriter();
    ~PdfWriter();
    PdfWriter(const PdfWriter&) = delete;
    PdfWriter& operator=(const PdfWriter&) = delete;

    // Starts a new page (ending the current one). `rotate` is the page's own /Rotate.
    void begin_page(double width, double height, int rotate = 0);
    void set_font(const QString& name, double size);
    // Characters that no installed font can show are drawn as "?" (after trying their
    // compatibility form), their script named once in the debug log; invisible ones
    // (variation selectors, joiners) are left out. text_width() measures exactly what is
    // drawn.
    void draw_text(double x, double y, const QString& text);
    // Draws `text` in DejaVu Sans Mono at `size`, each character in a cell of the font's one
    // advance (monospaced_advance), the first cell's baseline starting at (x, y). A character
    // the font lacks is drawn from DejaVu Sans in its cell, else from the installed
    // monospaced font fontconfig names for it (narrowed to the cell when wider), else as "?".
    // Right-to-left characters take their cells in visual order. Spaces are cells left
    // empty. Throws RenderError when DejaVu Sans Mono is not installed.
    void draw_monospaced(double x, double y, double size, const QString& text);
    // The width of one cell of draw_monospaced at `size`. Throws RenderError as it.
    static double monospaced_advance(double size);
    void fill_rect(const QRectF& rect, const QColor& color);
    void end_page();

    // The finished document; ends the current page.
    QByteArray to_bytes();
    // Writes the finished document through the whole-file helper (temporary file, rename),
    // once its bytes read back as a PDF of all its pages, at least one; nothing is written
    // otherwise.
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

} // namespace quillery::fitz
