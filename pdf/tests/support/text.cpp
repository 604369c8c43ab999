// Text extraction with positions and fonts, so that written PDFs can be checked.

#include "pdf/tests/support/text.h"
#include "pdf/owners.h"

namespace quillery::fitz {

// Reads a document back through MuPDF's structured text, walking pages, blocks, lines and
// characters into one TextPage per page and one TextLine per text line. The MuPDF handles are held
// in Owned values on the base context, and a document without pages gives an empty list.
QList<TextPage> extract_text(const QString& path)
{
    fz_context* ctx = base_context();
    const QByteArray name = path.toUtf8();
    const Owned<fz_document> doc
        = owned(ctx, [&] { return fz_open_document(ctx, name.constData()); });
    int count = 0;
    guarded(ctx, [&] { count = fz_count_pages(ctx, doc.get()); });

    QList<TextPage> pages;
    for (int i = 0; i < count; ++i) {
        // Declared outside the inner block because the extracted text is still walked after the
        // page itself has been dropped.
        Owned<fz_stext_page> text;
        fz_rect bounds {};
        {
            const Owned<fz_page> page = owned(ctx, [&] { return fz_load_page(ctx, doc.get(), i); });
            guarded(ctx, [&] { bounds = fz_bound_page(ctx, page.get()); });
            text
                = owned(ctx, [&] { return fz_new_stext_page_from_page(ctx, page.get(), nullptr); });
        }
        TextPage result;
        result.bounds = QSizeF(double(bounds.x1) - bounds.x0, double(bounds.y1) - bounds.y0);
        for (fz_stext_block* block = text->first_block; block; block = block->next) {
            // The block's data is a union, so u.t may be read only when the type says text.
            if (block->type != FZ_STEXT_BLOCK_TEXT)
                continue;
            for (fz_stext_line* line = block->u.t.first_line; line; line = line->next) {
                TextLine out;
                out.dir = QPointF(line->dir.x, line->dir.y);
                for (fz_stext_char* ch = line->first_char; ch; ch = ch->next) {
                    // Font, size, origin and colour of the line are those of its first character;
                    // later font changes show only in char_fonts.
                    if (ch == line->first_char) {
                        out.font = QString::fromUtf8(fz_font_name(ctx, ch->font));
                        out.size = ch->size;
                        out.origin = QPointF(ch->origin.x, ch->origin.y);
                        // The colour is packed with red highest: 0xFF8000 gives 255, 128, 0.
                        out.color = qRgb(
                            (ch->color >> 16) & 0xFF, (ch->color >> 8) & 0xFF, ch->color & 0xFF);
                    }
                    const char32_t c = char32_t(ch->c);
                    const QString piece = QString::fromUcs4(&c, 1);
                    out.text += piece;
                    const QString font = QString::fromUtf8(fz_font_name(ctx, ch->font));
                    const fz_rect r = fz_rect_from_quad(ch->quad);
                    // One entry per UTF-16 unit keeps char_fonts and char_x in step with the
                    // indexes of text: U+1F600 takes two units, so its font and x are added twice.
                    for (qsizetype k = 0; k < piece.size(); ++k) {
                        out.char_fonts << font;
                        out.char_x << r.x0;
                    }
                    // Uniting with a null QRectF yields the other rectangle, so the first
                    // character sets the box without stretching it to the origin.
                    out.box |= QRectF(r.x0, r.y0, double(r.x1) - r.x0, double(r.y1) - r.y0);
                }
                result.lines.append(out);
            }
        }
        pages.append(result);
    }
    return pages;
}

} // namespace quillery::fitz
