#include "reports/background_work.h"

#include <QProgressBar>

#include "core/operation.h"
#include "pdf/runner.h"

namespace quillery::reports {

BackgroundWork::BackgroundWork(QObject* parent)
    : QObject(parent)
{
    bar_ = new QProgressBar;
    bar_->setObjectName(QStringLiteral("work_progress"));
    // No steps to count: the bar moves to and fro until the work is done.
    bar_->setRange(0, 0);
    bar_->setTextVisible(true);
    bar_->setMaximumWidth(320);
    bar_->hide();
}

BackgroundWork::~BackgroundWork()
{
    // The job waits for its workers; its `finished` does not come.
    job_.reset();
    // A bar the window never placed is this object's.
    if (bar_ && !bar_->parent())
        delete bar_;
}

bool BackgroundWork::run(const QString& what, const QString& command, std::function<void()> work,
    std::function<void(std::exception_ptr)> done)
{
    if (busy_)
        return false;
    // The work may write PDFs or read a specification file: a job (pdf/runner.h), whose
    // worker has a MuPDF context of its own.
    if (!job_)
        job_ = std::make_unique<fitz::Job>();
    job_->disconnect(this);
    connect(job_.get(), &fitz::Job::finished, this, [this, command, done = std::move(done)] {
        busy_ = false;
        end();
        const std::exception_ptr failure = job_->failure();
        run_operation([&] { done(failure); }, command);
        emit finished();
    });
    busy_ = true;
    begin(what);
    try {
        job_->start([work = std::move(work)](fitz::JobControl&) { work(); });
    } catch (...) {
        busy_ = false;
        end();
        throw;
    }
    return true;
}

void BackgroundWork::begin(const QString& what)
{
    ++shown_;
    bar_->setFormat(what);
    show_bar();
}

void BackgroundWork::end()
{
    if (shown_ > 0 && --shown_ == 0)
        bar_->hide();
}

void BackgroundWork::show_bar()
{
    bar_->show();
}

} // namespace quillery::reports
