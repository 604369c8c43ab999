// Page images drawn on worker threads (view/fitz_raster.h).

#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <unordered_set>

#include "pdf/context.h"
#include "pdf/raster.h"

namespace quillery::fitz {

namespace {

    // The pixels of one image in a mapping of their own, so that they go back to the system
    // the moment the image is dropped (a heap would keep the pages of a large image).
    struct ImageBuffer {
        void* data = nullptr;
        size_t size = 0;

        static ImageBuffer* make(size_t bytes)
        {
            void* p = mmap(nullptr, std::max<size_t>(bytes, 1), PROT_READ | PROT_WRITE,
                MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
            if (p == MAP_FAILED)
                return nullptr;
            return new ImageBuffer { p, std::max<size_t>(bytes, 1) };
        }
        static void release(void* info)
        {
            auto* b = static_cast<ImageBuffer*>(info);
            munmap(b->data, b->size);
            delete b;
        }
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
        fz_context* ctx = nullptr;
        bool busy = false;
        quint64 ticket = 0;
        fz_cookie cookie {};
    };

    std::function<void(RenderResult)> deliver;
    std::mutex m;
    std::condition_variable cv;
    std::deque<RenderJob> queue;
    std::vector<std::unique_ptr<Worker>> workers;
    bool stopping = false;

    // Draws `job` on this thread's context. False when the cookie stopped it.
    bool draw(Worker& w, const RenderJob& job, RenderResult& result)
    {
        fz_context* ctx = w.ctx;
        fz_cookie* cookie = &w.cookie;
        result.ticket = job.ticket;
        result.page = job.page;
        result.area = job.area;
        const int width = job.area.width();
        const int height = job.area.height();
        fz_display_list* list = nullptr;
        try {
            list = job.doc->impl()->display_list(ctx, job.page, cookie);
        } catch (const Error& e) {
            result.error = e.message();
            return !cookie->abort;
        }
        if (cookie->abort || width <= 0 || height <= 0) {
            fz_drop_display_list(ctx, list);
            return !cookie->abort;
        }
        const fz_matrix ctm = to_fz(job.matrix);
        // The whole page is drawn without a scissor, exactly as a single page is drawn.
        const bool whole = job.area.contains(job.doc->pixmap_rect(job.page, job.matrix));
        const fz_rect scissor = whole ? fz_infinite_rect : page_space_of(job.area, ctm);
        const size_t stride = size_t(image_row_bytes(width));
        ImageBuffer* buffer = ImageBuffer::make(stride * size_t(height));
        if (!buffer) {
            fz_drop_display_list(ctx, list);
            result.error
                = QStringLiteral("out of memory for the image of page %1").arg(job.page + 1);
            return true;
        }
        try {
            const fz_irect box { job.area.x(), job.area.y(), job.area.x() + width,
                job.area.y() + height };
            guarded(ctx, [&] {
                fz_pixmap* pix = nullptr;
                fz_device* dev = nullptr;
                fz_var(pix);
                fz_var(dev);
                fz_try(ctx)
                {
                    // An RGB pixmap without alpha over the image's own rows, drawn as a page
                    // is drawn for display.
                    pix = fz_new_pixmap_with_data(ctx, fz_device_rgb(ctx), width, height, nullptr,
                        0, int(stride), static_cast<unsigned char*>(buffer->data));
                    pix->x = box.x0;
                    pix->y = box.y0;
                    fz_clear_pixmap_with_value(ctx, pix, 0xff);
                    dev = fz_new_draw_device(ctx, ctm, pix);
                    fz_run_display_list(ctx, list, dev, fz_identity, scissor, cookie);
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
        } catch (const Error& e) {
            ImageBuffer::release(buffer);
            result.error = e.message();
            return !cookie->abort;
        }
        if (cookie->abort) {
            ImageBuffer::release(buffer);
            return false;
        }
        result.image = QImage(static_cast<uchar*>(buffer->data), width, height, qsizetype(stride),
            QImage::Format_RGB888, ImageBuffer::release, buffer);
        return true;
    }

    void work(Worker& w)
    {
        set_thread_context(w.ctx);
#ifdef SYS_gettid
        // The window's own thread comes first when both want the processor.
        setpriority(PRIO_PROCESS, id_t(syscall(SYS_gettid)), 5);
#endif
        for (;;) {
            RenderJob job;
            {
                std::unique_lock<std::mutex> lock(m);
                cv.wait(lock, [&] { return stopping || !queue.empty(); });
                if (stopping)
                    break;
                job = std::move(queue.front());
                queue.pop_front();
                w.busy = true;
                w.ticket = job.ticket;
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
            std::lock_guard<std::mutex> lock(m);
            w.busy = false;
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
        w->ctx = fz_clone_context(base_context());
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
    for (auto& w : d_->workers) {
        w->thread.join();
        fz_drop_context(w->ctx);
    }
}

void RenderPool::set_jobs(std::vector<RenderJob> jobs)
{
    std::unordered_set<quint64> wanted;
    for (const RenderJob& job : jobs)
        wanted.insert(job.ticket);
    {
        std::lock_guard<std::mutex> lock(d_->m);
        std::unordered_set<quint64> running;
        for (auto& w : d_->workers) {
            if (!w->busy)
                continue;
            if (wanted.count(w->ticket))
                running.insert(w->ticket);
            else
                w->cookie.abort = 1;
        }
        d_->queue.clear();
        for (RenderJob& job : jobs)
            if (!running.count(job.ticket))
                d_->queue.push_back(std::move(job));
    }
    d_->cv.notify_all();
}

int RenderPool::default_threads()
{
    return int(std::max(1u, std::thread::hardware_concurrency()));
}

} // namespace quillery::fitz
