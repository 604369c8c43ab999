#include "reports/background_work.h"

#include <QProgressBar>
#include <QThread>

#include "core/operation.h"
#include "pdf/worker.h"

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
    if (thread_) {
        thread_->disconnect(this);
        thread_->wait();
        delete thread_;
    }
    // A bar the window never placed is this object's.
    if (bar_ && !bar_->parent())
        delete bar_;
}

bool BackgroundWork::run(const QString& what, const QString& command, std::function<void()> work,
    std::function<void(std::exception_ptr)> done)
{
    if (thread_)
        return false;
    auto failure = std::make_shared<std::exception_ptr>();
    // The work may write PDFs or read a specification file: MuPDF on a context of its own.
    auto context = std::make_shared<fitz::WorkerContext>();
    thread_ = QThread::create([work = std::move(work), failure, context] {
        try {
            context->run(work);
        } catch (...) {
            *failure = std::current_exception();
        }
    });
    begin(what);
    connect(thread_, &QThread::finished, this, [this, command, failure, done = std::move(done)] {
        thread_->deleteLater();
        thread_ = nullptr;
        end();
        run_operation([&] { done(*failure); }, command);
        emit finished();
    });
    thread_->start();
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
