// The notes file's form and kinds, and the titles and tooltips of the notes list.

#include <QtTest>

#include <QFile>

#include "core/errors.h"
#include "notes/note_titles.h"
#include "notes/notes_file.h"

#include "app/tests/support/test_files.h"

using namespace quillery;
using quillery::test::get;
using quillery::test::put;

namespace {
// Starts from `new_note()` so that the members a test does not name are present as in a real new
// note. An empty list of pairs leaves "tasks" an empty array.
Json todo(std::initializer_list<std::pair<const char*, bool>> tasks)
{
    Json note = new_note();
    note["type"] = "todo";
    for (const auto& [text, done] : tasks)
        note["tasks"].push_back(Json { { "task", text }, { "done", done } });
    return note;
}
// Sets the content only; the type stays "text", as `new_note()` gives it.
Json text_note(const QString& content)
{
    Json note = new_note();
    note["content"] = ustr(content);
    return note;
}
// Only the opening tag: the tests add the lines and the closing tag. The tooltip is compared as a
// whole string, so a change of colour or spacing in the program has to be repeated here.
const QString kYellowDiv
    = "<div style='background-color: #FFF9C4; border: 1px solid #FBC02D; color: #212121; "
      "padding: 5px; font-family: sans-serif; font-size: 12px;'>";
// Includes the heading, which stands in the tooltip even when there are no tasks.
const QString kBlueDiv
    = "<div style='background-color: #E3F2FD; border: 1px solid #90CAF9; color: #0D47A1; "
      "padding: 5px; font-family: sans-serif; font-size: 12px;'><b>To-Do Lijst Taken:</b><br/>";
} // namespace

class NotesFileTest : public QObject {
    Q_OBJECT

private slots:
    void titles_data()
    {
        // The note travels as JSON text because QtTest can hold a byte array in a column without
        // the Json type being registered with Qt.
        QTest::addColumn<QByteArray>("note"); // JSON
        QTest::addColumn<int>("position");
        QTest::addColumn<QString>("title");
        const auto row = [](const char* tag, const Json& note, int n, const QString& title) {
            QTest::newRow(tag) << QByteArray::fromStdString(note.dump()) << n << title;
        };
        // Fifteen characters is the longest task text shown whole; the next row has sixteen and
        // keeps the first fifteen, followed by three dots.
        row("todo 15 whole", todo({ { "123456789012345", false } }), 1,
            "[To-Do] 123456789012345 (0/1)");
        row("todo 16 cut", todo({ { "1234567890123456", false } }), 1,
            "[To-Do] 123456789012345... (0/1)");
        row("todo empty", todo({}), 1, "[To-Do] Lege lijst (0/0)");
        // The title takes the first task, not the first open or finished one, and counts one done
        // out of three.
        row("todo second done", todo({ { "a", false }, { "b", true }, { "c", false } }), 1,
            "[To-Do] a (1/3)");
        // The emoji and 14 digits are 15 characters, but 16 units in a QString, so a cut by the
        // string's length would wrongly shorten it. The literal is split after the last byte
        // because a hex escape would otherwise take in the digits that follow.
        row("todo astral counted as one",
            todo({ { "\xF0\x9F\x98\x80"
                     "23456789012345",
                false } }),
            1,
            QStringLiteral("[To-Do] \U0001F600"
                           "23456789012345 (0/1)"));
        // Filling in the title with chained `arg()` calls could take "%2" in the task for a place
        // marker; the text must come through unchanged.
        row("todo percent kept", todo({ { "%2 and %3", true } }), 1, "[To-Do] %2 and %3 (1/1)");
        // Absent text counts as empty, which leaves two spaces in the title, and the task is still
        // counted as done.
        row("todo task without text",
            Json::parse("{\"type\":\"todo\",\"tasks\":[{\"done\":true}]}"), 1, "[To-Do]  (1/1)");
        row("todo without tasks member", Json::parse("{\"type\":\"todo\"}"), 1,
            "[To-Do] Lege lijst (0/0)");
        // Free text has a limit of its own: 18 characters, against 15 for a task. What follows the
        // first line feed does not count towards it.
        row("text 18 whole", text_note("123456789012345678\nmore"), 1, "123456789012345678");
        row("text 19 cut", text_note("1234567890123456789"), 1, "123456789012345678...");
        row("text trimmed first line", text_note("  hello  \nworld"), 1, "hello");
        // The first line is empty, so the title falls back to the position, here 3; "body" on the
        // second line is not used.
        row("text leading line feed", text_note("\nbody"), 3, "Notitie 3");
        row("text empty", text_note(""), 2, "Notitie 2");
        row("other type as text", Json::parse("{\"type\":\"memo\",\"content\":\"memo text\"}"), 1,
            "memo text");
        row("no type", Json::parse("{\"content\":\"plain\"}"), 1, "plain");
    }
    void titles()
    {
        QFETCH(QByteArray, note);
        QFETCH(int, position);
        QFETCH(QString, title);
        QCOMPARE(note_title(Json::parse(note.toStdString()), position), title);
    }

    void tooltips()
    {
        // An open box for a task to do, a ticked one for a finished task, and a line break after
        // each, the last included.
        QCOMPARE(note_tooltip(todo({ { "a", false }, { "<i>b</i>", true }, { "c", false } })),
            kBlueDiv + QStringLiteral("\u2610 a<br/>\u2611 <i>b</i><br/>\u2610 c<br/>") + "</div>");
        QCOMPARE(note_tooltip(todo({})), kBlueDiv + "</div>");
        // Every line feed becomes a break, also the one that ends the text.
        QCOMPARE(note_tooltip(text_note("line 1\n<b>line 2</b>\n")),
            kYellowDiv + "line 1<br/><b>line 2</b><br/></div>");
    }

    // A string keeps its bare text, without JSON quotes; other values become the text JSON would
    // write for them.
    void entries_that_are_not_notes_become_free_text()
    {
        QCOMPARE(note_from_entry(Json("old note")), text_note("old note"));
        QCOMPARE(note_from_entry(Json(12)), text_note("12"));
        QCOMPARE(note_from_entry(Json(nullptr)), text_note("null"));
        QCOMPARE(note_from_entry(Json(true)), text_note("true"));
        // Comparing the dumped text also pins the order of the members: type, content, tasks.
        QCOMPARE(note_from_entry(Json("x")).dump(),
            std::string("{\"type\":\"text\",\"content\":\"x\",\"tasks\":[]}"));
    }

    void substance()
    {
        QVERIFY(!note_has_substance(text_note(" \n\t ")));
        QVERIFY(note_has_substance(text_note(" x ")));
        // The content is empty, so the single task alone gives this note substance; taking the
        // tasks away leaves nothing worth keeping.
        Json blank_todo = todo({ { "t", false } });
        QVERIFY(note_has_substance(blank_todo));
        blank_todo["tasks"] = Json::array();
        QVERIFY(!note_has_substance(blank_todo));
    }

    void written_plain_and_read_back()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("project_notes.json");
        write_notes_file(path, Json::array());
        // An empty list is still a valid notes file of two bytes, with no line feed after it.
        QCOMPARE(get(path), QByteArray("[]"));
        Json notes = Json::array(
            { text_note(QStringLiteral("Caf\u00e9 \U0001F600")), todo({ { "t", true } }) });
        write_notes_file(path, notes);
        // Pins the form on disk: four spaces per level, members in a fixed order, and characters
        // outside ASCII as plain UTF-8 bytes instead of escapes.
        QCOMPARE(get(path),
            QByteArray("[\n    {\n        \"type\": \"text\",\n        \"content\": \"Caf\xc3\xa9 "
                       "\xf0\x9f\x98\x80\",\n"
                       "        \"tasks\": []\n    },\n    {\n        \"type\": \"todo\",\n        "
                       "\"content\": \"\",\n"
                       "        \"tasks\": [\n            {\n                \"task\": \"t\",\n"
                       "                \"done\": true\n            }\n        ]\n    }\n]"));
        QCOMPARE(read_notes_file(path), notes);
    }

    // These are accepted although they are not complete notes: members may be absent, unknown ones
    // may be present, and entries need not be objects.
    void readable_files_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("older strings") << QByteArray("[\"a\", \"b\"]");
        QTest::newRow("other values") << QByteArray("[1, null, true, [1]]");
        QTest::newRow("partial note") << QByteArray("[{\"content\": \"x\"}, {}]");
        QTest::newRow("extra members") << QByteArray(
            "[{\"type\": \"todo\", \"tasks\": [{\"task\": \"t\", \"x\": 1}], \"pin\": 3}]");
    }
    void readable_files()
    {
        QFETCH(QByteArray, content);
        QTemporaryDir dir;
        put(dir.filePath("n.json"), content);
        // The reader hands back the values as they stand: it adds no defaults, drops no extra
        // members and does not turn strings into notes.
        QCOMPARE(read_notes_file(dir.filePath("n.json")), Json::parse(content.toStdString()));
    }

    void unreadable_files_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("syntax") << QByteArray("[{\"type\": ");
        // The byte E9 is an accented letter in Latin-1, but followed directly by a quote it is not
        // valid UTF-8.
        QTest::newRow("not utf-8") << QByteArray("[\"caf\xe9\"]");
        QTest::newRow("object at top") << QByteArray("{\"type\": \"text\"}");
        QTest::newRow("content not text") << QByteArray("[{\"content\": 5}]");
        // Leaving the type out is accepted, as the partial note above shows; a type that is
        // present must be a text, and null is not.
        QTest::newRow("type not text") << QByteArray("[{\"type\": null}]");
        QTest::newRow("tasks not array") << QByteArray("[{\"tasks\": \"a\"}]");
        QTest::newRow("task not object") << QByteArray("[{\"tasks\": [\"a\"]}]");
        QTest::newRow("task text not text") << QByteArray("[{\"tasks\": [{\"task\": 1}]}]");
        QTest::newRow("done not truth value")
            << QByteArray("[{\"tasks\": [{\"task\": \"a\", \"done\": \"yes\"}]}]");
    }
    void unreadable_files()
    {
        QFETCH(QByteArray, content);
        QTemporaryDir dir;
        put(dir.filePath("n.json"), content);
        // Whether the parser or a check on kinds refuses the content, callers see the same
        // exception type.
        QVERIFY_THROWS_EXCEPTION(FormatError, read_notes_file(dir.filePath("n.json")));
    }

    // Two windows' notes made one: the disk's in order, then this window's that the disk
    // lacks. Nothing either window holds is lost.
    void merge_data()
    {
        QTest::addColumn<QByteArray>("disk");
        QTest::addColumn<QByteArray>("mine");
        QTest::addColumn<QByteArray>("merged");
        // "a" is in both and stays once; "b" exists only on disk and "c" only here, so the result
        // is a, b, c.
        QTest::newRow("each added one")
            << QByteArray(
                   R"([{"type":"text","content":"a","tasks":[]},{"type":"text","content":"b","tasks":[]}])")
            << QByteArray(
                   R"([{"type":"text","content":"a","tasks":[]},{"type":"text","content":"c","tasks":[]}])")
            << QByteArray(
                   R"([{"type":"text","content":"a","tasks":[]},{"type":"text","content":"b","tasks":[]},{"type":"text","content":"c","tasks":[]}])");
        // Notes are matched by what they hold, so an edited note is a different note, and both
        // texts stay.
        QTest::newRow("an edit comes after the note as it was")
            << QByteArray(R"([{"type":"text","content":"a","tasks":[]}])")
            << QByteArray(R"([{"type":"text","content":"a2","tasks":[]}])")
            << QByteArray(
                   R"([{"type":"text","content":"a","tasks":[]},{"type":"text","content":"a2","tasks":[]}])");
        // Nothing records a deletion: a note the disk lacks looks like one newly added in this
        // window.
        QTest::newRow("a note deleted on disk comes back")
            << QByteArray(R"([])")
            << QByteArray(R"([{"type":"todo","content":"","tasks":[{"task":"t","done":true}]}])")
            << QByteArray(R"([{"type":"todo","content":"","tasks":[{"task":"t","done":true}]}])");
        QTest::newRow("a tick set in one window only makes two notes")
            << QByteArray(R"([{"type":"todo","content":"","tasks":[{"task":"t","done":false}]}])")
            << QByteArray(R"([{"type":"todo","content":"","tasks":[{"task":"t","done":true}]}])")
            << QByteArray(
                   R"([{"type":"todo","content":"","tasks":[{"task":"t","done":false}]},{"type":"todo","content":"","tasks":[{"task":"t","done":true}]}])");
        // The two count as equal, and the entry stays in the form it has on disk, so the result is
        // still the plain string.
        QTest::newRow("an old plain string equals its free-text note")
            << QByteArray(R"(["x"])") << QByteArray(R"([{"type":"text","content":"x","tasks":[]}])")
            << QByteArray(R"(["x"])");
        // Of 4, 1 and 3, the disk already has 1; the other two follow in their own order, giving
        // 2, 1, 4, 3.
        QTest::newRow("disk order kept, mine after it in my order")
            << QByteArray(R"([{"content":"2"},{"content":"1"}])")
            << QByteArray(R"([{"content":"4"},{"content":"1"},{"content":"3"}])")
            << QByteArray(R"([{"content":"2"},{"content":"1"},{"content":"4"},{"content":"3"}])");
    }

    void merge()
    {
        QFETCH(QByteArray, disk);
        QFETCH(QByteArray, mine);
        QFETCH(QByteArray, merged);
        QCOMPARE(merge_notes(parse_json(disk), parse_json(mine)), parse_json(merged));
    }
};

// No widgets are made here, so the tests run without a GUI application or a display.
QTEST_GUILESS_MAIN(NotesFileTest)
#include "notes_file_test.moc"
