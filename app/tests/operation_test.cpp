// A failing operation ends where it started: the crash hook records it there, the window
// shows it, and the event loop goes on. Status lines reach the status bar and the log. The test
// runs under a plain QApplication, whose event delivery would let a failure escaping a slot or
// handler through Qt (and out of the loop).

#include <QtTest>

#include <QMenu>
#include <QPushButton>
#include <QStatusBar>

#include "app/tests/support/test_files.h"
#include "app/tests/support/testsupport.h"
#include "core/crash.h"
#include "core/errors.h"
#include "core/operation.h"
#include "view/document_session.h"

using namespace quillery;
using namespace quillery::test;

namespace {
QStringList g_qt_messages;

void keep_message(QtMsgType, const QMessageLogContext&, const QString& message)
{
    g_qt_messages << message;
}
} // namespace

class OperationTest : public QObject {
    Q_OBJECT

    QTemporaryDir tmp;
    QString log_path;

    QString log_text() const { return QString::fromUtf8(get(log_path)); }
    int records() const { return int(log_text().count("CRITICAL:root:Unhandled crash\n")); }

private slots:
    void initTestCase()
    {
        log_path = tmp.filePath("debug_log.txt");
        DebugLog::open(log_path);
        set_base_folder(tmp.path());
        qInstallMessageHandler(keep_message);
    }

    void failure_is_recorded_with_its_trace()
    {
        const int before = records();
        QVERIFY(!run_operation([] { throw IoError(QStringLiteral("the disk is gone")); }));
        QVERIFY(run_operation([] {}));
        const QString log = log_text();
        QCOMPARE(records(), before + 1);
        QVERIFY(log.contains("CRITICAL:root:Unhandled crash\nStack trace, innermost call last:\n"));
        QCOMPARE(log.trimmed().split('\n').last(),
            QStringLiteral("quillery::IoError: the disk is gone"));
    }

    void failure_is_shown_once_data()
    {
        QTest::addColumn<QString>("name"); // of the command the reviewer started
        QTest::addColumn<bool>("own_box"); // the operation tells of it itself
        QTest::addColumn<QString>("record");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("note");
        QTest::newRow("a command")
            << "Do It" << false << "ERROR:root:Do It failed: the disk is gone"
            << "\"Do It\" could not be completed:\nthe disk is gone"
            << "";
        QTest::newRow("a command with a box of its own")
            << "Do It" << true << "ERROR:root:Own box: told here"
            << "told here"
            << "";
        QTest::newRow("other work")
            << "" << false << "ERROR:root:An operation failed: the disk is gone"
            << ""
            << "An operation failed: the disk is gone";
    }
    void failure_is_shown_once()
    {
        QFETCH(QString, name);
        QFETCH(bool, own_box);
        QFETCH(QString, record);
        QFETCH(QString, box);
        QFETCH(QString, note);
        Viewer v = make_viewer();
        v.dialogs->message_answers = { 0 };
        const qsizetype start = log_text().size();
        run_operation(
            [&] {
                if (own_box)
                    show_critical(v->dialogs(), v.window.get(), "Own box", "told here");
                throw IoError(QStringLiteral("the disk is gone"));
            },
            name);
        // One record with the reason, then the crash hook's record and trace.
        const QString log = log_text().mid(start);
        QVERIFY2(log.startsWith(record + "\nCRITICAL:root:Unhandled crash\n"), qPrintable(log));
        QCOMPARE(log.count(":root:"), 2);
        QCOMPARE(v.dialogs->messages.size(), box.isEmpty() ? 0 : 1);
        if (!box.isEmpty()) {
            QCOMPARE(v.dialogs->messages[0].icon, QMessageBox::Critical);
            QCOMPARE(v.dialogs->messages[0].text, box);
        }
        QCOMPARE(v->statusBar()->currentMessage(), note);
    }

    void status_lines_reach_the_status_bar_and_the_log_data()
    {
        QTest::addColumn<bool>("failure");
        QTest::addColumn<QString>("level");
        QTest::newRow("a note") << false << "INFO";
        QTest::newRow("a failure") << true << "ERROR";
    }
    void status_lines_reach_the_status_bar_and_the_log()
    {
        QFETCH(bool, failure);
        QFETCH(QString, level);
        Viewer v = make_viewer();
        StatusCapture output;
        status_line("Saved as\n/tmp/x", failure ? StatusKind::Failure : StatusKind::Note);
        QCOMPARE(output.lines, QStringList { "Saved as\n/tmp/x" });
        QCOMPARE(v->statusBar()->currentMessage(), QStringLiteral("Saved as\n/tmp/x"));
        // One record, one line.
        QVERIFY2(log_text().endsWith(level + ":root:Saved as /tmp/x\n"), qPrintable(log_text()));
    }

    void failing_operation_from_the_event_loop_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("kind");
        // "Open PDF" on a file that cannot be opened; the manual when its name is a folder.
        QTest::newRow("toolbar button") << "button"
                                        << "quillery::RenderError: ";
        QTest::newRow("menu entry") << "menu"
                                    << "quillery::IoError: ";
    }

    void failing_operation_from_the_event_loop()
    {
        QFETCH(QString, start);
        QFETCH(QString, kind);
        Viewer v = make_viewer();
        v->show();
        QVERIFY(QTest::qWaitForWindowExposed(v.window.get()));
        QObject* target = nullptr;
        const char* method = nullptr;
        if (start == "button") {
            v.dialogs->file_answers.push_back(tmp.filePath("missing.pdf"));
            target = v->findChild<QPushButton*>("btn_open");
            method = "click";
        } else {
            QVERIFY(QDir(tmp.path()).mkdir("manual_E_V2.04.md"));
            target = v->findChild<QMenu*>("menu_help")->actions()[0];
            method = "trigger";
        }
        const int before = records();
        g_qt_messages.clear();

        // Delivered by the event loop, as a user's click or choice is; the loop then ends.
        QEventLoop loop;
        QMetaObject::invokeMethod(target, method, Qt::QueuedConnection);
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
        loop.exec();
        // A document is read off the window's thread; its opening goes on once it is read.
        QTRY_VERIFY(!v->documents().opening());

        QDir(tmp.path()).rmdir("manual_E_V2.04.md");
        QCOMPARE(records(), before + 1);
        const QString last = log_text().trimmed().split('\n').last();
        QVERIFY2(last.startsWith(kind), qPrintable(last));
        for (const QString& message : g_qt_messages)
            QVERIFY2(!message.contains("exception"), qPrintable(message));
        // The window still answers.
        QTest::mouseClick(v->findChild<QPushButton*>("btn_fs"), Qt::LeftButton);
        QVERIFY(v->isFullScreen());
    }
};

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    OperationTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "operation_test.moc"
