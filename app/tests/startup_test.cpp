// Start-up in child processes: the manual record, where the manual and the log are found,
// an unopenable log, the command line, a failure while the main window is built, and fatal
// signals.

#include <QtTest>

#include <cerrno>
#include <cstring>

using namespace Qt::StringLiterals;

// Copies the built program, or a probe that fails on purpose, into a temporary folder, starts it
// as a child process and judges it by its exit, its output streams and the files it leaves. The
// copy matters because the log and the manual are looked for relative to the executable, so a
// fresh folder gives a known start. Starts that should succeed with a window go through run_once,
// which waits for the manual record and then terminates the child; the other tests let the child
// end by itself. A slot ending in _data supplies the rows for the test it is named after.
class StartupTest : public QObject {
    Q_OBJECT

    // Copies an executable into a fresh base folder and returns its path there.
    static QString install(const QString& exe, const QTemporaryDir& dir)
    {
        const QString target = dir.filePath(QFileInfo(exe).fileName());
        // An empty path tells the caller that the copy failed; QFile::copy also refuses to
        // overwrite an existing target.
        if (!QFile::copy(exe, target))
            return {};
        // The copy needs the execute bits of the original, or QProcess could not start it.
        QFile::setPermissions(target, QFile::permissions(exe));
        return target;
    }

    // A log that cannot be opened reads as empty, so a missing log shows up as a failed comparison
    // in the calling test.
    static QString log_of(const QTemporaryDir& dir)
    {
        QFile f(dir.filePath("debug_log.txt"));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

    // Both paths start from the folder of this test's own executable: from /b/app/tests the
    // program is /b/quillery, two levels up, while the probe lies beside the test.
    static QString program() { return QCoreApplication::applicationDirPath() + "/../../quillery"; }
    static QString probe() { return QCoreApplication::applicationDirPath() + "/startup_probe"; }

    // A non-empty `state` becomes the child's XDG_STATE_HOME; an empty one leaves whatever the
    // test itself inherited.
    static QProcessEnvironment offscreen(const QString& state = QString())
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        // Not the user's own configuration: no recent project comes back.
        static const QTemporaryDir config;
        // The folder is static because a local one would be deleted on return, before the child
        // starts. Later calls reuse it.
        env.insert("XDG_CONFIG_HOME", config.path());
        if (!state.isEmpty())
            env.insert("XDG_STATE_HOME", state);
        return env;
    }

    // Runs the real program offscreen until its manual record is in `log`, then stops it.
    static void run_once(
        const QString& exe, const QString& log, const QProcessEnvironment& env = offscreen())
    {
        QProcess p;
        p.setProcessEnvironment(env);
        // Counting, rather than looking for one record, keeps a record of an earlier start from
        // ending the wait at once: with 1 in the log already, the wait lasts until there are 2.
        // The text matches both "Manual found" and "Manual NOT found".
        const int before = read_text(log).count(u":root:Manual"_s);
        p.start(exe, {});
        // A failed check here leaves this helper, not the calling test, and the destructor of `p`
        // then kills a child that still runs.
        QVERIFY(p.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(read_text(log).count(u":root:Manual"_s) > before, 10000);
        // A surplus record written during this pause is caught by the exact log comparisons in the
        // callers.
        QTest::qWait(200);
        p.terminate();
        // The exit status is left unchecked, since terminate() may end the child by a signal.
        QVERIFY(p.waitForFinished(5000));
    }

    static QString read_text(const QString& path)
    {
        // A missing file reads as empty, which lets run_once count 0 records before the first
        // start.
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

private slots:
    void one_manual_record_per_start()
    {
        // A folder name outside ASCII: the log is written in UTF-8.
        QTemporaryDir dir(QDir::tempPath() + u"/quillery-\u00fc-XXXXXX"_s);
        const QString exe = install(program(), dir);
        QVERIFY(!exe.isEmpty());
        QFile seed(dir.filePath("debug_log.txt"));
        QVERIFY(seed.open(QIODevice::WriteOnly));
        // The earlier record must survive both starts, which shows that the log is appended to and
        // not truncated.
        seed.write("INFO:root:an earlier record\n");
        seed.close();
        run_once(exe, dir.filePath("debug_log.txt"));
        QVERIFY(QDir(dir.path()).mkdir("manual_E_V2.04.md")); // a folder counts as present
        run_once(exe, dir.filePath("debug_log.txt"));
        const QString manual = dir.filePath("manual_E_V2.04.md");
        // The whole log is compared: the seed, the first start's failure to find the manual, then
        // the second start's success. One more record from either start would fail the test.
        QCOMPARE(log_of(dir),
            "INFO:root:an earlier record\n"_L1 + "ERROR:root:Manual NOT found at: "_L1 + manual
                + "\nINFO:root:Manual found at: "_L1 + manual + "\n"_L1);
    }

    void installed_manual_is_found()
    {
        QTemporaryDir dir;
        // The layout of an installed program: the executable in bin and its data in share/quillery
        // beside it.
        QVERIFY(QDir(dir.path()).mkpath("bin") && QDir(dir.path()).mkpath("share/quillery"));
        const QString exe = dir.filePath("bin/quillery");
        QVERIFY(QFile::copy(program(), exe));
        QFile::setPermissions(exe, QFile::permissions(program()));
        const QString manual = dir.filePath("share/quillery/manual_E_V2.04.md");
        // QUILLERY_SOURCE_DIR must be set in the environment of the test; without it the path
        // begins at /app and the copy fails.
        QVERIFY(QFile::copy(
            qEnvironmentVariable("QUILLERY_SOURCE_DIR") + "/app/manual_E_V2.04.md", manual));
        run_once(exe, dir.filePath("bin/debug_log.txt"));
        // The record must name the manual by its direct path; the same file written as
        // bin/../share/quillery would not match.
        QCOMPARE(read_text(dir.filePath("bin/debug_log.txt")),
            "INFO:root:Manual found at: "_L1 + manual + "\n"_L1);
    }

    // The log cannot be opened beside the program (a folder stands in its way, which also
    // fails for root): it goes to the user's state folder, made when missing.
    void log_in_the_state_folder_data()
    {
        QTest::addColumn<QString>("xdg_state_home");
        QTest::addColumn<QString>("log");
        QTest::newRow("XDG_STATE_HOME") << "xdg/state"
                                        << "xdg/state/quillery/debug_log.txt";
        QTest::newRow("default") << ""
                                 << "home/.local/state/quillery/debug_log.txt";
        // A relative path is not valid in this variable, so the result must equal that of leaving
        // it unset.
        QTest::newRow("relative XDG_STATE_HOME ignored")
            << "relative"
            << "home/.local/state/quillery/debug_log.txt";
    }
    void log_in_the_state_folder()
    {
        QFETCH(QString, xdg_state_home);
        QFETCH(QString, log);
        QTemporaryDir dir;
        const QString exe = install(program(), dir);
        QVERIFY(QDir(dir.path()).mkdir("debug_log.txt"));
        QVERIFY(QDir(dir.path()).mkdir("home"));
        QProcessEnvironment env = offscreen();
        // With HOME inside the temporary folder, the default location cannot touch the user's real
        // state folder.
        env.insert("HOME", dir.filePath("home"));
        // A value inherited from the test's own environment would otherwise decide where the log
        // goes.
        env.remove("XDG_STATE_HOME");
        // This row is passed unchanged, because joining it to the temporary folder would make it
        // absolute.
        if (xdg_state_home == "relative")
            env.insert("XDG_STATE_HOME", xdg_state_home);
        else if (!xdg_state_home.isEmpty())
            env.insert("XDG_STATE_HOME", dir.filePath(xdg_state_home));
        run_once(exe, dir.filePath(log), env);
        // Moving the log does not move the search for the manual, which is still expected beside
        // the executable.
        QCOMPARE(read_text(dir.filePath(log)),
            "ERROR:root:Manual NOT found at: "_L1 + dir.filePath("manual_E_V2.04.md") + "\n"_L1);
        // Looks at the folder that holds the log. Masked to the read and execute bits of group and
        // others, nothing may remain: mode 0700 passes, 0750 fails.
        QCOMPARE(QFileInfo(QFileInfo(dir.filePath(log)).path()).permissions()
                & (QFile::ReadGroup | QFile::ReadOther | QFile::ExeGroup | QFile::ExeOther),
            QFile::Permissions());
    }

    void unopenable_log_stops_start_up()
    {
        QTemporaryDir dir;
        const QString exe = install(program(), dir);
        // Blocks the first choice: opening a folder for writing fails with EISDIR.
        QVERIFY(QDir(dir.path()).mkdir("debug_log.txt"));
        QFile file(dir.filePath("a file"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        QProcess p;
        // The state folder would lie inside a file.
        p.setProcessEnvironment(offscreen(dir.filePath("a file")));
        p.start(exe, {});
        QVERIFY(p.waitForFinished(10000));
        // exitCode() has a meaning only after a normal exit, so this is checked first.
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QCOMPARE(p.exitCode(), 1);
        const QString err = QString::fromUtf8(p.readAllStandardError());
        QVERIFY2(err.startsWith("Stack trace, innermost call last:\n"), qPrintable(err));
        // Both attempts must be reported with their reasons. Taking the texts from strerror avoids
        // fixed wording, which differs between C libraries and locales.
        QVERIFY2(err.contains("Cannot open the debug log \"" + dir.filePath("debug_log.txt")
                     + "\": " + QString::fromLocal8Bit(std::strerror(EISDIR)))
                && err.contains("\"" + dir.filePath("a file/quillery")
                    + "\": " + QString::fromLocal8Bit(std::strerror(ENOTDIR))),
            qPrintable(err));
    }

    // --help and --version need neither a display nor a log; a command line that is not
    // understood ends start-up without a window.
    void command_line_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("status");
        // `out` is the expected beginning of standard output, and when empty demands that nothing
        // is printed; `err` may stand anywhere in standard error.
        QTest::addColumn<QString>("out");
        QTest::addColumn<QString>("err");
        QTest::newRow("--version") << QStringList { "--version" } << 0 << "quillery E 2.04\n"
                                   << "";
        QTest::newRow("--help") << QStringList { "--help" } << 0 << "Usage: quillery"
                                << "";
        QTest::newRow("unknown option") << QStringList { "--bogus" } << 1 << ""
                                        << "quillery: Unknown option 'bogus'.";
        QTest::newRow("two documents") << QStringList { "a.pdf", "b.pdf" } << 1 << ""
                                       << "quillery: Only one document";
    }
    void command_line()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, status);
        QFETCH(QString, out);
        QFETCH(QString, err);
        QTemporaryDir dir;
        const QString exe = install(program(), dir);
        QProcess p;
        QProcessEnvironment env = offscreen(dir.filePath("state"));
        // Without a platform plugin or a display named, creating a window application would fail,
        // so success shows that the option was answered before that.
        if (status == 0) {
            env.remove("QT_QPA_PLATFORM");
            env.remove("DISPLAY");
            env.remove("WAYLAND_DISPLAY");
        }
        p.setProcessEnvironment(env);
        p.start(exe, arguments);
        QVERIFY(p.waitForFinished(10000));
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QCOMPARE(p.exitCode(), status);
        const QString stdout_text = QString::fromUtf8(p.readAllStandardOutput());
        const QString stderr_text = QString::fromUtf8(p.readAllStandardError());
        QVERIFY2(out.isEmpty() ? stdout_text.isEmpty() : stdout_text.startsWith(out),
            qPrintable(stdout_text));
        QVERIFY2(stderr_text.contains(err), qPrintable(stderr_text));
        if (status == 0)
            QVERIFY(!QFileInfo::exists(dir.filePath("debug_log.txt")));
    }

    void failure_while_building_the_window()
    {
        QTemporaryDir dir;
        const QString exe = install(probe(), dir);
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        p.setProcessEnvironment(env);
        // The probe's window builder throws in this mode, so the exception has to be caught and
        // recorded by run_program.
        p.start(exe, { "throw" });
        QVERIFY(p.waitForFinished(10000));
        QCOMPARE(p.exitCode(), 1);
        const QString log = log_of(dir);
        // Exactly one crash record: an exception reported at two levels would count 2.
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
        // The mode is the probe's argument; abort() raises SIGABRT, hence the second row's name.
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
        // CrashExit means that the signal still ended the process after the record was written; a
        // handler that called exit() would give NormalExit.
        QCOMPARE(p.exitStatus(), QProcess::CrashExit);
        const QString log = log_of(dir);
        QVERIFY2(log.contains("CRITICAL:root:Unhandled crash\nStack trace, innermost call last:\n"),
            qPrintable(log));
        QVERIFY2(log.contains(name), qPrintable(log));
        QVERIFY(
            QString::fromUtf8(p.readAllStandardError()).contains("CRITICAL:root:Unhandled crash"));
    }
};

// No GUI application is needed here, since windows are opened only in the children;
// applicationDirPath() does need the QCoreApplication this creates.
QTEST_GUILESS_MAIN(StartupTest)
#include "startup_test.moc"
