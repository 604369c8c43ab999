/*
 * Sends chosen pages of a document to a printer without blocking the window. A worker thread
 * writes a marked copy and renders it, and each finished page queues a call to take_pages(), which
 * paints on the window's thread whatever has arrived. Failure, cancelling and completion all go
 * through end(), which acts only while running_ is set and emits `finished` as its last step.
 * pages_to_print() and print_resolution() turn the printer's settings into page indexes and a dpi
 * value.
 */
#include "reports/print_run.h"

#include <algorithm>

#include <QPageRanges>
#include <QPainter>
#include <QPrinter>
#include <QProgressDialog>

#include "core/dialogs.h"
#include "core/errors.h"
#include "core/operation.h"
#include "core/status.h"
#include "pdf/page_images.h"
#include "reports/marked_pdf.h"

namespace quillery::reports {

namespace {
    constexpr double kMostDpi = 300;
} // namespace

QList<int> pages_to_print(const QPrinter& printer, int count)
{
    QList<int> pages;
    const QPageRanges ranges = printer.pageRanges();
    // Only an explicit page range narrows the choice; other print ranges, and a range with nothing
    // in it, print the whole document.
    const bool all = printer.printRange() != QPrinter::PageRange || ranges.isEmpty();
    // Ranges count from 1, the result from 0: ranges 2-3 and 9 of a 5-page document give 1, 2, or
    // 2, 1 with the last page first.
    for (int page = 1; page <= count; ++page)
        if (all || ranges.contains(page))
            pages << page - 1;
    if (printer.pageOrder() == QPrinter::LastPageFirst)
        std::reverse(pages.begin(), pages.end());
    return pages;
}

double print_resolution(const QPrinter& printer)
{
    const int dpi = printer.resolution();
    // A 1200 dpi printer gets 300, a 150 dpi one keeps 150, and one that reports 0 or less gets
    // 300.
    return dpi > 0 ? std::min(double(dpi), kMostDpi) : kMostDpi;
}

PrintRun::PrintRun(Dialogs& dialogs, QWidget* window, std::unique_ptr<QPrinter> printer,
    QList<int> pages, const QString& name)
    : QObject(window)
    , dialogs_(dialogs)
    , window_(window)
    , printer_(std::move(printer))
    , pages_(std::move(pages))
    , name_(name)
    , total_(int(pages_.size()))
{
}

PrintRun::~PrintRun()
{
    // The worker goes first: it hands its pages to this object.
    images_.reset();
    // Still active only when destroyed in mid-print: the job is aborted before the painter ends,
    // so that ending it does not send a partial print.
    if (painter_ && painter_->isActive()) {
        printer_->abort();
        painter_->end();
    }
}

void PrintRun::start(
    const fitz::Source& source, const PointStore& store, const QString& password, int count)
{
    // Set before the first check, because end() returns at once when nothing is running and a
    // failure here would then go unreported.
    running_ = true;
    if (!folder_.isValid()) {
        end(tr("no temporary folder for the printed copy: ") + folder_.errorString());
        return;
    }
    painter_ = std::make_unique<QPainter>();
    if (!painter_->begin(printer_.get())) {
        end(tr("the printer could not be started."));
        return;
    }
    painter_->setRenderHint(QPainter::SmoothPixmapTransform, true);

    progress_ = new QProgressDialog(window_);
    progress_->setObjectName(QStringLiteral("print_progress"));
    progress_->setWindowTitle(tr("Print…"));
    progress_->setLabelText(tr("Printing \"%1\"…").arg(name_));
    progress_->setCancelButtonText(tr("Cancel"));
    progress_->setRange(0, total_);
    progress_->setValue(0);
    // With auto close or auto reset the box would hide or reset itself at the last page; end() is
    // what takes it down.
    progress_->setAutoClose(false);
    progress_->setAutoReset(false);
    progress_->setMinimumDuration(0);
    progress_->setWindowModality(Qt::NonModal);
    connect(progress_, &QProgressDialog::canceled, this, operation_slot([this] { cancel(); }));
    progress_->show();

    // The dots as the printable PDF draws them: its copy, in the temporary folder, is
    // written on the worker thread, which then renders its pages.
    const QString marked = folder_.filePath(QStringLiteral("printed.pdf"));
    // A copy, since the worker reads the points while the user may go on editing the store.
    const PointStore points = store;
    images_ = std::make_unique<fitz::PageImages>(
        [source, points, marked, password, count] {
            write_marked_pdf(source, points, marked, password, count);
            return fitz::Source(marked);
        },
        pages_, print_resolution(*printer_), password,
        [this] {
            // On the worker thread: the pages are painted on the window's thread.
            QMetaObject::invokeMethod(
                this, [this] { run_operation([&] { take_pages(); }); }, Qt::QueuedConnection);
        });
    // A worker that could not be started has ended already, without a word.
    if (images_->done())
        end(images_->error());
}

void PrintRun::cancel()
{
    if (!running_)
        return;
    // Set before end(), which reads it to abort the job and to report a cancelling instead of a
    // success.
    cancelled_ = true;
    end(QString());
}

void PrintRun::take_pages()
{
    // Calls queued by the worker can still arrive after end().
    if (!running_ || !images_)
        return;
    // Takes everything that is ready, so a later queued call may find nothing left.
    while (std::optional<fitz::PageImage> page = images_->take()) {
        // begin() has already opened the first sheet; a new one is needed only from the second
        // page on.
        if (printed_ > 0 && !printer_->newPage()) {
            end(tr("the printer did not take page %1.").arg(page->page + 1));
            return;
        }
        // Fitted to the paper's printable area, in its middle.
        const QRect paper(0, 0, printer_->width(), printer_->height());
        // An image of 1000 x 2000 on paper of 3000 x 3000 becomes 1500 x 3000, with about 750 free
        // on either side.
        QRect target(QPoint(0, 0), page->image.size().scaled(paper.size(), Qt::KeepAspectRatio));
        target.moveCenter(paper.center());
        painter_->drawImage(target, page->image);
        ++printed_;
        if (progress_)
            progress_->setValue(printed_);
        if (printer_->printerState() == QPrinter::Error) {
            end(tr("the printer reported an error at page %1.").arg(page->page + 1));
            return;
        }
    }
    if (images_->done())
        end(images_->error());
}

void PrintRun::end(const QString& error)
{
    if (!running_)
        return;
    running_ = false;
    if (images_)
        images_->cancel();
    QString why = error;
    if (painter_ && painter_->isActive()) {
        if (cancelled_ || !why.isEmpty())
            printer_->abort();
        // A failing end() counts only when no earlier error is known and the user did not cancel,
        // so the first cause is the one shown.
        if (!painter_->end() && why.isEmpty() && !cancelled_)
            why = tr("the printer reported an error.");
    }
    if (why.isEmpty() && !cancelled_ && printer_->printerState() == QPrinter::Error)
        why = tr("the printer reported an error.");
    if (progress_) {
        progress_->hide();
        progress_->deleteLater();
        progress_ = nullptr;
    }
    if (!why.isEmpty())
        show_critical(dialogs_, window_, tr("Printing error"),
            tr("\"%1\" could not be printed:\n%2").arg(name_, why));
    else if (cancelled_)
        status_line(tr("Printing of \"%1\" cancelled").arg(name_));
    else
        status_line(printed_ == 1 ? tr("Printed \"%1\": 1 page").arg(name_)
                                  : tr("Printed \"%1\": %n pages", nullptr, printed_).arg(name_));
    emit finished();
}

} // namespace quillery::reports
