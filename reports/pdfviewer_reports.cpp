// PDFViewer's reports and exports.

#include "app/pdfviewer.h"

namespace quillery {

// Each of the seven members here has an empty body: a call returns at once, with no file written
// and no dialog shown.
void PDFViewer::export_pdf_dialog() { }
void PDFViewer::generate_pdf_report(const QString&) { }
void PDFViewer::generate_txt_report(const QString&) { }
void PDFViewer::generate_customer_report() { }
void PDFViewer::generate_customer_txt_report(const QString&) { }
void PDFViewer::export_marked_pdf() { }
void PDFViewer::show_report_success_dialog(const QString&, const QString&) { }

} // namespace quillery
