// The JSON text layout (both forms) and the reader's refusals.

#include <QtTest>

#include "core/errors.h"
#include "core/json.h"

using namespace quillery;

// Tests the JSON writer and reader through tables. The number rows go straight to format_double;
// the layout rows parse a text, write it in one of the two forms, compare the bytes and parse the
// result again. The refusal rows expect a FormatError and look for a telling part of its message.
class JsonTest : public QObject {
    Q_OBJECT

private slots:
    void doubles_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("half") << 0.5 << "0.5";
        QTest::newRow("zero") << 0.0 << "0.0";
        // The sign of a negative zero has to survive, although the value compares equal to 0.0.
        QTest::newRow("negative zero") << -0.0 << "-0.0";
        // This row and the next stand on either side of the lower limit: 0.0001 is written out,
        // 0.00001 takes an exponent of at least two digits.
        QTest::newRow("1e-4 plain") << 0.0001 << "0.0001";
        QTest::newRow("1e-5 exponent") << 0.00001 << "1e-05";
        // The upper limit lies between this row and the next: 1e15 is written out in full, 1e16
        // takes an exponent with its sign.
        QTest::newRow("1e15 plain") << 1e15 << "1000000000000000.0";
        QTest::newRow("1e16 exponent") << 1e16 << "1e+16";
        QTest::newRow("1.5e16") << 1.5e16 << "1.5e+16";
        QTest::newRow("tenth") << 0.1 << "0.1";
        // Sixteen digits are enough to read back the same double, so no more are written.
        QTest::newRow("third") << 1.0 / 3.0 << "0.3333333333333333";
        // The ".0" keeps a whole double from being read back as an integer.
        QTest::newRow("whole") << 123.0 << "123.0";
        QTest::newRow("negative") << -2.5 << "-2.5";
        QTest::newRow("big exponent") << 1.2345e-300 << "1.2345e-300";
        QTest::newRow("shortest round trip") << 0.24873949579831933 << "0.24873949579831933";
    }
    void doubles()
    {
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(QString::fromStdString(format_double(value)), text);
    }

    void layout_data()
    {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<bool>("ascii");
        QTest::addColumn<QByteArray>("expected");
        // Empty objects and arrays stay on one line, also inside others, as "0" and the last item
        // of "l" show in the nested row; filled ones put each member on its own line, four spaces
        // deeper.
        QTest::newRow("empty object") << QByteArray("{}") << false << QByteArray("{}");
        QTest::newRow("empty array") << QByteArray("[]") << true << QByteArray("[]");
        QTest::newRow("nested")
            << QByteArray("{\"0\":{},\"1\":{\"2.1\":{\"internal\":\"a\",\"norm_x\":0.5,\"n\":1,"
                          "\"t\":true,\"z\":null}},\"l\":[1,[]]}")
            << false
            << QByteArray(
                   "{\n    \"0\": {},\n    \"1\": {\n        \"2.1\": {\n            \"internal\": "
                   "\"a\",\n"
                   "            \"norm_x\": 0.5,\n            \"n\": 1,\n            \"t\": true,\n"
                   "            \"z\": null\n        }\n    },\n    \"l\": [\n        1,\n        "
                   "[]\n    ]\n}");
        QTest::newRow("escapes") << QByteArray("[\"q\\\"b\\\\s/\\b\\f\\n\\r\\t\\u0001\"]") << false
                                 << QByteArray("[\n    \"q\\\"b\\\\s/\\b\\f\\n\\r\\t\\u0001\"\n]");
        // The literal is split before the "f" because a hex escape takes every hex digit that
        // follows: \xA9f would be read as one number.
        QTest::newRow("plain keeps UTF-8 and DEL") << QByteArray("[\"R\xC3\xA9"
                                                                 "f\x7F\xF0\x9F\x98\x80\"]")
                                                   << false
                                                   << QByteArray("[\n    \"R\xC3\xA9"
                                                                 "f\x7F\xF0\x9F\x98\x80\"\n]");
        QTest::newRow("ascii escapes DEL, accents and astral")
            << QByteArray("[\"R\xC3\xA9"
                          "f\x7F\xF0\x9F\x98\x80\"]")
            << true << QByteArray("[\n    \"R\\u00e9f\\u007f\\ud83d\\ude00\"\n]");
        // The keys are deliberately out of alphabetical order, so a sorting container would fail
        // here.
        QTest::newRow("member order kept") << QByteArray("{\"b\":1,\"a\":2}") << true
                                           << QByteArray("{\n    \"b\": 1,\n    \"a\": 2\n}");
    }
    void layout()
    {
        QFETCH(QByteArray, input);
        QFETCH(bool, ascii);
        QFETCH(QByteArray, expected);
        const Json value = parse_json(input);
        const std::string out = write_json(value, ascii ? JsonForm::Ascii : JsonForm::Plain);
        QCOMPARE(QByteArray::fromStdString(out), expected);
        // Reading the output again shows that the layout has not altered the value.
        QCOMPARE(parse_json(QByteArray::fromStdString(out)), value);
    }

    void refusals_data()
    {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QString>("needle");
        QTest::newRow("bom") << QByteArray("\xEF\xBB\xBF{}") << "byte-order mark";
        // C3 opens a two-byte character, but 28 cannot continue it. Positions count from 0: the
        // seven characters up to the opening quote of the value take 0 to 6, so the bad byte is at
        // 7.
        QTest::newRow("invalid utf-8")
            << QByteArray("{\"a\": \"\xC3\x28\"}") << "not valid UTF-8: byte 0xc3 at position 7";
        // These three bytes would encode U+D800, a surrogate, which UTF-8 does not allow.
        QTest::newRow("lone surrogate bytes")
            << QByteArray("[\"\xED\xA0\x80\"]") << "not valid UTF-8";
        QTest::newRow("syntax") << QByteArray("{\"a\": }") << "parse error";
        // Empty input is an error, not a null value.
        QTest::newRow("empty") << QByteArray("") << "parse error";
    }
    void refusals()
    {
        QFETCH(QByteArray, input);
        QFETCH(QString, needle);
        try {
            parse_json(input);
            QFAIL("accepted");
        } catch (const FormatError& e) {
            // Only a part is looked for, so the rest of the wording may vary; the full message is
            // printed when the part is absent.
            QVERIFY2(e.message().contains(needle), qPrintable(e.message()));
        }
    }
};

QTEST_GUILESS_MAIN(JsonTest)
#include "json_test.moc"
