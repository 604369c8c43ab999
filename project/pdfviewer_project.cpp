// PDFViewer's project operations: "Start Project" and opening files from its list.

#include "app/pdfviewer.h"

namespace quillery {

void PDFViewer::open_project_setup() { }
void PDFViewer::load_pdf_from_list(const QString& file_path) { load_pdf(file_path); }

} // namespace quillery
