// The words of a page with their boxes.

#include "pdf/words.h"

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

#include "pdf/owners.h"
#include "pdf/text_layout.h"

namespace quillery::fitz {

namespace {

    QRectF rect_of(const fz_rect& r)
    {
        // Width and height are subtracted as doubles because QRectF takes a size where fz_rect
        // holds two corners: x0 10 and x1 25 give a width of 15.
        return QRectF(r.x0, r.y0, double(r.x1) - r.x0, double(r.y1) - r.y0);
    }

    bool is_space(char32_t c)
    {
        // Tab, no-break, thin and ideographic spaces split words like a plain space; a character
        // not listed here stays part of its word.
        return c == U' ' || c == U'\t' || c == U'\u00a0' || c == U'\u2009' || c == U'\u3000';
    }

    // MuPDF's cache of fonts and the like for one reading worker.
    constexpr size_t kWorkerStoreBytes = size_t(8) << 20;

    void quiet(void*, const char*) { }

    QList<WordLine> lines_of(fz_context* ctx, fz_stext_page* text);

} // namespace

QList<WordLine> page_words(const Document& doc, int index)
{
    if (index < 0 || index >= doc.page_count())
        throw RenderError(QStringLiteral("page %1 out of range").arg(index));
    fz_context* ctx = thread_context();
    Document::Impl* d = doc.impl();
    Owned<fz_stext_page> text;
    {
        // The lock covers loading and extraction, which both use the shared document. The page,
        // declared after the lock, is dropped before it is released; the text outlives both, so
        // lines_of walks it without holding up other users.
        const std::lock_guard<std::mutex> lock(d->mutex);
        const Owned<fz_page> page = owned(ctx, [&] { return fz_load_page(ctx, d->doc, index); });
        fz_stext_options options {};
        options.flags = FZ_STEXT_MEDIABOX_CLIP;
        text = owned(ctx, [&] { return fz_new_stext_page_from_page(ctx, page.get(), &options); });
    }
    return lines_of(ctx, text.get());
}

DocumentWords read_document_words(const Source& opened, const QString& password, int workers,
    const std::function<void(int, int)>& progress, const std::function<bool()>& cancelled)
{
    workers = std::max(workers, 1);
    // A copy, since the bytes may be filled in below. That happens before a thread starts, so the
    // workers can read it without a lock.
    Source source = opened;
    if (source.kind == Source::Kind::Text && source.bytes.isEmpty()) {
        // Laid out once for all workers, on this thread's context or one made for it.
        bool has_context = true;
        try {
            // Called only to learn whether this thread has a context; it throws RenderError when
            // there is none.
            thread_context();
        } catch (const RenderError&) {
            has_context = false;
        }
        if (has_context) {
            source.bytes = lay_out_text_file(source.path);
        } else {
            const OwnedContext owner(fz_new_context(nullptr, nullptr, kWorkerStoreBytes));
            if (!owner)
                throw RenderError(QStringLiteral("cannot create a MuPDF context"));
            fz_set_warning_callback(owner.get(), quiet, nullptr);
            fz_set_error_callback(owner.get(), quiet, nullptr);
            // lay_out_text_file takes no context argument, so the temporary one is installed as
            // this thread's.
            set_thread_context(owner.get());
            try {
                source.bytes = lay_out_text_file(source.path);
            } catch (...) {
                // Cleared on both ways out, before `owner` drops the context, or the thread would
                // be left pointing at a freed one.
                set_thread_context(nullptr);
                throw;
            }
            set_thread_context(nullptr);
        }
    }
    const QByteArray utf8_password = password.toUtf8();
    std::atomic<int> next { 0 };
    std::atomic<int> done { 0 };
    // Stays -1 until a worker has opened the document, which tells a failed opening from a
    // document of 0 pages.
    std::atomic<int> count { -1 };
    std::atomic<bool> stop { false };
    std::mutex m;
    QString error;
    DocumentWords out;
    std::vector<QList<WordLine>> pages;
    std::vector<QRectF> bounds;
    std::once_flag sized;

    const auto work = [&] {
        try {
            // A context of its own, sharing nothing with the other threads (pdf/search.cpp).
            const OwnedContext owner(fz_new_context(nullptr, nullptr, kWorkerStoreBytes));
            fz_context* ctx = owner.get();
            if (!ctx)
                throw RenderError(QStringLiteral("cannot create a MuPDF context"));
            fz_set_warning_callback(ctx, quiet, nullptr);
            fz_set_error_callback(ctx, quiet, nullptr);
            // Handlers belong to a context, so each new one needs them before it can open a
            // document.
            guarded(ctx, [&] { fz_register_document_handlers(ctx); });
            const Owned<fz_document> doc = open_source(ctx, source);
            int n = 0;
            guarded(ctx, [&] {
                if (!open_with_password(ctx, doc.get(), utf8_password))
                    fz_throw(ctx, FZ_ERROR_GENERIC, "document is password protected");
                n = fz_count_pages(ctx, doc.get());
            });
            // The first worker to open the document sizes the vectors; the others wait here until
            // that is done. They are not resized again, so elements can be written without a lock.
            std::call_once(sized, [&] {
                pages.resize(size_t(n));
                bounds.resize(size_t(n));
                count.store(n);
            });
            while (!stop.load()) {
                // Asked before a page number is taken. Several workers may call it at the same
                // time, as no lock is held.
                if (cancelled && cancelled()) {
                    stop.store(true);
                    break;
                }
                // Hands each page to one worker. With 10 pages and 4 workers, numbers 0 to 9 are
                // pages, and each worker leaves on its first number of 10 or more.
                const int k = next.fetch_add(1);
                if (k >= n)
                    break;
                QList<WordLine> lines;
                fz_rect box = fz_empty_rect;
                try {
                    const Owned<fz_page> page
                        = owned(ctx, [&] { return fz_load_page(ctx, doc.get(), k); });
                    // Taken before the text, so a page whose text cannot be extracted still keeps
                    // its bounds.
                    guarded(ctx, [&] { box = fz_bound_page(ctx, page.get()); });
                    fz_stext_options options {};
                    options.flags = FZ_STEXT_MEDIABOX_CLIP;
                    const Owned<fz_stext_page> text = owned(ctx,
                        [&] { return fz_new_stext_page_from_page(ctx, page.get(), &options); });
                    lines = lines_of(ctx, text.get());
                } catch (const RenderError&) {
                    // A damaged page is a page without words.
                }
                pages[size_t(k)] = std::move(lines);
                bounds[size_t(k)]
                    = QRectF(box.x0, box.y0, double(box.x1) - box.x0, double(box.y1) - box.y0);
                const int finished = done.fetch_add(1) + 1;
                // Each count is seen by one worker only, so 40 pages are reported at 16, 32 and
                // 40.
                if (progress && (finished % 16 == 0 || finished == n)) {
                    const std::lock_guard<std::mutex> lock(m);
                    progress(finished, n);
                }
            }
        } catch (const std::exception& e) {
            // An exception leaving a thread function would end the program, so it is kept as text.
            // The first one wins.
            const std::lock_guard<std::mutex> lock(m);
            if (error.isEmpty())
                error = QString::fromUtf8(e.what());
        }
    };
    std::vector<std::thread> threads;
    for (int i = 0; i < workers; ++i) {
        try {
            threads.emplace_back(work);
        } catch (...) {
            break; // its share falls to the others
        }
    }
    // When no thread could be started, the calling thread reads all the pages itself.
    if (threads.empty())
        work();
    // The workers use this function's locals by reference, so all must have ended before the
    // results are read or the function returns.
    for (std::thread& t : threads)
        t.join();
    // One successful opening is enough: a worker's error is dropped if another got the document
    // open and shared out its pages.
    if (count.load() < 0)
        throw RenderError(
            error.isEmpty() ? QStringLiteral("the document cannot be opened") : error);
    // Pages already read are not handed back after a cancellation.
    if (stop.load()) {
        out.cancelled = true;
        return out;
    }
    out.pages.reserve(qsizetype(pages.size()));
    for (QList<WordLine>& p : pages)
        out.pages.append(std::move(p));
    for (const QRectF& b : bounds)
        out.bounds.append(b);
    return out;
}

namespace {

    // Walks blocks, lines and characters in the order of the text page, closing a word at each
    // space and at the line's end. A line of spaces alone is kept, with no words.
    QList<WordLine> lines_of(fz_context* ctx, fz_stext_page* text)
    {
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
                    // Starting afresh also empties the box, which marks the next character as the
                    // first of its word.
                    word = TextWord();
                };
                for (fz_stext_char* ch = line->first_char; ch; ch = ch->next) {
                    const char32_t c = char32_t(ch->c);
                    out.line.text += QString::fromUcs4(&c, 1);
                    // The line's size is that of its first character, even a space, while its
                    // weight waits for the first character that is not one.
                    if (ch == line->first_char)
                        out.line.size = ch->size;
                    if (is_space(c)) {
                        end_word();
                        continue;
                    }
                    if (!styled) {
                        styled = true;
                        // The name is checked too, so a font called "Helvetica-Bold" counts as
                        // bold even without the flag.
                        out.line.bold = fz_font_is_bold(ctx, ch->font)
                            || QByteArray(fz_font_name(ctx, ch->font)).contains("Bold");
                    }
                    word.text += QString::fromUcs4(&c, 1);
                    const QRectF box = rect_of(fz_rect_from_quad(ch->quad));
                    // The first box is taken as it is and later ones widen it: characters spanning
                    // x 10 to 16 and 16 to 21 give a word from 10 to 21.
                    word.box = word.box.isNull() ? box : word.box.united(box);
                }
                // The last word has no space after it to close it.
                end_word();
                lines.append(std::move(out));
            }
        }
        return lines;
    }

} // namespace

} // namespace quillery::fitz
