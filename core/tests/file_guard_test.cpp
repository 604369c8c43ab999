// Whether a stored file is still the one a window last read or wrote, and where the other
// version goes when it is not.

#include <QtTest>

#include <QDir>
#include <QFile>

#include "core/file_guard.h"
#include "core/files.h"

using namespace quillery;

// Tests FileGuard and the conflict copies, with real files in a temporary folder of each test's
// own wherever contents matter. The table-driven test takes each row through one path: write the
// file, remember it, alter it, ask whether it changed, then remember it again. The remaining tests
// cover a file never remembered, the once-only notice and the naming of conflict copies.
class FileGuardTest : public QObject {
    Q_OBJECT

private slots:
    void changes_on_disk_data()
    {
        QTest::addColumn<QByteArray>("before"); // "-" for no file
        // An empty value means that the file is left alone after it was remembered; "-" means that
        // it is removed.
        QTest::addColumn<QByteArray>("after");
        QTest::addColumn<bool>("changed");
        QTest::newRow("untouched") << QByteArray("{\n}") << QByteArray() << false;
        // Both texts are eight bytes long, so a comparison of sizes alone would miss the change.
        QTest::newRow("same size, other bytes")
            << QByteArray("{\"a\": 1}") << QByteArray("{\"a\": 2}") << true;
        // The bytes are the same but the modification time is not: a newer time alone must not
        // count as a change.
        QTest::newRow("rewritten with the same bytes")
            << QByteArray("[1]") << QByteArray("[1]") << false;
        QTest::newRow("grown") << QByteArray("[1]") << QByteArray("[1, 2]") << true;
        // Remembering a path without a file has to record the absence, or the new file could not
        // be told from a known one.
        QTest::newRow("made where there was none") << QByteArray("-") << QByteArray("[]") << true;
        QTest::newRow("deleted") << QByteArray("[]") << QByteArray("-") << true;
        QTest::newRow("still absent") << QByteArray("-") << QByteArray() << false;
    }

    void changes_on_disk()
    {
        QFETCH(QByteArray, before);
        QFETCH(QByteArray, after);
        QFETCH(bool, changed);
        QTemporaryDir dir;
        const QString path = dir.filePath("project_notes.json");
        if (before != "-")
            save_file_whole(path, before);
        FileGuard guard;
        guard.remember(path);
        if (after == "-")
            QVERIFY(QFile::remove(path));
        else if (!after.isEmpty()) {
            // Another modification time for certain, as a second writer gives it.
            save_file_whole(path, after);
            // setFileTime needs an open file. Five seconds ahead is more than the coarseness of
            // file times, so the time differs even when both writes fall in the same tick.
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadWrite));
            QVERIFY(file.setFileTime(
                QDateTime::currentDateTime().addSecs(5), QFileDevice::FileModificationTime));
        }
        QCOMPARE(guard.changed_on_disk(path), changed);
        // Remembered again, the file is what the window knows.
        guard.remember(path);
        // Holds for the deleted file as well: its absence is now what the guard knows.
        QVERIFY(!guard.changed_on_disk(path));
    }

    void a_file_never_read_counts_as_changed_when_it_exists()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("spec_NoRef.json");
        FileGuard guard;
        // Nothing has been remembered yet, and an absent file counts as unchanged; the same guard
        // must report the file as soon as it exists.
        QVERIFY(!guard.changed_on_disk(path));
        save_file_whole(path, "{}");
        QVERIFY(guard.changed_on_disk(path));
        // Paths are compared as absolute paths.
        guard.remember(dir.path() + "/./spec_NoRef.json");
        QVERIFY(!guard.changed_on_disk(path));
    }

    void told_once_per_file()
    {
        FileGuard guard;
        // No file is made at these paths: the notice goes by the path alone, and a notice for one
        // leaves the other's untouched.
        QVERIFY(guard.first_notice("/p/a.json"));
        QVERIFY(!guard.first_notice("/p/a.json"));
        QVERIFY(guard.first_notice("/p/b.json"));
    }

    void conflict_copy_keeps_the_other_version_under_a_new_name()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("spec_NoRef.json");
        // The local time is written without separators: 16 December 2026, 14:30:05 becomes
        // 20261216T143005.
        QCOMPARE(conflict_name(path, QDateTime(QDate(2026, 12, 16), QTime(14, 30, 5))),
            path + ".conflict-20261216T143005");

        save_file_whole(path, "first");
        // The two copies are usually made within the same second, where the time in the name is
        // equal, so the names must be kept apart in some other way.
        const QString one = keep_conflict_copy(path);
        save_file_whole(path, "second");
        const QString two = keep_conflict_copy(path);
        QVERIFY(one != two);
        // The copy is made by moving: the original name is free afterwards.
        QVERIFY(!QFile::exists(path));
        QCOMPARE(read_file(one), QByteArray("first"));
        QCOMPARE(read_file(two), QByteArray("second"));
        for (const QString& name : { one, two }) {
            QVERIFY(QFileInfo(name).fileName().startsWith("spec_NoRef.json.conflict-"));
            // The addition goes after the old ending, so the copy no longer matches *.json.
            QVERIFY(!name.endsWith(".json"));
        }
        QVERIFY_THROWS_EXCEPTION(std::exception, keep_conflict_copy(path)); // nothing to keep
    }
};

// Runs the tests without a GUI application. The moc include below is needed because the Q_OBJECT
// class is defined in this source file.
QTEST_GUILESS_MAIN(FileGuardTest)
#include "file_guard_test.moc"
