// The customer's side of a point: the status words, the ring colours, and the two members
// in the comment file.

#include <QtTest>

#include "core/records.h"
#include "review/clause_anchor.h"
#include "review/comment_store.h"
#include "review/point_status.h"

using namespace quillery;

// Follows a point's status and the customer's reply from plain words to the stored record and back
// through the file's text. Parsing is strict and may give no status, while reading a record always
// gives one, with Open for a missing or unknown word. The tests rely on the order of members and
// on exact bytes, so that a comment file without these members comes through unchanged. Setting a
// member and then clearing it must lead back to that same text.
Q_DECLARE_METATYPE(std::optional<PointStatus>)

namespace {

// A comment file as an older program wrote it: anchors, an extra member, no customer members.
const char kFile[] = "{\n"
                     "    \"0\": {\n"
                     "        \"1.1\": {\n"
                     "            \"internal\": \"i\",\n"
                     "            \"response\": \"r\",\n"
                     "            \"norm_x\": 0.5,\n"
                     "            \"norm_y\": 0.25,\n"
                     "            \"quote\": \"q\",\n"
                     "            \"clause\": \"4.2 Pumps\",\n"
                     "            \"colour\": \"rood\"\n"
                     "        }\n"
                     "    },\n"
                     "    \"1\": {}\n"
                     "}";

// Lists the names in the order in which the record holds them, which is also their order in the
// file.
QStringList member_names(const Json& record)
{
    QStringList names;
    for (auto it = record.begin(); it != record.end(); ++it)
        names << qstr(it.key());
    return names;
}

} // namespace

class PointStatusTest : public QObject {
    Q_OBJECT

private slots:
    // A row without a status expects parse to find none, which is not the same as Open.
    void parse_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<std::optional<PointStatus>>("status");
        QTest::newRow("exact") << "Accepted with comment"
                               << std::optional(PointStatus::AcceptedWithComment);
        // Letter case is ignored, and in the next row blanks at the ends are too.
        QTest::newRow("letter case")
            << "clarification NEEDED" << std::optional(PointStatus::ClarificationNeeded);
        QTest::newRow("spaces around") << "  Closed " << std::optional(PointStatus::Closed);
        QTest::newRow("open") << "open" << std::optional(PointStatus::Open);
        // Empty text is no status for parse; it is point_status_of that turns a missing one into
        // Open.
        QTest::newRow("empty") << "" << std::optional<PointStatus>();
        // The whole word has to match: the beginning of "Accepted" is not enough.
        QTest::newRow("part of a word") << "Accept" << std::optional<PointStatus>();
        QTest::newRow("another language") << "Akzeptiert" << std::optional<PointStatus>();
        // Blanks are trimmed at the ends but not reduced inside.
        QTest::newRow("inner spaces") << "Accepted  with comment" << std::optional<PointStatus>();
    }
    void parse()
    {
        QFETCH(QString, text);
        QFETCH(std::optional<PointStatus>, status);
        QCOMPARE(point_status::parse(text), status);
    }

    void words_and_rings()
    {
        // The order counts as well as the words.
        QCOMPARE(point_status::words(),
            (QStringList { "Open", "Accepted", "Accepted with comment", "Rejected",
                "Clarification needed", "Closed" }));
        // Each status must be readable from the word it is written as, or a saved status would be
        // lost on loading.
        for (PointStatus s : point_status::all())
            QCOMPARE(point_status::parse(point_status::word(s)), std::optional(s));
        // An invalid colour means that no ring is drawn.
        QVERIFY(!point_status::ring_colour(PointStatus::Open).isValid());
        const QColor green = point_status::ring_colour(PointStatus::Accepted);
        const QColor amber = point_status::ring_colour(PointStatus::AcceptedWithComment);
        const QColor grey = point_status::ring_colour(PointStatus::Rejected);
        QCOMPARE(point_status::ring_colour(PointStatus::Closed), green);
        QCOMPARE(point_status::ring_colour(PointStatus::ClarificationNeeded), amber);
        // Compares the channels instead of exact values, so a shade may change while green stays
        // green, amber amber and grey a dark, neutral grey.
        QVERIFY(green.green() > green.red() && green.green() > green.blue());
        QVERIFY(amber.red() > amber.blue() && amber.green() > amber.blue());
        QVERIFY(grey.red() == grey.green() && grey.green() == grey.blue() && grey.red() < 128);
    }

    void members_come_and_go_without_touching_the_rest()
    {
        const Json store = parse_comment_file(kFile);
        const Json& before = store["0"]["1.1"];
        // Neither member is in the file, so the defaults are read: no reply, and Open.
        QCOMPARE(point_reply(before), QString());
        QCOMPARE(point_status_of(before), PointStatus::Open);
        // Reading must not add members: the text has to match byte for byte, with its indent, its
        // order and the unknown member "colour".
        QCOMPARE(QByteArray::fromStdString(comment_file_text(store)), QByteArray(kFile));

        Json changed = store;
        // A reference into the copy, so the settings below show up in the text written from it.
        Json& record = changed["0"]["1.1"];
        set_point_status(record, PointStatus::Rejected);
        set_point_reply(record, QStringLiteral("Nee\nzie 4.3"));
        // The status was set first and yet comes last: the place of the two members does not
        // depend on the order of the calls. Both follow the unknown member.
        QCOMPARE(member_names(record),
            (QStringList { "internal", "response", "norm_x", "norm_y", "quote", "clause", "colour",
                "customer_reply", "status" }));
        // Goes through text and back, so the line break in the reply has to survive as an escape.
        const Json read_back
            = parse_comment_file(QByteArray::fromStdString(comment_file_text(changed)));
        QCOMPARE(point_reply(read_back["0"]["1.1"]), QStringLiteral("Nee\nzie 4.3"));
        QCOMPARE(point_status_of(read_back["0"]["1.1"]), PointStatus::Rejected);

        // Set again in place; back to Open and no reply: the file as it was.
        set_point_status(record, PointStatus::Closed);
        QCOMPARE(member_names(record).last(), QStringLiteral("status"));
        set_point_reply(record, QString());
        set_point_status(record, PointStatus::Open);
        // An empty reply and the status Open are stored by leaving their members out.
        QCOMPARE(QByteArray::fromStdString(comment_file_text(changed)), QByteArray(kFile));
    }

    void anchor_added_later_goes_before_them()
    {
        Json record = make_point_record("i", "r", 0.1, 0.2);
        set_point_status(record, PointStatus::Accepted);
        // The status is already there, so simply appending the quote and clause would put them
        // after it.
        set_anchor(record, { "q", "c" });
        QCOMPARE(member_names(record),
            (QStringList {
                "internal", "response", "norm_x", "norm_y", "quote", "clause", "status" }));
    }

    void unknown_word_is_kept_and_reads_open()
    {
        Json store = parse_comment_file(R"({"0": {"1.1": {"internal": "i", "status": "Akzeptiert",
            "customer_reply": "ok"}}})");
        Json& record = store["0"]["1.1"];
        QCOMPARE(point_status_of(record), PointStatus::Open);
        // Tells a word that could not be read from a missing status; both read as Open.
        QVERIFY(has_unknown_status(record));
        QCOMPARE(stored_status_word(record), QStringLiteral("Akzeptiert"));
        // Written back as it stands, until the status is set.
        QVERIFY(comment_file_text(store).find("\"Akzeptiert\"") != std::string::npos);
        // Setting a status replaces the unknown word and ends the special case.
        set_point_status(record, PointStatus::Closed);
        QCOMPARE(stored_status_word(record), QStringLiteral("Closed"));
        QVERIFY(!has_unknown_status(record));
    }
};

// No window system is needed, since QColor is a plain value.
QTEST_GUILESS_MAIN(PointStatusTest)
#include "point_status_test.moc"
