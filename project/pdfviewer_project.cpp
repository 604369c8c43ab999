// PDFViewer's project operations: "Start Project" and opening files from its list.

#include <QLabel>

#include "app/dialogs.h"
#include "app/errors.h"
#include "app/files.h"
#include "app/pdfviewer.h"
#include "app/status.h"
#include "project/project_files.h"
#include "project/project_setup_dialog.h"

namespace quillery {

namespace {

    // The record read whole at the first folder choice. A file that cannot be read, or is not
    // an object of texts, is reported and gives the empty record: the dialog, the reports and
    // the comment-file naming all read the record member by member as texts.
    ProjectInfo first_project_record(const QString& folder)
    {
        const QString path = join_path(folder, kProjectConfigName);
        if (!entry_exists(path))
            return ProjectInfo();
        try {
            return read_project_record(path);
        } catch (const Error& e) {
            status_line(QStringLiteral("Fault during loading config: ") + e.message());
            return ProjectInfo();
        }
    }

} // namespace

void PDFViewer::open_project_setup()
{
    if (project_path.isEmpty()) {
        const QString folder = dialogs().existing_directory(
            this, QStringLiteral("Select a Project directory to start"), QString());
        if (folder.isEmpty())
            return;
        project_path = folder;
        notes_loaded_for_project = false;
        project_info = first_project_record(folder);
        file_guard.remember(join_path(folder, kProjectConfigName));
    }

    ProjectSetupDialog dialog(this, file_guard, project_path, project_info);
    if (dialogs().exec(dialog) != QDialog::Accepted)
        return;

    if (dialog.project_path != project_path) {
        project_path = dialog.project_path;
        notes_loaded_for_project = false; // the notes in memory are not this folder's
    }
    project_info = dialog.get_data();
    const QString record_path = join_path(project_path, kProjectConfigName);
    try {
        // A record another window saved meanwhile is kept aside, not written over unseen.
        keep_changed_file_aside(record_path);
        write_project_record(project_path, project_info);
        file_guard.remember(record_path);
    } catch (const IoError& e) {
        show_critical(dialogs(), this, QStringLiteral("Save file fault"),
            QStringLiteral("Can not save the configuration:\n") + e.message());
        dialog.save_spec_status();
        return;
    }
    dialog.save_spec_status();
    load_project_notes();
}

void PDFViewer::load_pdf_from_list(const QString& file_path)
{
    // A file that cannot be opened throws here and leaves the bar as it was; so does a
    // password question that is cancelled, which leaves the document open before.
    const std::shared_ptr<const fitz::Document> before = doc;
    load_pdf(file_path);
    if (doc == before)
        return;
    lbl_filename->setText(QStringLiteral("Active file: ") + file_name_of(file_path));
}

} // namespace quillery
