// The project record and ticks files: exact bytes, the two ways of reading the record,
// the ticks' truthiness, a damaged ticks file kept aside, the listing of specification
// files, and the list of recent project folders.

#include <QtTest>

#include <QDir>
#include <QFile>

#include "core/errors.h"
#include "core/files.h"
#include "project/project_files.h"
#include "project/recent_projects.h"

#include "app/tests/support/test_files.h"

using namespace quillery;
using quillery::test::get;
using quillery::test::put;

// Each test works in a temporary folder of its own, so they do not depend on each other's files or
// order. A slot whose name ends in _data supplies the rows for the slot of the same name without
// that ending.
class ProjectFilesTest : public QObject {
    Q_OBJECT

private slots:
    // Fixes the file's exact bytes: four-space indent, members in the record's order and no
    // newline at the end. The two members not set here are still written, as empty texts.
    void record_is_written_in_ascii_and_reads_back()
    {
        QTemporaryDir dir;
        ProjectInfo info;
        info.set("Projectname", QStringLiteral("Caf\u00e9 \U0001F600"));
        info.set("Internal ref", "R-1");
        info.set("Specs", "line 1\nline \"2\"");
        write_project_record(dir.path(), info);
        const QByteArray bytes = get(dir.filePath("project_config.json"));
        QCOMPARE(bytes,
            QByteArray("{\n"
                       "    \"Projectname\": \"Caf\\u00e9 \\ud83d\\ude00\",\n"
                       "    \"Internal ref\": \"R-1\",\n"
                       "    \"Reviewed by\": \"\",\n"
                       "    \"Date\": \"\",\n"
                       "    \"Specs\": \"line 1\\nline \\\"2\\\"\"\n"
                       "}"));
        // The cast matters where char is signed: a byte such as 0xe9 would be negative there and
        // pass the comparison.
        for (char c : bytes)
            QVERIFY(static_cast<unsigned char>(c) < 128);
        QCOMPARE(read_project_record(dir.filePath("project_config.json")), info);
    }

    // Reading whole keeps the file's own order, keeps a member the record does not know and adds
    // none that is lacking, unlike the five fixed fields of load_config_fields.
    void whole_read_keeps_the_files_members()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("project_config.json");
        put(path, "{\"Internal ref\": \"X\", \"Projectname\": \"P\", \"Extra\": \"e\"}");
        const ProjectInfo info = read_project_record(path);
        const QList<ProjectInfo::Member> expected { { "Internal ref", "X" }, { "Projectname", "P" },
            { "Extra", "e" } };
        QCOMPARE(info.members(), expected);
        QVERIFY(!info.contains("Date"));
    }

    // The rows go from text that is not JSON, through JSON of the wrong shape, to an object with a
    // member that is not a text. A single bad member is enough to refuse the whole file.
    void whole_read_refuses_what_is_not_an_object_of_texts_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("syntax") << QByteArray("{\"Projectname\": ");
        QTest::newRow("array") << QByteArray("[\"a\"]");
        QTest::newRow("number member") << QByteArray("{\"Projectname\": 5}");
        QTest::newRow("null member") << QByteArray("{\"Date\": null}");
        // 0xe9 opens a three-byte sequence in UTF-8, but a quote follows, so the text is invalid
        // although its JSON structure is complete.
        QTest::newRow("not utf-8") << QByteArray("{\"Projectname\": \"Caf\xe9\"}");
    }
    void whole_read_refuses_what_is_not_an_object_of_texts()
    {
        QFETCH(QByteArray, content);
        QTemporaryDir dir;
        put(dir.filePath("c.json"), content);
        QVERIFY_THROWS_EXCEPTION(FormatError, read_project_record(dir.filePath("c.json")));
    }

    // The columns give the file's content, the five fields after the read and whether a fault is
    // reported. `before` is not used by the rows; member_read sets the same starting texts itself.
    void member_read_data()
    {
        QTest::addColumn<QByteArray>("content"); // empty: no file
        QTest::addColumn<QStringList>("fields");
        QTest::addColumn<bool>("fault");
        const QStringList before { "old name", "old ref", "old rev", "old date", "old specs" };
        // A missing file is no fault and empties all five fields, so nothing of an earlier folder
        // stays.
        QTest::newRow("no file") << QByteArray() << QStringList { "", "", "", "", "" } << false;
        QTest::newRow("lacks Date, extra member")
            << QByteArray("{\"Projectname\": \"P\", \"Internal ref\": \"\", \"Reviewed by\": "
                          "\"R\", \"Specs\": \"a\\nb\", "
                          "\"More\": \"m\"}")
            << QStringList { "P", "", "R", "", "a\nb" } << false;
        // A file that cannot be parsed clears the name alone; the other four keep their earlier
        // texts.
        QTest::newRow("syntax error")
            << QByteArray("{\"Projectname\": \"P\",")
            << QStringList { "", "old ref", "old rev", "old date", "old specs" } << true;
        QTest::newRow("not an object")
            << QByteArray("[]") << QStringList { "", "old ref", "old rev", "old date", "old specs" }
            << true;
        // Members are taken in turn up to the bad one: the number and the reviewer are new, the
        // date and the specifications stay old. The name ends up empty although the file holds a
        // valid "P".
        QTest::newRow("fourth member not a text")
            << QByteArray("{\"Projectname\": \"P\", \"Internal ref\": \"I\", \"Reviewed by\": "
                          "\"R\", \"Date\": 3}")
            << QStringList { "", "I", "R", "old date", "old specs" } << true;
    }
    void member_read()
    {
        QFETCH(QByteArray, content);
        QFETCH(QStringList, fields);
        QFETCH(bool, fault);
        QTemporaryDir dir;
        if (!content.isEmpty())
            put(dir.filePath("project_config.json"), content);
        // Distinct old texts in each place, so that a field left alone can be told from one that
        // was emptied or replaced.
        ConfigFields got { "old name", "old ref", "old rev", "old date", "old specs" };
        const std::optional<QString> error = load_config_fields(dir.path(), got);
        QCOMPARE(error.has_value(), fault);
        QCOMPARE(QStringList(got.begin(), got.end()), fields);
    }

    // A tick need not be a JSON boolean: zero, null and empty texts, arrays or objects count as
    // unticked, other values as ticked.
    void tick_truthiness_data()
    {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<bool>("ticked");
        QTest::newRow("true") << QByteArray("true") << true;
        QTest::newRow("false") << QByteArray("false") << false;
        QTest::newRow("0") << QByteArray("0") << false;
        QTest::newRow("0.0") << QByteArray("0.0") << false;
        QTest::newRow("1") << QByteArray("1") << true;
        QTest::newRow("-0.5") << QByteArray("-0.5") << true;
        QTest::newRow("empty text") << QByteArray("\"\"") << false;
        QTest::newRow("text") << QByteArray("\"x\"") << true;
        QTest::newRow("empty array") << QByteArray("[]") << false;
        // Only emptiness counts for a container: [0] is ticked although its one element would not
        // be.
        QTest::newRow("array") << QByteArray("[0]") << true;
        QTest::newRow("empty object") << QByteArray("{}") << false;
        QTest::newRow("object") << QByteArray("{\"a\": 0}") << true;
        QTest::newRow("null") << QByteArray("null") << false;
    }
    void tick_truthiness()
    {
        QFETCH(QByteArray, value);
        QFETCH(bool, ticked);
        QTemporaryDir dir;
        // The second member shows that an odd value affects its own file alone and the rest is
        // still read.
        put(dir.filePath(".spec_status.json"), "{\"a.pdf\": " + value + ", \"b.pdf\": true}");
        const QHash<QString, bool> ticks = read_ticks(dir.path());
        QCOMPARE(ticks.value("a.pdf"), ticked);
        QCOMPARE(ticks.value("b.pdf"), true);
    }

    // Shared by two tests: what counts as empty when read must also be kept aside when written
    // over.
    void damaged_ticks_files_count_as_empty_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("syntax") << QByteArray("{\"a.pdf\": tru");
        // 0xff occurs nowhere in valid UTF-8, so this file is damaged although its JSON structure
        // is sound.
        QTest::newRow("not utf-8") << QByteArray("{\"a\xff.pdf\": true}");
        // What follows the three mark bytes is a good ticks file, yet the mark alone makes it
        // count as damaged.
        QTest::newRow("byte-order mark") << QByteArray("\xef\xbb\xbf{\"a.pdf\": true}");
        QTest::newRow("array") << QByteArray("[\"a.pdf\"]");
        QTest::newRow("text") << QByteArray("\"a.pdf\"");
    }
    void damaged_ticks_files_count_as_empty()
    {
        QFETCH(QByteArray, content);
        QTemporaryDir dir;
        put(dir.filePath(".spec_status.json"), content);
        QVERIFY(read_ticks(dir.path()).isEmpty());
    }

    void damaged_ticks_file_is_kept_aside_data() { damaged_ticks_files_count_as_empty_data(); }
    // The old bytes must survive unchanged under the new name while the ticks file itself becomes
    // readable again.
    void damaged_ticks_file_is_kept_aside()
    {
        QFETCH(QByteArray, content);
        QTemporaryDir dir;
        put(dir.filePath(".spec_status.json"), content);
        const QString aside = write_ticks(dir.path(), { { "a.pdf", true } });
        QVERIFY(file_name_of(aside).startsWith(".spec_status.json.unreadable-"));
        QCOMPARE(get(aside), content);
        QCOMPARE(read_ticks(dir.path()).value("a.pdf"), true);
        // A good file is written over as before.
        QCOMPARE(write_ticks(dir.path(), { { "a.pdf", false } }), QString());
        // Hidden is needed because both names begin with a dot. Two files, the ticks and the one
        // copy, show that the second write left no further copy.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 2);
    }

    void ticks_written_in_ascii_from_the_list()
    {
        QTemporaryDir dir;
        // No rows still give a file, holding an empty object.
        write_ticks(dir.path(), {});
        QCOMPARE(get(dir.filePath(".spec_status.json")), QByteArray("{}"));
        // The earlier member of a removed file goes; the list decides every member.
        write_ticks(
            dir.path(), { { QStringLiteral("\u00e9t\u00e9.pdf"), true }, { "new.txt", false } });
        QCOMPARE(get(dir.filePath(".spec_status.json")),
            QByteArray("{\n    \"\\u00e9t\\u00e9.pdf\": true,\n    \"new.txt\": false\n}"));
        QCOMPARE(read_ticks(dir.path()).value(QStringLiteral("\u00e9t\u00e9.pdf")), true);
    }

    // Endings are matched with their letter case, so D.PDF, e.Pdf and K.ODT are left out while
    // .h.pdf is listed despite its leading dot.
    void spec_files_by_case_sensitive_ending()
    {
        QTemporaryDir dir;
        // Near misses are mixed in: l.docm is longer than a known ending, and g.pdf.bak and
        // m.rtf.txt~ hold one that is not at the end.
        for (const char* name : { "a.pdf", "b.docx", "c.txt", "D.PDF", "e.Pdf", "f.doc",
                 "g.pdf.bak", ".h.pdf", "i.odt", "j.rtf", "K.ODT", "l.docm", "m.rtf.txt~",
                 "project_config.json", "Spec-10.pdf", "spec-2.txt", "Spec-1.docx" })
            put(dir.filePath(name), "x");
        // A folder with a matching name is listed too, as the expected list below shows.
        QVERIFY(QDir(dir.path()).mkdir("folder.pdf"));
        // In natural name order: numbers by value, letter case not counting.
        QCOMPARE(list_spec_files(dir.path()),
            (QStringList { ".h.pdf", "a.pdf", "b.docx", "c.txt", "f.doc", "folder.pdf", "i.odt",
                "j.rtf", "Spec-1.docx", "spec-2.txt", "Spec-10.pdf" }));
        // A folder that does not exist gives an empty list and no exception.
        QVERIFY(list_spec_files(dir.filePath("missing")).isEmpty());
    }

    // Ticks of two windows made one: ticked where either has a tick, my rows first in my
    // order, then the names only the file holds.
    void ticks_union_data()
    {
        QTest::addColumn<QList<TickRow>>("mine");
        QTest::addColumn<QList<TickRow>>("disk");
        QTest::addColumn<QList<TickRow>>("result");
        using L = QList<TickRow>;
        QTest::newRow("either ticked")
            << L { { "a.pdf", true }, { "b.pdf", false }, { "c.pdf", false } }
            << L { { "a.pdf", false }, { "b.pdf", true }, { "c.pdf", false } }
            << L { { "a.pdf", true }, { "b.pdf", true }, { "c.pdf", false } };
        QTest::newRow("names only on disk follow in its order")
            << L { { "b.pdf", false } }
            << L { { "z.pdf", true }, { "b.pdf", false }, { "y.pdf", false } }
            << L { { "b.pdf", false }, { "z.pdf", true }, { "y.pdf", false } };
        QTest::newRow("an untick in one window does not undo the other's tick")
            << L { { "a.pdf", false } } << L { { "a.pdf", true } } << L { { "a.pdf", true } };
        QTest::newRow("empty disk") << L { { "a.pdf", true } } << L {} << L { { "a.pdf", true } };
    }

    // The order of the arguments matters: the first list sets the order of the result, as the row
    // with z.pdf and y.pdf shows.
    void ticks_union()
    {
        QFETCH(QList<TickRow>, mine);
        QFETCH(QList<TickRow>, disk);
        QFETCH(QList<TickRow>, result);
        QCOMPARE(union_ticks(mine, disk), result);
    }

    // The names are deliberately out of alphabetical order, so a sorted result would fail. The
    // values follow the same truth rules as read_ticks: 0 is unticked and "yes" is ticked.
    void tick_rows_read_in_file_order()
    {
        QTemporaryDir dir;
        save_file_whole(
            dir.filePath(kSpecStatusName), R"({"z.pdf": true, "a.pdf": 0, "m.pdf": "yes"})");
        QCOMPARE(read_tick_rows(dir.path()),
            (QList<TickRow> { { "z.pdf", true }, { "a.pdf", false }, { "m.pdf", true } }));
    }

    // ---- recent project folders -------------------------------------------------------

    void recent_projects_kept_data()
    {
        QTest::addColumn<QStringList>("earlier");
        QTest::addColumn<QString>("opened");
        QTest::addColumn<QStringList>("kept");
        QTest::newRow("the first") << QStringList {} << "/a" << QStringList { "/a" };
        QTest::newRow("most recent first")
            << QStringList { "/a", "/b" } << "/c" << QStringList { "/c", "/a", "/b" };
        QTest::newRow("again: moves to the front")
            << QStringList { "/a", "/b", "/c" } << "/b" << QStringList { "/b", "/a", "/c" };
        // Six folders for five places: /6 goes in front and /5, the oldest, falls off the end.
        QTest::newRow("five kept") << QStringList { "/1", "/2", "/3", "/4", "/5" } << "/6"
                                   << QStringList { "/6", "/1", "/2", "/3", "/4" };
        // "/x/./a/" cleans to "/x/a", which matches the stored entry, so the folder appears once
        // and in its clean form.
        QTest::newRow("the same folder written otherwise")
            << QStringList { "/x/a", "/b" } << "/x/./a/" << QStringList { "/x/a", "/b" };
    }
    void recent_projects_kept()
    {
        QFETCH(QStringList, earlier);
        QFETCH(QString, opened);
        QFETCH(QStringList, kept);
        QCOMPARE(with_recent_project(earlier, opened), kept);
    }

    // Damage and a wrong shape both give an empty list, whereas a bad entry inside a good array is
    // skipped and the rest is kept.
    void recent_projects_read_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QStringList>("read");
        QTest::newRow("damaged") << QByteArray("[\"/a\",") << QStringList {};
        QTest::newRow("not a list") << QByteArray("{\"/a\": 1}") << QStringList {};
        QTest::newRow("texts only")
            << QByteArray(R"(["/a", 1, "", null, "/b"])") << QStringList { "/a", "/b" };
        QTest::newRow("no more than five") << QByteArray(R"(["/1", "/2", "/3", "/4", "/5", "/6"])")
                                           << QStringList { "/1", "/2", "/3", "/4", "/5" };
    }
    void recent_projects_read()
    {
        QFETCH(QByteArray, content);
        QFETCH(QStringList, read);
        QTemporaryDir dir;
        put(dir.filePath("recent_projects.json"), content);
        QCOMPARE(read_recent_projects(dir.filePath("recent_projects.json")), read);
    }

    // Goes through the file's whole life: missing and read as empty, written, read back, then
    // filtered.
    void recent_projects_written_and_gone_folders_passed_over()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath("config/quillery/recent_projects.json");
        QVERIFY(read_recent_projects(file).isEmpty());
        QVERIFY(QDir(dir.path()).mkpath("here"));
        // "gone" is never made. It must still come back from the file, as existing_folders drops
        // it from its result and not from what is stored.
        const QStringList list { dir.filePath("here"), dir.filePath("gone") };
        write_recent_projects(file, list); // the folders above it are made
        QCOMPARE(read_recent_projects(file), list);
        QCOMPARE(existing_folders(list), QStringList { dir.filePath("here") });
        QCOMPARE(recent_projects_file("/x/config", "/home/u"),
            QStringLiteral("/x/config/quillery/recent_projects.json"));
        // A relative configuration path is not used, so the location falls back to .config in the
        // home folder.
        QCOMPARE(recent_projects_file("relative", "/home/u"),
            QStringLiteral("/home/u/.config/quillery/recent_projects.json"));
    }
};

// Runs on a core application without a window system, since nothing tested here has a widget.
QTEST_GUILESS_MAIN(ProjectFilesTest)
#include "project_files_test.moc"
