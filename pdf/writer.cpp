// The PDF writer: pages, the standard fonts with their fallback fonts, and the finished
// document.

#include "pdf/writer.h"

#include <algorithm>
#include <cmath>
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

namespace {
    // The glyph a cell of draw_monospaced shows: DejaVu Sans Mono's, else DejaVu Sans's,
    // else an installed font's, else "?" in DejaVu Sans Mono; no font for an invisible
    // character.
    struct CellGlyph {
        const FallbackFont* font = nullptr;
        int glyph = 0;
        char32_t cp = 0; // the character shown
    };
} // namespace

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
    // draw_monospaced's helpers: the glyph of `cp` in DejaVu Sans Mono (0: none, looked up
    // once), the glyph a cell shows, the horizontal scale that keeps it within `cells`, and a
    // line with right-to-left text or a script that needs shaping.
    int mono_glyph(char32_t cp);
    CellGlyph cell_glyph(char32_t cp);
    double squeeze(const CellGlyph& shown, double size, double cell, int cells);
    std::string monospaced_shaped(double x, double y, double size,
        const std::vector<char32_t>& chars, const std::vector<unsigned char>& levels);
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

    // The operators that show `run`'s glyphs from the current point and leave it after
    // them: one string where each glyph stands at its own advance, else each glyph moved to
    // where shaping placed it (in thousandths of the size, the way TJ counts; the rise in
    // points).
    std::string shown_glyphs(const TextRun& run, double size)
    {
        const auto placed_as_drawn = [](const ShapedGlyph& g) {
            return std::abs(g.advance - g.nominal) < 1e-6 && std::abs(g.x_offset) < 1e-6
                && std::abs(g.y_offset) < 1e-6;
        };
        if (std::all_of(run.shaped.begin(), run.shaped.end(), placed_as_drawn))
            return glyph_string(run.codes) + " Tj";
        std::string out = "[";
        double pen = 0; // where shaping puts the next glyph's origin, at size 1
        double at = 0; // where the text position stands
        double rise = 0;
        for (size_t i = 0; i < run.codes.size(); ++i) {
            const ShapedGlyph& g = run.shaped[i];
            if (std::abs(g.y_offset - rise) > 1e-6) {
                out += "] TJ " + pdf_number(g.y_offset * size) + " Ts [";
                rise = g.y_offset;
            }
            const double move = pen + g.x_offset - at;
            if (std::abs(move) > 1e-6)
                out += pdf_number(-move * 1000) + " ";
            out += glyph_string({ run.codes[i] }) + " ";
            at = pen + g.x_offset + g.nominal;
            pen += g.advance;
        }
        if (std::abs(pen - at) > 1e-6)
            out += pdf_number(-(pen - at) * 1000);
        out += "] TJ";
        if (rise != 0)
            out += " 0 Ts";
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
    std::string s = "BT 1 0 0 1 " + pdf_number(x) + " " + pdf_number(y) + " Tm";
    const std::vector<TextRun> runs = text_runs(face, text);
    if (runs.empty())
        s += standard + "() Tj";
    for (const TextRun& run : runs) {
        if (!run.font) {
            s += standard + winansi_literal(run.codes) + " Tj";
            continue;
        }
        UsedFallback& used = d_->fallback(run.font);
        for (size_t i = 0; i < run.codes.size(); ++i)
            used.add(run.codes[i], run.texts[i]);
        s += " /" + used.key + " " + size + " Tf " + shown_glyphs(run, d_->font_size);
    }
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

    double advance_of(fz_context* ctx, const FallbackFont* font, int glyph)
    {
        float advance = 0;
        guarded(ctx, [&] { advance = fz_advance_glyph(ctx, font->font, glyph, 0); });
        return advance;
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
    const std::string tf = " " + pdf_number(size) + " Tf ";
    const std::vector<char32_t> chars = [&] {
        const QList<uint> ucs4 = text.toUcs4();
        return std::vector<char32_t>(ucs4.begin(), ucs4.end());
    }();
    const std::vector<unsigned char> levels = bidi_levels(chars);
    if (!levels.empty() || std::any_of(chars.begin(), chars.end(), needs_shaping)) {
        d_->append(d_->monospaced_shaped(x, y, size, chars, levels));
        return;
    }
    std::string s;
    // Glyphs of the mono font in consecutive cells go out as one string.
    std::vector<int> run;
    int run_start = 0;
    auto flush = [&] {
        if (run.empty())
            return;
        UsedFallback& used = d_->fallback(&mono);
        s += "BT /" + used.key + tf + "1 0 0 1 " + pdf_number(x + run_start * cell) + " "
            + pdf_number(y) + " Tm " + glyph_string(run) + " Tj ET\n";
        run.clear();
    };
    int column = 0;
    for (const char32_t cp : chars) {
        const int cell_index = column++;
        if (cp == U' ') {
            if (!run.empty())
                run.push_back(d_->mono_glyph(cp));
            continue;
        }
        const CellGlyph shown = d_->cell_glyph(cp);
        if (shown.font == &mono && shown.cp == cp) {
            if (run.empty())
                run_start = cell_index;
            run.push_back(shown.glyph);
            continue;
        }
        flush();
        if (!shown.font)
            continue; // invisible
        UsedFallback& used = d_->fallback(shown.font);
        used.add(shown.glyph, QString::fromUcs4(&shown.cp, 1));
        s += "BT /" + used.key + tf + pdf_number(d_->squeeze(shown, size, cell, 1)) + " 0 0 1 "
            + pdf_number(x + cell_index * cell) + " " + pdf_number(y) + " Tm "
            + glyph_string({ shown.glyph }) + " Tj ET\n";
    }
    // Trailing spaces are left out.
    while (!run.empty() && run.back() == d_->mono_glyph(U' '))
        run.pop_back();
    flush();
    d_->append(s);
}

int PdfWriter::Impl::mono_glyph(char32_t cp)
{
    const FallbackFont& mono = required_mono_font();
    const auto [it, added] = mono_glyphs.try_emplace(cp, 0);
    if (added) {
        it->second = glyph_of(ctx, &mono, cp);
        if (it->second > 0)
            fallback(&mono).add(it->second, QString::fromUcs4(&cp, 1));
    }
    return it->second;
}

CellGlyph PdfWriter::Impl::cell_glyph(char32_t cp)
{
    const FallbackFont& mono = required_mono_font();
    if (const int glyph = mono_glyph(cp); glyph > 0)
        return CellGlyph { &mono, glyph, cp };
    if (const int glyph = glyph_of(ctx, sans_font(), cp); glyph > 0)
        return CellGlyph { sans_font(), glyph, cp };
    if (const FallbackFont* font = installed_font(FontStyle::Mono, cp)) {
        if (const int glyph = glyph_of(ctx, font, cp); glyph > 0)
            return CellGlyph { font, glyph, cp };
    }
    if (is_invisible(cp))
        return CellGlyph {};
    note_missing_script(cp);
    return CellGlyph { &mono, mono_glyph(U'?'), U'?' };
}

double PdfWriter::Impl::squeeze(const CellGlyph& shown, double size, double cell, int cells)
{
    // The DejaVu fonts' glyphs stand at their own width, as they always have; those of the
    // fonts found for other scripts (a CJK glyph is nearly two cells wide) are narrowed to
    // their cells, so that the columns after them stay.
    if (shown.font == mono_font() || shown.font == sans_font())
        return 1;
    const double width = advance_of(ctx, shown.font, shown.glyph) * size;
    return width > cells * cell ? cells * cell / width : 1;
}

std::string PdfWriter::Impl::monospaced_shaped(double x, double y, double size,
    const std::vector<char32_t>& chars, const std::vector<unsigned char>& levels)
{
    const double cell = PdfWriter::monospaced_advance(size);
    const std::string tf = " " + pdf_number(size) + " Tf ";
    const size_t n = chars.size();
    const auto level_of = [&](size_t i) -> unsigned char { return levels.empty() ? 0 : levels[i]; };
    // Each character's cell in visual order: from the highest level down to the lowest odd
    // one, each stretch at that level or above reversed.
    std::vector<size_t> visual(n);
    for (size_t i = 0; i < n; ++i)
        visual[i] = i;
    if (!levels.empty()) {
        const unsigned char highest = *std::max_element(levels.begin(), levels.end());
        for (int level = highest; level >= 1; --level) {
            for (size_t i = 0; i < n;) {
                if (level_of(visual[i]) < level) {
                    ++i;
                    continue;
                }
                size_t end = i;
                while (end < n && level_of(visual[end]) >= level)
                    ++end;
                std::reverse(visual.begin() + long(i), visual.begin() + long(end));
                i = end;
            }
        }
    }
    std::vector<size_t> cell_of(n);
    for (size_t k = 0; k < n; ++k)
        cell_of[visual[k]] = k;

    std::vector<CellGlyph> shown(n);
    for (size_t i = 0; i < n; ++i)
        if (chars[i] != U' ')
            shown[i] = cell_glyph(chars[i]);

    std::string s;
    const auto draw = [&](const FallbackFont* font, int glyph, const QString& text, double scale,
                          double gx, double gy) {
        UsedFallback& used = fallback(font);
        used.add(glyph, text);
        s += "BT /" + used.key + tf + pdf_number(scale) + " 0 0 1 " + pdf_number(gx) + " "
            + pdf_number(gy) + " Tm " + glyph_string({ glyph }) + " Tj ET\n";
    };
    for (size_t start = 0; start < n;) {
        if (!shown[start].font) {
            ++start;
            continue;
        }
        // A stretch of one font at one level, drawn from the characters themselves (a "?"
        // stands alone).
        size_t end = start + 1;
        while (end < n && shown[start].cp == chars[start] && shown[end].font == shown[start].font
            && shown[end].cp == chars[end] && level_of(end) == level_of(start))
            ++end;
        const FallbackFont* font = shown[start].font;
        const bool shape = shown[start].cp == chars[start]
            && std::any_of(chars.begin() + long(start), chars.begin() + long(end), needs_shaping);
        if (!shape) {
            for (size_t i = start; i < end; ++i) {
                CellGlyph glyph = shown[i];
                // A bracket in a right-to-left stretch shows its mirror image.
                if (level_of(i) % 2) {
                    const char32_t mirror = mirrored(glyph.cp);
                    if (const int g = glyph_of(ctx, font, mirror); mirror != glyph.cp && g > 0)
                        glyph = CellGlyph { font, g, mirror };
                }
                draw(font, glyph.glyph, QString::fromUcs4(&glyph.cp, 1),
                    squeeze(glyph, size, cell, 1), x + double(cell_of[i]) * cell, y);
            }
            start = end;
            continue;
        }
        const TextRun run = shaped_run(*font, chars, start, end - start, level_of(start));
        // Each cluster in the cells of its characters, narrowed to them when wider.
        for (size_t g = 0; g < run.codes.size();) {
            const size_t cluster = run.shaped[g].cluster;
            size_t last = g + 1;
            while (last < run.codes.size() && run.shaped[last].cluster == cluster)
                ++last;
            size_t chars_end = end;
            for (const ShapedGlyph& other : run.shaped)
                if (other.cluster > cluster)
                    chars_end = std::min(chars_end, other.cluster);
            size_t left = n;
            for (size_t i = cluster; i < chars_end; ++i)
                left = std::min(left, cell_of[i]);
            const int cells = int(chars_end - cluster);
            double width = 0;
            for (size_t k = g; k < last; ++k)
                width += run.shaped[k].advance;
            width *= size;
            const double scale = width > cells * cell ? cells * cell / width : 1;
            double pen = 0;
            for (size_t k = g; k < last; ++k) {
                const ShapedGlyph& placed = run.shaped[k];
                draw(font, run.codes[k], run.texts[k], scale,
                    x + double(left) * cell + (pen + placed.x_offset) * size * scale,
                    y + placed.y_offset * size);
                pen += placed.advance;
            }
            g = last;
        }
        start = end;
    }
    return s;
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
