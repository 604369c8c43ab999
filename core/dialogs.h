#pragma once
// The one seam for modal questions: file and folder dialogs, message boxes, and the
// running of the program's own dialogs. The window owns a Dialogs object; the real one
// shows Qt's dialogs, tests install a scripted one that answers and records.

#include <QList>
#include <QMessageBox>
#include <QString>

class QDialog;
class QPrinter;
class QWidget;

namespace quillery {

struct MessageButton {
    MessageButton() = default;
    // A standard button.
    MessageButton(QMessageBox::StandardButton button)
        : standard(button)
    {
    }
    // A custom one with a role (`button` NoButton).
    MessageButton(
        QMessageBox::StandardButton button, QString caption, QMessageBox::ButtonRole button_role)
        : standard(button)
        , text(std::move(caption))
        , role(button_role)
    {
    }

    QMessageBox::StandardButton standard = QMessageBox::NoButton;
    QString text;
    QMessageBox::ButtonRole role = QMessageBox::InvalidRole;
};

struct MessageBoxContent {
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QString title;
    QString text;
    QString informative;
    QList<MessageButton> buttons;
    int default_button = -1; // index into buttons
};

// Builds the message box a spec describes, buttons in the spec's order; `made` receives
// them in that order. The caller owns the box.
QMessageBox* build_message_box(
    QWidget* parent, const MessageBoxContent& spec, QList<QAbstractButton*>* made = nullptr);

class Dialogs {
public:
    virtual ~Dialogs();
    // Empty text when cancelled.
    virtual QString open_file_name(
        QWidget* parent, const QString& caption, const QString& dir, const QString& filter);
    virtual QString save_file_name(
        QWidget* parent, const QString& caption, const QString& dir, const QString& filter);
    virtual QString existing_directory(QWidget* parent, const QString& caption, const QString& dir);
    // Shows the box modally. Returns the index in spec.buttons of the button that closed
    // it, or -1 when it was closed otherwise.
    virtual int message(QWidget* parent, const MessageBoxContent& spec);
    // Runs one of the program's own dialogs modally and returns QDialog::exec's result.
    virtual int exec(QDialog& dialog);
    // Asks for a password (typed hidden). Null text when cancelled.
    virtual QString password(QWidget* parent, const QString& title, const QString& label);
    // The system's print dialog for a document of `pages` pages: the printer, the page
    // range and the other settings chosen go into `printer`. True when "Print" was chosen.
    virtual bool print_setup(QWidget* parent, QPrinter& printer, int pages);
};

// Asks over an editor about to close with text changed since it opened: "Discard your
// changes?" with "Discard" and "Keep editing", the default "Keep editing"; `title` is the
// editor's window title. True only when "Discard" was chosen: closing the box otherwise
// keeps the editor open.
bool ask_discard_changes(Dialogs& dialogs, QWidget* editor, const QString& title);

// The standard boxes, each with a single OK button. A critical box tells of a failure: its
// title and text are written to the debug log as an ERROR record (failure_box_shown).
void show_warning(Dialogs& dialogs, QWidget* parent, const QString& title, const QString& text);
void show_critical(Dialogs& dialogs, QWidget* parent, const QString& title, const QString& text);
void show_information(Dialogs& dialogs, QWidget* parent, const QString& title, const QString& text);

} // namespace quillery
