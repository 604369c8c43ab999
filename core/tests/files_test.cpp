// The whole-file write helper: a failed write leaves the earlier file as it was.

#include <QtTest>

#include <cerrno>
#include <cstring>

#include "core/errors.h"
#include "core/files.h"

using namespace quillery;

// Tests the whole-file write, the reading and the setting aside of files, each in a fresh
// temporary folder. Besides the IoError itself, the tests check what is left on disk after a
// failure and what the message says. The message tests take their reasons from strerror, as the
// platform words them.
class FilesTest : public QObject {
    Q_OBJECT

private slots:
    void writes_and_replaces_whole()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("a.json");
        // The first text is the longer one, so bytes left over from it would show after the second
        // write.
        save_file_whole(path, "first content that is long");
        save_file_whole(path, "second");
        QCOMPARE(read_file(path), QByteArray("second"));
        // Hidden files are listed too, so a temporary file left behind under a dot name would be
        // noticed.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList { "a.json" });
    }

    void folder_in_the_way_fails_and_stays()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("x.json");
        QVERIFY(QDir().mkdir(path));
        QVERIFY_THROWS_EXCEPTION(IoError, save_file_whole(path, "data"));
        // The failed write must not have removed or replaced the folder.
        QVERIFY(QFileInfo(path).isDir());
        QVERIFY_THROWS_EXCEPTION(IoError, read_file(path));
    }

    // Failures say what could not be done, where, and the platform's reason.
    void failure_messages_data()
    {
        // 0 writes to the path and 1 reads from it. The %1 in the expected text is filled with the
        // full path only when the row runs, as the temporary folder is not known here.
        QTest::addColumn<int>("operation");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("expected");
        const QString is_dir = QString::fromLocal8Bit(std::strerror(EISDIR));
        const QString missing = QString::fromLocal8Bit(std::strerror(ENOENT));
        QTest::newRow("write over a folder") << 0 << "folder"
                                             << "Cannot write \"%1\": " + is_dir;
        QTest::newRow("read a folder") << 1 << "folder"
                                       << "Cannot read \"%1\": " + is_dir;
        QTest::newRow("read a missing file") << 1 << "missing.json"
                                             << "Cannot read \"%1\": " + missing;
    }
    void failure_messages()
    {
        QFETCH(int, operation);
        QFETCH(QString, name);
        QFETCH(QString, expected);
        QTemporaryDir dir;
        // Made for every row, though only the rows named "folder" use it; "missing.json" is never
        // created.
        QVERIFY(QDir(dir.path()).mkdir("folder"));
        const QString path = dir.filePath(name);
        try {
            if (operation == 0)
                save_file_whole(path, "data");
            else
                read_file(path);
            // QFAIL records the failure without throwing an IoError, so the catch below does not
            // take it for the expected one.
            QFAIL("no failure");
        } catch (const IoError& e) {
            QCOMPARE(e.message(), expected.arg(path));
        }
    }

    void path_through_a_file_fails()
    {
        QTemporaryDir dir;
        save_file_whole(dir.filePath("f"), "keep");
        // "f" is a plain file, so nothing can be created beneath it, and its own content must
        // survive the attempt.
        QVERIFY_THROWS_EXCEPTION(IoError, save_file_whole(dir.filePath("f/inner.json"), "x"));
        QCOMPARE(read_file(dir.filePath("f")), QByteArray("keep"));
    }

    void keep_aside_moves_out_of_json_names()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("spec_NoRef.json");
        save_file_whole(path, "{broken");
        // The returned path is the only way the test learns the new name; the broken text must be
        // there byte for byte.
        const QString aside = keep_aside(path);
        QVERIFY(!QFileInfo::exists(path));
        QVERIFY(!aside.endsWith(".json"));
        QCOMPARE(read_file(aside), QByteArray("{broken"));
    }
};

QTEST_GUILESS_MAIN(FilesTest)
#include "files_test.moc"
