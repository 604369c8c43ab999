#pragma once
// Shared test fixtures: a scripted dialog seam, small PDFs made at test time, and a
// capture of the status lines.

#include <deque>
#include <functional>
#include <memory>

#include <QDialog>
#include <QLabel>
#include <QList>
#include <QListWidget>
#include <QString>
#include <QStringList>

#include "app/main_window.h"
#include "core/dialogs.h"
#include "core/status.h"
#include "notes/notepad.h"
#include "project/project_session.h"
#include "reports/report_commands.h"
#include "review/overview.h"
#include "review/review_session.h"
#include "view/document_session.h"
#include "view/find.h"
#include "view/page_column.h"

namespace quillery::test {

// Answers the window's modal questions from queues and records every question asked.
// An empty queue answers "cancel" (empty path, -1, QDialog::Rejected) and is recorded
// in `unexpected`.
class ScriptedDialogs : public Dialogs {
public:
    struct FileQuestion {
        QString kind; // "open", "save", "dir"
        QString caption;
        QString dir;
        QString filter;
    };
    std::deque<QString> file_answers; // for open/save/dir, in order asked
    std::deque<int> message_answers; // index into the spec's buttons, -1 for closed
    std::deque<std::function<int(QDialog&)>> dialog_scripts; // for the program's own dialogs

    QList<FileQuestion> file_questions;
    QList<MessageBoxContent> messages;
    QStringList dialog_titles;
    QStringList unexpected;

    QString open_file_name(
        QWidget*, const QString& caption, const QString& dir, const QString& filter) override;
    QString save_file_name(
        QWidget*, const QString& caption, const QString& dir, const QString& filter) override;
    QString existing_directory(QWidget*, const QString& caption, const QString& dir) override;
    int message(QWidget*, const MessageBoxContent& spec) override;
    int exec(QDialog& dialog) override;

    std::deque<QString> password_answers; // a null text cancels
    QStringList password_labels; // the label of every password question
    QString password(QWidget*, const QString& title, const QString& label) override;

    // The print dialog: each script sets up the printer (a PDF file, say) as the reviewer
    // would and returns true for "Print"; `print_pages` records the page count of each
    // question.
    std::deque<std::function<bool(QPrinter&)>> print_scripts;
    QList<int> print_pages;
    bool print_setup(QWidget*, QPrinter& printer, int pages) override;

private:
    QString next_file(
        const QString& kind, const QString& caption, const QString& dir, const QString& filter);
};

// Scripts for `dialog_scripts` that answer the editors as a reviewer does. The point editor:
// fills its boxes (a null text leaves a box as shown) and presses Save.
std::function<int(QDialog&)> save_point_editor(
    const QString& internal = QString(), const QString& response = QString());
// The point editor: types into the internal box, presses Escape and answers "Discard" when
// asked what becomes of the typed text.
std::function<int(QDialog&)> escape_point_editor(ScriptedDialogs& dialogs);
// The note editor: writes `text` and presses "Opslaan".
std::function<int(QDialog&)> save_note_editor(const QString& text);

// A main window with scripted dialogs; `dialogs` points into it.
struct Viewer {
    std::unique_ptr<MainWindow> window;
    ScriptedDialogs* dialogs = nullptr;
    MainWindow* operator->() const { return window.get(); }
};
Viewer make_viewer();

// "Start Project" through the dialog seam: `folder` is chosen (as the first project folder,
// or with the setup dialog's folder button) and the setup dialog is accepted with the five
// fields of `info`; the window writes the project record and the ticks into the folder and
// loads its notes. The questions it took leave no trace in the seam's records.
void start_project(const Viewer& v, const QString& folder, const ProjectInfo& info = ProjectInfo());
// "Start Project" with `folder` chosen as the first project folder and the setup dialog
// closed: the window works in that folder, with the record read from it (or the standard
// one) and its notes not yet read. Leaves no trace in the seam's records either.
void choose_project_folder(const Viewer& v, const QString& folder);

// The window's widget of type T with the object name `name`; the test program stops when
// the window has none.
template <class T> T* part(const MainWindow& window, const char* name)
{
    T* found = window.findChild<T*>(QString::fromLatin1(name));
    if (!found)
        qFatal("The window has no %s", name);
    return found;
}
template <class T> T* part(const Viewer& v, const char* name)
{
    return part<T>(*v.window, name);
}
// The parts that tests of several folders read: the bar that names the open file, the
// notes list and the page list.
inline QLabel* file_bar(const Viewer& v)
{
    return part<QLabel>(v, "lbl_filename");
}
inline QListWidget* notes_list(const Viewer& v)
{
    return part<QListWidget>(v, "notes_list");
}
inline QListWidget* page_list(const Viewer& v)
{
    return part<QListWidget>(v, "page_list");
}

struct PageFixture {
    double width = 595;
    double height = 842;
    int rotate = 0;
};
// Writes a small PDF: each page carries a grey frame, a coloured block in its top-left
// quarter and the text "Page {n}", so renderings are not blank and orientation shows.
void make_pdf(const QString& path, const QList<PageFixture>& pages);

// Collects status lines while it lives.
class StatusCapture {
public:
    StatusCapture();
    ~StatusCapture();
    QStringList lines;

private:
    StatusSink previous_;
};

} // namespace quillery::test
