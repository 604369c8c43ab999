#include "core/dialogs.h"

#include <algorithm>

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>

#include "core/status.h"

namespace quillery {

namespace {
    // The texts Qt gives the standard buttons the program's boxes show, which it asks the
    // installed catalogs for: in the program's catalogs too, so that they follow the chosen
    // language where Qt's own catalogs are not installed.
    [[maybe_unused]] const char* const kStandardButtonTexts[] = {
        QT_TRANSLATE_NOOP("QPlatformTheme", "OK"),
        QT_TRANSLATE_NOOP("QPlatformTheme", "Save"),
        QT_TRANSLATE_NOOP("QPlatformTheme", "Discard"),
        QT_TRANSLATE_NOOP("QPlatformTheme", "Cancel"),
        QT_TRANSLATE_NOOP("QPlatformTheme", "&Yes"),
        QT_TRANSLATE_NOOP("QPlatformTheme", "&No"),
    };
} // namespace

QMessageBox* build_message_box(
    QWidget* parent, const MessageBoxContent& spec, QList<QAbstractButton*>* made)
{
    auto* box = new QMessageBox(parent);
    box->setIcon(spec.icon);
    box->setWindowTitle(spec.title);
    box->setText(spec.text);
    if (!spec.informative.isEmpty())
        box->setInformativeText(spec.informative);
    QList<QAbstractButton*> buttons;
    for (const MessageButton& b : spec.buttons) {
        // A standard button brings its own text and role; the spec's text and role are used only
        // with NoButton.
        QAbstractButton* button = b.standard != QMessageBox::NoButton
            ? static_cast<QAbstractButton*>(box->addButton(b.standard))
            : static_cast<QAbstractButton*>(box->addButton(b.text, b.role));
        buttons.append(button);
    }
    // An index out of range, such as the default -1, leaves the choice of default button to Qt.
    if (spec.default_button >= 0 && spec.default_button < buttons.size())
        box->setDefaultButton(qobject_cast<QPushButton*>(buttons[spec.default_button]));
    if (made)
        *made = buttons;
    return box;
}

namespace {
    // While it lives a box is shown; when it ends, the keyboard focus goes back to the widget
    // and window that had it before. Qt hands the focus to the box's parent window, which is
    // nowhere when a modal dialog blocks that window (a failure found while the project setup
    // is open is shown on the main window): Escape would then reach nothing.
    class FocusReturn {
    public:
        FocusReturn()
            : widget_(QApplication::focusWidget())
            , window_(QApplication::activeWindow())
        {
        }
        ~FocusReturn()
        {
            QWidget* window = window_ ? window_.data() : nullptr;
            if (!window && widget_)
                window = widget_->window();
            if (!window || !window->isVisible())
                return;
            if (QApplication::activeWindow() != window)
                window->activateWindow();
            if (widget_ && widget_->isVisible() && widget_->window() == window)
                widget_->setFocus(Qt::ActiveWindowFocusReason);
        }
        FocusReturn(const FocusReturn&) = delete;
        FocusReturn& operator=(const FocusReturn&) = delete;

    private:
        QPointer<QWidget> widget_;
        QPointer<QWidget> window_;
    };
} // namespace

Dialogs::~Dialogs() = default;

QString Dialogs::open_file_name(
    QWidget* parent, const QString& caption, const QString& dir, const QString& filter)
{
    const FocusReturn focus;
    return QFileDialog::getOpenFileName(parent, caption, dir, filter);
}

QString Dialogs::save_file_name(
    QWidget* parent, const QString& caption, const QString& dir, const QString& filter)
{
    const FocusReturn focus;
    return QFileDialog::getSaveFileName(parent, caption, dir, filter);
}

QString Dialogs::existing_directory(QWidget* parent, const QString& caption, const QString& dir)
{
    const FocusReturn focus;
    return QFileDialog::getExistingDirectory(parent, caption, dir);
}

int Dialogs::message(QWidget* parent, const MessageBoxContent& spec)
{
    const FocusReturn focus;
    QList<QAbstractButton*> buttons;
    std::unique_ptr<QMessageBox> box(build_message_box(parent, spec, &buttons));
    box->exec();
    return int(buttons.indexOf(box->clickedButton()));
}

int Dialogs::exec(QDialog& dialog)
{
    const FocusReturn focus;
    return dialog.exec();
}

QString Dialogs::password(QWidget* parent, const QString& title, const QString& label)
{
    const FocusReturn focus;
    bool ok = false;
    const QString text
        = QInputDialog::getText(parent, title, label, QLineEdit::Password, QString(), &ok);
    return ok ? (text.isNull() ? QStringLiteral("") : text) : QString();
}

bool Dialogs::print_setup(QWidget* parent, QPrinter& printer, int pages)
{
    QPrintDialog dialog(&printer, parent);
    dialog.setMinMax(1, std::max(1, pages));
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
    dialog.setOption(QAbstractPrintDialog::PrintToFile, true);
    return dialog.exec() == QDialog::Accepted;
}

bool ask_discard_changes(Dialogs& dialogs, QWidget* editor, const QString& title)
{
    MessageBoxContent spec;
    spec.icon = QMessageBox::Question;
    spec.title = title;
    spec.text = QCoreApplication::translate("quillery::Dialogs", "Discard your changes?");
    // "Keep editing" takes the reject role: Escape and the box's close button keep the text.
    spec.buttons = { { QMessageBox::NoButton,
                         QCoreApplication::translate("quillery::Dialogs", "Discard"),
                         QMessageBox::DestructiveRole },
        { QMessageBox::NoButton, QCoreApplication::translate("quillery::Dialogs", "Keep editing"),
            QMessageBox::RejectRole } };
    spec.default_button = 1;
    return dialogs.message(editor, spec) == 0;
}

namespace {
    void standard_box(Dialogs& d, QWidget* parent, QMessageBox::Icon icon, const QString& title,
        const QString& text)
    {
        MessageBoxContent spec;
        spec.icon = icon;
        spec.title = title;
        spec.text = text;
        spec.buttons = { MessageButton { QMessageBox::Ok } };
        d.message(parent, spec);
    }
} // namespace

void show_warning(Dialogs& d, QWidget* parent, const QString& title, const QString& text)
{
    standard_box(d, parent, QMessageBox::Warning, title, text);
}

void show_critical(Dialogs& d, QWidget* parent, const QString& title, const QString& text)
{
    // Every critical box tells of a failure: it is in the debug log too.
    failure_box_shown(title, text);
    standard_box(d, parent, QMessageBox::Critical, title, text);
}

void show_information(Dialogs& d, QWidget* parent, const QString& title, const QString& text)
{
    standard_box(d, parent, QMessageBox::Information, title, text);
}

} // namespace quillery
