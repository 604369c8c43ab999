// When the document's own comment file is moved aside before a write, and when not.

#include <QtTest>

#include "app/tests/support/test_files.h"
#include "review/comment_file_guard.h"

using namespace quillery;
using namespace quillery::test;

// Runs a CommentFileGuard against real files in a temporary folder and checks whether before_write
// moves the target aside or leaves it alone. The data rows of write_after give a starting state, a
// comma-separated script of loads and the path to write. The test replays them in that order,
// opening first, since the guard's answer depends on what it was told before the write. The last
// test deletes a held file before the write.
class CommentFileGuardTest : public QObject {
    Q_OBJECT

private slots:
    void write_after_data()
    {
        QTest::addColumn<bool>("stored");
        QTest::addColumn<QString>("then");
        QTest::addColumn<QString>("write_to");
        QTest::addColumn<bool>("moved");

        // Opened with a stored file, nothing loaded: the first write moves it aside.
        QTest::newRow("opened, never loaded") << true << ""
                                              << "own" << true;
        QTest::newRow("opened, loaded") << true << "loaded own"
                                        << "own" << false;
        QTest::newRow("opened, another file loaded") << true << "loaded other"
                                                     << "own" << true;
        // Opening holds only the document's own path. The other file exists too, as write_after
        // creates it for each row, and must stay in place.
        QTest::newRow("opened, write elsewhere") << true << ""
                                                 << "other" << false;
        QTest::newRow("opened without a file") << false << ""
                                               << "own" << false;
        // A failed load of the document's own file holds it back, of another file not.
        QTest::newRow("loaded, then own load failed") << true << "loaded own,failed own"
                                                      << "own" << true;
        QTest::newRow("loaded, then other load failed") << true << "loaded own,failed other"
                                                        << "own" << false;
    }

    void write_after()
    {
        QFETCH(bool, stored);
        QFETCH(QString, then);
        QFETCH(QString, write_to);
        QFETCH(bool, moved);

        QTemporaryDir dir;
        const QString own = dir.filePath("spec_NoRef.json");
        const QString other = dir.filePath("elsewhere.json");
        if (stored)
            put(own, "{\"0\": {\"1.1\": {}}}");
        put(other, "{}");

        CommentFileGuard guard;
        guard.document_opened(own);
        // An empty script must give no steps. Without SkipEmptyParts it would split into one empty
        // step, which the code below would replay as a failed load of the other file.
        for (const QString& step : then.split(',', Qt::SkipEmptyParts)) {
            const QString path = step.endsWith("own") ? own : other;
            if (step.startsWith("loaded"))
                guard.loaded(path);
            else
                guard.load_failed(path, own);
        }

        const QString target = write_to == "own" ? own : other;
        const bool existed = QFileInfo::exists(target);
        // The content is read before before_write is called, because a move leaves nothing at the
        // target. The same bytes must then be found in the copy, or still at the target when
        // nothing was moved.
        const QByteArray before = existed ? get(target) : QByteArray();
        const QString aside = guard.before_write(target);
        QCOMPARE(!aside.isEmpty(), moved);
        if (moved) {
            QVERIFY(!QFileInfo::exists(target));
            QCOMPARE(get(aside), before);
        } else if (existed) {
            QCOMPARE(get(target), before);
        }
        // After a write the path is free: the next write moves nothing.
        put(target, "{}");
        QVERIFY(guard.before_write(target).isEmpty());
        QVERIFY(QFileInfo::exists(target));
    }

    void held_file_gone_before_the_write_is_let_go()
    {
        QTemporaryDir dir;
        const QString own = dir.filePath("spec_NoRef.json");
        put(own, "{}");
        CommentFileGuard guard;
        guard.document_opened(own);
        // Checks that the path really is held after opening, so that the empty held() at the end
        // shows a release and not a file that was never held.
        QCOMPARE(guard.held(), own);
        QVERIFY(QFile::remove(own));
        QVERIFY(guard.before_write(own).isEmpty());
        QVERIFY(guard.held().isEmpty());
    }
};

QTEST_GUILESS_MAIN(CommentFileGuardTest)
#include "comment_file_guard_test.moc"
