/*
 * Holds the current project folder and its record and moves both from one project to the next. The
 * recent list, the start and a document lying in a project all end in enter(), while open_setup()
 * does similar steps around its dialog and then writes the record. Outside tests,
 * project_changed() goes out once folder and record are both set, and entered() follows when the
 * project is ready for use. file_guard_ is told of the record file after it is read or written, so
 * a later save can tell a foreign change from this window's own.
 */
#include "project/project_session.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMenu>

#include "core/command.h"
#include "core/dialogs.h"
#include "core/errors.h"
#include "core/file_guard.h"
#include "core/files.h"
#include "core/operation.h"
#include "core/status.h"
#include "project/project_files.h"
#include "project/project_setup_dialog.h"
#include "project/recent_projects.h"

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
            status_line(QCoreApplication::translate(
                            "quillery::ProjectSession", "Fault during loading config: ")
                    + e.message(),
                StatusKind::Failure);
            return ProjectInfo();
        }
    }

} // namespace

ProjectSession::ProjectSession(Dialogs& dialogs, QWidget* window)
    : QObject(window)
    , dialogs_(dialogs)
    , window_(window)
{
    start_command_ = new Command(
        tr("Start Project"), tr("Open project folder and set project details."),
        [this] { open_setup(); }, this);
}

void ProjectSession::keep_changed_file_aside(const QString& path)
{
    // A file that is gone leaves nothing to keep, so the coming write just creates it.
    if (!file_guard_.changed_on_disk(path) || !QFileInfo(path).isFile())
        return;
    tell_kept_aside(path, keep_conflict_copy(path));
}

void ProjectSession::tell_kept_aside(const QString& path, const QString& aside)
{
    status_line(QStringLiteral("\"%1\" changed on disk since this window read or saved it; that "
                               "version is kept as: %2")
                    .arg(file_name_of(path), aside));
    if (file_guard_.first_notice(path))
        show_information(dialogs_, window_, tr("File changed on disk"),
            tr("\"%1\" was changed outside this window since it was last read or "
               "saved here (by another reviewer, a sync tool or an editor).\n\n"
               "That version is kept as \"%2\" in the same folder; this window's "
               "version is saved in its place.")
                .arg(file_name_of(path), file_name_of(aside)));
}

// In a project change, folder_changed() goes out while record_ is still the former one, so a
// listener needing both must wait for project_changed().
void ProjectSession::set_folder(const QString& folder)
{
    folder_ = folder;
    emit folder_changed(folder);
}

void ProjectSession::set_for_test(const QString& folder, std::optional<ProjectInfo> info)
{
    set_folder(folder);
    if (info)
        record_ = std::move(*info);
}

void ProjectSession::open_setup()
{
    if (folder_.isEmpty()) {
        const QString folder = dialogs_.existing_directory(
            window_, tr("Select a Project directory to start"), document_folder_);
        // Nothing has been stored yet, so cancelling or a refusal leaves the session without a
        // project. Past this point the folder stays chosen even if the dialog below is cancelled.
        if (folder.isEmpty() || !may_change_to(folder))
            return;
        set_folder(folder);
        record_ = first_project_record(folder);
        file_guard_.remember(join_path(folder, kProjectConfigName));
        remember(folder);
        emit project_changed();
    }

    ProjectSetupDialog dialog(window_, dialogs_, file_guard_, folder_, record_, open_);
    // The check comes after acceptance and also for an unchanged folder, since the record may be
    // new. A refusal returns before the dialog's folder or record is taken over.
    if (dialogs_.exec(dialog) != QDialog::Accepted || !may_change_to(dialog.project_path))
        return;

    if (dialog.project_path != folder_) {
        set_folder(dialog.project_path); // the notes in memory are not this folder's
        remember(folder_);
    }
    record_ = dialog.get_data();
    emit project_changed();
    const QString record_path = join_path(folder_, kProjectConfigName);
    // The order matters: set the foreign version aside, write, then remember the new state;
    // without the last step this window's own save could look like an outside change. If setting
    // aside fails, the write is skipped.
    try {
        // A record another window saved meanwhile is kept aside, not written over unseen.
        keep_changed_file_aside(record_path);
        write_project_record(folder_, record_);
        file_guard_.remember(record_path);
    } catch (const IoError& e) {
        show_critical(dialogs_, window_, tr("Save file fault"),
            tr("Can not save the configuration:\n") + e.message());
        // The ticks are kept apart from the record, so they are still saved; the new folder and
        // record stay in memory, but entered() is not sent.
        dialog.save_spec_status();
        return;
    }
    dialog.save_spec_status();
    emit entered();
}

bool ProjectSession::open_recent(const QString& folder)
{
    if (!QFileInfo(folder).isDir()) {
        status_line(tr("Project folder not found: ") + folder, StatusKind::Failure);
        return false;
    }
    // QFileInfo compares the files meant, not just the spelling, so another path to the folder
    // already open reloads nothing.
    if (QFileInfo(folder) == QFileInfo(folder_))
        return true;
    if (!may_change_to(folder))
        return false;
    enter(folder);
    status_line(tr("Project folder: ") + folder);
    return true;
}

// Does not ask the change check, so callers must do so where it is due. The record is read before
// project_changed() and entered(), so their listeners find the new one.
void ProjectSession::enter(const QString& folder)
{
    set_folder(folder);
    record_ = first_project_record(folder);
    file_guard_.remember(join_path(folder, kProjectConfigName));
    emit project_changed();
    emit entered();
    remember(folder);
}

bool ProjectSession::may_change_to(const QString& folder) const
{
    return !change_check_ || change_check_(folder);
}

void ProjectSession::open_last()
{
    const QStringList recent = read_recent_projects(recent_projects_file());
    if (!recent.isEmpty())
        open_recent(recent.first());
}

void ProjectSession::add_recent_menu(QMenu* menu)
{
    QMenu* recent = menu->addMenu(tr("Recent Projects"));
    recent->setObjectName(QStringLiteral("menu_recent_projects"));
    // Filled as it opens: another window may have started a project meanwhile.
    connect(recent, &QMenu::aboutToShow, this, operation_slot([this, recent] {
        // Clearing deletes the actions the menu owns, and their connections with them, so
        // reopening does not pile up entries.
        recent->clear();
        const QStringList folders = existing_folders(read_recent_projects(recent_projects_file()));
        for (const QString& folder : folders) {
            QString text = QDir::toNativeSeparators(folder);
            // A single & would mark a shortcut letter: R&D is passed as R&&D and shown as R&D.
            text.replace(QLatin1Char('&'), QStringLiteral("&&"));
            connect(recent->addAction(text), &QAction::triggered, this,
                operation_slot(tr("Recent Projects"), [this, folder] { open_recent(folder); }));
        }
        if (folders.isEmpty())
            recent->addAction(tr("No recent projects"))->setEnabled(false);
    }));
}

void ProjectSession::remember(const QString& folder)
{
    const QString file = recent_projects_file();
    try {
        write_recent_projects(file, with_recent_project(read_recent_projects(file), folder));
    } catch (const Error& e) {
        status_line(
            tr("Could not keep the list of recent projects: ") + e.message(), StatusKind::Failure);
    }
}

void ProjectSession::take_project_of(const QString& document_path)
{
    // Stored before the early return, so a document outside any project still decides where the
    // folder question starts.
    document_folder_ = QFileInfo(document_path).absolutePath();
    const QString folder = project_folder_of(document_path);
    // Canonical paths resolve symbolic links, so reaching the same folder through a link does not
    // enter it again.
    if (folder.isEmpty()
        || (!folder_.isEmpty()
            && QFileInfo(folder).canonicalFilePath() == QFileInfo(folder_).canonicalFilePath()))
        return;
    // The document's points belong to its own project: its reference names the comment
    // file, in its review folder, where its reports look for them. The document open before
    // gives way to it, so no change check is asked.
    enter(folder);
    status_line(tr("Project folder of the document: ") + folder);
}

} // namespace quillery
