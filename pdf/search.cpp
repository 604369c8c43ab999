// Finding a text in a whole document on worker threads, each with a context of its own
// and its own MuPDF document opened from its source.

#include "pdf/search.h"

#include <algorithm>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include <QTransform>

#include "pdf/owners.h"

namespace quillery::fitz {

namespace {

    // MuPDF's cache of fonts and the like for one search worker.
    constexpr size_t kSearchStoreBytes = size_t(32) << 20;

    void quiet(void*, const char*) { }

    bool is_hyphen(char32_t c)
    {
        return c == U'-' || c == U'\u00AD' || c == U'\u2010';
    }

    bool is_space(char32_t c)
    {
        return c == U'\n' || QChar::isSpace(c);
    }

    // A text as the matching sees it: folded code points with, for each, the range of
    // UTF-16 units of the original text it stands for.
    struct Folded {
        std::vector<char32_t> chars;
        std::vector<int> begin;
        std::vector<int> end;

        void add(char32_t c, int b, int e)
        {
            chars.push_back(c);
            begin.push_back(b);
            end.push_back(e);
        }
    };

    Folded fold(const QString& text)
    {
        Folded out;
        const qsizetype n = text.size();
        qsizetype i = 0;
        const auto code_at = [&](qsizetype at, qsizetype* next) -> char32_t {
            const QChar c = text[at];
            if (c.isHighSurrogate() && at + 1 < n && text[at + 1].isLowSurrogate()) {
                *next = at + 2;
                return QChar::surrogateToUcs4(c, text[at + 1]);
            }
            *next = at + 1;
            return c.unicode();
        };
        while (i < n) {
            qsizetype next = 0;
            const char32_t c = code_at(i, &next);
            if (is_hyphen(c) && next < n && text[next] == QLatin1Char('\n')) {
                // A line that ends in a hyphen goes on in the next line without it.
                i = next + 1;
                continue;
            }
            if (is_space(c)) {
                qsizetype j = next;
                while (j < n) {
                    qsizetype after = 0;
                    if (!is_space(code_at(j, &after)))
                        break;
                    j = after;
                }
                out.add(U' ', int(i), int(j));
                i = j;
                continue;
            }
            out.add(QChar::toCaseFolded(c), int(i), int(next));
            i = next;
        }
        return out;
    }

} // namespace

QList<std::pair<int, int>> find_in_text(const QString& text, const QString& needle)
{
    QList<std::pair<int, int>> hits;
    if (needle.trimmed().isEmpty())
        return hits;
    const Folded hay = fold(text);
    const Folded pin = fold(needle);
    const std::boyer_moore_horspool_searcher searcher(pin.chars.begin(), pin.chars.end());
    auto from = hay.chars.begin();
    while (true) {
        const auto found = std::search(from, hay.chars.end(), searcher);
        if (found == hay.chars.end())
            break;
        const size_t first = size_t(found - hay.chars.begin());
        const size_t last = first + pin.chars.size();
        hits.append({ hay.begin[first], hay.end[last - 1] });
        from = hay.chars.begin() + qsizetype(last);
    }
    return hits;
}

struct TextSearch::Impl {
    Source source;
    QByteArray password; // UTF-8, for a document that needs one
    QString needle;
    int first_page = 0;
    PageDone page_done;
    Finished finished;

    std::atomic<bool> cancelled { false };
    std::atomic<int> next { 0 }; // the next place in the visiting order
    std::atomic<int> running { 0 };
    std::atomic<int> opened { 0 };

    std::mutex m;
    std::vector<fz_cookie*> cookies; // of the workers on a page, to abort them
    QString error; // why the document could not be opened
    std::vector<std::thread> threads;

    // One worker: its own context and document; pages until none are left or cancelled.
    void work()
    {
        search_pages();
        worker_done();
    }

    // Opens the document on a context of its own and searches pages until none are left or
    // the search is cancelled; a failure is kept in `error`.
    void search_pages()
    {
        try {
            // A context of its own, sharing nothing with the other threads: no locks to
            // take on every allocation, which would cost the search a sixth of its time.
            const OwnedContext owner(fz_new_context(nullptr, nullptr, kSearchStoreBytes));
            fz_context* ctx = owner.get();
            if (!ctx)
                throw RenderError(QStringLiteral("cannot create a MuPDF context"));
            fz_set_warning_callback(ctx, quiet, nullptr);
            fz_set_error_callback(ctx, quiet, nullptr);
            guarded(ctx, [&] { fz_register_document_handlers(ctx); });
            const Owned<fz_document> doc = open_source(ctx, source);
            int count = 0;
            guarded(ctx, [&] {
                if (!open_with_password(ctx, doc.get(), password))
                    fz_throw(ctx, FZ_ERROR_GENERIC, "document is password protected");
                count = fz_count_pages(ctx, doc.get());
            });
            ++opened;
            const int start = count > 0 ? ((first_page % count) + count) % count : 0;
            while (!cancelled.load()) {
                const int k = next.fetch_add(1);
                if (k >= count)
                    break;
                const int page = (start + k) % count;
                QList<TextHit> hits = search_page(ctx, doc.get(), page);
                if (cancelled.load())
                    break;
                page_done(page, hits);
            }
        } catch (const std::exception& e) {
            std::lock_guard<std::mutex> lock(m);
            if (error.isEmpty())
                error = QString::fromUtf8(e.what());
        } catch (...) {
            std::lock_guard<std::mutex> lock(m);
            if (error.isEmpty())
                error = QStringLiteral("the search failed");
        }
    }

    // The last worker to end reports the end of the search, unless it was cancelled.
    void worker_done()
    {
        if (running.fetch_sub(1) != 1 || cancelled.load())
            return;
        QString why;
        if (opened.load() == 0) {
            std::lock_guard<std::mutex> lock(m);
            why = error.isEmpty() ? QStringLiteral("the document cannot be opened") : error;
        }
        finished(why);
    }

    // The hits on one page; a page that cannot be read has none. Stops early, with what it
    // has, when the search is cancelled.
    QList<TextHit> search_page(fz_context* ctx, fz_document* doc, int index)
    {
        fz_cookie cookie {};
        {
            std::lock_guard<std::mutex> lock(m);
            if (cancelled.load())
                return {};
            cookies.push_back(&cookie);
        }
        Owned<fz_stext_page> text;
        try {
            const Owned<fz_page> page = owned(ctx, [&] { return fz_load_page(ctx, doc, index); });
            Owned<fz_stext_page> made = owned(
                ctx, [&] { return fz_new_stext_page(ctx, fz_bound_page(ctx, page.get())); });
            fz_stext_options options {};
            const Owned<fz_device> dev
                = owned(ctx, [&] { return fz_new_stext_device(ctx, made.get(), &options); });
            guarded(ctx, [&] {
                fz_run_page(ctx, page.get(), dev.get(), fz_identity, &cookie);
                fz_close_device(ctx, dev.get());
            });
            text = std::move(made);
        } catch (const RenderError&) {
        }
        {
            std::lock_guard<std::mutex> lock(m);
            cookies.erase(std::find(cookies.begin(), cookies.end(), &cookie));
        }
        if (!text)
            return {};
        return hits_on(text.get());
    }

    QList<TextHit> hits_on(fz_stext_page* page) const
    {
        // The page's characters, a line feed between lines, and for every UTF-16 unit the
        // character it belongs to (-1 for the line feeds).
        QString text;
        std::vector<int> unit_char;
        std::vector<fz_quad> quads;
        std::vector<int> line_of;
        int line = 0;
        for (fz_stext_block* block = page->first_block; block; block = block->next) {
            if (block->type != FZ_STEXT_BLOCK_TEXT)
                continue;
            for (fz_stext_line* l = block->u.t.first_line; l; l = l->next, ++line) {
                if (!text.isEmpty()) {
                    text.append(QLatin1Char('\n'));
                    unit_char.push_back(-1);
                }
                for (fz_stext_char* ch = l->first_char; ch; ch = ch->next) {
                    const int at = int(quads.size());
                    quads.push_back(ch->quad);
                    line_of.push_back(line);
                    const char32_t c = char32_t(ch->c);
                    if (c >= 0x10000 && c <= 0x10FFFF) {
                        text.append(QChar::highSurrogate(c));
                        text.append(QChar::lowSurrogate(c));
                        unit_char.push_back(at);
                        unit_char.push_back(at);
                    } else {
                        text.append(c < 0x10000 ? QChar(char16_t(c)) : QChar::ReplacementCharacter);
                        unit_char.push_back(at);
                    }
                }
            }
        }
        QList<TextHit> hits;
        for (const auto& [first, last] : find_in_text(text, needle)) {
            TextHit hit;
            int current_line = -1;
            fz_rect box = fz_empty_rect;
            for (int u = first; u < last; ++u) {
                const int c = unit_char[size_t(u)];
                if (c < 0)
                    continue;
                if (line_of[size_t(c)] != current_line) {
                    if (!fz_is_empty_rect(box))
                        hit.boxes.append(QRectF(QPointF(box.x0, box.y0), QPointF(box.x1, box.y1)));
                    box = fz_empty_rect;
                    current_line = line_of[size_t(c)];
                }
                box = fz_union_rect(box, fz_rect_from_quad(quads[size_t(c)]));
            }
            if (!fz_is_empty_rect(box))
                hit.boxes.append(QRectF(QPointF(box.x0, box.y0), QPointF(box.x1, box.y1)));
            hits.append(hit);
        }
        return hits;
    }
};

TextSearch::TextSearch(const Source& source, const QString& needle, int first_page,
    PageDone page_done, Finished finished, int workers, const QString& password)
    : d_(std::make_unique<Impl>())
{
    d_->source = source;
    d_->password = password.toUtf8();
    d_->needle = needle;
    d_->first_page = first_page;
    d_->page_done = std::move(page_done);
    d_->finished = std::move(finished);
    workers = std::max(workers, 1);
    d_->running.store(workers);
    for (int i = 0; i < workers; ++i) {
        try {
            d_->threads.emplace_back([impl = d_.get()] { impl->work(); });
        } catch (...) {
            // No thread: its share of the work falls to the others.
            {
                std::lock_guard<std::mutex> lock(d_->m);
                if (d_->error.isEmpty())
                    d_->error = QStringLiteral("cannot start the search");
            }
            d_->worker_done();
        }
    }
}

TextSearch::~TextSearch()
{
    cancel();
    for (std::thread& t : d_->threads)
        t.join();
}

void TextSearch::cancel()
{
    std::lock_guard<std::mutex> lock(d_->m);
    d_->cancelled.store(true);
    for (fz_cookie* cookie : d_->cookies)
        cookie->abort = 1;
}

} // namespace quillery::fitz
