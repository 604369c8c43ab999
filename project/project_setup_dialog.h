#pragma once
// The project setup dialog: the five fields of the project record, the project folder and
// the folder's specification files with their "reviewed" ticks. A row click opens that
// file in the main window at once; everything else reaches the main window and the
// project files only when the caller accepts the dialog.

#include <functional>

#include <QDialog>
#include <QString>

#include "core/project_info.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPlainTextEdit;
class QPushButton;

namespace quillery {

class Dialogs;
class FileGuard;

class ProjectSetupDialog : public QDialog {
    Q_OBJECT

public:
    // The dialog asks its questions through `dialogs` and opens a listed file with
    // `open_document`; `file_guard` is the window's record of the files it last read or
    // wrote. Lists `current_path` when it is not empty.
    ProjectSetupDialog(QWidget* parent, Dialogs& dialogs, FileGuard& file_guard,
        const QString& current_path, const ProjectInfo& current_info,
        std::function<void(const QString&)> open_document);

    QString project_path; // the folder whose files are listed

    QLineEdit* project_name = nullptr;
    QLineEdit* ref_number = nullptr;
    QLineEdit* reviewer = nullptr;
    QLineEdit* date = nullptr;
    QPlainTextEdit* specifications = nullptr;
    QPushButton* btn_folder = nullptr;
    QLabel* lbl_path = nullptr;
    QListWidget* spec_list = nullptr;
    QPushButton* btn_start = nullptr; // "Save and Start"

    void select_folder();
    void load_specs(const QString& folder);
    void load_project_config(const QString& folder);
    // Opens the row's file in the main window, then its comments silently. A file that
    // cannot be opened throws (RenderError) before the window changes.
    void handle_item_click(QListWidgetItem* item);
    // The five fields, untrimmed, in the record's order.
    ProjectInfo get_data() const;
    // Writes ".spec_status.json" from the list; a failure is a status line.
    void save_spec_status();

protected:
    // Ctrl+Tab in the specifications types a tab (Tab alone moves the focus on).
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Dialogs& dialogs_;
    FileGuard& file_guard_;
    std::function<void(const QString&)> open_document_;
};

} // namespace quillery
