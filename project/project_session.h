#pragma once
// The project the window works in: its folder, its record ("project_config.json") and the
// recent project folders. "Start Project", "Recent Projects", the last project at start and
// the project of a document opened from elsewhere all go through it; the other features read
// the folder and the record from it and hear of a new folder by its signals.

#include <functional>
#include <optional>

#include <QObject>
#include <QString>

#include "core/file_guard.h"
#include "core/project_info.h"

class QMenu;
class QWidget;

namespace quillery {

class Command;
class Dialogs;

class ProjectSession : public QObject {
    Q_OBJECT

public:
    // `window` is the parent of the setup dialog and of the boxes.
    ProjectSession(Dialogs& dialogs, QWidget* window);

    // The project folder, empty before a project has been started.
    const QString& folder() const { return folder_; }
    const ProjectInfo& record() const { return record_; }

    // How a file chosen in the setup dialog's list is opened (it throws when the file
    // cannot be opened).
    void set_document_opener(std::function<void(const QString&)> open) { open_ = std::move(open); }
    // Asked before "Start Project" or "Recent Projects" changes the project to `folder`
    // (another folder, or a new record for this one): false keeps the project as it was.
    // The open document is saved there, and closed when it does not lie in `folder`.
    void set_change_check(std::function<bool(const QString& folder)> check)
    {
        change_check_ = std::move(check);
    }

    // "Start Project": the folder question when there is no project yet, then the setup
    // dialog; accepted, the record is written and the project's notes are due.
    void open_setup();
    Command* start_command() const { return start_command_; }
    // "Recent Projects" and the start: works in `folder` as "Start Project" leaves it once
    // its setup has been accepted — its record read — without the dialog and writing
    // nothing. A folder that is gone is said in the status bar and changes nothing; false
    // then, and when the change check refuses it.
    bool open_recent(const QString& folder);
    // At start: the last project folder comes back (open_recent), unless there is none or it
    // is gone.
    void open_last();
    // When the document at `document_path` lies in a project folder (project_folder_of)
    // other than this one, that project is taken as "Start Project" would, without its
    // dialog. Called before the naming rule and the lock are applied to the document.
    void take_project_of(const QString& document_path);
    // The files of the project this window last read or wrote, as it read or wrote them.
    FileGuard& file_guard() { return file_guard_; }
    // Before `path` (a comment file or the project record) is written whole: when it changed
    // on disk since this window last read or wrote it, that version is renamed to its
    // conflict name, the status line says where, and a box tells the reviewer once per file.
    // Throws IoError when it cannot be renamed.
    void keep_changed_file_aside(const QString& path);
    // The version of `path` changed on disk has been kept as `aside` (by whoever writes the
    // file): the status line says where, and a box tells the reviewer once per file.
    void tell_kept_aside(const QString& path, const QString& aside);

    // "Recent Projects" under `menu`, filled afresh each time it opens.
    void add_recent_menu(QMenu* menu);

    // For tests: sets what "Start Project" never leaves (a record without a folder or without
    // members, another unusable folder), reading and writing no file. `info`, when given,
    // replaces the record.
    void set_for_test(const QString& folder, std::optional<ProjectInfo> info = {});

signals:
    // The folder is another one (its notes are not read yet).
    void folder_changed(const QString& folder);
    // The project is in use: its setup accepted or the folder entered; its notes are due.
    void entered();
    // The folder or the record is another one; both are set.
    void project_changed();

private:
    Command* start_command_ = nullptr;

    void set_folder(const QString& folder);
    void enter(const QString& folder);
    // The change check for `folder`; true when there is none.
    bool may_change_to(const QString& folder) const;
    // `folder` becomes the most recent project folder (project/recent_projects.h).
    void remember(const QString& folder);

    Dialogs& dialogs_;
    QWidget* window_;
    FileGuard file_guard_;
    std::function<void(const QString&)> open_;
    std::function<bool(const QString&)> change_check_;
    QString folder_;
    // The folder of the document opened last: where the folder question starts.
    QString document_folder_;
    ProjectInfo record_;
};

} // namespace quillery
