// PDFViewer's Word documents: the kept conversion opened when it fits its source, otherwise
// LibreOffice run in the background (view/conversion_bar.h) and its pages opened when done.

#include <QLabel>
#include <QVBoxLayout>

#include "app/pdfviewer.h"
#include "core/dialogs.h"
#include "core/errors.h"
#include "core/files.h"
#include "core/operation.h"
#include "pdf/source.h"
#include "project/project_files.h"
#include "project/project_session.h"
#include "review/converted.h"
#include "review/kept_points.h"
#include "review/naming.h"
#include "view/conversion.h"
#include "view/conversion_bar.h"

namespace quillery {

namespace {
    // The kept files of the Word document `path`, in the review folder of its project (the
    // window's when the document lies in none) or beside it.
    ConvertedFiles converted_files_of(const QString& path, const QString& window_project)
    {
        // Worked out afresh at each call, so a document outside any project follows the project
        // the window has at that moment, both when its conversion starts and when it ends.
        QString project = project_folder_of(path);
        if (project.isEmpty())
            project = window_project;
        const QString review_folder
            = join_path(review_parent_folder(project, path), kReviewFolderName);
        return converted_files(review_folder, path);
    }
} // namespace

// Made on first use and found again as a child of the window, so the two connections below are
// made once and a finished conversion is handled once.
ConversionBar* PDFViewer::conversion_bar()
{
    if (auto* bar = findChild<ConversionBar*>())
        return bar;
    auto* bar = new ConversionBar(lbl_filename);
    // In the file-name bar's place, which it stands in for while it shows.
    if (auto* column = qobject_cast<QVBoxLayout*>(lbl_filename->parentWidget()->layout())) {
        // indexOf gives -1 when the label is not directly in this layout; the bar then goes in at
        // index 0, the top.
        const int at = column->indexOf(lbl_filename);
        column->insertWidget(at + 1, bar);
    } else {
        central_widget->layout()->addWidget(bar);
    }
    // open_conversion throws again after its message, and an exception must not leave a slot into
    // Qt's event loop, hence run_operation.
    connect(bar, &ConversionBar::converted, this,
        [this](const QString& source, const QString& pdf, bool changed) {
            run_operation([&] { open_conversion(source, pdf, changed); });
        });
    connect(bar, &ConversionBar::conversion_failed, this,
        [this](const QString& source, const QString& message) {
            const QString name = file_name_of(source);
            show_critical(dialogs(), this, QStringLiteral("Cannot open ") + name,
                QStringLiteral("Cannot open %1:\n%2").arg(name, message));
        });
    return bar;
}

SourceChangedBar* PDFViewer::source_changed_bar()
{
    if (auto* bar = findChild<SourceChangedBar*>())
        return bar;
    // Made without a parent: the layout it is put in gives it one, which is also how findChild
    // finds it next time.
    auto* bar = new SourceChangedBar;
    // Over the page column, above the pages.
    auto* column = findChild<QWidget*>(QStringLiteral("page_column"));
    auto* layout = column ? qobject_cast<QVBoxLayout*>(column->layout()) : nullptr;
    if (layout)
        layout->insertWidget(0, bar);
    else
        central_widget->layout()->addWidget(bar);
    return bar;
}

// Either opens the kept pages before returning or only starts a conversion. In the second case the
// document shown before is still in place on return, and open_conversion takes over when the bar
// reports the result.
void PDFViewer::open_word_document(const QString& path)
{
    const QString name = file_name_of(path);
    const auto refuse = [&](const QString& why) {
        show_critical(dialogs(), this, QStringLiteral("Cannot open ") + name,
            QStringLiteral("Cannot open %1:\n%2").arg(name, why));
    };
    const ConvertedFiles files = converted_files_of(path, project_->folder());
    KeptConversion kept = KeptConversion::None;
    try {
        kept = kept_conversion(files, path);
    } catch (const Error& e) {
        refuse(e.message());
        throw;
    }
    if (kept == KeptConversion::Current) {
        load_source(fitz::Source::converted(path, files.pdf));
        return;
    }
    // Looked up only when a conversion is needed, so a current kept one opens without LibreOffice
    // installed.
    const QString soffice = find_soffice();
    if (soffice.isEmpty()) {
        refuse(libreoffice_missing_message());
        return;
    }
    // Whether the source changed travels with the conversion and comes back in the converted
    // signal, as open_conversion cannot learn it from the kept files once they are replaced.
    conversion_bar()->start(path, soffice, kept == KeptConversion::Changed);
}

void PDFViewer::open_conversion(const QString& source, const QString& pdf, bool changed)
{
    const QString name = file_name_of(source);
    const ConvertedFiles files = converted_files_of(source, project_->folder());
    try {
        // Kept before it is opened: the pages shown are read from files.pdf, not from the
        // conversion's own output, and a failure here leaves the open document untouched.
        keep_conversion(files, source, pdf);
    } catch (const Error& e) {
        show_critical(dialogs(), this, QStringLiteral("Cannot open ") + name,
            QStringLiteral("Cannot open %1:\nThe converted pages cannot be kept: %2")
                .arg(name, e.message()));
        throw;
    }
    // A cancelled password question makes load_source return normally with the old document in
    // place; only the unchanged pointer tells that nothing was opened.
    const std::shared_ptr<const fitz::Document> before = doc;
    load_source(fitz::Source::converted(source, files.pdf));
    if (doc == before)
        return;
    // Replaces the title load_source has just set, so that a document chosen from the list keeps
    // the word load_pdf_from_list gave the bar.
    lbl_filename->setText(conversion_bar()->title_word() + QStringLiteral(": ") + name);
    // Must follow load_source, which hides this bar and starts the new document's comment store;
    // earlier, the points counted would be those of the previous document.
    if (changed && point_count(comments_db) > 0)
        source_changed_bar()->show_changed(name);
}

} // namespace quillery
