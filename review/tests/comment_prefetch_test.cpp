// A comment file read ahead with its document is given to the loading only when it is the
// file loaded and has not changed since it was read; a file that cannot be parsed is left to
// the loading, which says why.

#include <QtTest>

#include "core/files.h"
#include "review/comment_prefetch.h"
#include "review/comment_store.h"

using namespace quillery;

class CommentPrefetchTest : public QObject {
    Q_OBJECT
    QTemporaryDir tmp;

private slots:
    void the_store_read_ahead_is_given_once_for_its_own_unchanged_file_data()
    {
        QTest::addColumn<QString>("case_");
        QTest::newRow("unchanged") << "unchanged";
        QTest::newRow("changed since") << "changed";
        QTest::newRow("another file") << "other";
        QTest::newRow("not parsed") << "broken";
        QTest::newRow("no file") << "missing";
    }
    void the_store_read_ahead_is_given_once_for_its_own_unchanged_file()
    {
        QFETCH(QString, case_);
        const QString path = tmp.filePath(case_ + "_R.json");
        Json store = empty_comment_store(2);
        store["1"]["1.1"] = make_point_record("remark", "", 0.5, 0.5);
        if (case_ == "broken")
            save_file_whole(path, "{ not json");
        else if (case_ != "missing")
            write_comment_file(path, store);
        CommentPrefetch ahead(path);
        ahead.read();
        if (case_ == "changed") {
            Json other = empty_comment_store(3);
            write_comment_file(path, other);
        }
        const std::optional<Json> taken
            = ahead.take(case_ == "other" ? tmp.filePath("elsewhere_R.json") : path);
        QCOMPARE(taken.has_value(), case_ == "unchanged");
        if (!taken)
            return;
        QCOMPARE(*taken, store);
        QVERIFY(!ahead.take(path)); // once
    }
};

QTEST_GUILESS_MAIN(CommentPrefetchTest)
#include "comment_prefetch_test.moc"
