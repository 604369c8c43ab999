#pragma once
// The report commands' long work (writing the customer report, exporting the resolution
// sheet, writing the imported replies): done on a thread of its own while the window stays
// usable, one piece at a time, with a busy bar in the window saying what is being done. What
// the work needs is taken on the window's thread before it starts; what follows it (status
// lines, boxes) runs back on the window's thread once it has ended.

#include <exception>
#include <functional>
#include <memory>

#include <QObject>
#include <QPointer>
#include <QProgressBar>
#include <QString>

namespace quillery::fitz {
class Job;
}

namespace quillery::reports {

class BackgroundWork : public QObject {
    Q_OBJECT

public:
    explicit BackgroundWork(QObject* parent);
    // Waits for work still running (its `done` does not run then).
    ~BackgroundWork() override;

    // The busy bar, hidden while nothing runs; the window places it.
    QProgressBar* bar() const { return bar_; }
    // True from run until its `done` has returned.
    bool busy() const { return busy_; }

    // Runs `work` on a thread of its own, the bar saying `what`; once it has ended, `done` runs
    // on this object's thread with what `work` threw (nullptr when it did not throw), inside
    // the operation wrapper with the name `command`. Returns false, starting nothing, while
    // other work runs.
    bool run(const QString& what, const QString& command, std::function<void()> work,
        std::function<void(std::exception_ptr)> done);

    // Shows the bar saying `what` for work of its own that another part runs, until end.
    void begin(const QString& what);
    void end();

signals:
    // The work of a run has ended and its `done` has returned.
    void finished();

private:
    void show_bar();

    QPointer<QProgressBar> bar_; // deleted by the window that placed it, else by this object
    std::unique_ptr<fitz::Job> job_;
    bool busy_ = false;
    int shown_ = 0; // runs and begins not yet ended
};

} // namespace quillery::reports
