// One writer per document: the lock beside a comment file, who holds it, stale locks of
// ended processes, locks of another computer, and taking a lock over.

#include <QtTest>

#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSysInfo>

#include "app/tests/support/test_files.h"
#include "core/files.h"
#include "review/document_lock.h"

using namespace quillery;

namespace {

// A lock file as QLockFile writes it, with its process id (first line) and host name
// (third line) replaced.
QByteArray lock_text(qint64 pid, const QByteArray& host = QByteArray(), bool other_machine = false)
{
    // A real lock is taken and its file read back, so the text has the layout of the QLockFile in
    // use, whatever lines that holds beyond the ones replaced here.
    QTemporaryDir dir;
    QLockFile lock(dir.filePath("probe.lock"));
    // A timeout of 0 means one attempt without waiting. An empty array tells the caller that there
    // is no lock text to plant.
    if (!lock.tryLock(0))
        return QByteArray();
    // Read while the lock is still held, because unlocking removes the file.
    QList<QByteArray> lines = read_file(dir.filePath("probe.lock")).split('\n');
    lock.unlock();
    lines[0] = QByteArray::number(pid);
    if (!host.isEmpty())
        lines[2] = host;
    // The size check keeps the write inside the list when the lock text has fewer than four lines.
    if (other_machine && lines.size() > 3)
        lines[3] = "00000000000000000000000000000000";
    return lines.join('\n');
}

} // namespace

// Each DocumentLock object here plays one window, and all of them share this test's process id.
// Locks of other processes and computers are planted as files before the first take().
class DocumentLockTest : public QObject {
    Q_OBJECT

private slots:
    void names_beside_the_comment_file()
    {
        QCOMPARE(lock_path_for("/p/Review and Response/spec_NoRef.json"),
            QString("/p/Review and Response/spec_NoRef.json.lock"));
        QCOMPARE(
            lock_owner_path_for("/p/spec_NoRef.json"), QString("/p/spec_NoRef.json.lock.owner"));
        // A comment file whose name is at the file system's limit: its lock's names are
        // shortened by the long-names rule, each within the limit.
        const QString longest = "/p/" + QString(250, 'L') + ".json";
        // The name is already 250 + 5 = 255 bytes long, so ".lock" would make it 260 and
        // ".lock.owner" 266. Both have to be cut.
        for (const QString& path : { lock_path_for(longest), lock_owner_path_for(longest) }) {
            // Measured in UTF-8 bytes, not characters, because the limit of 255 counts bytes.
            QVERIFY(QFileInfo(path).fileName().toUtf8().size() <= 255);
            QVERIFY(path.startsWith("/p/LLLL"));
        }
        // The endings must survive the cut, as they keep the lock and its owner file apart once
        // the rest is shortened.
        QVERIFY(lock_path_for(longest).endsWith(".lock"));
        QVERIFY(lock_owner_path_for(longest).endsWith(".lock.owner"));
    }

    void second_window_finds_it_held_until_the_first_lets_go()
    {
        QTemporaryDir dir;
        const QString comments = dir.filePath("spec_NoRef.json");
        // Held by pointer so that the test can end this window at a chosen moment while the second
        // lives on.
        auto first = std::make_unique<DocumentLock>(comments);
        DocumentLock second(comments);
        QCOMPARE(first->take(), DocumentLock::Outcome::Taken);
        // The process id in the lock is the second window's own as well, and it must be refused
        // all the same.
        QCOMPARE(second.take(), DocumentLock::Outcome::HeldElsewhere);
        QVERIFY(first->held());
        QVERIFY(!second.held());

        // The refused window reports the holder, not itself. The two agree here only because both
        // run in one process for one user.
        const LockOwner owner = second.owner();
        QCOMPARE(owner.user, this_process_owner().user);
        QCOMPARE(owner.host, QSysInfo::machineHostName());
        QCOMPARE(owner.pid, QCoreApplication::applicationPid());
        QVERIFY(qAbs(owner.since.secsTo(QDateTime::currentDateTime())) < 3600);

        first.reset(); // the window closes
        QVERIFY(!QFile::exists(lock_path_for(comments)));
        QVERIFY(!QFile::exists(lock_owner_path_for(comments)));
        // The object that was refused earlier can simply ask again; no new one is needed.
        QCOMPARE(second.take(), DocumentLock::Outcome::Taken);
        QVERIFY(second.held());
    }

    void lock_of_an_ended_process_is_taken_over_silently()
    {
        QTemporaryDir dir;
        const QString comments = dir.filePath("spec_NoRef.json");
        const qint64 pid = test::ended_process_id();
        QVERIFY(pid > 0);
        const QByteArray text = lock_text(pid);
        QVERIFY(!text.isEmpty());
        save_file_whole(lock_path_for(comments), text);
        // The planted user "crashed" differs from the present one, so the checks at the end can
        // tell a rewritten owner file from the one left behind.
        save_file_whole(lock_owner_path_for(comments),
            owner_file_text(
                { "crashed", QSysInfo::machineHostName(), pid, QDateTime::currentDateTime() },
                "old-token"));
        // Old, too: a lock's age alone must not matter either way.
        QFile file(lock_path_for(comments));
        // QFile sets a file time only on an open file, hence the open before and the close after.
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.setFileTime(
            QDateTime::currentDateTime().addDays(-3), QFileDevice::FileModificationTime));
        file.close();

        DocumentLock lock(comments);
        // Plain take() is enough here. The process named in the lock has ended on this computer,
        // so nobody has to confirm a take-over.
        QCOMPARE(lock.take(), DocumentLock::Outcome::Taken);
        QVERIFY(lock.held());
        QCOMPARE(lock.owner().pid, QCoreApplication::applicationPid());
        QCOMPARE(lock.owner().user, this_process_owner().user);
    }

    void lock_of_another_computer_waits_for_take_over()
    {
        QTemporaryDir dir;
        const QString comments = dir.filePath("spec_NoRef.json");
        // Process 4242 belongs to another computer, so whether that number runs here proves
        // nothing and take() has to refuse.
        save_file_whole(lock_path_for(comments), lock_text(4242, "laptop-anna", true));
        const QDateTime since(QDate(2026, 12, 15), QTime(9, 5));
        save_file_whole(lock_owner_path_for(comments),
            owner_file_text({ "anna", "laptop-anna", 4242, since }, "t"));
        // An owner file of an earlier holder does not name this one.
        DocumentLock lock(comments);
        QCOMPARE(lock.take(), DocumentLock::Outcome::HeldElsewhere);
        QCOMPARE(read_only_text(lock.owner()),
            "Read-only: anna on laptop-anna has this document open since "
                + since.toString("yyyy-MM-dd HH:mm") + ".");

        // Only the explicit take_over() gets past such a lock, and the owner file then names this
        // computer.
        QCOMPARE(lock.take_over(), DocumentLock::Outcome::Taken);
        QVERIFY(lock.held());
        QCOMPARE(lock.owner().host, QSysInfo::machineHostName());
    }

    void taken_over_from_a_live_window_the_first_leaves_the_lock_alone()
    {
        QTemporaryDir dir;
        const QString comments = dir.filePath("spec_NoRef.json");
        auto first = std::make_unique<DocumentLock>(comments);
        DocumentLock second(comments);
        QCOMPARE(first->take(), DocumentLock::Outcome::Taken);
        QCOMPARE(second.take(), DocumentLock::Outcome::HeldElsewhere);
        // The first window is still open and has released nothing.
        QCOMPARE(second.take_over(), DocumentLock::Outcome::Taken);
        QVERIFY(second.held());
        // The first had taken the lock successfully, yet held() must now answer no, although
        // nothing was called on it in between.
        QVERIFY(!first->held());
        // Asked again, the first does not take it back behind the second's back.
        QCOMPARE(first->take(), DocumentLock::Outcome::HeldElsewhere);

        // Closing the window that lost the lock must not remove the files, which now belong to the
        // second. If it did, the third window below would get in.
        first.reset();
        QVERIFY(QFile::exists(lock_path_for(comments)));
        QVERIFY(second.held());
        DocumentLock third(comments);
        QCOMPARE(third.take(), DocumentLock::Outcome::HeldElsewhere);
    }

    void unknown_owner_fields_are_told_as_such()
    {
        QCOMPARE(read_only_text({}),
            QString("Read-only: someone on another computer has this document open since an "
                    "unknown time."));
        QString token;
        // The owner file holds one field a line, so a line break in a user name would spill into
        // the next line. It comes back as a space: "a\nb" is read as "a b".
        const LockOwner back = parse_owner_file(
            owner_file_text({ "a\nb", "h", 7, QDateTime(QDate(2026, 1, 2), QTime(3, 4)) }, "tok"),
            &token);
        QCOMPARE(back.user, QString("a b"));
        QCOMPARE(back.pid, 7);
        QCOMPARE(back.since.toLocalTime(), QDateTime(QDate(2026, 1, 2), QTime(3, 4)));
        QCOMPARE(token, QString("tok"));
        // A line without "=" and one with nothing before it set no field, and the token pointer
        // may be left out.
        QCOMPARE(parse_owner_file("garbage\n=x\n").user, QString());
    }
};

QTEST_GUILESS_MAIN(DocumentLockTest)
#include "document_lock_test.moc"
