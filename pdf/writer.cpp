// The PDF writer: pages, the standard fonts with their fallback fonts, and the finished
// document.

#include "pdf/writer.h"

#include <cstdio>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/files.h"
#include "pdf/content.h"
#include "pdf/fonts.h"
#include "pdf/owners.h"

namespace quillery::fitz {

// Builds a PDF in memory: drawing calls collect operators as text in one content buffer, and
// ending the page turns that buffer into a page of the document. Fonts are registered on first use
// in one resources dictionary shared by all pages, standard fonts as F1, F2 and so on, fallback
// fonts as FB1, FB2. Drawing needs an open page, so begin_page comes first. Fallback fonts start
// as empty dictionaries and gather their used glyphs across pages; to_bytes fills them just before
// the document is serialised, and save checks those bytes before it writes them.
struct PdfWriter::Impl {
    fz_context* ctx = thread_context();
    Owned<pdf_document> doc;
    Owned<pdf_obj> resources; // indirect reference shared by every page
    pdf_obj* fonts = nullptr; // the /Font dictionary inside the resources, borrowed
    // Set only while a page is open; the drawing methods and end_page test it for exactly that.
    Owned<fz_buffer> contents;
    fz_rect mediabox {};
    int rotate = 0;
    // One-based, matching the number in the resource key: 2 stands for /F2 and font_names[1]. 0
    // means no font has been set yet.
    int font_index = 0;
    double font_size = 12;
    QStringList font_names;
    // Growing this vector moves its elements, so a reference from fallback() holds only until the
    // next new font is registered.
    std::vector<UsedFallback> fallbacks;
    // draw_monospaced's glyph of each character in DejaVu Sans Mono (0: none), looked up once.
    std::unordered_map<char32_t, int> mono_glyphs;

    void append(const std::string& s)
    {
        guarded(ctx, [&] { fz_append_data(ctx, contents.get(), s.data(), s.size()); });
    }

    UsedFallback& fallback(const FallbackFont* font);
};

namespace {

    // A PDF hex string of two-byte glyph ids (Identity-H).
    std::string glyph_string(const std::vector<int>& glyphs)
    {
        static const char digits[] = "0123456789ABCDEF";
        std::string out;
        // Four hex digits a glyph plus the two angle brackets.
        out.reserve(glyphs.size() * 4 + 2);
        out += '<';
        for (const int g : glyphs) {
            const unsigned u = unsigned(g) & 0xFFFF;
            // Highest digit first: glyph 0x2A3 goes through shifts 12, 8, 4 and 0 and comes out as
            // "02A3".
            for (int shift = 12; shift >= 0; shift -= 4)
                out += digits[(u >> shift) & 0xF];
        }
        out += '>';
        return out;
    }

} // namespace

PdfWriter::PdfWriter()
    : d_(std::make_unique<Impl>())
{
    fz_context* ctx = d_->ctx;
    d_->doc = owned(ctx, [&] { return pdf_create_document(ctx); });
    pdf_document* doc = d_->doc.get();
    const Owned<pdf_obj> dict = owned(ctx, [&] { return pdf_new_dict(ctx, doc, 2); });
    pdf_obj* fonts = nullptr;
    // The 2 and 4 are only starting capacities; MuPDF dictionaries grow as fonts are added.
    guarded(ctx, [&] { fonts = pdf_dict_put_dict(ctx, dict.get(), PDF_NAME(Font), 4); });
    // Pages refer to this object indirectly, so a font registered while a later page is drawn
    // needs no change to the pages already made.
    d_->resources = owned(ctx, [&] { return pdf_add_object(ctx, doc, dict.get()); });
    d_->fonts = fonts; // it lives inside the resources object held by the document
}

PdfWriter::~PdfWriter() = default;

void PdfWriter::begin_page(double width, double height, int rotate)
{
    if (d_->contents)
        end_page();
    fz_context* ctx = d_->ctx;
    d_->contents = owned(ctx, [&] { return fz_new_buffer(ctx, 4096); });
    d_->mediabox = fz_make_rect(0, 0, float(width), float(height));
    d_->rotate = rotate;
}

void PdfWriter::set_font(const QString& name, double size)
{
    // A name seen before reuses its resource; only the first use embeds a font object in the
    // document.
    qsizetype index = d_->font_names.indexOf(name);
    if (index < 0) {
        fz_context* ctx = d_->ctx;
        fz_font* font = writer_face(name).standard;
        const std::string key = "F" + std::to_string(d_->font_names.size() + 1);
        const Owned<pdf_obj> ref = owned(ctx, [&] {
            return pdf_add_simple_font(ctx, d_->doc.get(), font, PDF_SIMPLE_ENCODING_LATIN);
        });
        guarded(ctx, [&] { pdf_dict_puts(ctx, d_->fonts, key.c_str(), ref.get()); });
        // Appended only after the dictionary entry is in place: if registering throws, the list is
        // unchanged and the numbering still matches the keys.
        d_->font_names.append(name);
        index = d_->font_names.size() - 1;
    }
    // The size is not part of the resource. It goes out with each Tf operator, so one font entry
    // serves all sizes.
    d_->font_index = int(index) + 1;
    d_->font_size = size;
}

// Finds the font's entry by pointer, or registers a new one under the next FB key. Callers add the
// glyphs they draw to the entry returned, since write_fallback_font works from that entry at the
// end.
UsedFallback& PdfWriter::Impl::fallback(const FallbackFont* font)
{
    for (UsedFallback& used : fallbacks)
        if (used.font == font)
            return used;
    UsedFallback used;
    used.font = font;
    used.key = "FB" + std::to_string(fallbacks.size() + 1);
    // Filled in when the document is written, once every glyph used is known.
    used.ref = owned(ctx, [&] { return pdf_add_new_dict(ctx, doc.get(), 8); });
    guarded(ctx, [&] { pdf_dict_puts(ctx, fonts, used.key.c_str(), used.ref.get()); });
    fallbacks.push_back(std::move(used));
    return fallbacks.back();
}

void PdfWriter::draw_text(double x, double y, const QString& text)
{
    if (!d_->contents)
        throw RenderError(QStringLiteral("draw_text without a page"));
    if (d_->font_index == 0)
        set_font(QStringLiteral("Helvetica"), 12);
    const WriterFace& face = writer_face(d_->font_names[d_->font_index - 1]);
    const std::string size = pdf_number(d_->font_size);
    const std::string standard = " /F" + std::to_string(d_->font_index) + " " + size + " Tf ";
    // The matrix places only the start of the line. Each Tj moves the text position past what it
    // showed, so the following runs join on without coordinates of their own.
    std::string s = "BT 1 0 0 1 " + pdf_number(x) + " " + pdf_number(y) + " Tm";
    const std::vector<TextRun> runs = text_runs(face, text);
    if (runs.empty())
        s += standard + "() Tj";
    for (const TextRun& run : runs) {
        // Each run selects its font again, because the run before it may have switched between the
        // standard font and the fallback.
        if (!run.fallback) {
            s += standard + winansi_literal(run.codes) + " Tj";
            continue;
        }
        UsedFallback& used = d_->fallback(face.fallback);
        // Codes and unicodes run in parallel: the glyph id drawn and the character it stands for,
        // kept so that the text can be extracted.
        for (size_t i = 0; i < run.codes.size(); ++i)
            used.glyphs.emplace(run.codes[i], run.unicodes[i]);
        s += " /" + used.key + " " + size + " Tf " + glyph_string(run.codes) + " Tj";
    }
    // The operators reach the page in one piece, so an exception while the runs are built leaves
    // no open BT block in the content.
    d_->append(s + " ET\n");
}

namespace {
    const FallbackFont& required_mono_font()
    {
        const FallbackFont* mono = mono_font();
        if (!mono)
            throw RenderError(QStringLiteral(
                "the font DejaVu Sans Mono is not installed (package fonts-dejavu-core)"));
        return *mono;
    }

    // A null font gives 0, the same as a character the font lacks, so callers need one test for
    // both.
    int glyph_of(fz_context* ctx, const FallbackFont* font, char32_t cp)
    {
        int glyph = 0;
        if (font)
            guarded(ctx, [&] { glyph = fz_encode_character(ctx, font->font, int(cp)); });
        return glyph;
    }
} // namespace

double PdfWriter::monospaced_advance(double size)
{
    const FallbackFont& mono = required_mono_font();
    fz_context* ctx = thread_context();
    // The digit zero can stand for every character here because the font is monospaced.
    const int zero = glyph_of(ctx, &mono, U'0');
    float advance = 0;
    guarded(ctx, [&] { advance = fz_advance_glyph(ctx, mono.font, zero, 0); });
    // MuPDF gives the advance as a fraction of the font size: 0.6 at size 10 makes a cell of 6
    // points.
    return advance * size;
}

void PdfWriter::draw_monospaced(double x, double y, double size, const QString& text)
{
    if (!d_->contents)
        throw RenderError(QStringLiteral("draw_monospaced without a page"));
    const FallbackFont& mono = required_mono_font();
    const double cell = monospaced_advance(size);
    fz_context* ctx = d_->ctx;
    const std::string tf = " " + pdf_number(size) + " Tf ";
    std::string s;
    // Glyphs of the mono font in consecutive cells go out as one string.
    std::vector<int> run;
    int run_start = 0;
    // Writes out the collected run, placed by the cell it began in: with x = 50, a cell of 6 and
    // run_start 3, it starts at 68. An empty run writes nothing.
    auto flush = [&] {
        if (run.empty())
            return;
        UsedFallback& used = d_->fallback(&mono);
        s += "BT /" + used.key + tf + "1 0 0 1 " + pdf_number(x + run_start * cell) + " "
            + pdf_number(y) + " Tm " + glyph_string(run) + " Tj ET\n";
        run.clear();
    };
    const auto mono_glyph = [&](char32_t cp) {
        const auto [it, added] = d_->mono_glyphs.try_emplace(cp, 0);
        // On first sight only: the glyph is looked up and noted as used by the mono font. Later
        // occurrences come straight from the map, including the 0 of a character the font lacks.
        if (added) {
            it->second = glyph_of(ctx, &mono, cp);
            if (it->second > 0)
                d_->fallback(&mono).glyphs.emplace(it->second, int(cp));
        }
        return it->second;
    };
    int column = 0;
    // Converted to UCS-4 so that a character stored as a surrogate pair takes one cell, not two.
    for (const char32_t cp : text.toUcs4()) {
        const int cell_index = column++;
        // Inside a run a space is a real glyph, which keeps "ab cd" one string and the cells
        // aligned. Before a run it only advances the column, and the next run starts further
        // right.
        if (cp == U' ') {
            if (!run.empty())
                run.push_back(mono_glyph(cp));
            continue;
        }
        int glyph = mono_glyph(cp);
        if (glyph > 0) {
            if (run.empty())
                run_start = cell_index;
            run.push_back(glyph);
            continue;
        }
        // The run must end here: the substitute glyph may have another width, so it is placed
        // alone at its own cell and the next run gets a fresh position.
        flush();
        const FallbackFont* font = sans_font();
        char32_t shown = cp;
        glyph = glyph_of(ctx, font, cp);
        // Reached both when DejaVu Sans lacks the character and when that font is not there at
        // all.
        if (glyph <= 0) {
            font = &mono;
            shown = U'?';
            glyph = mono_glyph(shown);
        }
        UsedFallback& used = d_->fallback(font);
        used.glyphs.emplace(glyph, int(shown));
        s += "BT /" + used.key + tf + "1 0 0 1 " + pdf_number(x + cell_index * cell) + " "
            + pdf_number(y) + " Tm " + glyph_string({ glyph }) + " Tj ET\n";
    }
    // Trailing spaces are left out.
    while (!run.empty() && run.back() == mono_glyph(U' '))
        run.pop_back();
    flush();
    // For a text of nothing but spaces, s is still empty here and the page content does not
    // change.
    d_->append(s);
}

void PdfWriter::fill_rect(const QRectF& r, const QColor& color)
{
    if (!d_->contents)
        throw RenderError(QStringLiteral("fill_rect without a page"));
    // The q and Q pair saves and restores the graphics state, so the fill colour does not carry
    // over to text drawn later. The rectangle extends upwards from r.y(), as PDF coordinates do.
    d_->append("q " + pdf_number(color.redF()) + " " + pdf_number(color.greenF()) + " "
        + pdf_number(color.blueF()) + " rg " + pdf_number(r.x()) + " " + pdf_number(r.y()) + " "
        + pdf_number(r.width()) + " " + pdf_number(r.height()) + " re f Q\n");
}

void PdfWriter::end_page()
{
    // Without an open page this does nothing, which lets to_bytes call it unconditionally.
    if (!d_->contents)
        return;
    fz_context* ctx = d_->ctx;
    const Owned<pdf_obj> page = owned(ctx, [&] {
        return pdf_add_page(
            ctx, d_->doc.get(), d_->mediabox, d_->rotate, d_->resources.get(), d_->contents.get());
    });
    // pdf_add_page only creates the page object; this puts it into the page tree, where -1 means
    // after the last page.
    guarded(ctx, [&] { pdf_insert_page(ctx, d_->doc.get(), -1, page.get()); });
    d_->contents.reset();
}

QByteArray PdfWriter::to_bytes()
{
    // The last page has to be closed first, or its content would be absent from the bytes.
    end_page();
    for (const UsedFallback& used : d_->fallbacks)
        write_fallback_font(d_->ctx, d_->doc.get(), used);
    return pdf_document_bytes(d_->doc.get());
}

void PdfWriter::save(const QString& path)
{
    const QByteArray bytes = to_bytes();
    int pages = 0;
    // Counted after to_bytes, which may have added the page still open; the check then compares
    // the bytes with the full number.
    guarded(d_->ctx, [&] { pages = pdf_count_pages(d_->ctx, d_->doc.get()); });
    check_pdf_bytes(bytes, pages);
    save_file_whole(path, bytes);
}

} // namespace quillery::fitz
