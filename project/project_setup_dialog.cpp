/*
 * Shows the project record as editable fields and the folder's specification files as a list with
 * check boxes. Choosing a folder runs load_specs and then load_project_config, so rows and fields
 * change over together. Nothing here writes the record: get_data hands out the fields, and
 * save_spec_status writes the ticks when it is called. Loading and saving share file_guard_, which
 * is told of a file before it is read and again after it is written, so that save_spec_status can
 * tell a change made elsewhere from its own.
 */
#include "project/project_setup_dialog.h"

#include <QFormLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/dialogs.h"
#include "core/errors.h"
#include "core/file_guard.h"
#include "core/files.h"
#include "core/operation.h"
#include "core/records.h"
#include "core/status.h"
#include "project/elided_label.h"
#include "project/project_files.h"

namespace quillery {

// The fields are filled from `current_info`; only the file list is read from disk here. Widgets
// are made without a parent and get the dialog as parent through its layout, so the dialog deletes
// them.
ProjectSetupDialog::ProjectSetupDialog(QWidget* parent, Dialogs& dialogs, FileGuard& file_guard,
    const QString& current_path, const ProjectInfo& current_info,
    std::function<void(const QString&)> open_document)
    : QDialog(parent)
    , project_path(current_path)
    , dialogs_(dialogs)
    , file_guard_(file_guard)
    , open_document_(std::move(open_document))
{
    setWindowTitle(tr("Project Setup & Specifications"));
    resize(600, 700);
    auto* layout = new QVBoxLayout(this);

    const auto line_edit = [](const char* name, const QString& text) {
        auto* edit = new QLineEdit(text);
        edit->setObjectName(QString::fromLatin1(name));
        return edit;
    };
    project_name = line_edit("project_name", current_info.value(kProjectName));
    ref_number = line_edit("ref_number", current_info.value(kInternalRef));
    reviewer = line_edit("reviewer", current_info.value(kReviewedBy));
    date = line_edit("date", current_info.value(kDate));
    auto* form = new QFormLayout;
    form->addRow(tr("Project Name:"), project_name);
    form->addRow(tr("Ref. Number:"), ref_number);
    form->addRow(tr("Reviewer (s):"), reviewer);
    form->addRow(tr("Date:"), date);
    layout->addLayout(form);

    layout->addWidget(new QLabel(tr("Project Specifications (General):")));
    specifications = new QPlainTextEdit;
    specifications->setObjectName(QStringLiteral("specifications"));
    specifications->setPlainText(current_info.value(kSpecs));
    specifications->setFixedHeight(100);
    // Tab and Shift+Tab go on to the next and the previous field, as in every other field of
    // the dialog; Ctrl+Tab types a tab (eventFilter).
    specifications->setTabChangesFocus(true);
    specifications->installEventFilter(this);
    layout->addWidget(specifications);

    layout->addWidget(new QLabel(tr("--- Specification Documents Management ---")));
    btn_folder = new QPushButton(tr("Select Project-directory"));
    btn_folder->setObjectName(QStringLiteral("btn_folder"));
    connect(btn_folder, &QPushButton::clicked, this, operation_slot([this] { select_folder(); }));
    layout->addWidget(btn_folder);
    // A long folder path is shortened in the middle rather than widening the dialog.
    lbl_path = new ElidedLabel(tr("Current Directory: ") + current_path);
    lbl_path->setObjectName(QStringLiteral("lbl_path"));
    layout->addWidget(lbl_path);

    layout->addWidget(new QLabel(tr("Files in directory (check for 'Reviewed'):")));
    spec_list = new QListWidget;
    spec_list->setObjectName(QStringLiteral("spec_list"));
    connect(spec_list, &QListWidget::itemClicked, this,
        [this](QListWidgetItem* item) { run_operation([&] { handle_item_click(item); }); });
    // Enter opens the current file, as a click on it does (eventFilter).
    spec_list->installEventFilter(this);
    layout->addWidget(spec_list);
    // Must come after spec_list is made, since load_specs clears and fills it. With an empty path
    // the list stays empty until select_folder.
    if (!current_path.isEmpty())
        load_specs(current_path);

    btn_start = new QPushButton(tr("Save and Start"));
    btn_start->setObjectName(QStringLiteral("btn_start"));
    // accept() only ends the dialog with the Accepted result; get_data and save_spec_status are
    // not called from here.
    connect(btn_start, &QPushButton::clicked, this, operation_slot([this] { accept(); }));
    layout->addWidget(btn_start);
}

// Sees key presses before the two watched widgets do. Returning true ends the event here; the keys
// not matched go on to their usual handling.
bool ProjectSetupDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == specifications && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // The modifiers must be exactly Ctrl: with Alt added, say, the comparison fails and no tab
        // is typed.
        if (key->key() == Qt::Key_Tab && key->modifiers() == Qt::ControlModifier) {
            specifications->insertPlainText(QStringLiteral("\t"));
            return true;
        }
    }
    if (watched == spec_list && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Key_Enter is the keypad's key and carries KeypadModifier, so that bit is masked off
        // first: keypad Enter leaves NoModifier and matches, while Ctrl+Return keeps its Ctrl bit
        // and does not.
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
            && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            // currentItem() is null when no row is current, which handle_item_click accepts. The
            // key is consumed in that case too, as an Enter passed on to QDialog could press its
            // default button.
            run_operation([&] { handle_item_click(spec_list->currentItem()); });
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// An empty answer means cancelled and changes nothing. Otherwise project_path must change along
// with the rows, because handle_item_click and save_spec_status join the listed names to it.
void ProjectSetupDialog::select_folder()
{
    const QString folder
        = dialogs_.existing_directory(this, tr("Select Project Directory"), QString());
    if (folder.isEmpty())
        return;
    project_path = folder;
    lbl_path->setText(tr("Current Directory: ") + folder);
    load_specs(folder);
    load_project_config(folder);
}

// The folder decides the rows and the ticks file only their state: a file without a tick entry
// starts unticked, and an entry without a file gets no row.
void ProjectSetupDialog::load_specs(const QString& folder)
{
    spec_list->clear();
    // Remembered before the read, so that a write by another window between the two still counts
    // as a change when saving.
    file_guard_.remember(join_path(folder, kSpecStatusName));
    const QHash<QString, bool> ticks = read_ticks(folder);
    for (const QString& name : list_spec_files(folder)) {
        // Giving the list as parent appends the row and makes the list its owner; the next clear()
        // deletes it, so row pointers do not outlive a reload.
        auto* item = new QListWidgetItem(name, spec_list);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(ticks.value(name, false) ? Qt::Checked : Qt::Unchecked);
    }
}

// load_config_fields changes `fields` in place and can stop part way, so the shown texts go in
// first and whatever comes back is shown, even with a fault. The positions 0 to 4 must keep the
// order name, number, reviewer, date, specifications.
void ProjectSetupDialog::load_project_config(const QString& folder)
{
    ConfigFields fields { project_name->text(), ref_number->text(), reviewer->text(), date->text(),
        specifications->toPlainText() };
    file_guard_.remember(join_path(folder, kProjectConfigName));
    const std::optional<QString> fault = load_config_fields(folder, fields);
    project_name->setText(fields[0]);
    ref_number->setText(fields[1]);
    reviewer->setText(fields[2]);
    date->setText(fields[3]);
    // Rewriting an unchanged text would only lose the cursor and the undo history.
    if (specifications->toPlainText() != fields[4])
        specifications->setPlainText(fields[4]);
    if (fault)
        status_line(tr("Fault during loading config: ") + *fault, StatusKind::Failure);
}

void ProjectSetupDialog::handle_item_click(QListWidgetItem* item)
{
    if (!item)
        return;
    // Opened and paired with its comment file through the main window's own project
    // folder and record, not the ones this dialog shows.
    if (open_document_)
        open_document_(join_path(project_path, item->text()));
}

// Holds these five members whatever the folder's file has, so a further member of that file is not
// carried over.
ProjectInfo ProjectSetupDialog::get_data() const
{
    return ProjectInfo::from_members({
        { kProjectName, project_name->text() },
        { kInternalRef, ref_number->text() },
        { kReviewedBy, reviewer->text() },
        { kDate, date->text() },
        { kSpecs, specifications->toPlainText() },
    });
}

void ProjectSetupDialog::save_spec_status()
{
    if (project_path.isEmpty())
        return;
    QList<TickRow> rows;
    for (int i = 0; i < spec_list->count(); ++i) {
        const QListWidgetItem* item = spec_list->item(i);
        rows.append({ item->text(), item->checkState() == Qt::Checked });
    }
    // Ticks another window saved meanwhile stay: ticked where either window ticked.
    const QString path = join_path(project_path, kSpecStatusName);
    // Example: a.pdf unticked here but ticked on disk is written as ticked. The union goes to the
    // file only; the rows shown keep their state.
    if (file_guard_.changed_on_disk(path))
        rows = union_ticks(rows, read_tick_rows(project_path));
    // The guard is told after the write, so that this write does not look like another window's
    // change at the next save. When the write throws, that step is skipped.
    try {
        const QString aside = write_ticks(project_path, rows);
        if (!aside.isEmpty())
            status_line(tr("Unreadable ticks file kept aside as %1").arg(aside));
        file_guard_.remember(path);
    } catch (const IoError& e) {
        status_line(tr("Fault during saving Status: ") + e.message(), StatusKind::Failure);
    }
}

} // namespace quillery
