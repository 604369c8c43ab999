#pragma once
// Internal to the MuPDF adapter: the fonts of the PDF writer. A standard font (Helvetica and
// its kin, not embedded) shows what its WinAnsi encoding holds; every other character is
// drawn from an embedded fallback font (DejaVu Sans), subset to the glyphs used.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include <QByteArray>
#include <QString>

#include "pdf/owners.h"

namespace quillery::fitz {

// A fallback font file, loaded once for the process and never released.
struct FallbackFont {
    QByteArray data; // the TrueType file
    fz_font* font = nullptr; // MuPDF's font over `data`, for glyph ids and advances
    QByteArray base_name; // its PostScript name, e.g. DejaVuSans-Bold
};

// DejaVu Sans Mono (the font of laid-out texts) and DejaVu Sans, loaded once; null when not
// installed.
const FallbackFont* mono_font();
const FallbackFont* sans_font();

// A standard font with the fallback font that stands in for it.
struct WriterFace {
    fz_font* standard = nullptr; // MuPDF's built-in copy, for the advances
    const FallbackFont* fallback = nullptr; // null when no fallback font is installed
};

// A stretch of text drawn in one font.
struct TextRun {
    bool fallback = false;
    std::vector<int> codes; // WinAnsi codes (standard font) or glyph ids (fallback font)
    std::vector<int> unicodes; // the character each code shows
    double advance = 0; // in text space at size 1
};

// The face of the standard font `name` (any of the fourteen standard fonts; the bold ones
// stand in with DejaVu Sans Bold, the others with DejaVu Sans). Loaded once; safe to call
// from any thread that has a MuPDF context. Throws RenderError for a name that is no
// standard font.
const WriterFace& writer_face(const QString& name);

// `text` as the writer draws it: accents composed with their letters, then each character
// in the standard font when its WinAnsi encoding has it, else in the fallback font when
// that has a glyph for it, else as its compatibility form (a full-width letter as the plain
// one) when each part of that can be drawn, else as "?" in the standard font. Adjacent
// characters in the same font share a run. Throws RenderError.
std::vector<TextRun> text_runs(const WriterFace& face, const QString& text);

// The fallback font reduced to the given glyphs, each kept at its own glyph id (so the
// drawn glyph ids stay valid), without the tables a PDF does not use. Throws RenderError.
QByteArray subset_font(const FallbackFont& font, const std::vector<int>& glyphs);

// A fallback font drawn from in a document being written: its resource, filled in when the
// document is written, and the glyphs drawn from it with the character each shows.
struct UsedFallback {
    const FallbackFont* font = nullptr;
    std::string key; // the resource name in /Font
    Owned<pdf_obj> ref; // the Type0 font dictionary
    std::map<int, int> glyphs; // glyph id -> character
};

// Fills in the Type0 font dictionary of `used` in `doc`: the font subset to the glyphs used,
// with its widths and a ToUnicode map. Throws RenderError.
void write_fallback_font(fz_context* ctx, pdf_document* doc, const UsedFallback& used);

} // namespace quillery::fitz
