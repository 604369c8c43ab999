/*
 * Clones the MuPDF context of the constructing thread and lends it to the thread that calls run,
 * for that call only.
 */
#include "pdf/worker.h"

#include "pdf/context.h"

namespace quillery::fitz {

WorkerContext::WorkerContext()
    : ctx_(fz_clone_context(thread_context()))
{
    if (!ctx_)
        throw RenderError(QStringLiteral("cannot create a MuPDF context for the work"));
}

WorkerContext::~WorkerContext()
{
    fz_drop_context(ctx_);
}

void WorkerContext::run(const std::function<void()>& work)
{
    // The destructor takes the context off the thread even when `work` throws.
    struct Installed {
        explicit Installed(fz_context* ctx) { set_thread_context(ctx); }
        ~Installed() { set_thread_context(nullptr); }
        Installed(const Installed&) = delete;
        Installed& operator=(const Installed&) = delete;
    } installed(ctx_);
    work();
}

} // namespace quillery::fitz
