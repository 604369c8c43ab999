// "Print…": the open document with its dots on the printer the reviewer chooses.

#include <QPrinter>
#include <QProgressDialog>

#include "core/dialogs.h"
#include "core/files.h"
#include "pdf/document.h"
#include "reports/print_run.h"
#include "reports/report_commands.h"
#include "review/review_session.h"
#include "view/document_session.h"

namespace quillery {

void ReportCommands::print_document()
{
    const auto doc = documents_.document();
    if (!doc) {
        show_warning(dialogs_, window_, tr("Note"), tr("First open a PDF document to print it."));
        return;
    }
    if (print_run_) {
        if (QProgressDialog* progress = print_run_->progress()) {
            progress->raise();
            progress->activateWindow();
        }
        return;
    }
    const QString name = file_name_of(doc->path());
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setDocName(name);
    const int count = doc->page_count();
    if (!dialogs_.print_setup(window_, *printer, count))
        return;
    const QList<int> pages = reports::pages_to_print(*printer, count);
    if (pages.isEmpty()) {
        show_warning(dialogs_, window_, tr("Print…"),
            tr("The page range chosen holds no page of \"%1\", which has %2 pages.")
                .arg(name)
                .arg(count));
        return;
    }
    auto* run = new reports::PrintRun(dialogs_, window_, std::move(printer), pages, name);
    print_run_ = run;
    connect(run, &reports::PrintRun::finished, this, [this, run] {
        if (print_run_ == run)
            print_run_ = nullptr;
        run->deleteLater();
    });
    run->start(doc->source(), review_.comments(), doc->password(), count);
}

} // namespace quillery
