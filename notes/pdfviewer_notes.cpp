// PDFViewer's notepad operations.

#include "app/pdfviewer.h"

namespace quillery {

void PDFViewer::update_notes_list_ui() { }
void PDFViewer::load_project_notes() { }
void PDFViewer::save_project_notes() { }
void PDFViewer::create_new_note() { }
void PDFViewer::open_existing_note(QListWidgetItem*) { }

} // namespace quillery
