// Start-up in child processes: the manual record, an unopenable log, a failure while the
// main window is built, and fatal signals.

#include <QtTest>

using namespace Qt::StringLiterals;

class StartupTest : public QObject {
    Q_OBJECT

    // Copies an executable into a fresh base folder and returns its path there.
    static QString install(const QString& exe, const QTemporaryDir& dir)
    {
        const QString target = dir.filePath(QFileInfo(exe).fileName());
        if (!QFile::copy(exe, target))
            return {};
        QFile::setPermissions(target, QFile::permissions(exe));
        return target;
    }

    static QString log_of(const QTemporaryDir& dir)
    {
        QFile f(dir.filePath("debug_log.txt"));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

    static QString program() { return QCoreApplication::applicationDirPath() + "/../../quillery"; }
    static QString probe() { return QCoreApplication::applicationDirPath() + "/startup_probe"; }

    // Runs the real program offscreen until its manual record is in the log, then stops it.
    static void run_once(const QString& exe, const QTemporaryDir& dir)
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        p.setProcessEnvironment(env);
        const int before = log_of(dir).count(u":root:Manual"_s);
        p.start(exe, {});
        QVERIFY(p.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(log_of(dir).count(u":root:Manual"_s) > before, 10000);
        QTest::qWait(200);
        p.terminate();
        QVERIFY(p.waitForFinished(5000));
    }

private slots:
    void one_manual_record_per_start()
    {
        QTemporaryDir dir;
        const QString exe = install(program(), dir);
        QVERIFY(!exe.isEmpty());
        QFile seed(dir.filePath("debug_log.txt"));
        QVERIFY(seed.open(QIODevice::WriteOnly));
        seed.write("INFO:root:an earlier record\n");
        seed.close();
        run_once(exe, dir);
        QVERIFY(QDir(dir.path()).mkdir("manual_E_V2.04.md")); // a folder counts as present
        run_once(exe, dir);
        const QString manual = dir.filePath("manual_E_V2.04.md");
        QCOMPARE(log_of(dir),
            "INFO:root:an earlier record\n"_L1 + "ERROR:root:Manual NOT found at: "_L1 + manual
                + "\nINFO:root:Manual found at: "_L1 + manual + "\n"_L1);
    }

    void unopenable_log_stops_start_up()
    {
        QTemporaryDir dir;
        const QString exe = install(program(), dir);
        QVERIFY(QDir(dir.path()).mkdir("debug_log.txt"));
        QProcess p;
        p.start(exe, {});
        QVERIFY(p.waitForFinished(10000));
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QCOMPARE(p.exitCode(), 1);
        const QString err = QString::fromUtf8(p.readAllStandardError());
        QVERIFY2(
            err.startsWith("Stack trace, innermost call last:\n") && err.contains("debug_log.txt"),
            qPrintable(err));
    }

    void failure_while_building_the_window()
    {
        QTemporaryDir dir;
        const QString exe = install(probe(), dir);
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        p.setProcessEnvironment(env);
        p.start(exe, { "throw" });
        QVERIFY(p.waitForFinished(10000));
        QCOMPARE(p.exitCode(), 1);
        const QString log = log_of(dir);
        QCOMPARE(log.count("CRITICAL:root:Unhandled crash\n"), 1);
        QVERIFY2(log.contains("std::runtime_error: the main window could not be built\n"),
            qPrintable(log));
        QVERIFY(QString::fromUtf8(p.readAllStandardError())
                    .contains("std::runtime_error: the main window could not be built"));
    }

    void fatal_signals_are_recorded_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("name");
        QTest::newRow("segv") << "segv"
                              << "SIGSEGV";
        QTest::newRow("abort") << "abort"
                               << "SIGABRT";
    }
    void fatal_signals_are_recorded()
    {
        QFETCH(QString, mode);
        QFETCH(QString, name);
        QTemporaryDir dir;
        const QString exe = install(probe(), dir);
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        p.setProcessEnvironment(env);
        p.start(exe, { mode });
        QVERIFY(p.waitForFinished(10000));
        QCOMPARE(p.exitStatus(), QProcess::CrashExit);
        const QString log = log_of(dir);
        QVERIFY2(log.contains("CRITICAL:root:Unhandled crash\nStack trace, innermost call last:\n"),
            qPrintable(log));
        QVERIFY2(log.contains(name), qPrintable(log));
        QVERIFY(
            QString::fromUtf8(p.readAllStandardError()).contains("CRITICAL:root:Unhandled crash"));
    }
};

QTEST_GUILESS_MAIN(StartupTest)
#include "startup_test.moc"
