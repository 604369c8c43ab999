#pragma once
// A MuPDF context for work on a thread of its own (writing a report's PDF, reading a
// specification file's text for anchors): cloned from the context of the thread that makes
// it (the window's thread), and the worker thread's own while `run` runs there.

#include <functional>

struct fz_context;

namespace quillery::fitz {

class WorkerContext {
public:
    // Clones the calling thread's context. Throws RenderError when it cannot.
    WorkerContext();
    ~WorkerContext();
    WorkerContext(const WorkerContext&) = delete;
    WorkerContext& operator=(const WorkerContext&) = delete;

    // Runs `work` on the calling thread with this context as that thread's; what it throws
    // goes on. One thread at a time.
    void run(const std::function<void()>& work);

private:
    fz_context* ctx_ = nullptr;
};

} // namespace quillery::fitz
