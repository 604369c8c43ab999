// The dialog seam's boxes and the program's own dialogs: once one closes, the keyboard focus is
// back where it was, also when the box's parent is a window that a modal dialog blocks (a failure
// reported while the project setup is open, say), so Escape reaches that dialog again.

#include <QtTest>

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QMainWindow>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

#include "core/dialogs.h"

using namespace quillery;

namespace {

// Closes the box or standard dialog the seam shows next, once it is up.
void close_next_box()
{
    QTimer::singleShot(0, [] {
        QWidget* box = QApplication::activeModalWidget();
        if (auto* dialog = qobject_cast<QDialog*>(box))
            dialog->reject();
        else
            close_next_box(); // not up yet
    });
}

} // namespace

class DialogsTest : public QObject {
    Q_OBJECT

private slots:
    void focus_comes_back_after_a_box_data()
    {
        QTest::addColumn<QString>("box");
        QTest::newRow("message box") << "message";
        QTest::newRow("password question") << "password";
        QTest::newRow("folder question") << "folder";
        QTest::newRow("the program's own dialog") << "own";
    }
    void focus_comes_back_after_a_box()
    {
        QFETCH(QString, box);
        QMainWindow window;
        window.resize(400, 300);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QDialog dialog(&window);
        auto* layout = new QVBoxLayout(&dialog);
        auto* first = new QLineEdit;
        auto* second = new QLineEdit;
        layout->addWidget(first);
        layout->addWidget(second);
        Dialogs dialogs;
        QPointer<QWidget> focus_before;
        QPointer<QWidget> focus_after;
        QPointer<QWidget> active_after;
        bool closed_by_escape = false;
        bool active_before = false;
        QTimer::singleShot(0, &dialog, [&] {
            active_before = QTest::qWaitForWindowExposed(&dialog);
            dialog.activateWindow();
            active_before
                = active_before && QTest::qWaitFor([&] { return dialog.isActiveWindow(); });
            second->setFocus();
            focus_before = QApplication::focusWidget();
            close_next_box();
            // As a failure found meanwhile reports itself: on the main window.
            if (box == "message")
                show_critical(dialogs, &window, "Cannot open c.docx", "Cannot open c.docx:\nno");
            else if (box == "password")
                dialogs.password(&window, "Password", "Password:");
            else if (box == "folder")
                dialogs.existing_directory(&window, "Select", QString());
            else {
                QDialog own(&window);
                dialogs.exec(own);
            }
            QCoreApplication::processEvents();
            focus_after = QApplication::focusWidget();
            active_after = QApplication::activeWindow();
            if (focus_after)
                QTest::keyClick(focus_after, Qt::Key_Escape);
            closed_by_escape = !dialog.isVisible();
            if (!closed_by_escape)
                dialog.reject();
        });
        dialog.exec();
        QVERIFY(active_before);
        QCOMPARE(focus_before.data(), second);
        QCOMPARE(active_after.data(), &dialog);
        QCOMPARE(focus_after.data(), second);
        QVERIFY(closed_by_escape);
    }
};

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // Qt's own folder dialog, not the desktop's, on every platform the tests run on.
    QApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    DialogsTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "dialogs_test.moc"
