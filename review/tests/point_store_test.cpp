// The typed point store: what it reads from a comment file, what it writes back, and where
// a changed member lands.

#include <QtTest>

#include "core/errors.h"
#include "review/comment_store.h"
#include "review/point_store.h"

using namespace quillery;

namespace {

// A comment file as the program writes it, from its JSON text.
std::string layout(const char* json)
{
    // Reading and rewriting gives the expected text the program's own layout, so the tests can
    // write their JSON on one line. Member order still counts in the comparison.
    return comment_file_text(parse_comment_file(QByteArray(json)));
}

} // namespace

class PointStoreTest : public QObject {
    Q_OBJECT

private slots:
    void unchanged_store_writes_the_same_bytes_data()
    {
        QTest::addColumn<QByteArray>("file");
        // Pages 2 to 11 are absent and must stay absent, while the empty pages 0 and 1 must not be
        // dropped.
        QTest::newRow("empty pages and a key beyond them") << QByteArray(
            R"({"0": {}, "1": {}, "12": {"13.1": {"internal": "a", "response": "b", "norm_x": 0.5, "norm_y": 0.25}}})");
        // The integers 0 and 1 must not turn into 0.0 and 1.0, a null text must not become "", and
        // the empty record must not gain members.
        QTest::newRow("integers, null texts, members missing") << QByteArray(
            R"({"0": {"1.1": {"norm_y": 1, "internal": null, "norm_x": 0}, "1.2": {}}})");
        // Unknown members keep their places between the known ones and are not gathered at the
        // end.
        QTest::newRow("unknown members among the known ones") << QByteArray(
            R"({"0": {"1.1": {"colour": "rood", "internal": "x", "tags": [1, {"a": null}], "response": "y", "norm_x": 0.1, "norm_y": 0.2, "zz": true}}})");
        // A status word the program does not know is written back as it was read.
        QTest::newRow("anchor, reply and an unknown status word") << QByteArray(
            R"({"3": {"4.1": {"internal": "", "response": "r", "norm_x": 0.1, "norm_y": 0.2, "quote": "Casing", "clause": "2.1 Casing", "customer_reply": "ok 👍", "status": "Maybe"}}})");
        // Values of an unexpected type are kept too: the 5 under "quote" comes back as the number
        // 5.
        QTest::newRow("members of other types") << QByteArray(
            R"({"0": {"1.1": {"internal": "x", "response": "y", "norm_x": 0.1, "norm_y": 0.2, "quote": 5, "clause": false, "customer_reply": [], "status": 3}}})");
        // Rounds carry members of their own, and the unknown "x" within a round has to survive as
        // well.
        QTest::newRow("a conversation") << QByteArray(
            R"({"0": {"1.1": {"internal": "", "response": "b", "norm_x": 0.1, "norm_y": 0.2, "customer_reply": "no", "status": "Rejected", "history": [{"round": 1, "date": "2027-01-04", "response": "a", "x": 1}, {"round": 2, "date": "2027-02-01", "response": "b", "customer_reply": "no", "status": "Rejected", "customer_response": "c"}]}}})");
        // Page "2" stays ahead of page "0", and 1e-05 and 1.0 keep the form the writer gives them.
        QTest::newRow("pages out of order") << QByteArray(
            R"({"2": {"3.1": {"internal": "配管", "response": "", "norm_x": 1e-05, "norm_y": 1.0}}, "0": {}})");
    }

    void unchanged_store_writes_the_same_bytes()
    {
        QFETCH(QByteArray, file);
        const Json json = parse_comment_file(file);
        const PointStore store = PointStore::from_json(json);
        // Compared as file text and not as JSON values, so that member order and the way numbers
        // are written count too.
        QCOMPARE(comment_file_text(store.to_json()), comment_file_text(json));
        // A copy taken through the typed fields alone (no record read) reads back the same.
        QVERIFY(PointStore::from_json(store.to_json()).same_points(store));
    }

    void changed_members_land_where_the_program_puts_them()
    {
        PointStore store = PointStore::from_json(parse_comment_file(QByteArray(
            R"({"0": {"1.1": {"internal": "x", "colour": "rood", "response": "y", "norm_x": 0.1, "norm_y": 0.2}}})")));
        // Points into the store: the edits below show up in store.to_json() without a put().
        ReviewPoint* point = store.find(0, QStringLiteral("1.1"));
        QVERIFY(point);
        point->customer_reply = QStringLiteral("Agreed");
        point->set_status(PointStatus::Accepted);
        point->quote = QStringLiteral("Casing");
        point->clause = QStringLiteral("2.1 Casing");
        point->response = QStringLiteral("z");
        // The new members were set in another order than they are written: quote and clause come
        // first, then the reply, then the status. The changed response keeps its old place after
        // "colour".
        QCOMPARE(comment_file_text(store.to_json()),
            layout(
                R"({"0": {"1.1": {"internal": "x", "colour": "rood", "response": "z", "norm_x": 0.1, "norm_y": 0.2, "quote": "Casing", "clause": "2.1 Casing", "customer_reply": "Agreed", "status": "Accepted"}}})"));

        // Back to open, the reply gone, an unknown member dropped and one added.
        point->set_status(PointStatus::Open);
        point->customer_reply.clear();
        point->extra.erase("colour");
        // A new unknown member goes after the known ones. The expected text also lacks "status"
        // and "customer_reply", as setting Open and clearing the reply remove those members.
        point->extra["carried"] = "yes";
        QCOMPARE(comment_file_text(store.to_json()),
            layout(
                R"({"0": {"1.1": {"internal": "x", "response": "z", "norm_x": 0.1, "norm_y": 0.2, "quote": "Casing", "clause": "2.1 Casing", "carried": "yes"}}})"));
    }

    void history_after_status()
    {
        // Here "status": "Open" stands in the file and stays there, as the test never sets the
        // status. Setting a point to Open, as in the test above, drops the member.
        PointStore store = PointStore::from_json(parse_comment_file(QByteArray(
            R"({"0": {"1.1": {"internal": "x", "response": "y", "norm_x": 0.1, "norm_y": 0.2, "status": "Open"}}})")));
        ReviewPoint& point = *store.find(0, QStringLiteral("1.1"));
        // Asking for a round that does not exist creates it. This reference is used only until
        // round 1 is inserted ahead of it, which may move the entries; the check at the end asks
        // for round 2 again.
        RoundEntry& second = point.round_entry(2);
        second.date = QStringLiteral("2027-02-01");
        second.response = QStringLiteral("y");
        point.round_entry(1).response = QStringLiteral("old"); // goes before round 2
        point.customer_reply = QStringLiteral("fine"); // a member added after the history
        // The reply lands before the status although it was set last, and round 1 gets an empty
        // date because none was given.
        QCOMPARE(comment_file_text(store.to_json()),
            layout(
                R"({"0": {"1.1": {"internal": "x", "response": "y", "norm_x": 0.1, "norm_y": 0.2, "customer_reply": "fine", "status": "Open", "history": [{"round": 1, "date": "", "response": "old"}, {"round": 2, "date": "2027-02-01", "response": "y"}]}}})"));
        QCOMPARE(point.round_entry(2).response, QStringLiteral("y"));
        QCOMPARE(point.history.size(), size_t(2));
    }

    void new_points_and_pages()
    {
        PointStore store = PointStore::empty(2);
        ReviewPoint point;
        point.id = QStringLiteral("2.1");
        point.internal = QStringLiteral("i");
        point.norm_x = 0.5;
        point.norm_y = 0.75;
        store.put(1, point);
        point.id = QStringLiteral("6.1");
        // The same object is put twice under different ids. The first point stays as it was, so
        // the store holds its own copies. Pages 2 to 4 are not created to fill the gap: the
        // expected text goes from "1" to "5".
        store.put(5, point); // beyond the pages: appended
        QCOMPARE(store.point_count(), 2);
        QCOMPARE(comment_file_text(store.to_json()),
            layout(
                R"({"0": {}, "1": {"2.1": {"internal": "i", "response": "", "norm_x": 0.5, "norm_y": 0.75}}, "5": {"6.1": {"internal": "i", "response": "", "norm_x": 0.5, "norm_y": 0.75}}})"));

        point.internal = QStringLiteral("again");
        store.put(5, point); // the same id on its page: replaced in place
        QCOMPARE(store.find(5, QStringLiteral("6.1"))->internal, QStringLiteral("again"));
        QCOMPARE(store.point_count(), 2);
        // remove() tells whether there was a point to remove, so the second call with the same id
        // returns false.
        QVERIFY(store.remove(1, QStringLiteral("2.1")));
        QVERIFY(!store.remove(1, QStringLiteral("2.1")));
        QVERIFY(!store.find(1, QStringLiteral("2.1")));
        QCOMPARE(store.point_count(), 1);
    }

    void refuses_what_is_not_a_comment_file()
    {
        // Three levels are refused: a top level that is no object, a page key with a leading zero,
        // and a point that is no object.
        QVERIFY_THROWS_EXCEPTION(FormatError, PointStore::from_json(Json::array()));
        QVERIFY_THROWS_EXCEPTION(FormatError, PointStore::from_json(Json::parse(R"({"01": {}})")));
        QVERIFY_THROWS_EXCEPTION(
            FormatError, PointStore::from_json(Json::parse(R"({"0": {"1.1": 3}})")));
    }
};

// These tests use the store without any widget, so they run without a GUI application.
QTEST_GUILESS_MAIN(PointStoreTest)
#include "point_store_test.moc"
