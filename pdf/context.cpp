// The process-wide MuPDF context with its locks, and each thread's own context.

#include <mutex>
#include <thread>

#include <QtGlobal>

#include "pdf/context.h"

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

    // MuPDF's cache of decoded images, fonts and the like, shared by every thread's context.
    // What it holds counts against the memory beside the page images.
    constexpr size_t kStoreBytes = size_t(64) << 20;

    // The thread that made the base context: the only one that works on it.
    std::thread::id g_base_thread;
} // namespace

fz_context* base_context()
{
    static fz_context* ctx = [] {
        g_base_thread = std::this_thread::get_id();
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

namespace {
    thread_local fz_context* t_context = nullptr;
} // namespace

fz_context* thread_context()
{
    if (t_context)
        return t_context;
    fz_context* base = base_context();
    if (std::this_thread::get_id() != g_base_thread)
        throw RenderError(QStringLiteral("a thread without a MuPDF context of its own"));
    return base;
}

fz_context* drop_context() noexcept
{
    try {
        return thread_context();
    } catch (const std::exception& e) {
        qFatal("MuPDF objects dropped on %s", e.what());
    }
}

void set_thread_context(fz_context* ctx)
{
    t_context = ctx;
}

} // namespace quillery::fitz
