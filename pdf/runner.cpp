/*
 * Runs a piece of work on threads of its own, each with a MuPDF context, and brings progress,
 * results and the end back to the thread of the Job. Job::start fills a Run, which the workers
 * share and keep alive, and each worker hands the work a JobControl. Reports go through Run::post
 * as queued calls that are dropped once the run is cancelled. The Run's mutex guards the cookies
 * and the first failure, while the workers leave the Job's own fields alone. The last worker to
 * end posts Job::end_run, which joins the threads before it emits the finished signal.
 */
#include "pdf/runner.h"

#include <algorithm>
#include <mutex>
#include <thread>
#include <vector>

#include "pdf/context.h"
#include "pdf/owners.h"

namespace quillery::fitz {

namespace {
    void quiet(void*, const char*) { }
} // namespace

// One run of a job: what its workers share. The job outlives its workers (it waits for them),
// so they may post to it.
struct JobControl::Run : std::enable_shared_from_this<JobControl::Run> {
    quint64 id = 0;
    Job* job = nullptr;
    Source source;
    QString password;
    std::shared_ptr<const Document> shared;
    Job::Contexts contexts = Job::Contexts::Cloned;
    size_t fresh_store_bytes = 0;

    std::atomic<bool> cancelled { false };
    // Workers that have not ended yet; the one that takes this from 1 to 0 reports the end.
    std::atomic<int> remaining { 0 };
    std::mutex m;
    std::vector<fz_cookie*> cookies; // of the workers at work, to abort them
    std::exception_ptr failure; // the first one
    std::vector<std::thread> threads;

    // Runs `what` on the job's thread unless the run is cancelled by then.
    void post(std::function<void()> what)
    {
        if (cancelled.load())
            return;
        QMetaObject::invokeMethod(
            job,
            [run = shared_from_this(), what = std::move(what)] {
                // Asked again here because a cancel can come while the call waits in the queue;
                // the first check only saves a useless call.
                if (!run->cancelled.load())
                    what();
            },
            Qt::QueuedConnection);
    }

    void join()
    {
        // The joinable test lets this be called again on the same run, as when wait() is followed
        // by end_run or the destructor.
        for (std::thread& t : threads)
            if (t.joinable())
                t.join();
    }

    // One worker, on its thread, with `ctx` (nullptr: a fresh one made here) as its context.
    void work(const std::shared_ptr<Run>& self, const Job::Work& work, int worker, fz_context* ctx)
    {
        std::exception_ptr failed;
        OwnedContext owner(ctx);
        fz_cookie cookie {};
        {
            // Job::cancel sets the flag and walks the cookies under this same lock, so a worker is
            // either in the list by then or sees the flag here.
            const std::lock_guard<std::mutex> lock(m);
            cookies.push_back(&cookie);
            if (cancelled.load())
                cookie.abort = 1;
        }
        try {
            if (!owner) {
                owner.reset(fz_new_context(nullptr, nullptr, fresh_store_bytes));
                if (!owner)
                    throw RenderError(QStringLiteral("cannot create a MuPDF context"));
                fz_set_warning_callback(owner.get(), quiet, nullptr);
                fz_set_error_callback(owner.get(), quiet, nullptr);
                // A new context knows no document formats until the handlers are registered; a
                // clone shares those of its base.
                guarded(owner.get(), [&] { fz_register_document_handlers(owner.get()); });
            }
            set_thread_context(owner.get());
            {
                // The inner block ends the control, and with it the document copy it holds, before
                // the context is dropped.
                JobControl control(self, worker, owner.get(), &cookie);
                work(control);
            }
        } catch (...) {
            // An exception that left the thread's function would end the program, so it is kept
            // for the job's thread.
            failed = std::current_exception();
        }
        set_thread_context(nullptr);
        owner.reset();
        {
            // The cookie lives on this stack frame, so it must leave the list before the function
            // returns, or cancel would write to a dead frame.
            const std::lock_guard<std::mutex> lock(m);
            cookies.erase(std::find(cookies.begin(), cookies.end(), &cookie));
            if (failed && !failure)
                failure = failed;
        }
        finish_worker();
    }

    // The last worker to end tells the job, unless the run was cancelled.
    void finish_worker()
    {
        // fetch_sub gives the value before the subtraction: with three workers they get 3, 2 and
        // 1, and the one that gets 1 goes on.
        if (remaining.fetch_sub(1) != 1)
            return;
        std::exception_ptr failed;
        {
            const std::lock_guard<std::mutex> lock(m);
            failed = failure;
        }
        const quint64 run = id;
        post([job = job, run, failed] { job->end_run(run, failed); });
    }
};

JobControl::JobControl(std::shared_ptr<Run> run, int worker, fz_context* ctx, void* cookie)
    : run_(std::move(run))
    , worker_(worker)
    , ctx_(ctx)
    , cookie_(cookie)
{
}

bool JobControl::cancelled() const
{
    return run_->cancelled.load();
}

void JobControl::progress(int done, int total)
{
    run_->post([job = run_->job, done, total] { emit job->progress(done, total); });
}

void JobControl::post(std::function<void()> result)
{
    run_->post(std::move(result));
}

std::shared_ptr<const Document> JobControl::document()
{
    if (run_->shared)
        return run_->shared;
    if (!own_)
        own_ = Document::open(run_->source, run_->password);
    return own_;
}

const Source& JobControl::source() const
{
    // The shared document comes first, since set_document(shared) leaves the job's earlier source
    // and password in place.
    return run_->shared ? run_->shared->source() : run_->source;
}

const QString& JobControl::password() const
{
    return run_->shared ? run_->shared->password() : run_->password;
}

Job::Job(QObject* parent)
    : QObject(parent)
{
}

Job::~Job()
{
    if (run_) {
        run_->cancelled = true;
        cancel();
        run_->join();
    }
}

void Job::set_document(std::shared_ptr<const Document> shared)
{
    shared_ = std::move(shared);
}

void Job::set_document(const Source& source, const QString& password)
{
    shared_.reset();
    source_ = source;
    password_ = password;
}

void Job::set_contexts(Contexts contexts, size_t fresh_store_bytes)
{
    contexts_ = contexts;
    fresh_store_bytes_ = fresh_store_bytes;
}

void Job::start(Work work, int workers)
{
    if (run_) {
        cancel();
        run_->join();
        run_.reset();
    }
    // With no workers nobody would take `remaining` down to zero, and the run would never end.
    workers = std::max(workers, 1);
    auto run = std::make_shared<JobControl::Run>();
    run->id = ++runs_;
    run->job = this;
    run->source = source_;
    run->password = password_;
    run->shared = shared_;
    run->contexts = contexts_;
    run->fresh_store_bytes = fresh_store_bytes_;
    // Cloned here, from the context of the thread that starts the job, which no other thread
    // uses.
    std::vector<fz_context*> contexts(size_t(workers), nullptr);
    if (contexts_ == Contexts::Cloned)
        for (fz_context*& ctx : contexts) {
            ctx = fz_clone_context(thread_context());
            if (!ctx) {
                for (fz_context* made : contexts)
                    if (made)
                        fz_drop_context(made);
                throw RenderError(QStringLiteral("cannot create a MuPDF context for the work"));
            }
        }
    // Set to the full number before the first thread starts; counted up one by one, a quick worker
    // could report the end while others were still to come.
    run->remaining = workers;
    run_ = run;
    running_ = true;
    failure_ = nullptr;
    // The workers call this one function object at the same time, so what it captures must stand
    // being used by several threads.
    auto shared_work = std::make_shared<Work>(std::move(work));
    for (int i = 0; i < workers; ++i) {
        fz_context* ctx = contexts[size_t(i)];
        try {
            run->threads.emplace_back(
                [run, shared_work, i, ctx] { run->work(run, *shared_work, i, ctx); });
        } catch (...) {
            // No thread: its share of the work falls to the others.
            if (ctx)
                fz_drop_context(ctx);
            // A lone worker has no others to take over its share, so the failed start becomes the
            // failure of the run.
            if (i == 0 && workers == 1) {
                const std::lock_guard<std::mutex> lock(run->m);
                run->failure = std::current_exception();
            }
            run->finish_worker();
        }
    }
}

void Job::cancel()
{
    // The run itself is kept after this, because its threads must still be joined by wait(),
    // start() or the destructor.
    running_ = false;
    if (!run_)
        return;
    const std::lock_guard<std::mutex> lock(run_->m);
    run_->cancelled = true;
    for (fz_cookie* cookie : run_->cookies)
        cookie->abort = 1;
}

void Job::wait()
{
    if (run_)
        run_->join();
}

void Job::rethrow() const
{
    if (!failure_)
        return;
    int kind = 0;
    QString message;
    try {
        std::rethrow_exception(failure_);
    } catch (const PasswordError& e) {
        kind = 1;
        message = e.message();
    } catch (const RenderError& e) {
        kind = 2;
        message = e.message();
    } catch (const IoError& e) {
        kind = 3;
        message = e.message();
    } catch (const FormatError& e) {
        kind = 4;
        message = e.message();
    } catch (...) {
    }
    // Outside the handler: the exception thrown here is a new one.
    switch (kind) {
    case 1:
        throw PasswordError(message);
    case 2:
        throw RenderError(message);
    case 3:
        throw IoError(message);
    case 4:
        throw FormatError(message);
    default:
        std::rethrow_exception(failure_);
    }
}

void Job::end_run(quint64 run, std::exception_ptr failure)
{
    // An end that was queued by an earlier run carries another number and is ignored.
    if (!run_ || run_->id != run)
        return;
    run_->join();
    running_ = false;
    failure_ = std::move(failure);
    // Comes last, so that a slot finds running() and failure() up to date and may start the job
    // again.
    emit finished();
}

} // namespace quillery::fitz
