// The rows of the review points panel, worked out from the store without widgets.

#include <QtTest>

#include "core/natural_order.h"
#include "review/comment_store.h"
#include "review/points_table.h"

using namespace quillery;

namespace {
// The texts are decoded as UTF-8, so accented literals such as "été" reach the store intact. The
// position is fixed because these tests look at texts, ids and order only.
Json point(const char* internal, const char* response)
{
    return make_point_record(QString::fromUtf8(internal), QString::fromUtf8(response), 0.5, 0.5);
}

// Joins each id to its page index, so that one list comparison checks order, id and page together:
// "3.1@2" is point 3.1 stored under page key "2".
QStringList ids(const QList<PointRow>& rows)
{
    QStringList out;
    for (const PointRow& r : rows)
        out << QStringLiteral("%1@%2").arg(r.id).arg(r.page_index);
    return out;
}
} // namespace

class PointsTableTest : public QObject {
    Q_OBJECT

private slots:
    void id_order_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<bool>("less");
        QTest::newRow("1.2 before 1.10") << "1.2"
                                         << "1.10" << true;
        QTest::newRow("1.10 not before 1.2") << "1.10"
                                             << "1.2" << false;
        QTest::newRow("1.10 before 2.1") << "1.10"
                                         << "2.1" << true;
        QTest::newRow("9.1 before 10.1") << "9.1"
                                         << "10.1" << true;
        // A strict order answers false for equal ids; answering true both ways round would break a
        // sort.
        QTest::newRow("equal") << "3.4"
                               << "3.4" << false;
        QTest::newRow("prefix first") << "3"
                                      << "3.1" << true;
        // Both second parts are worth 1, so the spelling has to decide; otherwise two different
        // ids would count as equal.
        QTest::newRow("leading zero after plain") << "3.1"
                                                  << "3.01" << true;
        // Both second parts exceed 18446744073709551615, the largest unsigned 64-bit value, so
        // they cannot be converted to integers for the comparison. Comparing them as text would
        // fail too, since "9" sorts after "1".
        QTest::newRow("digits beyond 64 bits") << "1.99999999999999999999"
                                               << "1.100000000000000000000" << true;
        QTest::newRow("text by code") << "1.a"
                                      << "1.b" << true;
    }
    void id_order()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(bool, less);
        QCOMPARE(natural_id_less(a, b), less);
    }

    void rows_in_page_then_number_order()
    {
        // Page keys and ids out of order, an empty entry. (Stray keys and entries or
        // records that are not objects do not pass the reader: store_test.)
        Json store = Json::parse(R"({
            "10": {"11.1": {}},
            "2": {"3.10": {}, "3.2": {}, "3.1": {}},
            "0": {"1.1": {"internal": "a"}},
            "1": {},
            "3": {}
        })");
        // As text, "10" sorts before "2" and "3.10" before "3.2", so only a numeric comparison
        // gives this order. Pages 1 and 3 have entries without points and yield no row.
        QCOMPARE(ids(point_rows(PointStore::from_json(store))),
            (QStringList { "1.1@0", "3.1@2", "3.2@2", "3.10@2", "11.1@10" }));
        QVERIFY(point_rows(PointStore()).isEmpty());
    }

    void filter_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QStringList>("kept");
        QTest::newRow("empty keeps all") << "" << QStringList { "1.1", "1.2", "2.1", "12.3" };
        // No text in the store below holds two spaces in a row, so an untrimmed filter would keep
        // nothing here.
        QTest::newRow("blank keeps all") << "  " << QStringList { "1.1", "1.2", "2.1", "12.3" };
        QTest::newRow("internal, other case") << "FLANGE" << QStringList { "1.1" };
        QTest::newRow("response, second line") << "bolts" << QStringList { "1.2" };
        // The filter looks in ids and texts alike: 2.1 matches by its id, 12.3 by its response
        // "see 2.1".
        QTest::newRow("id") << "2.1" << QStringList { "2.1", "12.3" };
        QTest::newRow("number in an id and a text") << "12" << QStringList { "1.2", "12.3" };
        // The stored remark is "été", so ignoring case has to work beyond ASCII letters.
        QTest::newRow("accented") << "ÉTÉ" << QStringList { "2.1" };
        QTest::newRow("absent") << "gasket" << QStringList {};
    }
    void filter()
    {
        QFETCH(QString, filter);
        QFETCH(QStringList, kept);
        Json store = Json::object();
        store["0"]["1.1"] = point("Check the Flange size", "");
        store["0"]["1.2"] = point("", "Agreed.\nAll bolts M12");
        store["1"]["2.1"] = point("été", "x");
        store["11"]["12.3"] = point("", "see 2.1");
        PointsModel model;
        model.set_store(PointStore::from_json(store));
        model.set_filter(filter);
        QStringList shown;
        for (int r = 0; r < model.rowCount(); ++r)
            shown << model.row_at(r)->id;
        QCOMPARE(shown, kept);
        // shown() follows the filter, while total() stays at the four stored points whatever is
        // typed.
        QCOMPARE(model.shown(), int(kept.size()));
        QCOMPARE(model.total(), 4);
    }

    void cells_show_the_first_line_and_the_whole_in_the_tooltip()
    {
        Json store = Json::object();
        // The first line is empty, the second is indented and ends in "\r\n". The cell has to skip
        // the blank line and trim the next one to "first", while the tooltip keeps the text as
        // stored.
        store["4"]["5.1"] = point("\n first\r\nsecond", "");
        store["4"]["5.1"]["clause"] = "4.2"; // further members travel along
        PointsModel model;
        model.set_store(PointStore::from_json(store));
        QStringList headers;
        for (int c = 0; c < model.columnCount(); ++c)
            headers << model.headerData(c, Qt::Horizontal).toString();
        QCOMPARE(headers,
            (QStringList { "Point", "Page", "Status", "Internal remark", "Response",
                "Customer reply", "Clause" }));
        QCOMPARE(model.data(model.index(0, kStatusColumn)).toString(), QStringLiteral("Open"));
        QCOMPARE(model.data(model.index(0, 0)).toString(), QStringLiteral("5.1"));
        // The page column counts from 1, so page key "4" shows as 5.
        QCOMPARE(model.data(model.index(0, 1)).toString(), QStringLiteral("5"));
        QCOMPARE(model.data(model.index(0, 3)).toString(), QStringLiteral("first"));
        QCOMPARE(model.data(model.index(0, 3), Qt::ToolTipRole).toString(),
            QStringLiteral("\n first\r\nsecond"));
        QCOMPARE(model.data(model.index(0, 4)).toString(), QString());
        // An empty text gives an invalid variant rather than an empty string, which means there is
        // no tooltip to show.
        QVERIFY(!model.data(model.index(0, 4), Qt::ToolTipRole).isValid());
        // A new point's response starts with the editor's header line: the cell shows what
        // the reviewer wrote under it.
        const QString response
            = QStringLiteral("spec.pdf - Page 5 - Point 5.1 :\n\n Agreed. \nmore");
        store["4"]["5.1"]["response"] = ustr(response);
        model.set_store(PointStore::from_json(store));
        QCOMPARE(model.data(model.index(0, 4)).toString(), QStringLiteral("Agreed."));
        QCOMPARE(model.data(model.index(0, 4), Qt::ToolTipRole).toString(), response);
        QCOMPARE(model.row_of(4, QStringLiteral("5.1")), 0);
        // Page index and id must both match: the same id looked up on page 3 is not found.
        QCOMPARE(model.row_of(3, QStringLiteral("5.1")), -1);
    }
};

// Starts a QCoreApplication without a GUI, so a test that creates widgets cannot be added here
// without changing this macro.
QTEST_GUILESS_MAIN(PointsTableTest)
#include "points_table_test.moc"
