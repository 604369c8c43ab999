// When a comment file may be written: only with the lock, a file not yet loaded moved
// aside first, a file changed on disk kept as a conflict copy first.

#include <QtTest>

#include "core/file_guard.h"
#include "core/files.h"
#include "review/comment_file_writer.h"
#include "review/comment_store.h"
#include "review/document_lock.h"
#include "review/point_store.h"

using namespace quillery;

namespace {

PointStore one_point(const QString& text)
{
    PointStore store = PointStore::empty(1);
    ReviewPoint point;
    point.id = QStringLiteral("1.1");
    point.internal = text;
    store.put(0, point);
    return store;
}

QString internal_of(const QString& path)
{
    return PointStore::from_json(read_comment_file(path)).find(0, QStringLiteral("1.1"))->internal;
}

} // namespace

class CommentFileWriterTest : public QObject {
    Q_OBJECT

private slots:
    void writes_only_with_the_lock()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("spec_NoRef.json");
        FileGuard files;
        CommentFileWriter writer(files);
        QVERIFY(!writer.write(path, one_point("a"), nullptr));
        DocumentLock other(path);
        QCOMPARE(other.take(), DocumentLock::Outcome::Taken);
        DocumentLock mine(dir.filePath("other_NoRef.json"));
        QCOMPARE(mine.take(), DocumentLock::Outcome::Taken);
        QVERIFY(!writer.write(path, one_point("a"), &mine)); // the lock of another file
        QVERIFY(!QFileInfo::exists(path));
        QVERIFY(writer.write(path, one_point("a"), &other));
        QCOMPARE(internal_of(path), QStringLiteral("a"));
    }

    void keeps_what_it_has_not_seen()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("spec_NoRef.json");
        FileGuard files;
        CommentFileWriter writer(files);
        DocumentLock lock(path);
        QCOMPARE(lock.take(), DocumentLock::Outcome::Taken);

        // A file held back before it was loaded is moved aside, not kept twice.
        write_comment_file(path, one_point("unloaded").to_json());
        writer.held_back().document_opened(path);
        auto kept = writer.write(path, one_point("b"), &lock);
        QVERIFY(kept);
        QVERIFY(!kept->unloaded_kept.isEmpty());
        QVERIFY(kept->changed_kept.isEmpty());
        QCOMPARE(internal_of(kept->unloaded_kept), QStringLiteral("unloaded"));

        // Written by this writer, then by someone else: theirs becomes the conflict copy.
        write_comment_file(path, one_point("theirs").to_json());
        kept = writer.write(path, one_point("c"), &lock);
        QVERIFY(kept && !kept->changed_kept.isEmpty());
        QCOMPARE(internal_of(kept->changed_kept), QStringLiteral("theirs"));
        QCOMPARE(internal_of(path), QStringLiteral("c"));

        // Read by this writer: no copy.
        write_comment_file(path, one_point("read").to_json());
        writer.read(path);
        kept = writer.write(path, one_point("d"), &lock);
        QVERIFY(kept && kept->changed_kept.isEmpty() && kept->unloaded_kept.isEmpty());
    }
};

QTEST_GUILESS_MAIN(CommentFileWriterTest)
#include "comment_file_writer_test.moc"
