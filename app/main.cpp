#include "app/application.h"
#include "app/main_window.h"
#include "notes/notepad.h"
#include "project/project_session.h"
#include "reports/report_commands.h"
#include "review/overview.h"
#include "review/review_session.h"
#include "view/document_session.h"
#include "view/find.h"
#include "view/page_column.h"

int main(int argc, char** argv)
{
    return quillery::run_program(
        argc, argv, [] { return std::make_unique<quillery::MainWindow>(); },
        // As "Open PDF" does with the file the user chose.
        [](QWidget& window, const QString& file) {
            static_cast<quillery::MainWindow&>(window).documents().load_pdf(file);
        },
        // The last project folder comes back.
        [](QWidget& window) {
            static_cast<quillery::MainWindow&>(window).project_session().open_last();
        });
}
