// The words of a page with their boxes.

#include "pdf/words.h"

#include "pdf/owners.h"

namespace quillery::fitz {

namespace {

    QRectF rect_of(const fz_rect& r)
    {
        return QRectF(r.x0, r.y0, double(r.x1) - r.x0, double(r.y1) - r.y0);
    }

    bool is_space(char32_t c)
    {
        return c == U' ' || c == U'\t' || c == U'\u00a0' || c == U'\u2009' || c == U'\u3000';
    }

} // namespace

QList<WordLine> page_words(const Document& doc, int index)
{
    if (index < 0 || index >= doc.page_count())
        throw RenderError(QStringLiteral("page %1 out of range").arg(index));
    fz_context* ctx = thread_context();
    Document::Impl* d = doc.impl();
    Owned<fz_stext_page> text;
    {
        const std::lock_guard<std::mutex> lock(d->mutex);
        const Owned<fz_page> page = owned(ctx, [&] { return fz_load_page(ctx, d->doc, index); });
        fz_stext_options options {};
        options.flags = FZ_STEXT_MEDIABOX_CLIP;
        text = owned(ctx, [&] { return fz_new_stext_page_from_page(ctx, page.get(), &options); });
    }
    QList<WordLine> lines;
    for (fz_stext_block* block = text->first_block; block; block = block->next) {
        if (block->type != FZ_STEXT_BLOCK_TEXT)
            continue;
        for (fz_stext_line* line = block->u.t.first_line; line; line = line->next) {
            WordLine out;
            out.line.dir = QPointF(line->dir.x, line->dir.y);
            out.line.box = rect_of(line->bbox);
            bool styled = false;
            TextWord word;
            auto end_word = [&] {
                if (!word.text.isEmpty())
                    out.words.append(word);
                word = TextWord();
            };
            for (fz_stext_char* ch = line->first_char; ch; ch = ch->next) {
                const char32_t c = char32_t(ch->c);
                out.line.text += QString::fromUcs4(&c, 1);
                if (ch == line->first_char)
                    out.line.size = ch->size;
                if (is_space(c)) {
                    end_word();
                    continue;
                }
                if (!styled) {
                    styled = true;
                    out.line.bold = fz_font_is_bold(ctx, ch->font)
                        || QByteArray(fz_font_name(ctx, ch->font)).contains("Bold");
                }
                word.text += QString::fromUcs4(&c, 1);
                const QRectF box = rect_of(fz_rect_from_quad(ch->quad));
                word.box = word.box.isNull() ? box : word.box.united(box);
            }
            end_word();
            lines.append(std::move(out));
        }
    }
    return lines;
}

} // namespace quillery::fitz
