#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>

#ifdef __linux__
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

#include "pdf/bounds.h"
#include "pdf/context.h"
#include "pdf/document.h"
#include "pdf/notes_reader.h"
#include "pdf/owners.h"
#include "pdf/text_layout.h"

namespace quillery::fitz {

namespace {
    // Display lists kept per document: the pages just drawn are drawn again at the next
    // zoom step, and the pieces of a large page share one.
    constexpr size_t kKeptLists = 12;

    // A document of up to kReadAtOnce pages has every page's bounds read at open; a longer
    // one the first kFirstPages and what else g_read_at_open_time allows, the rest on the reader
    // thread, kReaderRun pages for each hold of the document's lock (a page being drawn
    // waits for one run at most).
    constexpr int kReadAtOnce = 256;
    constexpr int kFirstPages = 32;
    constexpr int kReaderRun = 64;
    // A longer document goes on being read at open, a run at a time, for this long.
    std::atomic<std::chrono::milliseconds> g_read_at_open_time { std::chrono::milliseconds(5) };

    // Why a document opened without pages: a damaged PDF whose page tree is lost opens so,
    // and the search for its first page says what is missing.
    QString no_pages_reason(fz_context* ctx, fz_document* doc)
    {
        try {
            guarded(ctx, [&] {
                if (pdf_document* pdf = pdf_specifics(ctx, doc))
                    pdf_lookup_page_obj(ctx, pdf, 0);
            });
        } catch (const RenderError& e) {
            return QStringLiteral("no page can be read (%1)").arg(e.message());
        }
        return QStringLiteral("the document has no pages");
    }

    // The reader thread gives way to the window and the page renderers.
    void lower_this_threads_priority()
    {
#ifdef __linux__
        setpriority(PRIO_PROCESS, pid_t(syscall(SYS_gettid)), 10);
#endif
    }
} // namespace

Document::Impl::~Impl()
{
    stopping = true;
    if (reader.joinable())
        reader.join();
    // The last reference may go on a rendering thread: each thread has its own context.
    fz_context* ctx = drop_context();
    for (auto& [index, list] : lists)
        fz_drop_display_list(ctx, list);
    if (doc)
        fz_drop_document(ctx, doc);
}

const fz_rect& Document::Impl::bound(int index)
{
    if (index < 0 || index >= int(bounds.size()))
        throw RenderError(QStringLiteral("page %1 out of range").arg(index));
    if (index >= known.load()) {
        std::unique_lock<std::mutex> lock(known_mutex);
        read_more.wait(lock, [&] { return index < known.load(); });
    }
    return bounds[size_t(index)];
}

fz_rect Document::Impl::bound_now(int index) const
{
    if (index < 0 || index >= int(bounds.size()))
        throw RenderError(QStringLiteral("page %1 out of range").arg(index));
    const int read = known.load();
    if (index < read)
        return bounds[size_t(index)];
    return read > 0 ? bounds[size_t(read - 1)] : kMissingPageBox;
}

void Document::Impl::read_bounds(fz_context* ctx, int count)
{
    bounds.assign(size_t(count), kMissingPageBox);
    auto pages = std::make_unique<PageBoundsReader>(doc, count);
    // No other thread has the document yet.
    bool all = pages->read(ctx, count <= kReadAtOnce ? count : kFirstPages, bounds);
    // More while it is quick (a plain document of a few thousand pages is read whole).
    const auto until = std::chrono::steady_clock::now() + g_read_at_open_time.load();
    while (!all && std::chrono::steady_clock::now() < until)
        all = pages->read(ctx, kReaderRun, bounds);
    known = pages->done();
    if (all)
        return;
    fz_context* own = fz_clone_context(ctx);
    if (!own) {
        pages->read(ctx, count, bounds);
        known = pages->done();
        return;
    }
    reader = std::thread([this, own, pages = std::move(pages)]() mutable {
        set_thread_context(own);
        lower_this_threads_priority();
        bool finished = false;
        while (!finished && !stopping) {
            // A page to be drawn goes first: it is what the reviewer waits for.
            while (drawing > 0 && !stopping)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            {
                const std::lock_guard<std::mutex> lock(mutex);
                finished = pages->read(own, kReaderRun, bounds);
            }
            {
                const std::lock_guard<std::mutex> lock(known_mutex);
                known = pages->done();
            }
            read_more.notify_all();
        }
        {
            const std::lock_guard<std::mutex> lock(mutex);
            pages.reset();
        }
        set_thread_context(nullptr);
        fz_drop_context(own);
    });
}

fz_display_list* Document::Impl::display_list(fz_context* ctx, int index, fz_cookie* cookie)
{
    ++drawing;
    std::unique_lock<std::mutex> lock(mutex);
    --drawing;
    for (auto it = lists.begin(); it != lists.end(); ++it)
        if (it->first == index) {
            lists.splice(lists.begin(), lists, it);
            return fz_keep_display_list(ctx, it->second);
        }
    fz_display_list* list = nullptr;
    {
        const Owned<fz_page> page = owned(ctx, [&] { return fz_load_page(ctx, doc, index); });
        // The page as it is drawn for display: contents, annotations and form fields.
        Owned<fz_display_list> recorded
            = owned(ctx, [&] { return fz_new_display_list(ctx, fz_bound_page(ctx, page.get())); });
        const Owned<fz_device> dev
            = owned(ctx, [&] { return fz_new_list_device(ctx, recorded.get()); });
        guarded(ctx, [&] {
            fz_run_page(ctx, page.get(), dev.get(), fz_identity, cookie);
            fz_close_device(ctx, dev.get());
        });
        list = recorded.release();
    }
    // A recording cut short by the cookie is used (and dropped) by its caller only.
    if (cookie && cookie->abort)
        return list;
    lists.emplace_front(index, fz_keep_display_list(ctx, list));
    if (lists.size() > kKeptLists) {
        fz_drop_display_list(ctx, lists.back().second);
        lists.pop_back();
    }
    return list;
}

bool open_with_password(fz_context* ctx, fz_document* doc, const QByteArray& password)
{
    if (!fz_needs_password(ctx, doc))
        return true;
    return !password.isEmpty() && fz_authenticate_password(ctx, doc, password.constData()) != 0;
}

Owned<fz_document> open_source(fz_context* ctx, const Source& source)
{
    if (source.kind != Source::Kind::Text) {
        const QByteArray name = source.file_read().toUtf8();
        return owned(ctx, [&] { return fz_open_document(ctx, name.constData()); });
    }
    const QByteArray bytes = source.bytes.isEmpty() ? lay_out_text_file(source.path) : source.bytes;
    // The buffer keeps its own copy, for as long as the document reads from it.
    const Owned<fz_buffer> buffer = owned(ctx, [&] {
        return fz_new_buffer_from_copied_data(
            ctx, reinterpret_cast<const unsigned char*>(bytes.constData()), size_t(bytes.size()));
    });
    const Owned<fz_stream> stream = owned(ctx, [&] { return fz_open_buffer(ctx, buffer.get()); });
    return owned(
        ctx, [&] { return fz_open_document_with_stream(ctx, "application/pdf", stream.get()); });
}

std::shared_ptr<Document> Document::open(const Source& opened, const QString& password)
{
    fz_context* ctx = thread_context();
    auto impl = std::make_unique<Impl>();
    Source source = opened;
    if (source.kind == Source::Kind::Text && source.bytes.isEmpty())
        source.bytes = lay_out_text_file(source.path);
    const QByteArray key = password.toUtf8();
    int count = 0;
    int refused = 0;
    Owned<fz_document> doc = open_source(ctx, source);
    guarded(ctx, [&] {
        if (open_with_password(ctx, doc.get(), key))
            count = fz_count_pages(ctx, doc.get());
        else
            refused = 1;
    });
    if (refused)
        throw PasswordError(key.isEmpty()
                ? QStringLiteral("the document is protected by a password")
                : QStringLiteral("the password is not right"));
    if (count <= 0)
        throw RenderError(no_pages_reason(ctx, doc.get()));
    // From here the document belongs to the document's own record, which drops it on the
    // thread that lets it go last.
    impl->doc = doc.release();
    // Before the bounds, whose reader may go on on a thread of its own.
    QStringList labels = read_page_labels(ctx, impl->doc, count);
    impl->read_bounds(ctx, std::max(count, 0));
    std::shared_ptr<Document> result(new Document());
    result->source_ = std::move(source);
    result->password_ = password;
    result->page_count_ = count;
    result->page_labels_ = std::move(labels);
    result->d_ = std::move(impl);
    return result;
}

const QList<DocumentNote>& Document::notes() const
{
    std::call_once(notes_read_, [this] {
        notes_ = read_document_notes(thread_context(), d_->doc, page_count_, d_->mutex);
    });
    return notes_;
}

void Document::set_bounds_time_at_open(std::chrono::milliseconds time)
{
    g_read_at_open_time = time;
}

bool Document::known_kind(const QString& path)
{
    const QByteArray name = path.toUtf8();
    int known = 0;
    try {
        fz_context* ctx = thread_context();
        guarded(ctx, [&] { known = fz_recognize_document(ctx, name.constData()) != nullptr; });
    } catch (const RenderError&) {
        return false;
    }
    return known != 0;
}

Document::~Document() = default;

QRectF Document::page_bounds(int index) const
{
    const fz_rect r = d_->bound(index);
    return QRectF(r.x0, r.y0, double(r.x1) - r.x0, double(r.y1) - r.y0);
}

int Document::pages_with_bounds() const
{
    return d_->known.load();
}

void Document::wait_for_bounds() const
{
    if (page_count_ > 0)
        d_->bound(page_count_ - 1);
}

QSizeF Document::page_size_now(int index) const
{
    const fz_rect r = d_->bound_now(index);
    return QSizeF(double(r.x1) - r.x0, double(r.y1) - r.y0);
}

QRect Document::pixmap_rect_now(int index, const QTransform& matrix) const
{
    const fz_irect b = fz_round_rect(fz_transform_rect(d_->bound_now(index), to_fz(matrix)));
    return QRect(b.x0, b.y0, b.x1 - b.x0, b.y1 - b.y0);
}

QRect Document::pixmap_rect(int index, const QTransform& matrix) const
{
    const fz_irect b = fz_round_rect(fz_transform_rect(d_->bound(index), to_fz(matrix)));
    return QRect(b.x0, b.y0, b.x1 - b.x0, b.y1 - b.y0);
}

QImage Document::render(int index, const QTransform& matrix, QPoint* origin) const
{
    fz_context* ctx = thread_context();
    if (index < 0 || index >= page_count_)
        throw RenderError(QStringLiteral("page %1 out of range").arg(index));
    const fz_matrix ctm = to_fz(matrix);
    Owned<fz_pixmap> owner;
    {
        const std::lock_guard<std::mutex> lock(d_->mutex);
        const Owned<fz_page> page = owned(ctx, [&] { return fz_load_page(ctx, d_->doc, index); });
        owner = owned(ctx,
            [&] { return fz_new_pixmap_from_page(ctx, page.get(), ctm, fz_device_rgb(ctx), 0); });
    }
    const fz_pixmap* pix = owner.get();
    if (origin)
        *origin = QPoint(pix->x, pix->y);
    const QImage view(pix->samples, pix->w, pix->h, qsizetype(pix->stride), QImage::Format_RGB888);
    return view.copy();
}

} // namespace quillery::fitz
