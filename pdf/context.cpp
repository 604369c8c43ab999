// The process-wide MuPDF context with its locks, and each thread's own context.

#include <mutex>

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

namespace {
    thread_local fz_context* t_context = nullptr;
} // namespace

fz_context* thread_context()
{
    return t_context ? t_context : base_context();
}

void set_thread_context(fz_context* ctx)
{
    t_context = ctx;
}

} // namespace quillery::fitz
