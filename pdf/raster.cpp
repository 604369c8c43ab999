// Page images drawn on worker threads (pdf/raster.h).

#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <unordered_set>

#include "pdf/owners.h"
#include "pdf/raster.h"

namespace quillery::fitz {

namespace {

    // The pixels of one image in a mapping of their own, so that they go back to the system
    // the moment the image is dropped (a heap would keep the pages of a large image).
    class ImageBuffer {
    public:
        // Null when the system has no memory for it.
        static std::unique_ptr<ImageBuffer> make(size_t bytes)
        {
            const size_t size = std::max<size_t>(bytes, 1);
            void* p
                = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
            if (p == MAP_FAILED)
                return nullptr;
            return std::unique_ptr<ImageBuffer>(new ImageBuffer(p, size));
        }
        ~ImageBuffer() { munmap(data_, size_); }
        ImageBuffer(const ImageBuffer&) = delete;
        ImageBuffer& operator=(const ImageBuffer&) = delete;

        uchar* data() const { return static_cast<uchar*>(data_); }

        // An image over the buffer's pixels that owns the buffer from now on.
        static QImage image(
            std::unique_ptr<ImageBuffer> buffer, int width, int height, qsizetype stride)
        {
            uchar* pixels = buffer->data();
            return QImage(
                pixels, width, height, stride, QImage::Format_RGB888, drop, buffer.release());
        }

    private:
        ImageBuffer(void* data, size_t size)
            : data_(data)
            , size_(size)
        {
        }
        static void drop(void* info) { delete static_cast<ImageBuffer*>(info); }

        void* data_;
        size_t size_;
    };

    // The page-space rectangle that covers device pixels `area` under `ctm`, with a margin of
    // two pixels, so that the display list skips what lies outside a piece of the page.
    fz_rect page_space_of(const QRect& area, const fz_matrix& ctm)
    {
        const fz_rect device = fz_make_rect(float(area.x() - 2), float(area.y() - 2),
            float(area.x() + area.width() + 2), float(area.y() + area.height() + 2));
        return fz_transform_rect(device, fz_invert_matrix(ctm));
    }

} // namespace

struct RenderPool::Impl {
    struct Worker {
        std::thread thread;
        OwnedContext ctx;
        bool busy = false;
        quint64 ticket = 0;
        bool seen = false; // the job in hand can be seen
        fz_cookie cookie {};
    };

    std::function<void(RenderResult)> deliver;
    std::mutex m;
    std::condition_variable cv;
    std::deque<RenderJob> queue;
    std::vector<std::unique_ptr<Worker>> workers;
    bool stopping = false;

    // The next job may start: one that can be seen at once, any other only while no job
    // that can be seen is being drawn (the pages the reviewer looks at get the processors).
    bool may_start() const
    {
        if (queue.empty())
            return false;
        if (queue.front().seen)
            return true;
        return std::none_of(workers.begin(), workers.end(),
            [](const std::unique_ptr<Worker>& w) { return w->busy && w->seen; });
    }

    // Draws `job` on this thread's context. False when the cookie stopped it.
    bool draw(Worker& w, const RenderJob& job, RenderResult& result)
    {
        fz_context* ctx = w.ctx.get();
        fz_cookie* cookie = &w.cookie;
        result.ticket = job.ticket;
        result.page = job.page;
        result.area = job.area;
        const int width = job.area.width();
        const int height = job.area.height();
        // The reading of later pages' bounds waits while a page that can be seen is drawn.
        struct Seen {
            std::atomic<int>* drawing;
            ~Seen()
            {
                if (drawing)
                    --*drawing;
            }
        } seen { job.seen ? &job.doc->impl()->drawing : nullptr };
        if (seen.drawing)
            ++*seen.drawing;
        Owned<fz_display_list> list;
        try {
            list = own(ctx, job.doc->impl()->display_list(ctx, job.page, cookie));
        } catch (const Error& e) {
            result.error = e.message();
            return !cookie->abort;
        }
        if (cookie->abort || width <= 0 || height <= 0)
            return !cookie->abort;
        const fz_matrix ctm = to_fz(job.matrix);
        // The whole page is drawn without a scissor, exactly as a single page is drawn.
        const bool whole = job.area.contains(job.doc->pixmap_rect(job.page, job.matrix));
        const fz_rect scissor = whole ? fz_infinite_rect : page_space_of(job.area, ctm);
        const size_t stride = size_t(image_row_bytes(width));
        std::unique_ptr<ImageBuffer> buffer = ImageBuffer::make(stride * size_t(height));
        if (!buffer) {
            result.error
                = QStringLiteral("out of memory for the image of page %1").arg(job.page + 1);
            return true;
        }
        try {
            // An RGB pixmap without alpha over the image's own rows, drawn as a page is drawn
            // for display.
            const Owned<fz_pixmap> pix = owned(ctx, [&] {
                return fz_new_pixmap_with_data(ctx, fz_device_rgb(ctx), width, height, nullptr, 0,
                    int(stride), buffer->data());
            });
            pix->x = job.area.x();
            pix->y = job.area.y();
            guarded(ctx, [&] { fz_clear_pixmap_with_value(ctx, pix.get(), 0xff); });
            const Owned<fz_device> dev
                = owned(ctx, [&] { return fz_new_draw_device(ctx, ctm, pix.get()); });
            guarded(ctx, [&] {
                fz_run_display_list(ctx, list.get(), dev.get(), fz_identity, scissor, cookie);
                fz_close_device(ctx, dev.get());
            });
        } catch (const Error& e) {
            result.error = e.message();
            return !cookie->abort;
        }
        list.reset();
        if (cookie->abort)
            return false;
        result.image = ImageBuffer::image(std::move(buffer), width, height, qsizetype(stride));
        return true;
    }

    void work(Worker& w)
    {
        set_thread_context(w.ctx.get());
#ifdef SYS_gettid
        // The window's own thread comes first when both want the processor.
        setpriority(PRIO_PROCESS, id_t(syscall(SYS_gettid)), 5);
#endif
        for (;;) {
            RenderJob job;
            {
                std::unique_lock<std::mutex> lock(m);
                cv.wait(lock, [&] { return stopping || may_start(); });
                if (stopping)
                    break;
                job = std::move(queue.front());
                queue.pop_front();
                w.busy = true;
                w.ticket = job.ticket;
                w.seen = job.seen;
                w.cookie = fz_cookie {};
            }
            RenderResult result;
            bool finished = false;
            try {
                finished = draw(w, job, result);
            } catch (const std::exception& e) {
                finished = true;
                result.image = QImage();
                result.error = QString::fromUtf8(e.what());
            }
            // The document may go with this job: dropped here, on this thread's context.
            job.doc.reset();
            bool send = false;
            {
                std::lock_guard<std::mutex> lock(m);
                send = finished && !w.cookie.abort;
            }
            // Still marked busy: the same ticket is not started again meanwhile.
            if (send)
                deliver(std::move(result));
            {
                std::lock_guard<std::mutex> lock(m);
                w.busy = false;
            }
            // Work that waited for this job may start.
            cv.notify_all();
        }
        set_thread_context(nullptr);
    }
};

RenderPool::RenderPool(int threads, std::function<void(RenderResult)> deliver)
    : d_(std::make_unique<Impl>())
{
    d_->deliver = std::move(deliver);
    for (int i = 0; i < std::max(threads, 1); ++i) {
        auto w = std::make_unique<Impl::Worker>();
        w->ctx.reset(fz_clone_context(thread_context()));
        if (!w->ctx)
            break;
        d_->workers.push_back(std::move(w));
    }
    if (d_->workers.empty())
        throw RenderError(QStringLiteral("cannot create a MuPDF context for rendering"));
    for (auto& w : d_->workers) {
        Impl::Worker* worker = w.get();
        worker->thread = std::thread([this, worker] { d_->work(*worker); });
    }
}

RenderPool::~RenderPool()
{
    {
        std::lock_guard<std::mutex> lock(d_->m);
        d_->stopping = true;
        d_->queue.clear();
        for (auto& w : d_->workers)
            if (w->busy)
                w->cookie.abort = 1;
    }
    d_->cv.notify_all();
    for (auto& w : d_->workers)
        w->thread.join();
}

void RenderPool::set_jobs(std::vector<RenderJob> jobs)
{
    std::unordered_map<quint64, bool> wanted; // ticket -> seen
    for (const RenderJob& job : jobs)
        wanted[job.ticket] = job.seen;
    {
        std::lock_guard<std::mutex> lock(d_->m);
        std::unordered_set<quint64> running;
        for (auto& w : d_->workers) {
            if (!w->busy)
                continue;
            if (const auto it = wanted.find(w->ticket); it != wanted.end()) {
                running.insert(w->ticket);
                w->seen = it->second;
            } else {
                w->cookie.abort = 1;
            }
        }
        d_->queue.clear();
        for (RenderJob& job : jobs) {
            if (running.count(job.ticket))
                continue;
            // The reading of later page bounds waits while a page that can be seen is drawn,
            // and drawing a page needs its bounds: such a job would wait for ever.
            if (job.seen && (!job.doc || job.page >= job.doc->pages_with_bounds()))
                continue;
            d_->queue.push_back(std::move(job));
        }
    }
    d_->cv.notify_all();
}

int RenderPool::default_threads()
{
    return int(std::max(1u, std::thread::hardware_concurrency()));
}

} // namespace quillery::fitz
