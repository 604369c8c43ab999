#include "app/application.h"
#include "app/pdfviewer.h"

int main(int argc, char** argv)
{
    return quillery::run_program(
        argc, argv, [] { return std::make_unique<quillery::PDFViewer>(); });
}
