// Structured text and the outline of an open document, for the clause anchors.

#include "pdf/anchor.h"

#include <cmath>

#include "pdf/owners.h"

namespace quillery::fitz {

// The lines are copied out of MuPDF's structured text into Qt values, so the result holds nothing
// of the document and can outlive it.
QList<LineBox> page_lines(const Document& doc, int index)
{
    if (index < 0 || index >= doc.page_count())
        throw RenderError(QStringLiteral("page %1 out of range").arg(index));
    fz_context* ctx = thread_context();
    Document::Impl* d = doc.impl();
    Owned<fz_stext_page> text;
    {
        // The lock covers both loading the page and extracting its text, since both read the
        // shared document. `page` is declared after the lock and so is dropped before the mutex is
        // released; `text` is declared outside the block because the loop below still needs it.
        const std::lock_guard<std::mutex> lock(d->mutex);
        const Owned<fz_page> page = owned(ctx, [&] { return fz_load_page(ctx, d->doc, index); });
        fz_stext_options options {};
        options.flags = FZ_STEXT_MEDIABOX_CLIP;
        text = owned(ctx, [&] { return fz_new_stext_page_from_page(ctx, page.get(), &options); });
    }
    QList<LineBox> lines;
    for (fz_stext_block* block = text->first_block; block; block = block->next) {
        // Only a text block has its lines in `u.t`; for other block types that union member must
        // not be read.
        if (block->type != FZ_STEXT_BLOCK_TEXT)
            continue;
        for (fz_stext_line* line = block->u.t.first_line; line; line = line->next) {
            LineBox out;
            out.dir = QPointF(line->dir.x, line->dir.y);
            bool styled = false;
            for (fz_stext_char* ch = line->first_char; ch; ch = ch->next) {
                const char32_t c = char32_t(ch->c);
                // A code point above U+FFFF becomes two QChars, so positions in `text` can run
                // ahead of the count of characters.
                out.text += QString::fromUcs4(&c, 1);
                if (ch == line->first_char)
                    out.size = ch->size;
                // The first character other than U+0020 decides for the whole line; a line of
                // spaces alone stays not bold.
                if (!styled && c != U' ') {
                    styled = true;
                    // Scanned and subset fonts often say so only in their name.
                    out.bold = fz_font_is_bold(ctx, ch->font)
                        || QByteArray(fz_font_name(ctx, ch->font)).contains("Bold");
                }
            }
            const fz_rect& b = line->bbox;
            out.box = QRectF(b.x0, b.y0, double(b.x1) - b.x0, double(b.y1) - b.y0);
            lines.append(std::move(out));
        }
    }
    return lines;
}

namespace {
    // The target page and top of an outline item: -1 and NaN when it has none in the
    // document or it cannot be resolved.
    void outline_target(fz_context* ctx, fz_document* doc, fz_outline* item, int& page, float& y)
    {
        page = -1;
        y = NAN;
        int found = -1;
        float top = NAN;
        // MuPDF reports errors by longjmp, so locals changed inside fz_try need fz_var to have a
        // defined value afterwards.
        fz_var(found);
        fz_var(top);
        fz_try(ctx)
        {
            float x = 0;
            if (item->page.page >= 0) {
                found = fz_page_number_from_location(ctx, doc, item->page);
                top = item->y;
            } else if (item->uri && !fz_is_external_link(ctx, item->uri)) {
                // Without a direct page the item's internal link is resolved, which also fills in
                // `top`; an external link leaves -1 and NaN.
                found = fz_page_number_from_location(
                    ctx, doc, fz_resolve_link(ctx, doc, item->uri, &x, &top));
            }
        }
        fz_catch(ctx)
        {
            // The link may have set `top` before a later call failed, so both are reset together.
            found = -1;
            top = NAN;
        }
        page = found;
        y = top;
    }

    // Appends `item` and its followers at `depth`, each before its children.
    void flatten(
        fz_context* ctx, fz_document* doc, fz_outline* item, int depth, QList<OutlineEntry>& out)
    {
        // Siblings are looped over and only children recurse, so the limit bounds the call stack:
        // depths 0 to 63 are kept, anything deeper is left out.
        for (; item && depth < 64; item = item->next) {
            OutlineEntry entry;
            entry.title = QString::fromUtf8(item->title ? item->title : "");
            entry.depth = depth;
            float y = NAN;
            outline_target(ctx, doc, item, entry.page, y);
            entry.y = std::isfinite(y) ? double(y) : 0.0;
            out.append(entry);
            flatten(ctx, doc, item->down, depth + 1, out);
        }
    }
} // namespace

QList<OutlineEntry> document_outline(const Document& doc)
{
    fz_context* ctx = thread_context();
    Document::Impl* d = doc.impl();
    // Held until the return, because flatten resolves targets through the same document.
    const std::lock_guard<std::mutex> lock(d->mutex);
    Owned<fz_outline> outline;
    try {
        outline = owned(ctx, [&] { return fz_load_outline(ctx, d->doc); });
    } catch (const RenderError&) {
        return {};
    }
    QList<OutlineEntry> entries;
    flatten(ctx, d->doc, outline.get(), 0, entries);
    return entries;
}

} // namespace quillery::fitz
