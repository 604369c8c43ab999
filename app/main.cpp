#include "app/application.h"
#include "app/pdfviewer.h"
#include "project/project_session.h"

int main(int argc, char** argv)
{
    return quillery::run_program(
        argc, argv, [] { return std::make_unique<quillery::PDFViewer>(); },
        // As "Open PDF" does with the file the user chose.
        [](QWidget& window, const QString& file) {
            static_cast<quillery::PDFViewer&>(window).load_pdf(file);
        },
        // The last project folder comes back.
        [](QWidget& window) {
            static_cast<quillery::PDFViewer&>(window).project_session().open_last();
        });
}
