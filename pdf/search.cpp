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
        // The three vectors grow together: entry k of each one describes the same folded
        // character.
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

    // Folds case, turns a run of white space into one space and joins words hyphenated over a line
    // end. "Ex-", a line feed and "am  Ple" give "exam ple": the "a" stands for units 4 to 5 and
    // the space for 6 to 8, ends not included. Text and needle both go through here, so that they
    // are compared in the same form.
    Folded fold(const QString& text)
    {
        Folded out;
        const qsizetype n = text.size();
        qsizetype i = 0;
        const auto code_at = [&](qsizetype at, qsizetype* next) -> char32_t {
            const QChar c = text[at];
            if (c.isHighSurrogate() && at + 1 < n && text[at + 1].isLowSurrogate()) {
                *next = at + 2;
                // A surrogate pair becomes one code point over two units; a surrogate without its
                // partner is taken as it is.
                return QChar::surrogateToUcs4(c, text[at + 1]);
            }
            *next = at + 1;
            return c.unicode();
        };
        while (i < n) {
            qsizetype next = 0;
            const char32_t c = code_at(i, &next);
            // Tested before the hyphen is added as a character; otherwise the hyphen would stay
            // and the line feed would become a space inside the word.
            if (is_hyphen(c) && next < n && text[next] == QLatin1Char('\n')) {
                // A line that ends in a hyphen goes on in the next line without it.
                i = next + 1;
                continue;
            }
            if (is_space(c)) {
                // The space stands for the whole run, so a needle with a single space also matches
                // across a line end or a wide gap.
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
            // This folding gives one code point for one, which keeps the ranges simple; "ß"
            // therefore does not match "ss".
            out.add(QChar::toCaseFolded(c), int(i), int(next));
            i = next;
        }
        return out;
    }

} // namespace

// Returns ranges in UTF-16 units of the original text, the end not included. With the text shown
// at fold, the needle "EXAM" matches folded characters 0 to 3 and gives (0, 6), which takes in the
// skipped hyphen and line feed.
QList<std::pair<int, int>> find_in_text(const QString& text, const QString& needle)
{
    QList<std::pair<int, int>> hits;
    // A needle of spaces alone would fold to one space and hit every gap between words.
    if (needle.trimmed().isEmpty())
        return hits;
    const Folded hay = fold(text);
    const Folded pin = fold(needle);
    // Built once for all the rounds; it keeps iterators into `pin`, which has to live as long as
    // the searcher.
    const std::boyer_moore_horspool_searcher searcher(pin.chars.begin(), pin.chars.end());
    auto from = hay.chars.begin();
    while (true) {
        const auto found = std::search(from, hay.chars.end(), searcher);
        if (found == hay.chars.end())
            break;
        const size_t first = size_t(found - hay.chars.begin());
        const size_t last = first + pin.chars.size();
        hits.append({ hay.begin[first], hay.end[last - 1] });
        // Goes on after the hit, so hits do not overlap: "aa" is found once in "aaa", at (0, 2).
        from = hay.chars.begin() + qsizetype(last);
    }
    return hits;
}

namespace {

    // The hits on one page; a page that cannot be read has none. Stops early, with what it
    // has, when the cookie is aborted.
    QList<TextHit> hits_on(fz_stext_page* page, const QString& needle);

    QList<TextHit> search_page(
        fz_context* ctx, fz_document* doc, int index, fz_cookie* cookie, const QString& needle)
    {
        Owned<fz_stext_page> text;
        try {
            const Owned<fz_page> page = owned(ctx, [&] { return fz_load_page(ctx, doc, index); });
            Owned<fz_stext_page> made = owned(
                ctx, [&] { return fz_new_stext_page(ctx, fz_bound_page(ctx, page.get())); });
            fz_stext_options options {};
            const Owned<fz_device> dev
                = owned(ctx, [&] { return fz_new_stext_device(ctx, made.get(), &options); });
            guarded(ctx, [&] {
                // With the identity matrix the quads, and so the boxes of the hits, are in the
                // page's own units, whatever zoom it is shown at.
                fz_run_page(ctx, page.get(), dev.get(), fz_identity, cookie);
                fz_close_device(ctx, dev.get());
            });
            // Handed over only when the run and the closing of the device went through, so a page
            // that failed halfway counts as unreadable. Only RenderError is swallowed here;
            // anything else ends the worker's search.
            text = std::move(made);
        } catch (const RenderError&) {
        }
        if (!text)
            return {};
        return hits_on(text.get(), needle);
    }

    QList<TextHit> hits_on(fz_stext_page* page, const QString& needle)
    {
        // The page's characters, a line feed between lines, and for every UTF-16 unit the
        // character it belongs to (-1 for the line feeds).
        QString text;
        // Has one entry for each unit of `text`. Lines "ab" and "c" give the text "ab", a line
        // feed and "c", with 0, 1, -1, 2 here and 0, 0, 1 in `line_of`.
        std::vector<int> unit_char;
        std::vector<fz_quad> quads;
        std::vector<int> line_of;
        int line = 0;
        for (fz_stext_block* block = page->first_block; block; block = block->next) {
            if (block->type != FZ_STEXT_BLOCK_TEXT)
                continue;
            // The line number runs on from block to block, so lines of different blocks are never
            // taken for one.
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
                        // Both halves of the pair point to the same character; leaving one out
                        // would shift every later unit against its quad.
                        unit_char.push_back(at);
                        unit_char.push_back(at);
                    } else {
                        // A value beyond the Unicode range still takes up exactly one unit, as the
                        // replacement character.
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
                // A box covers the part of the hit on one line: when the line changes, the box so
                // far is stored and a new one begun. A hit that runs over two lines gets two
                // boxes, the second stored after the loop.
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

} // namespace

// Run by each worker with its own document; the workers share `pages`, from which they draw page
// after page until none is left or the search is cancelled.
void search_pages(JobControl& control, SearchPages& pages, const TextSearch::PageDone& page_done)
{
    fz_context* ctx = control.context();
    const QByteArray key = control.password().toUtf8();
    const Owned<fz_document> doc = open_source(ctx, control.source());
    int count = 0;
    guarded(ctx, [&] {
        // Thrown as a MuPDF error inside guarded, so a wrong password takes the same way out as a
        // failed page count.
        if (!open_with_password(ctx, doc.get(), key))
            fz_throw(ctx, FZ_ERROR_GENERIC, "document is password protected");
        count = fz_count_pages(ctx, doc.get());
    });
    ++pages.opened;
    // The search begins at first_page and wraps round: with 10 pages and first_page 7 the order is
    // 7, 8, 9, 0 and so on to 6. The double remainder brings negative values into range, so -1
    // starts at page 9.
    const int start = count > 0 ? ((pages.first_page % count) + count) % count : 0;
    while (!control.cancelled()) {
        // Each number goes to one worker only. Since pages are not shared out beforehand, a slow
        // page holds up just the worker that has it.
        const int k = pages.next.fetch_add(1);
        if (k >= count)
            break;
        const int page = (start + k) % count;
        QList<TextHit> hits = search_page(
            ctx, doc.get(), page, static_cast<fz_cookie*>(control.cookie()), pages.needle);
        // Asked again because an aborted page may have given only part of its hits, which must not
        // pass for the whole.
        if (control.cancelled())
            break;
        // Called on the worker's thread, also for pages without hits; with several workers the
        // calls can overlap and come out of page order.
        page_done(page, hits);
    }
}

QString search_failure(const SearchPages& pages, const std::exception_ptr& failure)
{
    // One worker that opened the document is enough to go through all its pages, so the failures
    // of others are then not reported.
    if (pages.opened.load() > 0)
        return QString();
    try {
        if (failure)
            std::rethrow_exception(failure);
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
    }
    return QStringLiteral("the document cannot be opened");
}

struct TextSearch::Impl {
    SearchPages pages;
    PageDone page_done;
    Finished finished;
    std::atomic<bool> cancelled { false };
    std::atomic<int> running { 0 };
    std::mutex m;
    std::exception_ptr failure;
    std::unique_ptr<Job> job;

    // The last worker to end reports the end of the search, unless it was cancelled.
    void worker_done()
    {
        if (running.fetch_sub(1) != 1 || cancelled.load())
            return;
        std::exception_ptr failed;
        {
            std::lock_guard<std::mutex> lock(m);
            failed = failure;
        }
        finished(search_failure(pages, failed));
    }
};

TextSearch::TextSearch(const Source& source, const QString& needle, int first_page,
    PageDone page_done, Finished finished, int workers, const QString& password)
    : d_(std::make_unique<Impl>())
{
    d_->pages.needle = needle;
    d_->pages.first_page = first_page;
    d_->page_done = std::move(page_done);
    d_->finished = std::move(finished);
    workers = std::max(workers, 1);
    // Set, like the fields above, before the job starts, because the workers read them without a
    // lock.
    d_->running.store(workers);
    d_->job = std::make_unique<Job>();
    d_->job->set_document(source, password);
    // A context of its own for each worker, sharing nothing with the other threads: no locks
    // to take on every allocation, which would cost the search a sixth of its time.
    d_->job->set_contexts(Job::Contexts::Fresh, kSearchStoreBytes);
    // The callbacks are called on the workers themselves: the search needs no event loop.
    d_->job->start(
        [impl = d_.get()](JobControl& control) {
            // Caught here rather than left to the job, so that worker_done is reached after a
            // failure too.
            try {
                search_pages(control, impl->pages, impl->page_done);
            } catch (...) {
                std::lock_guard<std::mutex> lock(impl->m);
                if (!impl->failure)
                    impl->failure = std::current_exception();
            }
            impl->worker_done();
        },
        workers);
}

TextSearch::~TextSearch()
{
    cancel();
    // Waits for the workers while the rest of Impl, to which they hold a plain pointer, is still
    // alive. As it joins them, the object must not be destroyed from within its own callbacks,
    // which run on those threads.
    d_->job.reset();
}

void TextSearch::cancel()
{
    // Set before the job is cancelled: a worker stopped by its cookie then finds the flag in
    // worker_done and does not report an end.
    d_->cancelled.store(true);
    d_->job->cancel();
}

} // namespace quillery::fitz
