#pragma once
// Internal to the MuPDF adapter: the fonts of the PDF writer. A standard font (Helvetica and
// its kin, not embedded) shows what its WinAnsi encoding holds; every other character is
// drawn from an embedded fallback font, subset to the glyphs used: DejaVu Sans when it has
// the character, else the installed font that fontconfig names first for it. Right-to-left
// runs are laid out in visual order (GNU FriBidi) and shaped with HarfBuzz.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include <QByteArray>
#include <QString>

#include "pdf/owners.h"

struct hb_font_t;

namespace quillery::fitz {

// A fallback font file, loaded once for the process and never released.
struct FallbackFont {
    QByteArray data; // the font file (a collection may hold several fonts)
    int index = 0; // the font's place in a collection
    fz_font* font = nullptr; // MuPDF's font over `data`, for glyph ids and advances
    hb_font_t* shaper = nullptr; // HarfBuzz's font over `data`, for shaping
    QByteArray base_name; // its PostScript name, e.g. DejaVuSans-Bold
    bool cff = false; // outlines in CFF: embedded as OpenType, else as TrueType
};

// The style a fallback font is looked up in.
enum class FontStyle { Regular, Bold, Oblique, Mono };

// DejaVu Sans Mono (the font of laid-out texts) and DejaVu Sans, loaded once; null when not
// installed.
const FallbackFont* mono_font();
const FallbackFont* sans_font();

// The installed font that fontconfig puts first for `style` among those that have `cp` as
// an outline glyph (colour fonts left out), loaded once; null when none has it. The answer
// is kept for each character and style. Safe to call from any thread that has a MuPDF
// context.
const FallbackFont* installed_font(FontStyle style, char32_t cp);

// Notes in the debug log, once for the process, that no installed font has `cp`'s script.
void note_missing_script(char32_t cp);

// True for a character that is drawn as nothing when no font has it (variation selectors,
// joiners, direction marks and the like).
bool is_invisible(char32_t cp);

// True when `cp` needs shaping to be drawn right (joining, reordering, marks placed): any
// script but Latin, Greek, Cyrillic and the common signs and marks.
bool needs_shaping(char32_t cp);

// The Unicode bidirectional embedding levels of `cps`, the paragraph's direction taken from
// its first strong character; empty when every level is 0 (no right-to-left text).
std::vector<unsigned char> bidi_levels(const std::vector<char32_t>& cps);

// The character shown for `cp` in a right-to-left run: its mirror image (")" for "(").
char32_t mirrored(char32_t cp);

// A standard font with the fallback font that stands in for it.
struct WriterFace {
    fz_font* standard = nullptr; // MuPDF's built-in copy, for the advances
    const FallbackFont* fallback = nullptr; // null when no fallback font is installed
    FontStyle style = FontStyle::Regular; // how further fallback fonts are looked up
};

// One glyph of a fallback font as HarfBuzz places it, at size 1.
struct ShapedGlyph {
    double advance = 0; // where the next glyph starts
    double nominal = 0; // the glyph's own advance (its width in the PDF font)
    double x_offset = 0;
    double y_offset = 0;
    size_t cluster = 0; // the index of the first character it shows (of those shaped)
};

// A stretch of text drawn in one font, in visual order.
struct TextRun {
    const FallbackFont* font = nullptr; // null: the standard font
    std::vector<int> codes; // WinAnsi codes (standard font) or glyph ids (fallback font)
    // The characters each code shows, for the ToUnicode map (empty for a glyph that is not
    // the first of its cluster).
    std::vector<QString> texts;
    std::vector<ShapedGlyph> shaped; // empty unless the run was shaped: one per code
    double advance = 0; // in text space at size 1
};

// The face of the standard font `name` (any of the fourteen standard fonts; the bold ones
// stand in with DejaVu Sans Bold, the others with DejaVu Sans). Loaded once; safe to call
// from any thread that has a MuPDF context. Throws RenderError for a name that is no
// standard font.
const WriterFace& writer_face(const QString& name);

// `text` as the writer draws it: accents composed with their letters, then each character
// in the standard font when its WinAnsi encoding has it, else in the fallback font when
// that has a glyph for it, else in the installed font fontconfig names for it, else as its
// compatibility form (a full-width letter as the plain one) when each part of that can be
// drawn, else as nothing when it is invisible, else as "?" in the standard font (its script
// noted in the debug log). Adjacent characters in the same font and direction share a run;
// the runs stand in visual order, right-to-left ones reversed, and runs of a script that
// needs it (or right-to-left in a fallback font) are shaped with HarfBuzz. Text of Latin,
// Greek and Cyrillic script from left to right is drawn glyph by glyph at the glyphs' own
// advances, as without shaping. Throws RenderError.
std::vector<TextRun> text_runs(const WriterFace& face, const QString& text);

// The run of `cps[start, start + length)`, all in `font` at one embedding `level`, shaped
// with HarfBuzz (the characters around it as context). Throws RenderError.
TextRun shaped_run(const FallbackFont& font, const std::vector<char32_t>& cps, size_t start,
    size_t length, unsigned char level);

// The fallback font reduced to the given glyphs, each kept at its own glyph id (so the
// drawn glyph ids stay valid), without the tables a PDF does not use. Throws RenderError.
QByteArray subset_font(const FallbackFont& font, const std::vector<int>& glyphs);

// A fallback font drawn from in a document being written: its resource, filled in when the
// document is written, and the glyphs drawn from it with the characters each shows.
struct UsedFallback {
    const FallbackFont* font = nullptr;
    std::string key; // the resource name in /Font
    Owned<pdf_obj> ref; // the Type0 font dictionary
    std::map<int, QString> glyphs; // glyph id -> characters (empty: none of its own)

    // Records `glyph` as drawn, showing `text` unless it already shows something.
    void add(int glyph, const QString& text)
    {
        QString& shown = glyphs[glyph];
        if (shown.isEmpty())
            shown = text;
    }
};

// Fills in the Type0 font dictionary of `used` in `doc`: the font subset to the glyphs used,
// with its widths and a ToUnicode map. Throws RenderError.
void write_fallback_font(fz_context* ctx, pdf_document* doc, const UsedFallback& used);

} // namespace quillery::fitz
