// PDFViewer's review points: comment files, clicks on pages, the point editor.

#include "app/pdfviewer.h"
#include "app/status.h"
#include "review/naming.h"
#include "view/fitz.h"

namespace quillery {

QString PDFViewer::get_save_directory_and_name(const QString& extension)
{
    if (!doc)
        return QString();
    const SaveName name = save_directory_and_name(
        doc->path(), project_path, project_info.value(QStringLiteral("Internal ref")), extension);
    if (!name.error.isEmpty())
        status_line(QStringLiteral("Could not create the directory: ") + name.error);
    return name.path;
}
void PDFViewer::auto_save_comments() { }
void PDFViewer::save_comments() { }
void PDFViewer::load_comments(bool) { }
void PDFViewer::after_document_opened() { }
void PDFViewer::handle_pdf_click(const QPoint&, int) { }
PDFViewer::CommentAnswer PDFViewer::ask_for_large_comment(const QString&, const QString&, const QString&,
    const QString&, const QString&, int)
{
    return {};
}

} // namespace quillery
