// The PDF objects of a fallback font: the Type0 font with its CID font, font descriptor,
// subset font file and ToUnicode map.

#include <cstdio>
#include <string>

#include "pdf/fonts.h"
#include "pdf/owners.h"

namespace quillery::fitz {

namespace {

    // The ToUnicode CMap of a font drawn by glyph ids; a glyph that shows no characters of
    // its own is left out.
    std::string to_unicode_cmap(const std::map<int, QString>& glyphs)
    {
        std::string out
            = "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
              "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
              "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n"
              "1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n";
        auto it = glyphs.begin();
        // Each turn writes one block of at most 100 entries, the limit a CMap sets for bfchar: 250
        // glyphs with text give blocks of 100, 100 and 50. The inner loop moves `it` on at least
        // once, so the outer one ends.
        while (it != glyphs.end()) {
            std::string block;
            int n = 0;
            char buf[16];
            for (; it != glyphs.end() && n < 100; ++it) {
                // Skipped before the count goes up, because the number in front of beginbfchar
                // must equal the entries that follow it.
                if (it->second.isEmpty())
                    continue;
                // Glyph 36 showing "A" becomes <0024> <0041>; a ligature glyph showing "fi" gets
                // both units in one string, <00660069>.
                std::snprintf(buf, sizeof buf, "<%04X> <", unsigned(it->first));
                block += buf;
                // UTF-16, a character beyond the basic plane as its surrogate pair.
                for (const QChar unit : it->second) {
                    std::snprintf(buf, sizeof buf, "%04X", unsigned(unit.unicode()));
                    block += buf;
                }
                block += ">\n";
                ++n;
            }
            if (n > 0)
                out += std::to_string(n) + " beginbfchar\n" + block + "endbfchar\n";
        }
        out += "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
        return out;
    }

    // Six capitals naming a subset, the same for the same glyphs.
    std::string subset_tag(const std::map<int, QString>& glyphs)
    {
        // An FNV-1a style hash over the ids only, so the texts do not affect the tag. The map's
        // ascending order makes it independent of the order in which the glyphs were drawn.
        uint32_t h = 2166136261u;
        for (const auto& entry : glyphs) {
            h = (h ^ uint32_t(entry.first)) * 16777619u;
            h = (h ^ uint32_t(entry.first >> 8)) * 16777619u;
        }
        std::string tag;
        // Takes base-26 digits from the low end: a remainder of 0 gives A, 25 gives Z. The 32-bit
        // range exceeds 26 to the sixth power (308,915,776), so all six places can vary.
        for (int i = 0; i < 6; ++i) {
            tag += char('A' + h % 26);
            h /= 26;
        }
        return tag;
    }

} // namespace

void write_fallback_font(fz_context* ctx, pdf_document* doc, const UsedFallback& used)
{
    // Ascending and without duplicates, since they are the map's keys; the subset and the W array
    // are built from this same list.
    std::vector<int> glyph_ids;
    for (const auto& entry : used.glyphs)
        glyph_ids.push_back(entry.first);
    // Made before anything is added to `doc`, so a font that cannot be subset throws with the
    // document untouched by this call.
    const QByteArray file = subset_font(*used.font, glyph_ids);
    // Tag, plus sign and base name mark the font as a subset. The same string must stand in
    // FontName and both BaseFont entries.
    const std::string name = subset_tag(used.glyphs) + "+" + used.font->base_name.toStdString();
    const std::string cmap = to_unicode_cmap(used.glyphs);
    fz_font* font = used.font->font;
    pdf_obj* type0 = used.ref.get();

    const Owned<fz_buffer> file_buf = owned(ctx, [&] {
        return fz_new_buffer_from_copied_data(
            ctx, reinterpret_cast<const unsigned char*>(file.constData()), size_t(file.size()));
    });
    const Owned<pdf_obj> file_ref
        = owned(ctx, [&] { return pdf_add_stream(ctx, doc, file_buf.get(), nullptr, 0); });
    // TrueType outlines go in as a TrueType font file, CFF ones as an OpenType font file.
    guarded(ctx, [&] {
        // Length1 is the TrueType program's size before any compression; FontFile3 needs a Subtype
        // instead. This choice must agree with the descriptor's key and the CID font's Subtype,
        // which test the same `cff`.
        if (used.font->cff)
            pdf_dict_put_name(ctx, file_ref.get(), PDF_NAME(Subtype), "OpenType");
        else
            pdf_dict_put_int(ctx, file_ref.get(), PDF_NAME(Length1), file.size());
    });
    const Owned<fz_buffer> cmap_buf = owned(ctx, [&] {
        return fz_new_buffer_from_copied_data(
            ctx, reinterpret_cast<const unsigned char*>(cmap.data()), cmap.size());
    });
    const Owned<pdf_obj> cmap_ref
        = owned(ctx, [&] { return pdf_add_stream(ctx, doc, cmap_buf.get(), nullptr, 0); });

    const Owned<pdf_obj> descriptor = owned(ctx, [&] { return pdf_add_new_dict(ctx, doc, 12); });
    guarded(ctx, [&] {
        pdf_obj* d = descriptor.get();
        // MuPDF measures at size 1, PDF glyph space in thousandths: an ascender of 0.75 is written
        // as 750.
        const fz_rect box = fz_font_bbox(ctx, font);
        pdf_dict_put(ctx, d, PDF_NAME(Type), PDF_NAME(FontDescriptor));
        pdf_dict_put_name(ctx, d, PDF_NAME(FontName), name.c_str());
        pdf_dict_put_int(ctx, d, PDF_NAME(Flags), 4); // symbolic
        pdf_dict_put_rect(ctx, d, PDF_NAME(FontBBox),
            fz_make_rect(box.x0 * 1000, box.y0 * 1000, box.x1 * 1000, box.y1 * 1000));
        pdf_dict_put_int(ctx, d, PDF_NAME(ItalicAngle), 0);
        pdf_dict_put_int(ctx, d, PDF_NAME(Ascent), int(fz_font_ascender(ctx, font) * 1000));
        pdf_dict_put_int(ctx, d, PDF_NAME(Descent), int(fz_font_descender(ctx, font) * 1000));
        pdf_dict_put_int(ctx, d, PDF_NAME(CapHeight), 729);
        pdf_dict_put_int(ctx, d, PDF_NAME(StemV), 80);
        pdf_dict_put(
            ctx, d, used.font->cff ? PDF_NAME(FontFile3) : PDF_NAME(FontFile2), file_ref.get());
    });

    const Owned<pdf_obj> cid = owned(ctx, [&] { return pdf_add_new_dict(ctx, doc, 8); });
    guarded(ctx, [&] {
        pdf_obj* c = cid.get();
        pdf_dict_put(ctx, c, PDF_NAME(Type), PDF_NAME(Font));
        pdf_dict_put(ctx, c, PDF_NAME(Subtype),
            used.font->cff ? PDF_NAME(CIDFontType0) : PDF_NAME(CIDFontType2));
        pdf_dict_put_name(ctx, c, PDF_NAME(BaseFont), name.c_str());
        // Adobe-Identity-0 is the collection that goes with Identity-H: the CIDs are plain numbers
        // with no character meaning, so text extraction depends on ToUnicode.
        pdf_obj* info = pdf_dict_put_dict(ctx, c, PDF_NAME(CIDSystemInfo), 3);
        pdf_dict_put_string(ctx, info, PDF_NAME(Registry), "Adobe", 5);
        pdf_dict_put_string(ctx, info, PDF_NAME(Ordering), "Identity", 8);
        pdf_dict_put_int(ctx, info, PDF_NAME(Supplement), 0);
        pdf_dict_put(ctx, c, PDF_NAME(FontDescriptor), descriptor.get());
        pdf_dict_put_int(ctx, c, PDF_NAME(DW), 1000);
        pdf_obj* widths = pdf_dict_put_array(ctx, c, PDF_NAME(W), 2 * int(glyph_ids.size()));
        // Writes the form `c [w]`, one width for each first CID: glyph 36 with an advance of 0.5
        // becomes 36 [500]. CIDs absent from the array get DW.
        for (const int g : glyph_ids) {
            pdf_array_push_int(ctx, widths, g);
            pdf_obj* one = pdf_array_push_array(ctx, widths, 1);
            pdf_array_push_real(ctx, one, fz_advance_glyph(ctx, font, g, 0) * 1000.0);
        }
        // A CFF font's glyphs are named by their CIDs, kept equal to the glyph ids.
        if (!used.font->cff)
            pdf_dict_put(ctx, c, PDF_NAME(CIDToGIDMap), PDF_NAME(Identity));

        // `type0` was created before this call and is only filled here, once the set of glyphs is
        // complete, so references to it stay valid.
        pdf_dict_put(ctx, type0, PDF_NAME(Type), PDF_NAME(Font));
        pdf_dict_put(ctx, type0, PDF_NAME(Subtype), PDF_NAME(Type0));
        pdf_dict_put_name(ctx, type0, PDF_NAME(BaseFont), name.c_str());
        pdf_dict_put_name(ctx, type0, PDF_NAME(Encoding), "Identity-H");
        pdf_obj* descendants = pdf_dict_put_array(ctx, type0, PDF_NAME(DescendantFonts), 1);
        pdf_array_push(ctx, descendants, c);
        pdf_dict_put(ctx, type0, PDF_NAME(ToUnicode), cmap_ref.get());
    });
}

} // namespace quillery::fitz
