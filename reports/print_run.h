#pragma once
// One printing of the open document with its dots, as the printable PDF draws them: the
// marked copy is written into a temporary folder and its pages rendered at the printer's
// resolution (300 dpi at most) on a worker thread (pdf/page_images.h), while each page is
// painted onto the printer, fitted to the paper, on the window's thread as it arrives. A
// progress box with "Cancel" shows how far it is; the window stays usable meanwhile.

#include <memory>

#include <QList>
#include <QObject>
#include <QString>
#include <QTemporaryDir>

#include "pdf/source.h"
#include "review/point_store.h"

class QPainter;
class QPrinter;
class QProgressDialog;
class QWidget;

namespace quillery {

class Dialogs;
namespace fitz {
    class PageImages;
}

namespace reports {

    // The pages to print of a document of `count` pages as the print dialog left `printer`:
    // every page, or those of its page range (pages beyond the document left out), in the
    // printer's page order; 0-based.
    QList<int> pages_to_print(const QPrinter& printer, int count);

    // The printer's resolution for the rendered pages: at most 300 dpi.
    double print_resolution(const QPrinter& printer);

    class PrintRun : public QObject {
        Q_OBJECT

    public:
        // A printing of `pages` onto `printer`; `name` is the document's name for the
        // boxes.
        PrintRun(Dialogs& dialogs, QWidget* window, std::unique_ptr<QPrinter> printer,
            QList<int> pages, const QString& name);
        ~PrintRun() override;

        // Starts printing the pages of `source` (of `count` pages, opened with `password`)
        // with the points of `store`. A printer that cannot be started, a page that
        // cannot be made, a printer that reports an error: a box says so and the printing
        // ends. Emits `finished` once it has ended, in every case (within start() when the
        // printer cannot be started).
        void start(const fitz::Source& source, const PointStore& store, const QString& password,
            int count);

        // True while pages are still being printed.
        bool running() const { return running_; }
        // Stops the printing: the pages not yet sent to the printer are not printed.
        void cancel();
        // The progress box (for tests).
        QProgressDialog* progress() const { return progress_; }

    signals:
        void finished();

    private:
        // Paints the pages that have arrived, and ends once the last has.
        void take_pages();
        // Ends the printing; `error` (when not empty) is shown in a box.
        void end(const QString& error);

        Dialogs& dialogs_;
        QWidget* window_;
        std::unique_ptr<QPrinter> printer_;
        QList<int> pages_;
        std::unique_ptr<QPainter> painter_;
        QTemporaryDir folder_;
        std::unique_ptr<fitz::PageImages> images_;
        QProgressDialog* progress_ = nullptr;
        QString name_;
        int total_ = 0;
        int printed_ = 0;
        bool running_ = false;
        bool cancelled_ = false;
    };

} // namespace reports
} // namespace quillery
