#pragma once
// The one runner of document work off the window's thread (opening a document, find, the
// anchors of points, reading the files of an import, comparing revisions): a job runs its
// work on one or more workers of its own, each with a MuPDF context of its own (cloned from
// the context of the thread that starts it, or made fresh for work that shares nothing);
// it is cancelled through the workers' cookies; what it reports (progress, results, its end)
// comes back on the thread that owns the job, by signal, and never after it was cancelled.
// The page renderer (pdf/raster.h) keeps its own pool.

#include <atomic>
#include <exception>
#include <functional>
#include <memory>

#include <QObject>
#include <QString>

#include "pdf/source.h"

struct fz_context;

namespace quillery::fitz {

class Document;

// What a job's work is handed on its worker.
class JobControl {
public:
    JobControl(const JobControl&) = delete;
    JobControl& operator=(const JobControl&) = delete;

    // True once the job has been cancelled: the work stops as soon as it can.
    bool cancelled() const;
    // Which of the job's workers this is (0 for the first).
    int worker() const { return worker_; }
    // Tells the job's owner how far the work is (the job's `progress` signal).
    void progress(int done, int total);
    // Runs `result` on the job owner's thread, unless the job is cancelled before it runs
    // there (partial results: the hits of a page).
    void post(std::function<void()> result);
    // The document the job works on: the one it was given, shared, or its own copy opened
    // from the job's source with its password on first use. Throws PasswordError or
    // RenderError as Document::open does.
    std::shared_ptr<const Document> document();
    const Source& source() const;
    const QString& password() const;

    // For the MuPDF adapter: the worker's context, and the fz_cookie that cancel() aborts
    // (MuPDF's cookie has no name to declare it by here).
    fz_context* context() const { return ctx_; }
    void* cookie() const { return cookie_; }

    struct Run;

private:
    friend class Job;
    JobControl(std::shared_ptr<Run> run, int worker, fz_context* ctx, void* cookie);
    std::shared_ptr<Run> run_;
    int worker_ = 0;
    fz_context* ctx_ = nullptr;
    void* cookie_ = nullptr;
    std::shared_ptr<const Document> own_;
};

class Job : public QObject {
    Q_OBJECT

public:
    using Work = std::function<void(JobControl&)>;
    // The workers' contexts: cloned from the starting thread's (sharing its caches, with
    // locks), or each a context of its own sharing nothing (no locks to take: work that opens
    // its own copy of the document and holds it alone, as the search does), with a store of
    // `fresh_store_bytes`.
    enum class Contexts { Cloned, Fresh };

    explicit Job(QObject* parent = nullptr);
    // Cancels and waits for the workers: nothing is reported after it.
    ~Job() override;
    Job(const Job&) = delete;
    Job& operator=(const Job&) = delete;

    // What JobControl::document() gives: the open document itself, or a copy of its own
    // opened from `source` with `password`. Set before start.
    void set_document(std::shared_ptr<const Document> shared);
    void set_document(const Source& source, const QString& password = QString());
    void set_contexts(Contexts contexts, size_t fresh_store_bytes = size_t(32) << 20);

    // Runs `work` on `workers` threads, each with its own JobControl. A job runs once at a
    // time: a run still going is cancelled first (it reports nothing more). Throws RenderError
    // when no context can be made; a worker that cannot start leaves its share to the others.
    void start(Work work, int workers = 1);
    // Stops the work: the cookies abort what MuPDF is doing and cancelled() turns true; the
    // run reports nothing more (no `finished` either). Does not wait.
    void cancel();
    // Waits until the workers of the current run have ended (their reports still come by
    // the event loop).
    void wait();
    // True from start until `finished` is emitted or the run is cancelled.
    bool running() const { return running_; }
    // What the work of the run that finished last threw (nullptr when it did not).
    std::exception_ptr failure() const { return failure_; }
    // Throws what the work of the run that finished last threw: the program's own errors
    // anew, of the same kind with the same message, so that the crash record's chain of calls
    // leads to the operation that started the job; anything else as it was.
    void rethrow() const;

signals:
    void progress(int done, int total);
    // Every worker of the run has ended (failure() says whether its work threw); emitted on
    // the job owner's thread.
    void finished();

private:
    friend struct JobControl::Run;
    void end_run(quint64 run, std::exception_ptr failure);

    Source source_;
    QString password_;
    std::shared_ptr<const Document> shared_;
    Contexts contexts_ = Contexts::Cloned;
    size_t fresh_store_bytes_ = size_t(32) << 20;
    std::shared_ptr<JobControl::Run> run_;
    quint64 runs_ = 0;
    bool running_ = false;
    std::exception_ptr failure_;
};

} // namespace quillery::fitz
