// Failures escaping an event handler reach the crash hook, and the window stays usable.

#include <QtTest>

#include <QMenu>
#include <QMenuBar>
#include <QPushButton>

#include "app/application.h"
#include "app/tests/support/testsupport.h"
#include "core/crash.h"

using namespace quillery;
using namespace quillery::test;

class CrashTest : public QObject {
    Q_OBJECT

    QTemporaryDir tmp;
    QString log_path;

    QString log_text() const
    {
        QFile f(log_path);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

private slots:
    void initTestCase()
    {
        log_path = tmp.filePath("debug_log.txt");
        DebugLog::open(log_path);
        set_base_folder(tmp.path());
    }

    void failing_button_is_recorded_and_the_loop_goes_on()
    {
        Viewer v = make_viewer();
        v->show();
        QVERIFY(QTest::qWaitForWindowExposed(v.window.get()));
        // "Open PDF" on a file MuPDF cannot open: the failure escapes the button's handler.
        v.dialogs->file_answers.push_back(tmp.filePath("missing.pdf"));
        QTest::mouseClick(v->findChild<QPushButton*>("btn_open"), Qt::LeftButton);
        const QString log = log_text();
        QCOMPARE(
            log.count("CRITICAL:root:Unhandled crash\nStack trace, innermost call last:\n"), 1);
        const QStringList lines = log.trimmed().split('\n');
        QVERIFY2(lines.last().startsWith("quillery::RenderError: "), qPrintable(lines.last()));
        // The chain of calls names the operation that failed.
        QVERIFY2(log.contains("DocumentSession::load_pdf"), qPrintable(log));
        QVERIFY(v->isVisible());
        QVERIFY(!v->documents().document());
        // The window still answers.
        QTest::mouseClick(v->findChild<QPushButton*>("btn_fs"), Qt::LeftButton);
        QVERIFY(v->isFullScreen());
        QCOMPARE(log_text().count("CRITICAL:root:Unhandled crash\n"), 1);
    }

    void failing_manual_reaches_the_hook_without_a_dialog()
    {
        Viewer v = make_viewer();
        v->show();
        QVERIFY(
            QDir(tmp.path()).mkdir("manual_E_V2.04.md")); // a folder cannot be read as the manual
        const int before = int(log_text().count("CRITICAL:root:Unhandled crash\n"));
        // The menu entry, delivered as an event like a user's choice.
        QAction* manual = v->findChild<QMenu*>("menu_help")->actions()[0];
        QMetaObject::invokeMethod(manual, "trigger", Qt::QueuedConnection);
        QCoreApplication::processEvents();
        QCOMPARE(int(log_text().count("CRITICAL:root:Unhandled crash\n")), before + 1);
        QVERIFY(v.dialogs->dialog_titles.isEmpty());
        QDir(tmp.path()).rmdir("manual_E_V2.04.md");
    }
};

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QuilleryApplication app(argc, argv);
    CrashTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "crash_test.moc"
