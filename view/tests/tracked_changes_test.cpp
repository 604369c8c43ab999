// The paragraphs with deleted text of a flat OpenDocument text, as LibreOffice writes one
// for a Word document with tracked changes: deleted text kept in the text between the
// change's start and end, or kept apart in the list of changes with a mark in the text.

#include <QtTest>

#include "core/errors.h"
#include "view/tracked_changes.h"

using namespace quillery;

namespace {

// Builds a whole document around the two fragments: `changes` becomes the list of tracked changes
// and `body` follows it in the text. Both go in as raw XML without escaping, so they must be
// well-formed and may only use the prefixes office, text and dc declared here.
QByteArray fodt(const QByteArray& changes, const QByteArray& body)
{
    // The literal has to begin with the XML declaration, as XML allows nothing before it, not even
    // a line break.
    return R"(<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
 xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"
 xmlns:dc="http://purl.org/dc/elements/1.1/" office:version="1.3">
 <office:body>
  <office:text>
   <text:tracked-changes>)"
        + changes + R"(</text:tracked-changes>
)" + body
        + R"(
  </office:text>
 </office:body>
</office:document>)";
}

// Must stay above the two constants below: they are built from it at start-up, and within one
// source file that happens in the order of definition.
const QByteArray kInfo
    = "<office:change-info><dc:creator>Ann</dc:creator><dc:date>2024-01-01</dc:date>"
      "</office:change-info>";
// A deletion without text of its own; what was deleted stands in the body between the change-start
// and change-end marks with the id d1.
const QByteArray kDeletion = "<text:changed-region xml:id=\"d1\" text:id=\"d1\"><text:deletion>"
    + kInfo + "</text:deletion></text:changed-region>";
const QByteArray kInsertion = "<text:changed-region text:id=\"i1\"><text:insertion>" + kInfo
    + "</text:insertion></text:changed-region>";

} // namespace

class TrackedChangesTest : public QObject {
    Q_OBJECT

private slots:
    // An expected entry stands for one paragraph with deleted text, its pieces alternating from
    // kept to deleted, so the deleted ones have the odd indexes.
    void paragraphs_data()
    {
        QTest::addColumn<QByteArray>("changes");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QList<QStringList>>("expected");
        // The heading has no deletion and is not reported. The inserted 1.3 joins the kept text
        // after it, and text:s with a count of 2 becomes two spaces.
        QTest::newRow("deleted in the text, then inserted")
            << kDeletion + kInsertion
            << QByteArray("<text:h text:outline-level=\"1\">4.2 Pumps</text:h>"
                          "<text:p>The clearance shall be <text:change-start "
                          "text:change-id=\"d1\"/>1.5<text:change-end text:change-id=\"d1\"/>"
                          "<text:change-start text:change-id=\"i1\"/>1.3<text:change-end "
                          "text:change-id=\"i1\"/> mm<text:s text:c=\"2\"/>at most.</text:p>")
            << QList<QStringList> { { "The clearance shall be ", "1.5", "1.3 mm  at most." } };
        // Here "old " comes from the list of changes and is put in where the mark with the id c9
        // stands, even inside a span.
        QTest::newRow("deleted apart, marked in the text")
            << QByteArray("<text:changed-region text:id=\"c9\"><text:deletion>" + kInfo
                   + "<text:p>old </text:p></text:deletion></text:changed-region>")
            << QByteArray("<text:p><text:span>An <text:change text:change-id=\"c9\"/>value"
                          "</text:span></text:p>")
            << QList<QStringList> { { "An ", "old ", "value" } };
        // The second paragraph starts inside the deletion, so an empty kept piece comes first and
        // "gone" stays at index 1.
        QTest::newRow("a deletion across paragraphs")
            << kDeletion
            << QByteArray("<text:p>First <text:change-start text:change-id=\"d1\"/>end</text:p>"
                          "<text:p>gone<text:change-end text:change-id=\"d1\"/> rest</text:p>")
            << QList<QStringList> { { "First ", "end" }, { "", "gone", " rest" } };
        // Nothing is expected: an insertion alone does not count, and the only deleted text is a
        // single space.
        QTest::newRow("only inserted, a comment, a deleted space")
            << kInsertion + kDeletion
            << QByteArray("<text:p>New <text:change-start text:change-id=\"i1\"/>text"
                          "<text:change-end text:change-id=\"i1\"/><office:annotation>"
                          "<dc:creator>Bob</dc:creator><text:p>A comment</text:p>"
                          "</office:annotation> here<text:change-start text:change-id=\"d1\"/>"
                          " <text:change-end text:change-id=\"d1\"/>.</text:p>")
            << QList<QStringList> {};
        // The paragraph around the note has no deletion, so only the note's own paragraph is
        // reported.
        QTest::newRow("a footnote is a paragraph of its own")
            << kDeletion
            << QByteArray("<text:p>Body<text:note><text:note-citation>1</text:note-citation>"
                          "<text:note-body><text:p>Note <text:change-start "
                          "text:change-id=\"d1\"/>old<text:change-end text:change-id=\"d1\"/>"
                          "</text:p></text:note-body></text:note> text</text:p>")
            << QList<QStringList> { { "Note ", "old" } };
    }
    void paragraphs()
    {
        QFETCH(QByteArray, changes);
        QFETCH(QByteArray, body);
        QFETCH(QList<QStringList>, expected);
        QCOMPARE(paragraphs_with_deletions(fodt(changes, body)), expected);
    }

    void record_form()
    {
        // One paragraph of three pieces gives an array within an array. The dump is compared as
        // text, which fixes the key's name as well.
        const Json record = tracked_deletions_record({ { "a ", "b", "c" } });
        QCOMPARE(QString::fromStdString(record.dump()),
            QStringLiteral(R"({"paragraphs":[["a ","b","c"]]})"));
    }

    void broken_xml_is_a_format_error()
    {
        // Both elements are left open, and this must throw instead of passing as a document
        // without deletions.
        QVERIFY_THROWS_EXCEPTION(FormatError, paragraphs_with_deletions("<office:document><x>"));
    }
};

QTEST_GUILESS_MAIN(TrackedChangesTest)
#include "tracked_changes_test.moc"
