// Gathering the customer responses: the specification files, the search for each one's
// comment file, the response list, and what is skipped or refused.

#include <QtTest>

#include <cerrno>
#include <cstring>

#include "core/errors.h"
#include "core/files.h"
#include "reports/customer_report.h"

using namespace quillery;
using namespace quillery::reports;

namespace {

// Sorts by character code, capitals before small letters, so the order handed to the gathering
// does not hang on the file system. "SPEC.PDF" comes before "a.txt" here, while
// gather_project_folder expects SPEC.PDF last: the order of the result has to come from the
// gathering itself.
QStringList sorted_listing(const QString& folder)
{
    QStringList names = list_folder(folder);
    names.sort();
    return names;
}

// Wraps save_file_whole so that a text literal or the bytes from responses() can be passed alike.
void write(const QString& path, const QByteArray& bytes)
{
    save_file_whole(path, bytes);
}

// Builds a comment file with one point on page "0". The "internal" text beside the response lets
// the comparisons in gather_project_folder fail if it reached the customer's list.
QByteArray responses(const QString& id, const QString& response)
{
    Json file = Json::object();
    file["0"] = Json::object();
    file["0"][ustr(id)] = Json { { "internal", "secret" }, { "response", ustr(response) } };
    return QByteArray::fromStdString(write_json(file, JsonForm::Plain));
}

} // namespace

// Qt Test runs each private slot, once per row where a slot of the same name ending in _data
// supplies rows. The first tests work on names and JSON in memory; the later ones build a
// temporary folder of their own, so no test depends on what another left on disk.
class GatherTest : public QObject {
    Q_OBJECT

private slots:
    void names_data()
    {
        QTest::addColumn<QString>("project");
        QTest::addColumn<QString>("pdf_name");
        QTest::newRow("slash and colon") << "A/B:C"
                                         << "Response_to_Specifications_ABC.pdf";
        // Eleven characters to remove stand between the twelve letters a to l, so a character left
        // in shows up at its place. The escape \x1f ends before the "l" because "l" is no
        // hexadecimal digit.
        QTest::newRow("every removed character") << "a/b\\c:d*e?f\"g<h>i|j\tk\x1fl"
                                                 << "Response_to_Specifications_abcdefghijkl.pdf";
        QTest::newRow("empty") << ""
                               << "Response_to_Specifications_.pdf";
        QTest::newRow("letters kept") << QStringLiteral(
            "Brücke 12 – Ω") << QStringLiteral("Response_to_Specifications_Brücke 12 – Ω.pdf");
    }

    void names()
    {
        QFETCH(QString, project);
        QFETCH(QString, pdf_name);
        QCOMPARE(customer_report_file_name(project, QStringLiteral(".pdf")), pdf_name);
    }

    // A default ProjectInfo gives an empty name, one made from members without a "Projectname"
    // gives the placeholder. "A/B" comes back with its slash: characters are removed when the file
    // name is made, not here.
    void project_name()
    {
        QCOMPARE(customer_project_name(ProjectInfo()), QString());
        QCOMPARE(customer_project_name(ProjectInfo::from_members({})),
            QStringLiteral("Unknown_Project"));
        QCOMPARE(customer_project_name(ProjectInfo::from_members({ { "Projectname", "A/B" } })),
            QStringLiteral("A/B"));
    }

    // The last ending decides, whatever its case: "a.pdf.bak" is out and "R.RTF" is in. The dot is
    // required, so "pdf" and "odt" drop out while the bare ".pdf" stays. Of the 13 names 8 remain.
    void specification_files_by_lower_case_ending()
    {
        QCOMPARE(specification_files({ "b.pdf", "SPEC.PDF", "n.md", "x.Docx", "t.txt", "pdf",
                     ".pdf", "a.pdf.bak", "o.odt", "R.RTF", "w.Doc", "m.docm", "odt" }),
            QStringList(
                { ".pdf", "b.pdf", "o.odt", "R.RTF", "SPEC.PDF", "t.txt", "w.Doc", "x.Docx" }));
    }

    // Digits compare by value and letters without case: 3 comes before 12, and "spec-2" falls
    // between "Spec-1" and "Spec-10".
    void specification_files_in_natural_order()
    {
        QCOMPARE(specification_files(
                     { "Spec-10.pdf", "spec-2.pdf", "Spec-1.docx", "Annex 3.txt", "annex 12.pdf" }),
            QStringList(
                { "Annex 3.txt", "annex 12.pdf", "Spec-1.docx", "spec-2.pdf", "Spec-10.pdf" }));
    }

    // An empty "found" means that no entry belongs to the specification. The order of "entries"
    // matters, since it settles the choice when no entry carries the reference.
    void comment_file_data()
    {
        QTest::addColumn<QString>("spec");
        QTest::addColumn<QString>("reference");
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<QString>("found");
        // The underscore after the base name is part of the match: "Spec1_" does not begin
        // "Spec10_R.json".
        QTest::newRow("Spec1 is not given Spec10's file")
            << "Spec1.pdf"
            << "R" << QStringList { "Spec10_R.json", "Spec1_R.json" } << "Spec1_R.json";
        QTest::newRow("nor when its own is missing")
            << "Spec1.pdf"
            << "R" << QStringList { "Spec10_R.json" } << "";
        QTest::newRow("current reference over an old one")
            << "Spec1.pdf"
            << "NEW" << QStringList { "Spec1_OLD.json", "Spec1_NEW.json" } << "Spec1_NEW.json";
        QTest::newRow("otherwise the first listed")
            << "Spec1.pdf"
            << "NEW" << QStringList { "Spec1_OLD.json", "Spec1_X.json" } << "Spec1_OLD.json";
        // The base name ends at the last dot, giving "pump.spec"; the reference loses its outer
        // spaces and its slash, giving "P-12A".
        QTest::newRow("reference made file-safe")
            << "pump.spec.pdf"
            << " P-12/A " << QStringList { "pump.spec_A.json", "pump.spec_P-12A.json" }
            << "pump.spec_P-12A.json";
        // An empty reference is looked up as "NoRef", which here wins over the entry listed first.
        QTest::newRow("no reference")
            << "S.pdf"
            << "" << QStringList { "S_A.json", "S_NoRef.json" } << "S_NoRef.json";
        QTest::newRow("capitals") << "SPEC.PDF"
                                  << "X" << QStringList { "SPEC_R.json" } << "SPEC_R.json";
        // The ending of the comment file is matched by case, unlike the ending of the
        // specification file.
        QTest::newRow(".JSON is not found") << "SPEC.PDF"
                                            << "R" << QStringList { "SPEC_R.JSON" } << "";
        QTest::newRow("prefix is case-sensitive") << "Spec.pdf"
                                                  << "X" << QStringList { "spec_R.json" } << "";
        QTest::newRow("docx shares the pdf's file")
            << "Spec.docx"
            << "R" << QStringList { "Spec_R.json" } << "Spec_R.json";
    }

    void comment_file()
    {
        QFETCH(QString, spec);
        QFETCH(QString, reference);
        QFETCH(QStringList, entries);
        QFETCH(QString, found);
        QCOMPARE(find_comment_file(spec, reference, entries), found);
    }

    // The order is that of the file, so page "3" comes before page "0". Lines are trimmed, the
    // blank line inside is kept and the final line end adds none. Point 1.1 has no response and
    // 1.2 only white space, so both are left out.
    void response_list_in_file_order()
    {
        const Json file = parse_json(
            QByteArray("{\"3\": {\"4.1\": {\"response\": \" a\\r\\n  b \\r\\n\\r\\nc\\r\\n\"}},"
                       " \"0\": {\"1.1\": {\"internal\": \"only internal\"},"
                       " \"1.2\": {\"response\": \" \\n \"}, \"1.3\": {\"response\": \"x\"}},"
                       " \"1\": {}}"));
        const QList<CustomerResponse> list = response_list(file);
        QCOMPARE(list.size(), 2);
        QCOMPARE(list[0].point_id, QStringLiteral("4.1"));
        QCOMPARE(list[0].lines, QStringList({ "a", "b", "", "c" }));
        QCOMPARE(list[1].point_id, QStringLiteral("1.3"));
        QCOMPARE(list[1].lines, QStringList({ "x" }));
    }

    // Each text is valid JSON that goes wrong one level deeper than the one before: top, page,
    // point, response.
    void wrong_shape_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::newRow("array at the top") << QByteArray("[1]");
        QTest::newRow("page not an object") << QByteArray("{\"0\": []}");
        QTest::newRow("point not an object") << QByteArray("{\"0\": {\"1.1\": \"x\"}}");
        QTest::newRow("response not text") << QByteArray("{\"0\": {\"1.1\": {\"response\": 3}}}");
    }

    void wrong_shape()
    {
        QFETCH(QByteArray, json);
        QVERIFY_THROWS_EXCEPTION(FormatError, response_list(parse_json(json)));
    }

    // Seven files and a comment file for each, of which four files are expected back. a.txt has a
    // blank response, broken.pdf a JSON text cut short, and notes.md is no specification file.
    void gather_project_folder()
    {
        QTemporaryDir dir;
        const QString project = dir.path();
        const QString review = join_path(project, "Review and Response");
        QVERIFY(QDir().mkpath(review));
        for (const char* name :
            { "SPEC.PDF", "a.txt", "b.pdf", "broken.pdf", "c.docx", "d.pdf", "notes.md" })
            write(join_path(project, name), "x");
        write(join_path(review, "SPEC_R.json"), responses("1.1", "upper"));
        write(join_path(review, "a_R.json"), responses("1.1", "  "));
        write(join_path(review, "b_R.json"), responses("2.1", "bee"));
        write(join_path(review, "broken_R.json"), "{\"0\": {");
        write(join_path(review, "c_R.json"), responses("3.1", "sea"));
        write(join_path(review, "d_R.json"), "\xEF\xBB\xBF" + responses("4.1", "bom"));
        write(join_path(review, "notes_R.json"), responses("5.1", "not a specification file"));

        const QList<ReportedFile> files
            = gather_customer_responses(project, review, "R", sorted_listing);
        QStringList names;
        for (const ReportedFile& f : files)
            names << f.name;
        // In natural name order; a byte-order mark (Notepad's) does not keep a file out.
        QCOMPARE(names, QStringList({ "b.pdf", "c.docx", "d.pdf", "SPEC.PDF" }));
        // Index 0 is b.pdf and index 2 is d.pdf, whose comment file starts with the byte-order
        // mark.
        QCOMPARE(files[0].responses, QList<CustomerResponse>({ { "2.1", { "bee" } } }));
        QCOMPARE(files[2].responses, QList<CustomerResponse>({ { "4.1", { "bom" } } }));

        // Valid JSON of the wrong shape is not skipped: it ends the gathering.
        write(join_path(project, "e.pdf"), "x");
        write(join_path(review, "e_R.json"), "[]");
        QVERIFY_THROWS_EXCEPTION(
            FormatError, gather_customer_responses(project, review, "R", sorted_listing));
    }

    void listing_failure_names_the_reason_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("error_number");
        QTest::newRow("missing") << "missing" << ENOENT;
        QTest::newRow("a file") << "s.pdf" << ENOTDIR;
    }
    // The whole message is compared, including the system's own text for the error number, so the
    // reason must come from the failed call. QFAIL marks the case where the listing succeeds.
    void listing_failure_names_the_reason()
    {
        QFETCH(QString, name);
        QFETCH(int, error_number);
        QTemporaryDir dir;
        write(join_path(dir.path(), "s.pdf"), "x");
        const QString folder = join_path(dir.path(), name);
        try {
            list_folder(folder);
            QFAIL("listed");
        } catch (const IoError& e) {
            QCOMPARE(e.message(),
                "Cannot list the folder \"" + folder
                    + "\": " + QString::fromLocal8Bit(std::strerror(error_number)));
        }
    }

    // First the review folder does not exist. Then mkpath creates it with a folder named
    // "s_R.json" inside: the name matches s.pdf, but a folder cannot be read as a file. Both must
    // end in IoError, not in an empty list.
    void gather_refuses_what_cannot_be_opened()
    {
        QTemporaryDir dir;
        const QString review = join_path(dir.path(), "Review and Response");
        write(join_path(dir.path(), "s.pdf"), "x");
        QVERIFY_THROWS_EXCEPTION(IoError, gather_customer_responses(dir.path(), review, "R"));
        QVERIFY(QDir().mkpath(join_path(review, "s_R.json")));
        QVERIFY_THROWS_EXCEPTION(IoError, gather_customer_responses(dir.path(), review, "R"));
    }
};

// Runs without a GUI application, so no display is needed.
QTEST_GUILESS_MAIN(GatherTest)
#include "gather_test.moc"
