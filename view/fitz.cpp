#include "view/fitz.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/files.h"
#include "view/fitz_context.h"
#include "view/fitz_raster.h"

namespace quillery::fitz {

namespace {
    std::mutex g_locks[FZ_LOCK_MAX];
    void lock_fn(void*, int n)
    {
        g_locks[n].lock();
    }
    void unlock_fn(void*, int n)
    {
        g_locks[n].unlock();
    }
    void quiet(void*, const char*) { }

    // MuPDF's cache of decoded images, fonts and the like. Every step renders every page once,
    // in order, so a large cache rarely serves a second use before it evicts the entry; what
    // it holds counts against the memory beside the page images.
    constexpr size_t kStoreBytes = size_t(64) << 20;
} // namespace

fz_context* base_context()
{
    static fz_context* ctx = [] {
        static fz_locks_context locks { nullptr, lock_fn, unlock_fn };
        fz_context* c = fz_new_context(nullptr, &locks, kStoreBytes);
        if (!c)
            throw RenderError(QStringLiteral("cannot create the MuPDF context"));
        fz_register_document_handlers(c);
        // Failures reach the program as exceptions; MuPDF's own console chatter is not wanted.
        fz_set_warning_callback(c, quiet, nullptr);
        fz_set_error_callback(c, quiet, nullptr);
        return c;
    }();
    return ctx;
}

struct Document::Impl {
    fz_document* doc = nullptr;
    mutable std::vector<std::optional<fz_rect>> bounds;

    ~Impl()
    {
        if (doc)
            fz_drop_document(base_context(), doc);
    }

    fz_rect bound(int index) const
    {
        if (index < 0 || index >= int(bounds.size()))
            throw RenderError(QStringLiteral("page %1 out of range").arg(index));
        if (!bounds[size_t(index)]) {
            fz_context* ctx = base_context();
            fz_page* page = nullptr;
            fz_rect r;
            guarded(ctx, [&] {
                fz_var(page);
                fz_try(ctx)
                {
                    page = fz_load_page(ctx, doc, index);
                    r = fz_bound_page(ctx, page);
                }
                fz_always(ctx)
                {
                    fz_drop_page(ctx, page);
                }
                fz_catch(ctx)
                {
                    fz_rethrow(ctx);
                }
            });
            bounds[size_t(index)] = r;
        }
        return *bounds[size_t(index)];
    }
};

std::shared_ptr<Document> Document::open(const QString& path)
{
    fz_context* ctx = base_context();
    auto impl = std::make_unique<Impl>();
    const QByteArray name = path.toUtf8();
    int count = 0;
    fz_document* doc = nullptr;
    guarded(ctx, [&] {
        fz_var(doc);
        fz_try(ctx)
        {
            doc = fz_open_document(ctx, name.constData());
            if (fz_needs_password(ctx, doc))
                fz_throw(ctx, FZ_ERROR_GENERIC, "document is password protected");
            count = fz_count_pages(ctx, doc);
        }
        fz_catch(ctx)
        {
            fz_drop_document(ctx, doc);
            doc = nullptr;
            fz_rethrow(ctx);
        }
    });
    impl->doc = doc;
    impl->bounds.resize(size_t(std::max(count, 0)));
    std::shared_ptr<Document> result(new Document());
    result->path_ = path;
    result->page_count_ = count;
    result->d_ = std::move(impl);
    return result;
}

Document::~Document() = default;

QRectF Document::page_bounds(int index) const
{
    const fz_rect r = d_->bound(index);
    return QRectF(r.x0, r.y0, double(r.x1) - r.x0, double(r.y1) - r.y0);
}

QRect Document::pixmap_rect(int index, const QTransform& matrix) const
{
    const fz_irect b = fz_round_rect(fz_transform_rect(d_->bound(index), to_fz(matrix)));
    return QRect(b.x0, b.y0, b.x1 - b.x0, b.y1 - b.y0);
}

QImage Document::render(int index, const QTransform& matrix, QPoint* origin) const
{
    fz_context* ctx = base_context();
    if (index < 0 || index >= page_count_)
        throw RenderError(QStringLiteral("page %1 out of range").arg(index));
    fz_page* page = nullptr;
    fz_pixmap* pix = nullptr;
    const fz_matrix ctm = to_fz(matrix);
    guarded(ctx, [&] {
        fz_var(page);
        fz_try(ctx)
        {
            page = fz_load_page(ctx, d_->doc, index);
            pix = fz_new_pixmap_from_page(ctx, page, ctm, fz_device_rgb(ctx), 0);
        }
        fz_always(ctx)
        {
            fz_drop_page(ctx, page);
        }
        fz_catch(ctx)
        {
            fz_rethrow(ctx);
        }
    });
    std::unique_ptr<fz_pixmap, void (*)(fz_pixmap*)> owner(
        pix, [](fz_pixmap* p) { fz_drop_pixmap(base_context(), p); });
    if (origin)
        *origin = QPoint(pix->x, pix->y);
    const QImage view(pix->samples, pix->w, pix->h, qsizetype(pix->stride), QImage::Format_RGB888);
    return view.copy();
}

// ---- Page images for the page column --------------------------------------------------

namespace {

    constexpr size_t kHugePage = size_t(2) << 20;
    constexpr size_t kRowAlign = 64;

    size_t round_up(size_t n, size_t to)
    {
        return (n + to - 1) / to * to;
    }

    // One large anonymous mapping from which the page images of one rendering are carved in
    // order. Only what is written becomes resident; 2 MiB pages make that far cheaper than
    // 4 KiB ones. A region is reused by the next rendering once all its images are released.
    struct Region {
        char* map = nullptr;
        size_t map_size = 0;
        char* base = nullptr; // 2 MiB aligned
        size_t capacity = 0;
        size_t used = 0; // handed out in the current rendering
        size_t resident = 0; // may be resident from base up to here
        std::atomic<long> refs { 0 };
    };

    class ImageMemory {
    public:
        // A region for one rendering, holding one reference for the caller; the spare region
        // when there is one (its pages are already faulted in). Nullptr when none can be mapped.
        Region* acquire()
        {
            {
                std::lock_guard<std::mutex> lock(m_);
                if (Region* r = spare_) {
                    spare_ = nullptr;
                    r->used = 0;
                    r->refs.store(1);
                    return r;
                }
            }
            // Address space only: nothing is committed until written.
            const long pages = sysconf(_SC_PHYS_PAGES);
            const long page_size = sysconf(_SC_PAGESIZE);
            const size_t capacity = round_up(
                std::max<size_t>(
                    size_t(std::max(pages, 1L)) * size_t(std::max(page_size, 1L)), size_t(1) << 30),
                kHugePage);
            const size_t size = capacity + kHugePage;
            void* map = mmap(nullptr, size, PROT_READ | PROT_WRITE,
                MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
            if (map == MAP_FAILED)
                return nullptr;
            auto* r = new Region;
            r->map = static_cast<char*>(map);
            r->map_size = size;
            r->base
                = reinterpret_cast<char*>(round_up(reinterpret_cast<uintptr_t>(map), kHugePage));
            r->capacity = capacity;
            madvise(r->base, r->capacity, MADV_HUGEPAGE);
            r->refs.store(1);
            return r;
        }

        // `bytes` for one image, 64-byte aligned, or nullptr when the region is full. Only the
        // rendering that acquired the region calls this.
        static char* carve(Region* r, size_t bytes)
        {
            const size_t offset = round_up(r->used, kRowAlign);
            if (offset > r->capacity || bytes > r->capacity - offset)
                return nullptr;
            r->used = offset + bytes;
            r->resident = std::max(r->resident, r->used);
            return r->base + offset;
        }

        // The rendering is over: the pages that an earlier, larger rendering left beyond what
        // this one used go back to the system.
        static void trim(Region* r)
        {
            const size_t keep = round_up(r->used, size_t(sysconf(_SC_PAGESIZE)));
            if (r->resident > keep) {
                madvise(r->base + keep, r->resident - keep, MADV_DONTNEED);
                r->resident = keep;
            }
        }

        // Drops one reference. The last one makes the region the spare (the larger of two
        // spares is kept, the other unmapped).
        void release(Region* r)
        {
            if (r->refs.fetch_sub(1, std::memory_order_acq_rel) != 1)
                return;
            Region* drop = r;
            {
                std::lock_guard<std::mutex> lock(m_);
                r->used = 0;
                if (!spare_ || spare_->resident < r->resident)
                    std::swap(spare_, drop);
            }
            if (drop) {
                munmap(drop->map, drop->map_size);
                delete drop;
            }
        }

    private:
        std::mutex m_;
        Region* spare_ = nullptr;
    };

    // Lives for the whole process: images may outlive every other object.
    ImageMemory& image_memory()
    {
        static ImageMemory* memory = new ImageMemory;
        return *memory;
    }

    void release_region_image(void* info)
    {
        image_memory().release(static_cast<Region*>(info));
    }
    void free_image(void* info)
    {
        std::free(info);
    }

    // Bytes per row of a page image: three per pixel, rounded up to whole 32-bit words as
    // QImage requires of rows over foreign memory.
    size_t row_bytes(int w)
    {
        return round_up(size_t(w) * 3, 4);
    }

} // namespace

struct PageRaster::Impl {
    enum class State { Unbuilt, Queued, Running, Done, Failed, Taken };
    struct Job {
        State state = State::Unbuilt;
        fz_display_list* list = nullptr; // owned until rasterised
        fz_irect box {};
        unsigned char* pixels = nullptr;
        Region* region = nullptr; // where `pixels` lie; nullptr: malloc'd
        QString error;
    };

    const Document& doc;
    QTransform matrix;
    fz_matrix ctm;
    int first;
    std::vector<Job> jobs;
    int next_build = 0;
    int window = 1;

    std::mutex m;
    std::condition_variable cv;
    std::deque<int> queue; // recorded, waiting for a rasteriser, in page order
    bool stopping = false;
    std::vector<std::thread> workers;
    std::vector<Region*> regions; // the current one last

    Impl(const Document& d, const QTransform& mt, int f, int count)
        : doc(d)
        , matrix(mt)
        , ctm(to_fz(mt))
        , first(f)
        , jobs(size_t(std::max(count, 0)))
    {
    }

    // Records page j into a display list and gives it its buffer; on this (the document's) thread.
    void build(int j)
    {
        Job& job = jobs[size_t(j)];
        fz_context* ctx = base_context();
        fz_page* page = nullptr;
        fz_display_list* list = nullptr;
        fz_rect bounds {};
        try {
            if (first + j < 0 || first + j >= doc.page_count())
                throw RenderError(QStringLiteral("page %1 out of range").arg(first + j));
            guarded(ctx, [&] {
                fz_var(page);
                fz_var(list);
                fz_try(ctx)
                {
                    page = fz_load_page(ctx, doc.impl()->doc, first + j);
                    bounds = fz_bound_page(ctx, page);
                    list = fz_new_display_list_from_page(ctx, page);
                }
                fz_always(ctx)
                {
                    fz_drop_page(ctx, page);
                }
                fz_catch(ctx)
                {
                    fz_drop_display_list(ctx, list);
                    list = nullptr;
                    fz_rethrow(ctx);
                }
            });
        } catch (const RenderError& e) {
            std::lock_guard<std::mutex> lock(m);
            job.state = State::Failed;
            job.error = e.message();
            cv.notify_all();
            return;
        }
        doc.impl()->bounds[size_t(first + j)] = bounds;
        job.box = fz_round_rect(fz_transform_rect(bounds, ctm));
        const int w = job.box.x1 - job.box.x0;
        const int h = job.box.y1 - job.box.y0;
        if (w <= 0 || h <= 0) {
            fz_drop_display_list(ctx, list);
            std::lock_guard<std::mutex> lock(m);
            job.state = State::Done;
            cv.notify_all();
            return;
        }
        const size_t bytes = row_bytes(w) * size_t(h);
        job.pixels = nullptr;
        // A single page gets its own allocation: a region's 2 MiB pages would waste most of
        // one on a small image that may be kept alone.
        const bool pooled = jobs.size() > 1;
        if (pooled && !regions.empty())
            job.pixels
                = reinterpret_cast<unsigned char*>(ImageMemory::carve(regions.back(), bytes));
        if (pooled && !job.pixels) {
            if (Region* r = image_memory().acquire()) {
                regions.push_back(r);
                job.pixels = reinterpret_cast<unsigned char*>(ImageMemory::carve(r, bytes));
            }
        }
        if (job.pixels) {
            job.region = regions.back();
        } else {
            job.pixels = static_cast<unsigned char*>(std::malloc(bytes));
            if (!job.pixels) {
                fz_drop_display_list(ctx, list);
                std::lock_guard<std::mutex> lock(m);
                job.state = State::Failed;
                job.error
                    = QStringLiteral("out of memory for the image of page %1").arg(first + j + 1);
                cv.notify_all();
                return;
            }
        }
        std::lock_guard<std::mutex> lock(m);
        job.list = list;
        job.state = State::Queued;
        queue.push_back(j);
        cv.notify_all();
    }

    // Rasterises job j (taken from the queue by the caller) on `ctx`, this thread's context.
    void run(fz_context* ctx, int j)
    {
        fz_display_list* list;
        fz_irect box;
        unsigned char* pixels;
        {
            std::lock_guard<std::mutex> lock(m);
            Job& job = jobs[size_t(j)];
            list = job.list;
            job.list = nullptr;
            box = job.box;
            pixels = job.pixels;
        }
        const int w = box.x1 - box.x0;
        const int h = box.y1 - box.y0;
        const size_t stride = row_bytes(w);
        QString error;
        bool failed = false;
        try {
            fz_pixmap* pix = nullptr;
            fz_device* dev = nullptr;
            const fz_matrix m_ctm = ctm;
            guarded(ctx, [&] {
                fz_var(pix);
                fz_var(dev);
                fz_try(ctx)
                {
                    // An RGB pixmap without alpha over the image's own rows, drawn as a page
                    // is drawn for display.
                    pix = fz_new_pixmap_with_data(
                        ctx, fz_device_rgb(ctx), w, h, nullptr, 0, int(stride), pixels);
                    pix->x = box.x0;
                    pix->y = box.y0;
                    fz_clear_pixmap_with_value(ctx, pix, 0xff);
                    dev = fz_new_draw_device(ctx, m_ctm, pix);
                    fz_run_display_list(ctx, list, dev, fz_identity, fz_infinite_rect, nullptr);
                    fz_close_device(ctx, dev);
                }
                fz_always(ctx)
                {
                    fz_drop_device(ctx, dev);
                    fz_drop_pixmap(ctx, pix);
                    fz_drop_display_list(ctx, list);
                }
                fz_catch(ctx)
                {
                    fz_rethrow(ctx);
                }
            });
        } catch (const std::exception& e) {
            failed = true;
            error = QString::fromUtf8(e.what());
        }
        std::lock_guard<std::mutex> lock(m);
        Job& job = jobs[size_t(j)];
        job.state = failed ? State::Failed : State::Done;
        job.error = error;
        cv.notify_all();
    }

    void work()
    {
        fz_context* ctx = fz_clone_context(base_context());
        if (!ctx)
            return; // the document's thread rasterises alone
        for (;;) {
            int j;
            {
                std::unique_lock<std::mutex> lock(m);
                cv.wait(lock, [&] { return stopping || !queue.empty(); });
                if (stopping)
                    break;
                j = queue.front();
                queue.pop_front();
                jobs[size_t(j)].state = State::Running;
            }
            run(ctx, j);
        }
        fz_drop_context(ctx);
    }
};

PageRaster::PageRaster(const Document& doc, const QTransform& matrix, int first, int count)
    : d_(std::make_unique<Impl>(doc, matrix, first, count))
{
    const int cores = int(std::max(1u, std::thread::hardware_concurrency()));
    const int threads = count > 1 ? cores : 0;
    d_->window = 4 * (threads + 1);
    for (int i = 0; i < threads; ++i)
        d_->workers.emplace_back([this] { d_->work(); });
}

PageRaster::~PageRaster()
{
    {
        std::lock_guard<std::mutex> lock(d_->m);
        d_->stopping = true;
    }
    d_->cv.notify_all();
    for (std::thread& t : d_->workers)
        t.join();
    fz_context* ctx = base_context();
    for (Impl::Job& job : d_->jobs) {
        fz_drop_display_list(ctx, job.list);
        if (!job.region && job.state != Impl::State::Taken)
            std::free(job.pixels);
    }
    for (Region* r : d_->regions) {
        ImageMemory::trim(r);
        image_memory().release(r);
    }
}

bool PageRaster::covers(const Document& doc, const QTransform& matrix, int index) const
{
    return &doc == &d_->doc && matrix == d_->matrix && index >= d_->first
        && index - d_->first < int(d_->jobs.size());
}

QImage PageRaster::take(int index, QPoint* origin)
{
    Impl& d = *d_;
    const int j = index - d.first;
    if (j < 0 || j >= int(d.jobs.size()))
        throw RenderError(QStringLiteral("page %1 out of range").arg(index));
    for (;;) {
        {
            std::unique_lock<std::mutex> lock(d.m);
            Impl::Job& job = d.jobs[size_t(j)];
            if (job.state == Impl::State::Failed)
                throw RenderError(job.error);
            if (job.state == Impl::State::Taken)
                throw RenderError(QStringLiteral("page %1 taken twice").arg(index));
            if (job.state == Impl::State::Done) {
                job.state = Impl::State::Taken;
                if (origin)
                    *origin = QPoint(job.box.x0, job.box.y0);
                if (!job.pixels)
                    return QImage();
                const int w = job.box.x1 - job.box.x0;
                const int h = job.box.y1 - job.box.y0;
                if (job.region) {
                    job.region->refs.fetch_add(1, std::memory_order_relaxed);
                    return QImage(job.pixels, w, h, qsizetype(row_bytes(w)), QImage::Format_RGB888,
                        release_region_image, job.region);
                }
                return QImage(job.pixels, w, h, qsizetype(row_bytes(w)), QImage::Format_RGB888,
                    free_image, job.pixels);
            }
        }
        // Keep the recorded pages ahead of the one asked for.
        if (d.next_build < int(d.jobs.size())
            && (d.next_build <= j || d.next_build < j + d.window)) {
            d.build(d.next_build++);
            continue;
        }
        int help = -1;
        {
            std::unique_lock<std::mutex> lock(d.m);
            if (d.queue.empty()) {
                const Impl::State s = d.jobs[size_t(j)].state;
                if (s == Impl::State::Running)
                    d.cv.wait(lock, [&] {
                        const Impl::State t = d.jobs[size_t(j)].state;
                        return t != Impl::State::Running || !d.queue.empty();
                    });
                continue;
            }
            help = d.queue.front();
            d.queue.pop_front();
            d.jobs[size_t(help)].state = Impl::State::Running;
        }
        d.run(base_context(), help);
    }
}

// ---------------------------------------------------------------------------------------

struct PdfWriter::Impl {
    pdf_document* doc = nullptr;
    pdf_obj* resources = nullptr; // indirect reference shared by every page
    pdf_obj* fonts = nullptr; // the /Font dictionary inside the resources
    fz_buffer* contents = nullptr;
    fz_rect mediabox {};
    int rotate = 0;
    int font_index = 0;
    double font_size = 12;
    QStringList font_names;

    ~Impl()
    {
        fz_context* ctx = base_context();
        fz_drop_buffer(ctx, contents);
        pdf_drop_obj(ctx, resources);
        pdf_drop_document(ctx, doc);
    }

    void append(const std::string& s)
    {
        fz_context* ctx = base_context();
        guarded(ctx, [&] { fz_append_data(ctx, contents, s.data(), s.size()); });
    }
};

std::string pdf_number(double v)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.4f", v);
    std::string s(buf);
    while (!s.empty() && s.back() == '0')
        s.pop_back();
    if (!s.empty() && s.back() == '.')
        s.pop_back();
    return s == "-0" ? "0" : s;
}

namespace {

    // A PDF literal string in WinAnsi encoding; characters it cannot carry become "?".
    std::string winansi_literal(const QString& text)
    {
        std::string out = "(";
        for (char32_t cp : text.toUcs4()) {
            int c = cp < 0x80 ? int(cp) : fz_windows_1252_from_unicode(int(cp));
            if (c < 0)
                c = '?';
            if (c == '(' || c == ')' || c == '\\') {
                out += '\\';
                out += char(c);
            } else if (c < 32) {
                char buf[8];
                std::snprintf(buf, sizeof buf, "\\%03o", c);
                out += buf;
            } else {
                out += char(c);
            }
        }
        out += ")";
        return out;
    }
} // namespace

PdfWriter::PdfWriter()
    : d_(std::make_unique<Impl>())
{
    fz_context* ctx = base_context();
    pdf_document* doc = nullptr;
    guarded(ctx, [&] { doc = pdf_create_document(ctx); });
    d_->doc = doc;
    pdf_obj* res = nullptr;
    pdf_obj* fonts = nullptr;
    guarded(ctx, [&] {
        pdf_obj* dict = pdf_new_dict(ctx, doc, 2);
        fz_try(ctx)
        {
            fonts = pdf_dict_put_dict(ctx, dict, PDF_NAME(Font), 4);
            res = pdf_add_object(ctx, doc, dict);
        }
        fz_always(ctx)
        {
            pdf_drop_obj(ctx, dict);
        }
        fz_catch(ctx)
        {
            fz_rethrow(ctx);
        }
    });
    d_->resources = res;
    d_->fonts = fonts; // borrowed: it lives inside the resources object held by the document
}

PdfWriter::~PdfWriter() = default;

bool PdfWriter::has_page() const
{
    return d_->contents != nullptr;
}

void PdfWriter::begin_page(double width, double height, int rotate)
{
    if (d_->contents)
        end_page();
    fz_context* ctx = base_context();
    fz_buffer* buf = nullptr;
    guarded(ctx, [&] { buf = fz_new_buffer(ctx, 4096); });
    d_->contents = buf;
    d_->mediabox = fz_make_rect(0, 0, float(width), float(height));
    d_->rotate = rotate;
}

void PdfWriter::set_font(const QString& name, double size)
{
    qsizetype index = d_->font_names.indexOf(name);
    if (index < 0) {
        fz_context* ctx = base_context();
        const QByteArray base = name.toLatin1();
        const std::string key = "F" + std::to_string(d_->font_names.size() + 1);
        guarded(ctx, [&] {
            fz_font* font = nullptr;
            pdf_obj* ref = nullptr;
            fz_var(font);
            fz_var(ref);
            fz_try(ctx)
            {
                font = fz_new_base14_font(ctx, base.constData());
                ref = pdf_add_simple_font(ctx, d_->doc, font, PDF_SIMPLE_ENCODING_LATIN);
                pdf_dict_puts(ctx, d_->fonts, key.c_str(), ref);
            }
            fz_always(ctx)
            {
                pdf_drop_obj(ctx, ref);
                fz_drop_font(ctx, font);
            }
            fz_catch(ctx)
            {
                fz_rethrow(ctx);
            }
        });
        d_->font_names.append(name);
        index = d_->font_names.size() - 1;
    }
    d_->font_index = int(index) + 1;
    d_->font_size = size;
}

void PdfWriter::draw_text(double x, double y, const QString& text)
{
    if (!d_->contents)
        throw RenderError(QStringLiteral("draw_text without a page"));
    if (d_->font_index == 0)
        set_font(QStringLiteral("Helvetica"), 12);
    d_->append("BT /F" + std::to_string(d_->font_index) + " " + pdf_number(d_->font_size)
        + " Tf 1 0 0 1 " + pdf_number(x) + " " + pdf_number(y) + " Tm " + winansi_literal(text)
        + " Tj ET\n");
}

void PdfWriter::fill_rect(const QRectF& r, const QColor& color)
{
    if (!d_->contents)
        throw RenderError(QStringLiteral("fill_rect without a page"));
    d_->append("q " + pdf_number(color.redF()) + " " + pdf_number(color.greenF()) + " "
        + pdf_number(color.blueF()) + " rg " + pdf_number(r.x()) + " " + pdf_number(r.y()) + " "
        + pdf_number(r.width()) + " " + pdf_number(r.height()) + " re f Q\n");
}

void PdfWriter::end_page()
{
    if (!d_->contents)
        return;
    fz_context* ctx = base_context();
    guarded(ctx, [&] {
        pdf_obj* page = nullptr;
        fz_var(page);
        fz_try(ctx)
        {
            page
                = pdf_add_page(ctx, d_->doc, d_->mediabox, d_->rotate, d_->resources, d_->contents);
            pdf_insert_page(ctx, d_->doc, -1, page);
        }
        fz_always(ctx)
        {
            pdf_drop_obj(ctx, page);
        }
        fz_catch(ctx)
        {
            fz_rethrow(ctx);
        }
    });
    fz_drop_buffer(ctx, d_->contents);
    d_->contents = nullptr;
}

QByteArray pdf_document_bytes(pdf_document* doc)
{
    fz_context* ctx = base_context();
    fz_buffer* buf = nullptr;
    guarded(ctx, [&] {
        fz_output* out = nullptr;
        fz_var(out);
        fz_try(ctx)
        {
            buf = fz_new_buffer(ctx, 65536);
            out = fz_new_output_with_buffer(ctx, buf);
            pdf_write_options opts = pdf_default_write_options;
            opts.do_compress = 1;
            pdf_write_document(ctx, doc, out, &opts);
            fz_close_output(ctx, out);
        }
        fz_always(ctx)
        {
            fz_drop_output(ctx, out);
        }
        fz_catch(ctx)
        {
            fz_drop_buffer(ctx, buf);
            buf = nullptr;
            fz_rethrow(ctx);
        }
    });
    unsigned char* data = nullptr;
    const size_t len = fz_buffer_storage(ctx, buf, &data);
    QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(len));
    fz_drop_buffer(ctx, buf);
    return bytes;
}

QByteArray PdfWriter::to_bytes()
{
    end_page();
    return pdf_document_bytes(d_->doc);
}

void PdfWriter::save(const QString& path)
{
    save_file_whole(path, to_bytes());
}

} // namespace quillery::fitz
