// The comment file form and the rules for placing points.

#include <QtTest>

#include "core/errors.h"
#include "core/files.h"
#include "review/comment_store.h"
#include "review/points.h"

using namespace quillery;

// Pins down the comment file format, the hit test for markers, the numbering of new points and the
// texts the editor shows. Qt Test runs the private slots; a slot with the suffix _data fills a
// table, and the slot of the same name then runs once per row, fetching columns by name. A
// column's name and type must therefore agree between addColumn and QFETCH. The slots share no
// members, so they can run alone or in another order.
class StoreTest : public QObject {
    Q_OBJECT

private slots:
    void file_is_byte_exact()
    {
        // Store order (a page key beyond the document's pages included), empty pages as {},
        // members in order, an extra member carried along, UTF-8 and \n in strings.
        Json store = Json::object();
        store["0"] = Json::object();
        store["1"] = Json::object();
        // The page key and the number in the id differ by one: key 1 holds point 2.1, as key 9
        // holds 10.1.
        store["1"]["2.1"]
            = make_point_record(QStringLiteral("Réf ü\nzweite"), QString(), 0.25, 0.1);
        store["1"]["2.1"]["colour"] = "rood";
        store["9"] = Json::object();
        store["9"]["10.1"]
            = make_point_record(QStringLiteral("x"), QStringLiteral("y"), 1.0, 1e-05);

        // The directory and the file in it are removed when the slot returns, also after a failed
        // comparison.
        QTemporaryDir dir;
        const QString path = dir.filePath("spec_NoRef.json");
        write_comment_file(path, store);
        const QByteArray expected
            = platform_text(QStringLiteral("{\n"
                                           "    \"0\": {},\n"
                                           "    \"1\": {\n"
                                           "        \"2.1\": {\n"
                                           "            \"internal\": \"Réf ü\\nzweite\",\n"
                                           "            \"response\": \"\",\n"
                                           "            \"norm_x\": 0.25,\n"
                                           "            \"norm_y\": 0.1,\n"
                                           "            \"colour\": \"rood\"\n"
                                           "        }\n"
                                           "    },\n"
                                           "    \"9\": {\n"
                                           "        \"10.1\": {\n"
                                           "            \"internal\": \"x\",\n"
                                           "            \"response\": \"y\",\n"
                                           "            \"norm_x\": 1.0,\n"
                                           "            \"norm_y\": 1e-05\n"
                                           "        }\n"
                                           "    }\n"
                                           "}"));
        QCOMPARE(read_file(path), expected);
        // Read back, written again: the same bytes.
        write_comment_file(path, read_comment_file(path));
        // Guards against drift on re-saving: 1.0 must not come back as 1, nor 1e-05 as 0.00001,
        // and colour must stay the last member.
        QCOMPARE(read_file(path), expected);
    }

    void update_keeps_order_and_extra_members()
    {
        // The members stand in an unusual order and two are missing. The update overwrites
        // response and norm_y where they are, leaves colour alone, and appends internal and norm_x
        // at the end.
        Json record = parse_json(R"({"response": "old", "colour": "red", "norm_y": 0})");
        update_point_record(record, QStringLiteral(" new "), QStringLiteral("r\n"), 0.5, 0.75);
        // Texts are stored untrimmed: the spaces around new and the line end after r both survive.
        QCOMPARE(qstr(write_json(record, JsonForm::Plain)),
            QStringLiteral(
                "{\n    \"response\": \"r\\n\",\n    \"colour\": \"red\",\n    \"norm_y\": 0.75,\n"
                "    \"internal\": \" new \",\n    \"norm_x\": 0.5\n}"));
    }

    void readers_take_defaults()
    {
        // Neither record has a position, and the second has no members at all; both still count as
        // points.
        const Json store = parse_comment_file(R"({"2": {"3.1": {"internal": "a"}, "3.2": {}}})");
        const QList<StoredPoint> points = points_on_page(store, 2);
        // A failed QCOMPARE leaves the slot, so the indexing below cannot run on too short a list.
        QCOMPARE(points.size(), 2);
        QCOMPARE(points[0].id, QStringLiteral("3.1"));
        QCOMPARE(points[0].norm_x, 0.0);
        QCOMPARE(points[0].norm_y, 0.0);
        // A missing response reads as empty text. QString compares null and empty as equal, so
        // this holds for either.
        QCOMPARE(record_text(store["2"]["3.1"], "response"), QString());
        // A page without an entry gives an empty list, not an error.
        QVERIFY(points_on_page(store, 0).isEmpty());
    }

    void form_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("empty store") << QByteArray("{}") << true;
        // Whole numbers are valid positions, and the unknown member extra is let through whatever
        // its value.
        QTest::newRow("integer positions, extra members")
            << QByteArray(R"({"0": {"1.1": {"norm_x": 0, "norm_y": 1, "extra": [null]}}})") << true;
        QTest::newRow("CRLF line ends") << QByteArray("{\r\n    \"0\": {}\r\n}") << true;
        QTest::newRow("not JSON") << QByteArray(R"({"0": {)") << false;
        QTest::newRow("empty file") << QByteArray() << false;
        // A lone E9 byte is é in Latin-1, but in UTF-8 it opens a three-byte sequence, which the
        // quote after it breaks.
        QTest::newRow("not UTF-8")
            << QByteArray("{\"0\": {\"1.1\": {\"internal\": \"\xE9\"}}}") << false;
        QTest::newRow("top level array") << QByteArray("[]") << false;
        QTest::newRow("page entry a list") << QByteArray(R"({"0": []})") << false;
        QTest::newRow("record a string") << QByteArray(R"({"0": {"1.1": "text"}})") << false;
        QTest::newRow("internal a number")
            << QByteArray(R"({"0": {"1.1": {"internal": 5}}})") << false;
        QTest::newRow("norm_x a string")
            << QByteArray(R"({"0": {"1.1": {"norm_x": "0.5"}}})") << false;
        QTest::newRow("norm_y a truth value")
            << QByteArray(R"({"0": {"1.1": {"norm_y": true}}})") << false;
        QTest::newRow("page key a word") << QByteArray(R"({"page": {}})") << false;
        QTest::newRow("page key negative") << QByteArray(R"({"-1": {}})") << false;
        QTest::newRow("page key with a point") << QByteArray(R"({"1.0": {}})") << false;
        QTest::newRow("page key empty") << QByteArray(R"({"": {}})") << false;
        // A Unicode-aware digit test such as QChar::isDigit would accept this key; page keys take
        // ASCII digits.
        QTest::newRow("page key Arabic digits") << QByteArray(R"({"٣": {}})") << false;
        // Hand-edited files.
        QTest::newRow("byte-order mark (Notepad)")
            << QByteArray("\xEF\xBB\xBF{\"0\": {\"1.1\": {\"internal\": \"a\"}}}") << true;
        // Once the mark is skipped nothing is left, so this fails just as the empty file does.
        QTest::newRow("byte-order mark, nothing after") << QByteArray("\xEF\xBB\xBF") << false;
        QTest::newRow("texts null")
            << QByteArray(R"({"0": {"1.1": {"internal": null, "response": null}}})") << true;
        // With 05 allowed next to 5, two keys could name the same page. A plain 0 stays valid.
        QTest::newRow("page key with leading zero") << QByteArray(R"({"05": {}})") << false;
        QTest::newRow("page key 00") << QByteArray(R"({"00": {}})") << false;
        // A parser that keeps the last of two equal keys would silently lose point 1.1 here, so
        // the file is refused instead.
        QTest::newRow("page key given twice")
            << QByteArray(R"({"0": {"1.1": {}}, "1": {}, "0": {"1.2": {}}})") << false;
        QTest::newRow("point id given twice")
            << QByteArray(R"({"0": {"1.1": {"internal": "a"}, "1.1": {"internal": "b"}}})")
            << false;
        // Ids need to be unique within a page entry, not across the store.
        QTest::newRow("one point id on two pages")
            << QByteArray(R"({"0": {"1.1": {}}, "1": {"1.1": {}}})") << true;
        // The duplicate check covers page keys and point ids; deeper down, a repeated key does not
        // cost the user the whole file.
        QTest::newRow("a member given twice inside a record")
            << QByteArray(R"({"0": {"1.1": {"extra": {"k": 1, "k": 2}}}})") << true;
    }

    void hand_edited_texts_read_as_typed_or_empty()
    {
        const Json store = parse_comment_file(
            "\xEF\xBB\xBF{\"0\": {\"1.1\": {\"internal\": null, \"response\": \"r\"}}}");
        QCOMPARE(record_text(store["0"]["1.1"], "internal"), QString());
        QCOMPARE(record_text(store["0"]["1.1"], "response"), QStringLiteral("r"));
        // Written back, the file has no byte-order mark.
        QVERIFY(comment_file_text(store).front() == '{');
    }

    void form()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, accepted);
        bool ok = true;
        try {
            parse_comment_file(bytes);
        } catch (const FormatError& e) {
            // Rejection has to arrive as a FormatError with a message; another exception type is
            // not caught here and fails the test.
            ok = false;
            QVERIFY(!e.message().isEmpty());
        }
        QCOMPARE(ok, accepted);
    }

    void hit_test_data()
    {
        QTest::addColumn<QList<QPoint>>("centres");
        QTest::addColumn<QPoint>("click");
        QTest::addColumn<int>("hit");
        const QList<QPoint> one { { 100, 100 } };
        QTest::newRow("on the centre") << one << QPoint(100, 100) << 0;
        QTest::newRow("19 away") << one << QPoint(110, 109) << 0;
        QTest::newRow("19 away, other side") << one << QPoint(81, 100) << 0;
        // Two ways to hit show in these rows: a Manhattan distance below 20, or a straight
        // distance of at most 15. Here 10 + 10 = 20 misses the first, but 100 + 100 = 200 is
        // within 15 * 15 = 225.
        QTest::newRow("20 away, inside the dot") << one << QPoint(110, 110) << 0;
        QTest::newRow("20 away straight") << one << QPoint(100, 80) << -1;
        // 121 + 100 = 221 is still within 225; one pixel further down, 121 + 121 = 242 is not.
        QTest::newRow("inside the dot, 21 away") << one << QPoint(111, 110) << 0;
        QTest::newRow("15 straight down, the dot's edge") << one << QPoint(100, 115) << 0;
        QTest::newRow("outside the dot, 22 away") << one << QPoint(111, 111) << -1;
        QTest::newRow("20 straight, outside the dot") << one << QPoint(120, 100) << -1;
        // The first marker is 15 + 4 = 19 away, yet 225 + 16 = 241 puts the click outside its dot.
        // The second dot contains it, and that outranks the earlier marker's reach.
        QTest::newRow("inside the second dot, in Manhattan reach of the first")
            << QList<QPoint> { { 100, 100 }, { 118, 100 } } << QPoint(115, 104) << 1;
        // Among dots containing the click, list order decides, not nearness: the first is 11 away,
        // the second 9.
        QTest::newRow("inside two dots: the first")
            << QList<QPoint> { { 100, 100 }, { 120, 100 } } << QPoint(111, 100) << 0;
        QTest::newRow("no markers") << QList<QPoint>() << QPoint(0, 0) << -1;
        QTest::newRow("first of two in reach")
            << QList<QPoint> { { 100, 100 }, { 105, 100 } } << QPoint(104, 100) << 0;
        QTest::newRow("second when first out of reach")
            << QList<QPoint> { { 0, 0 }, { 105, 100 } } << QPoint(104, 100) << 1;
    }

    void hit_test()
    {
        QFETCH(QList<QPoint>, centres);
        QFETCH(QPoint, click);
        QFETCH(int, hit);
        QCOMPARE(hit_marker(centres, click), hit);
    }

    void new_id_data()
    {
        QTest::addColumn<QByteArray>("entry");
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("id");
        QTest::newRow("first on page 3") << QByteArray("{}") << 3 << "3.1";
        QTest::newRow("after 3.1 and 3.2") << QByteArray(R"({"3.1": {}, "3.2": {}})") << 3 << "3.3";
        // The first candidate is the number of ids plus one. Two ids give 3.3, which is taken, so
        // the highest number plus one is used: 3.4.
        QTest::newRow("3.2 deleted") << QByteArray(R"({"3.1": {}, "3.3": {}})") << 3 << "3.4";
        QTest::newRow("free count used as it is")
            << QByteArray(R"({"3.2": {}, "3.3": {}})") << 3 << "3.4";
        QTest::newRow("first deleted of two") << QByteArray(R"({"3.2": {}})") << 3 << "3.3";
        // The long number fits no integer type, so it is passed over when looking for the highest;
        // 3 remains, giving 3.4.
        QTest::newRow("too long to count")
            << QByteArray(R"({"3.3": {}, "3.99999999999999999999": {}})") << 3 << "3.4";
        // Ids of another form still add to the count: two ids give 3.3, which is free.
        QTest::newRow("foreign ids") << QByteArray(R"({"13.1": {}, "x": {}})") << 3 << "3.3";
        QTest::newRow("taken, highest far up")
            << QByteArray(R"({"3.3": {}, "3.9": {}})") << 3 << "3.10";
        // 04 is read as 4, so the next is 5.
        QTest::newRow("leading zeros") << QByteArray(R"({"3.3": {}, "3.04": {}})") << 3 << "3.5";
        // Numbers are compared as numbers: 10 is above 3, although as text it sorts before it.
        QTest::newRow("page 12") << QByteArray(R"({"12.3": {}, "12.10": {}})") << 12 << "12.11";
    }

    void new_id()
    {
        QFETCH(QByteArray, entry);
        QFETCH(int, page);
        QFETCH(QString, id);
        const Json parsed = parse_json(entry);
        QStringList ids;
        for (auto it = parsed.begin(); it != parsed.end(); ++it)
            ids << qstr(it.key());
        QCOMPARE(new_point_id(ids, page), id);
        // Checked apart from the expected id, so a wrong table row cannot approve an id already in
        // use.
        QVERIFY(!parsed.contains(ustr(id)));
    }

    void editor_texts()
    {
        QCOMPARE(editor_header_text("spec.pdf", 3, "3.4"),
            QStringLiteral("spec.pdf - Pagina 3 - Punt 3.4"));
        QCOMPARE(response_prefill("spec.pdf", 3, "3.4"),
            QStringLiteral("spec.pdf - Page 3 - Point 3.4 :\n\n"));
        // With chained QString::arg calls, the %2 in the file name would be replaced by the page
        // number, giving a1.pdf.
        QCOMPARE(response_prefill("a%2.pdf", 1, "1.1"),
            QStringLiteral("a%2.pdf - Page 1 - Point 1.1 :\n\n"));
    }

    void blank()
    {
        QVERIFY(is_blank(QString()));
        QVERIFY(is_blank(" \n\t "));
        QVERIFY(!is_blank(" a "));
    }
};

// Runs on a QCoreApplication, so no display is needed; QPoint belongs to QtCore.
QTEST_GUILESS_MAIN(StoreTest)
#include "store_test.moc"
