// Points a window could not store: which they are, the lines a box names them by, and how
// they join the comment file read afresh.

#include <QtTest>

#include "core/json.h"
#include "review/kept_points.h"
#include "review/point_store.h"
#include "review/points.h"

using namespace quillery;

// Lets the list pass through a QtTest data column and QFETCH, which need a registered type. The
// macro has to stand outside any namespace and before the first use.
Q_DECLARE_METATYPE(QList<RenamedPoint>)

namespace {

Json json(const char* text)
{
    return parse_json(QByteArray(text));
}

// The stores under test are all built by from_json(), so inputs and expectations can be written as
// the JSON of a comment file.
PointStore points_of(const Json& store)
{
    return PointStore::from_json(store);
}

// The ids of a page entry's points.
QStringList ids_of(const Json& entry)
{
    // Anything but an object gives an empty list. The "no file" row relies on this, as its disk
    // content is a JSON null.
    QStringList ids;
    if (entry.is_object())
        for (auto it = entry.begin(); it != entry.end(); ++it)
            ids << qstr(it.key());
    return ids;
}

} // namespace

// The tests follow points from a window that could not save them. unstored_points() picks out what
// the file lacks, point_lines() turns points into text for a box, and join_kept_points() puts them
// into a freshly read store. new_point_id() keeps new ids clear of those on disk. All of it works
// on JSON in memory, without a window or a file.
class KeptPointsTest : public QObject {
    Q_OBJECT

private slots:
    void unstored_points_are_the_new_and_changed_ones()
    {
        const Json stored = json(R"({"0": {"1.1": {"internal": "a"}, "1.2": {"internal": "b"},
            "1.3": {"internal": "c"}}, "1": {}})");
        // 1.1 only gained its anchor, 1.2 was changed, 1.3 deleted, 2.1 is new.
        const Json store = json(R"({"0": {"1.1": {"internal": "a", "quote": "q", "clause": "4"},
            "1.2": {"internal": "B"}}, "1": {"2.1": {"internal": "new"}}})");
        // The window's store comes first, the stored one second. The result carries the window's
        // text ("B", not "b") and leaves out 1.3, since a deleted point has no content to keep. An
        // added quote or clause alone does not count as a change.
        QCOMPARE(unstored_points(points_of(store), points_of(stored)).to_json(),
            json(R"({"0": {"1.2": {"internal": "B"}}, "1": {"2.1": {"internal": "new"}}})"));
        // With nothing to keep, the result has no page entries either, not even empty ones.
        QCOMPARE(unstored_points(points_of(stored), points_of(stored)).to_json(), Json::object());
        QCOMPARE(unstored_points(points_of(store), points_of(stored)).point_count(), 2);
    }

    void point_lines_name_id_page_and_first_words()
    {
        // Page keys count from 0, so "30" is shown as page 31. Ids sort by number: 31.2 comes
        // before 31.10, which plain text order would reverse. A blank internal text gives way to
        // the response, whose heading line with file, page and point is passed over to reach
        // "Agreed".
        const Json points = json(R"({"30": {"31.10": {"internal": "later"},
            "31.2": {"internal": "\n  Pump head too low\nsecond line"}},
            "2": {"3.1": {"internal": " ", "response": "spec.pdf - Page 3 - Point 3.1 :\n\nAgreed"}}})");
        QCOMPARE(point_lines(points_of(points)),
            (QStringList { "3.1 (page 3): Agreed", "31.2 (page 31): Pump head too low",
                "31.10 (page 31): later" }));
        const QString line = point_lines(points_of(
            json(R"({"0": {"1.1": {"internal": ")" + QByteArray(100, 'x') + R"("}}})")))[0];
        // 100 letters are cut to 59 plus the ellipsis character, 60 in all.
        QCOMPARE(line, "1.1 (page 1): " + QString(59, 'x') + QChar(0x2026));
    }

    void kept_points_join_the_file_data()
    {
        QTest::addColumn<QByteArray>("file"); // as read afresh
        QTest::addColumn<QByteArray>("kept");
        QTest::addColumn<QByteArray>("joined");
        QTest::addColumn<QList<RenamedPoint>>("renamed");
        // The window had read {"1.1": a} before its changes.
        QTest::newRow("own id free")
            << QByteArray(R"({"0": {"1.1": {"internal": "a"}}})")
            << QByteArray(R"({"0": {"1.2": {"internal": "mine"}}})")
            << QByteArray(R"({"0": {"1.1": {"internal": "a"}, "1.2": {"internal": "mine"}}})")
            << QList<RenamedPoint> {};
        // The point on disk keeps its id and the window's one moves: 1.2 is taken, so "mine"
        // becomes 1.3. The change is reported as page 0, from "1.2" to "1.3".
        QTest::newRow("own id taken meanwhile")
            << QByteArray(R"({"0": {"1.1": {"internal": "a"}, "1.2": {"internal": "theirs"}}})")
            << QByteArray(R"({"0": {"1.2": {"internal": "mine"}}})")
            << QByteArray(R"({"0": {"1.1": {"internal": "a"}, "1.2": {"internal": "theirs"},
                "1.3": {"internal": "mine"}}})")
            << QList<RenamedPoint> { { 0, "1.2", "1.3" } };
        // 1.3 is free in the file but belongs to another kept point. Handing it to "mine" would
        // push that one off its id as well, so "mine" goes on to 1.4.
        QTest::newRow("a renamed one does not take another kept one's id")
            << QByteArray(R"({"0": {"1.1": {"internal": "a"}, "1.2": {"internal": "theirs"}}})")
            << QByteArray(R"({"0": {"1.2": {"internal": "mine"}, "1.3": {"internal": "too"}}})")
            << QByteArray(R"({"0": {"1.1": {"internal": "a"}, "1.2": {"internal": "theirs"},
                "1.3": {"internal": "too"}, "1.4": {"internal": "mine"}}})")
            << QList<RenamedPoint> { { 0, "1.2", "1.4" } };
        // Equal text counts as the same point although the kept one has a quote. The file's entry
        // stays as it is and no second copy is added.
        QTest::newRow("already in the file")
            << QByteArray(R"({"0": {"1.1": {"internal": "a"}, "1.2": {"internal": "mine"}}})")
            << QByteArray(R"({"0": {"1.2": {"internal": "mine", "quote": "q"}}})")
            << QByteArray(R"({"0": {"1.1": {"internal": "a"}, "1.2": {"internal": "mine"}}})")
            << QList<RenamedPoint> {};
        // The file still has the "a" the window once read, so nobody else changed the point. The
        // kept entry replaces it as a whole, and the file's quote goes with the old text.
        QTest::newRow("changed here only: the change is taken")
            << QByteArray(R"({"0": {"1.1": {"internal": "a", "quote": "q"}}})")
            << QByteArray(R"({"0": {"1.1": {"internal": "A"}}})")
            << QByteArray(R"({"0": {"1.1": {"internal": "A"}}})") << QList<RenamedPoint> {};
        // The file's "theirs" differs from the "a" read earlier, so neither text may overwrite the
        // other. The window's version moves to the next free id.
        QTest::newRow("changed on both sides: both kept")
            << QByteArray(R"({"0": {"1.1": {"internal": "theirs"}}})")
            << QByteArray(R"({"0": {"1.1": {"internal": "A"}}})")
            << QByteArray(R"({"0": {"1.1": {"internal": "theirs"}, "1.2": {"internal": "A"}}})")
            << QList<RenamedPoint> { { 0, "1.1", "1.2" } };
        // The id is free again after the deletion, so the changed point returns under it and no
        // renaming is reported.
        QTest::newRow("changed here, deleted there: back under its id")
            << QByteArray(R"({"0": {}})") << QByteArray(R"({"0": {"1.1": {"internal": "A"}}})")
            << QByteArray(R"({"0": {"1.1": {"internal": "A"}}})") << QList<RenamedPoint> {};
        QTest::newRow("page the file lacks")
            << QByteArray(R"({"0": {"1.1": {"internal": "a"}}})")
            << QByteArray(R"({"4": {"5.1": {"internal": "mine"}}})")
            << QByteArray(
                   R"({"0": {"1.1": {"internal": "a"}}, "4": {"5.1": {"internal": "mine"}}})")
            << QList<RenamedPoint> {};
    }
    void kept_points_join_the_file()
    {
        QFETCH(QByteArray, file);
        QFETCH(QByteArray, kept);
        QFETCH(QByteArray, joined);
        QFETCH(QList<RenamedPoint>, renamed);
        PointStore store = points_of(parse_json(file));
        // The joining changes the store in place and returns just the renamings. The third
        // argument is what the window had read before; it tells a change made here from one made
        // on disk.
        const QList<RenamedPoint> got = join_kept_points(store, points_of(parse_json(kept)),
            points_of(json(R"({"0": {"1.1": {"internal": "a"}}})")));
        QCOMPARE(store.to_json(), parse_json(joined));
        // A wrong count ends the test here, so the loop cannot index past the end of the expected
        // list.
        QCOMPARE(got.size(), renamed.size());
        for (qsizetype i = 0; i < got.size(); ++i) {
            QCOMPARE(got[i].page_index, renamed[i].page_index);
            QCOMPARE(got[i].id, renamed[i].id);
            QCOMPARE(got[i].joined_as, renamed[i].joined_as);
        }
    }

    void new_id_passes_over_the_ids_on_disk_data()
    {
        QTest::addColumn<QByteArray>("entry");
        QTest::addColumn<QByteArray>("on_disk");
        QTest::addColumn<QString>("id");
        QTest::newRow("same as the window")
            << QByteArray(R"({"1.1": {}})") << QByteArray(R"({"1.1": {}})") << "1.2";
        QTest::newRow("another window's point")
            << QByteArray(R"({"1.1": {}})") << QByteArray(R"({"1.1": {}, "1.2": {}})") << "1.3";
        // The next number follows the highest one found in either list, here 1.3 on disk. Reusing
        // 1.2 would give a new point the id of one still stored.
        QTest::newRow("deleted here, still on disk")
            << QByteArray(R"({"1.1": {}})") << QByteArray(R"({"1.1": {}, "1.2": {}, "1.3": {}})")
            << "1.4";
        QTest::newRow("no file") << QByteArray(R"({"1.1": {}})") << QByteArray("null") << "1.2";
    }
    void new_id_passes_over_the_ids_on_disk()
    {
        QFETCH(QByteArray, entry);
        QFETCH(QByteArray, on_disk);
        QFETCH(QString, id);
        // The 1 is the page number in front of the dot. The ids on disk are passed apart from the
        // window's own.
        QCOMPARE(new_point_id(ids_of(parse_json(entry)), 1, ids_of(parse_json(on_disk))), id);
    }
};

// No widgets are used, so a core application is enough and the test runs without a display.
QTEST_GUILESS_MAIN(KeptPointsTest)
#include "kept_points_test.moc"
