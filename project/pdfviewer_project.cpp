// PDFViewer's project operations: "Start Project", opening files from its list, and the
// recent project folders.

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>

#include "app/dialogs.h"
#include "app/errors.h"
#include "app/files.h"
#include "app/operation.h"
#include "app/pdfviewer.h"
#include "app/status.h"
#include "project/project_files.h"
#include "project/project_setup_dialog.h"
#include "project/recent_projects.h"
#include "view/conversion_bar.h"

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
            status_line(
                QStringLiteral("Fault during loading config: ") + e.message(), StatusKind::Failure);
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
        remember_project(folder);
    }

    ProjectSetupDialog dialog(this, file_guard, project_path, project_info);
    if (dialogs().exec(dialog) != QDialog::Accepted)
        return;

    if (dialog.project_path != project_path) {
        project_path = dialog.project_path;
        notes_loaded_for_project = false; // the notes in memory are not this folder's
        remember_project(project_path);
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

bool PDFViewer::open_recent_project(const QString& folder)
{
    if (!QFileInfo(folder).isDir()) {
        status_line(QStringLiteral("Project folder not found: ") + folder, StatusKind::Failure);
        return false;
    }
    if (QFileInfo(folder) == QFileInfo(project_path))
        return true;
    enter_project(folder);
    status_line(QStringLiteral("Project folder: ") + folder);
    return true;
}

void PDFViewer::enter_project(const QString& folder)
{
    project_path = folder;
    notes_loaded_for_project = false;
    project_info = first_project_record(folder);
    file_guard.remember(join_path(folder, kProjectConfigName));
    load_project_notes();
    remember_project(folder);
}

void PDFViewer::open_last_project()
{
    const QStringList recent = read_recent_projects(recent_projects_file());
    if (!recent.isEmpty())
        open_recent_project(recent.first());
}

void PDFViewer::init_recent_projects(QMenu* menu)
{
    QMenu* recent = menu->addMenu(QStringLiteral("Recent Projects"));
    recent->setObjectName(QStringLiteral("menu_recent_projects"));
    // Filled as it opens: another window may have started a project meanwhile.
    connect(recent, &QMenu::aboutToShow, this, operation_slot([this, recent] {
        recent->clear();
        const QStringList folders = existing_folders(read_recent_projects(recent_projects_file()));
        for (const QString& folder : folders) {
            QString text = QDir::toNativeSeparators(folder);
            text.replace(QLatin1Char('&'), QStringLiteral("&&"));
            connect(recent->addAction(text), &QAction::triggered, this,
                operation_slot(QStringLiteral("Recent Projects"),
                    [this, folder] { open_recent_project(folder); }));
        }
        if (folders.isEmpty())
            recent->addAction(QStringLiteral("No recent projects"))->setEnabled(false);
    }));
}

void PDFViewer::remember_project(const QString& folder)
{
    const QString file = recent_projects_file();
    try {
        write_recent_projects(file, with_recent_project(read_recent_projects(file), folder));
    } catch (const Error& e) {
        status_line(QStringLiteral("Could not keep the list of recent projects: ") + e.message(),
            StatusKind::Failure);
    }
}

void PDFViewer::take_project_of(const QString& document_path)
{
    const QString folder = project_folder_of(document_path);
    if (folder.isEmpty()
        || (!project_path.isEmpty()
            && QFileInfo(folder).canonicalFilePath()
                == QFileInfo(project_path).canonicalFilePath()))
        return;
    // The document's points belong to its own project: its reference names the comment
    // file, in its review folder, where its reports look for them.
    enter_project(folder);
    status_line(QStringLiteral("Project folder of the document: ") + folder);
}

void PDFViewer::load_pdf_from_list(const QString& file_path)
{
    // A file that cannot be opened throws here and leaves the bar as it was; so does a
    // password question that is cancelled, which leaves the document open before.
    const std::shared_ptr<const fitz::Document> before = doc;
    load_pdf(file_path);
    // A Word document being converted opens later, named as opened from the list.
    if (ConversionBar* bar = findChild<ConversionBar*>(); bar && bar->converting())
        bar->set_title_word(QStringLiteral("Active file"));
    if (doc == before)
        return;
    lbl_filename->setText(QStringLiteral("Active file: ") + file_name_of(file_path));
}

} // namespace quillery
