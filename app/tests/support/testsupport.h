#pragma once
// Shared test fixtures: a scripted dialog seam, small PDFs made at test time, and a
// capture of the status lines.

#include <deque>
#include <functional>
#include <memory>

#include <QDialog>
#include <QList>
#include <QString>
#include <QStringList>

#include "app/dialogs.h"
#include "app/pdfviewer.h"
#include "app/status.h"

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

private:
    QString next_file(
        const QString& kind, const QString& caption, const QString& dir, const QString& filter);
};

// A main window with scripted dialogs; `dialogs` points into it.
struct Viewer {
    std::unique_ptr<PDFViewer> window;
    ScriptedDialogs* dialogs = nullptr;
    PDFViewer* operator->() const { return window.get(); }
};
Viewer make_viewer();

// The window's widget of type T with the object name `name`; the test program stops when
// the window has none.
template <class T> T* part(const PDFViewer& window, const char* name)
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
