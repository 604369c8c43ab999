// Clause anchors on documents made at test time: the quote under the dot, the clause from
// numbered headings (this page, the pages before, two columns) or from the outline, pages
// without text, every page rotation, and the anchors given to records that lack them.

#include <QtTest>

#include "core/files.h"
#include "pdf/document.h"
#include "review/anchor_filling.h"
#include "review/clause_anchor.h"
#include "review/point_store.h"
#include "review/tests/text_pdf.h"

using namespace quillery;
using namespace quillery::test;

namespace {

// An A4 page in points. Text is placed with y counted upward from the bottom edge, but a dot is
// handed to the finder as fractions of the page with y counted downward, so the tests flip y
// against kHeight before dividing.
constexpr double kWidth = 595;
constexpr double kHeight = 842;

// The pages every document of this test shares. Page 3 has two columns; its left column
// is drawn first.
QList<TextPageSpec> body_pages()
{
    // Only the first three headings above y 640 and "2.2 Seals" may be taken as clauses here. The
    // other numbered lines are decoys below "2.1 General", so a dot beside one of them shows
    // whether it was wrongly accepted. The double space in "shall  run" checks that quotes have
    // their white space collapsed.
    TextPageSpec first { {
        { 72, 780, "1 Scope", 14 },
        { 72, 760, "This specification covers pumps." },
        { 72, 720, "2 Pumps", 14 },
        { 72, 700, "2.1 General" },
        { 72, 680, "The pump shall  run dry for one hour." },
        { 72, 660, "1 The casing is cast iron." },
        { 72, 650, "2 Casings" }, // a list item in body type, not a heading
        { 72, 640, "3.5 mm plate is used for the base." },
        { 72, 620, "4.4 Contents ........ 12" },
        { 72, 100, "2.2 Seals" },
        { 72, 80, "Seals are mechanical." },
    } };
    // The first line stands above this page's only heading, so its clause has to be looked up on
    // the page before.
    TextPageSpec second { {
        { 72, 800, "The seal faces are silicon carbide." },
        { 72, 500, "A.3 Tests" },
        { 72, 480, "Every pump is tested." },
    } };
    TextPageSpec scan; // a page without text
    // "Continued text of five." is level with "4 Left column" but belongs to the clause that
    // begins at the foot of the left column. Looking upward by height alone would therefore give
    // the wrong clause.
    TextPageSpec columns { {
        { 72, 780, "4 Left column", 14 },
        { 72, 760, "Left text one." },
        { 72, 300, "5 Lower left", 14 },
        { 72, 280, "Text of five." },
        { 320, 780, "Continued text of five." },
        { 320, 500, "6 Right column", 14 },
        { 320, 480, "Text of six." },
    } };
    // The byte A7 is the paragraph sign in Latin-1, so fromLatin1 yields it whatever encoding the
    // source is read in. The space after it also ends the hex escape before the 8.
    TextPageSpec paragraph { {
        { 72, 700, QString::fromLatin1("\xA7 8.1 Welding") },
        { 72, 680, "Welds are ground flush." },
    } };
    // The order sets the zero-based page numbers that the test rows and the outline use; inserting
    // a page in the middle shifts them.
    return { first, second, scan, columns, paragraph };
}

// Titles that differ from the headings on the pages, so that a clause shows where it
// came from. "General requirements" targets its heading's baseline.
QList<OutlineSpec> body_outline()
{
    // Each entry is level, title, zero-based page and target height in PDF space. "Annex A" and
    // "Tests" share one target, as do "Columns" and "Left", so those pairs show that the child
    // wins over its parent.
    return {
        { 0, "Scope and purpose", 0, 795 },
        { 0, "Pumps", 0, 735 },
        { 1, "General requirements", 0, 700 },
        { 1, "Seals and packing", 0, 115 },
        { 0, "Annex A", 1, 515 },
        { 1, "Tests", 1, 515 },
        { 0, "Columns", 3, 842 },
        { 1, "Left", 3, 842 },
    };
}

// A dot a little right of a line's start and just above its baseline.
QPointF dot_on(double x, double baseline)
{
    // For x 72 and baseline 680 this gives (77 / 595, 159 / 842): 5 points into the line and 3
    // above its baseline, within the height of the letters.
    return { (x + 5) / kWidth, (kHeight - baseline - 3) / kHeight };
}

} // namespace

// Most tests here are pairs: the function ending in _data fills a table and Qt Test runs its
// partner once per row. The column names and types must match the QFETCH calls, and each row must
// stream its values in the order of the columns.
class AnchorTest : public QObject {
    Q_OBJECT

    QTemporaryDir tmp;
    // Both files hold the same pages and differ only in the outline, so a different clause for the
    // same dot comes from the outline.
    QString plain_path, outlined_path;

private slots:
    // Qt Test runs this once before the first test, so the paths are set and the files written by
    // the time a row opens them.
    void initTestCase()
    {
        plain_path = tmp.filePath("plain.pdf");
        outlined_path = tmp.filePath("outlined.pdf");
        save_file_whole(plain_path, text_pdf(body_pages()));
        save_file_whole(outlined_path, text_pdf(body_pages(), body_outline()));
    }

    void anchors_data()
    {
        QTest::addColumn<bool>("outlined");
        QTest::addColumn<int>("page");
        QTest::addColumn<QPointF>("dot");
        QTest::addColumn<QString>("quote");
        QTest::addColumn<QString>("clause");

        // The page has two spaces after "shall"; the quote is expected with one.
        const QString body = "The pump shall run dry for one hour.";
        QTest::newRow("body under a heading")
            << false << 0 << dot_on(72, 680) << body << "2.1 General";
        QTest::newRow("on the heading") << false << 0 << dot_on(72, 700) << "2.1 General"
                                        << "2.1 General";
        // Going up from this line the finder meets "2 Casings" and "1 The casing is cast iron."
        // and must pass over both to reach "2.1 General".
        QTest::newRow("numbered sentence and number with unit are no headings")
            << false << 0 << dot_on(72, 640) << "3.5 mm plate is used for the base."
            << "2.1 General";
        QTest::newRow("table-of-contents line is no heading")
            << false << 0 << dot_on(72, 620) << "4.4 Contents ........ 12"
            << "2.1 General";
        // The dot is at y 130, 30 points above the baseline of "2.2 Seals". The quote may come
        // from a line below the dot, but a clause must have begun at or above it.
        QTest::newRow("heading within reach below the dot is not above it")
            << false << 0 << QPointF(80 / kWidth, (kHeight - 100 - 30) / kHeight) << "2.2 Seals"
            << "2.1 General";
        // The dot is at y 442, and the nearest baselines are 620 and 100. An empty quote does not
        // stop the search for the clause.
        QTest::newRow("nothing within reach")
            << false << 0 << QPointF(400 / kWidth, 400 / kHeight) << ""
            << "2.1 General";
        QTest::newRow("first line, clause began on the page before")
            << false << 1 << dot_on(72, 800) << "The seal faces are silicon carbide."
            << "2.2 Seals";
        QTest::newRow("letter clause") << false << 1 << dot_on(72, 480) << "Every pump is tested."
                                       << "A.3 Tests";
        // A page without lines still gets the clause that was running at the end of the page
        // before.
        QTest::newRow("page without text") << false << 2 << QPointF(0.5, 0.5) << ""
                                           << "A.3 Tests";
        // Reading order counts here: the whole left column comes before the top of the right one,
        // so the last heading read is "5 Lower left".
        QTest::newRow("right column continues the left")
            << false << 3 << dot_on(320, 780) << "Continued text of five."
            << "5 Lower left";
        QTest::newRow("right column heading") << false << 3 << dot_on(320, 480) << "Text of six."
                                              << "6 Right column";
        QTest::newRow("left column") << false << 3 << dot_on(72, 760) << "Left text one."
                                     << "4 Left column";
        QTest::newRow("paragraph sign")
            << false << 4 << dot_on(72, 680) << "Welds are ground flush."
            << QString::fromLatin1("\xA7 8.1 Welding");

        // The dot is at y 683, so the entries at 795, 735 and 700 have begun and the one at 115
        // has not. The latest and deepest of them gives the clause.
        QTest::newRow("outline: deepest entry begun")
            << true << 0 << dot_on(72, 680) << body << "General requirements";
        // The dot is at y 703, above the target at 700. Comparing the bare heights would give
        // "Pumps"; a dot on the heading's own line has to count as inside its clause.
        QTest::newRow("outline: on a heading whose target is its baseline")
            << true << 0 << dot_on(72, 700) << "2.1 General"
            << "General requirements";
        // At y 723 only the entries at 795 and 735 have begun. The title "Pumps" matches the
        // heading "2 Pumps", so the clause takes the heading's number, whereas "General
        // requirements" differs from "2.1 General" and stays as the outline has it.
        QTest::newRow("outline: above the target") << true << 0 << dot_on(72, 720) << "2 Pumps"
                                                   << "2 Pumps";
        QTest::newRow("outline: began on the page before")
            << true << 1 << dot_on(72, 800) << "The seal faces are silicon carbide."
            << "Seals and packing";
        // Both entries at 515 have begun and the child is chosen; its title "Tests" then gains the
        // number of the heading "A.3 Tests".
        QTest::newRow("outline: number of the heading where the entry begins")
            << true << 1 << dot_on(72, 480) << "Every pump is tested."
            << "A.3 Tests";
        QTest::newRow("outline: page without text") << true << 2 << QPointF(0.5, 0.5) << ""
                                                    << "A.3 Tests";
        QTest::newRow("outline: parent and child on one target")
            << true << 3 << dot_on(72, 760) << "Left text one."
            << "Left";
    }

    void anchors()
    {
        QFETCH(bool, outlined);
        QFETCH(int, page);
        QFETCH(QPointF, dot);
        QFETCH(QString, quote);
        QFETCH(QString, clause);
        // A new finder per row, so nothing worked out for an earlier dot can influence this one.
        AnchorFinder finder(fitz::Document::open(outlined ? outlined_path : plain_path));
        const ClauseAnchor anchor = finder.anchor_at(page, dot.x(), dot.y());
        // QCOMPARE leaves the function when it fails, so a wrong quote hides the result for the
        // clause.
        QCOMPARE(anchor.quote, quote);
        QCOMPARE(anchor.clause, clause);
    }

    // Dots set in the margin beside the text: the line at their height, across the page.
    void margin_quotes_data()
    {
        QTest::addColumn<QPointF>("dot"); // in PDF space
        QTest::addColumn<QString>("quote");
        // The caption starts 190 points to the right with its baseline 3 below the dot; the
        // paragraph starts 12 points away but 15 below. Being level with the dot outweighs being
        // close to it.
        QTest::newRow("left of a table caption, the next paragraph nearer")
            << QPointF(60, 513) << "Table 3 Pump data";
        QTest::newRow("right margin beside a line")
            << QPointF(560, 543) << "The pumps are listed below.";
        // Both cells share the baseline 400, so height cannot decide and the distance across does:
        // 42 points to the left cell against 370 to the right one.
        QTest::newRow("left of two cells, nearest in x") << QPointF(30, 403) << "Left cell";
        QTest::newRow("right of two cells, nearest in x") << QPointF(560, 403) << "Right cell";
        QTest::newRow("just below a line, far to the left")
            << QPointF(30, 470) << "Second paragraph line.";
        // The dot is 9 points from both baselines, 498 and 480. Letters rise above their baseline,
        // so the body of the lower line is the nearer one.
        QTest::newRow("between two lines of a paragraph, the nearer")
            << QPointF(100, 489) << "Second paragraph line.";
        // The last baseline is 100 points above the dot, so even the search across the page has a
        // limit in height.
        QTest::newRow("far from every line") << QPointF(30, 300) << "";
    }
    void margin_quotes()
    {
        QFETCH(QPointF, dot);
        QFETCH(QString, quote);
        TextPageSpec page { {
            { 72, 540, "The pumps are listed below." },
            { 250, 510, "Table 3 Pump data" },
            { 72, 498, "The paragraph after the table." },
            { 72, 480, "Second paragraph line." },
            { 72, 440, "Third paragraph line." },
            { 72, 400, "Left cell" },
            { 400, 400, "Right cell" },
        } };
        const QString path = tmp.filePath("margins.pdf");
        save_file_whole(path, text_pdf({ page }));
        AnchorFinder finder(fitz::Document::open(path));
        // The same flip as in dot_on, without its offsets, because these rows give the dot itself
        // and not the start of a line.
        const ClauseAnchor anchor
            = finder.anchor_at(0, dot.x() / kWidth, (kHeight - dot.y()) / kHeight);
        QCOMPARE(anchor.quote, quote);
    }

    void rotated_pages_data()
    {
        QTest::addColumn<int>("rotate");
        for (const int r : { 0, 90, 180, 270 })
            QTest::addRow("rotate %d", r) << r;
    }

    // The dot where the line is shown on the page as displayed, its own rotation applied.
    void rotated_pages()
    {
        QFETCH(int, rotate);
        TextPageSpec page {
            { { 72, 700, "7 Rotated clause", 14 }, { 72, 680, "Rotated body text." } }, rotate
        };
        const QString path = tmp.filePath(QStringLiteral("rotated%1.pdf").arg(rotate));
        // The rotated page comes second, after an empty page, so both the quote and the clause
        // must come from the rotated page itself.
        save_file_whole(path, text_pdf({ TextPageSpec {}, page }));
        // Unrotated page space, y down, then the page's rotation (w = 595, h = 842).
        const double x = 72 + 30, y = kHeight - 680 - 3;
        // With x 102 and y 159 the dot is shown at (102, 159), (683, 102), (493, 683) and (159,
        // 493) for 0, 90, 180 and 270 degrees. A quarter turn also swaps the sides of the page, so
        // size must be transposed for the fractions to stay right.
        QPointF shown;
        QSizeF size(kWidth, kHeight);
        switch (rotate) {
        case 0:
            shown = { x, y };
            break;
        case 90:
            shown = { kHeight - y, x };
            size.transpose();
            break;
        case 180:
            shown = { kWidth - x, kHeight - y };
            break;
        // This is the 270 degree case, the only one left in the table.
        default:
            shown = { y, kWidth - x };
            size.transpose();
        }
        AnchorFinder finder(fitz::Document::open(path));
        const ClauseAnchor anchor
            = finder.anchor_at(1, shown.x() / size.width(), shown.y() / size.height());
        QCOMPARE(anchor.quote, QStringLiteral("Rotated body text."));
        QCOMPARE(anchor.clause, QStringLiteral("7 Rotated clause"));
    }

    // The rows from "capital word" on expect an empty string, which is how numbered_heading says
    // that a line is no heading.
    void headings_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("heading");
        QTest::newRow("chapter") << "4  Scope"
                                 << "4 Scope";
        QTest::newRow("deep") << "4.2.1 Pumps and drives"
                              << "4.2.1 Pumps and drives";
        // The point that closes the number is kept in the result, not trimmed away.
        QTest::newRow("closing point") << "4.2. Pumps"
                                       << "4.2. Pumps";
        QTest::newRow("annex") << "A.3 Tests"
                               << "A.3 Tests";
        QTest::newRow("paragraph sign")
            << QStringLiteral("§ 5.1 Welding") << QStringLiteral("§ 5.1 Welding");
        QTest::newRow("capital word") << "A Title of nothing"
                                      << "";
        QTest::newRow("sentence") << "1 The pump shall run."
                                  << "";
        QTest::newRow("lower case") << "2 pumps shall be installed"
                                    << "";
        QTest::newRow("unit") << "3.5 mm plate"
                              << "";
        QTest::newRow("year") << "2024 Annual report"
                              << "";
        QTest::newRow("quantity") << "773.3 PSIA"
                                  << "";
        QTest::newRow("number only") << "12"
                                     << "";
        QTest::newRow("contents line") << "4.2 Pumps . . . . . . 12"
                                       << "";
        QTest::newRow("list item") << "3 Valves, pipes;"
                                   << "";
    }

    void headings()
    {
        QFETCH(QString, line);
        QFETCH(QString, heading);
        // numbered_heading gets the text alone. Whether a line is set in heading type, as "2
        // Casings" on the first page is not, cannot be decided from it.
        QCOMPARE(numbered_heading(line), heading);
    }

    // Every word of a scanned line is a line of its own; the pieces of one printed line are
    // joined, a piece beyond a column gap or on the next line is not.
    void fragments_are_joined()
    {
        // Only the piece "2.4.12" is bold, which lets the test see what a joined line does with
        // mixed type.
        auto piece = [](const QString& text, double left, double right, double top) {
            return fitz::LineBox { text, QRectF(left, top, right - left, 10), QPointF(1, 0), 9,
                text == "2.4.12" };
        };
        // The gaps of 6 and 8 points are word spaces and the 145 before "Column" is a column gap.
        // "Assigned" sits half a point lower and still belongs to the line; "Next line" is 12
        // points lower and does not.
        const QList<fitz::LineBox> joined = join_fragments({
            piece("2.4.12", 72, 100, 100),
            piece("Assigned", 106, 140, 100.5),
            piece("Energy", 148, 175, 100),
            piece("Column", 320, 350, 100),
            piece("Next line", 72, 120, 112),
        });
        QCOMPARE(joined.size(), 3);
        QCOMPARE(joined[0].text, QStringLiteral("2.4.12 Assigned Energy"));
        // The joined box encloses its pieces: from 72 to 175 across, and from 100 to 110.5 down
        // because "Assigned" hangs half a point lower.
        QCOMPARE(joined[0].box, QRectF(72, 100, 103, 10.5));
        QVERIFY(joined[0].bold);
        QCOMPARE(joined[1].text, QStringLiteral("Column"));
        QCOMPARE(joined[2].text, QStringLiteral("Next line"));
    }

    void collapsing_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("collapsed");
        // Tabs, line ends and the no-break space count as white space too; runs become one space
        // and the ends are trimmed.
        QTest::newRow("white space") << " a \t b\u00A0 c\n"
                                     << "a b c";
        // The limit counts UTF-16 units. In the row after this one the pair takes the units at 199
        // and 200, so a plain cut at 200 would keep half a character; the result is 199 long
        // instead.
        QTest::newRow("cut at 200") << QString(250, 'x') << QString(200, 'x');
        // A character beyond the basic plane across the cut is left out whole.
        QTest::newRow("astral at the cut")
            << QString(199, 'x') + QStringLiteral("\U0001D11E tail") << QString(199, 'x');
    }

    void collapsing()
    {
        QFETCH(QString, text);
        QFETCH(QString, collapsed);
        QCOMPARE(collapse_text(text), collapsed);
    }

    // A record lacking a member gets it worked out; a member it holds, also by hand, stays.
    void missing_members_are_filled()
    {
        const QPointF dot = dot_on(72, 680);
        // Record 1.1 lacks both members, 1.2 has both, 1.3 lacks only the quote, and 10.1 is on a
        // page the document does not have. The zeros hold the places of norm_x and norm_y, so that
        // setting them afterwards leaves the key order alone.
        Json store = Json::parse(R"({
            "0": {
                "1.1": {"internal": "", "response": "r", "norm_x": 0, "norm_y": 0, "extra": 1},
                "1.2": {"internal": "", "response": "", "norm_x": 0, "norm_y": 0,
                        "quote": "kept", "clause": "by hand"},
                "1.3": {"internal": "", "response": "", "norm_x": 0, "norm_y": 0,
                        "clause": "only this"}
            },
            "9": {"10.1": {"internal": "", "response": ""}}
        })");
        store["0"]["1.1"]["norm_x"] = dot.x();
        store["0"]["1.1"]["norm_y"] = dot.y();
        store["0"]["1.3"]["norm_x"] = dot.x();
        store["0"]["1.3"]["norm_y"] = dot.y();
        AnchorFinder finder(fitz::Document::open(plain_path));
        PointStore points = PointStore::from_json(store);
        // The count is of records, not members: 1.1 gains two and 1.3 gains one, which makes 2.
        QCOMPARE(fill_missing_anchors(points, finder), 2);
        store = points.to_json();

        const Json& first = store["0"]["1.1"];
        // The keys are listed in stored order, so this also checks that new members go after one
        // the program does not know, here "extra".
        QStringList keys;
        for (auto it = first.begin(); it != first.end(); ++it)
            keys << qstr(it.key());
        QCOMPARE(keys,
            QStringList(
                { "internal", "response", "norm_x", "norm_y", "extra", "quote", "clause" }));
        QCOMPARE(stored_anchor(first),
            (ClauseAnchor { "The pump shall run dry for one hour.", "2.1 General" }));
        QCOMPARE(stored_anchor(store["0"]["1.2"]), (ClauseAnchor { "kept", "by hand" }));
        QCOMPARE(stored_anchor(store["0"]["1.3"]),
            (ClauseAnchor { "The pump shall run dry for one hour.", "only this" }));
        QVERIFY(!store["9"]["10.1"].contains("quote")); // no such page in the document
        // A second pass finds nothing to do, and the record on the absent page is not counted
        // either.
        QCOMPARE(fill_missing_anchors(points, finder), 0);
    }

    // Worked out on a worker, the anchors are those fill_missing_anchors gives; a point
    // moved or given an anchor meanwhile keeps its own, and a save waits for the work.
    void missing_anchors_are_worked_out_off_the_windows_thread()
    {
        const QPointF dot = dot_on(72, 680);
        Json stored = Json::parse(R"({
            "0": {
                "1.1": {"internal": "", "response": "r", "norm_x": 0, "norm_y": 0, "extra": 1},
                "1.2": {"internal": "", "response": "", "norm_x": 0, "norm_y": 0,
                        "clause": "only this"},
                "1.3": {"internal": "", "response": "", "norm_x": 0, "norm_y": 0},
                "1.4": {"internal": "", "response": "", "norm_x": 0, "norm_y": 0}
            }
        })");
        // The four points share one spot, so what differs at the end comes from what each record
        // held or from the edits made while the work ran.
        for (const char* id : { "1.1", "1.2", "1.3", "1.4" }) {
            stored["0"][id]["norm_x"] = dot.x();
            stored["0"][id]["norm_y"] = dot.y();
        }
        const auto doc = fitz::Document::open(plain_path);
        PointStore expected = PointStore::from_json(stored);
        AnchorFinder finder(doc);
        // Done in one go, all four records get something; this is the yardstick for the worker's
        // result.
        QCOMPARE(fill_missing_anchors(expected, finder), 4);

        PointStore store = PointStore::from_json(stored);
        AnchorFilling filling;
        bool ready = false;
        connect(&filling, &AnchorFilling::ready, this, [&] { ready = true; });
        // The edits below must come after start and before give_to, as they stand for a reviewer
        // working while the anchors are being found.
        filling.start(doc, QString(), store);
        // Meanwhile one point moves and another gets an anchor by hand.
        store.find(0, "1.3")->norm_y = 0.9;
        store.find(0, "1.4")->quote = QStringLiteral("kept");
        store.find(0, "1.4")->clause = QStringLiteral("by hand");
        // Only 1.1 and 1.2 are filled. The anchor found for 1.3 belongs to the spot it has left,
        // and 1.4 now has one of its own.
        QCOMPARE(filling.give_to(store), 2); // waits for the work
        QVERIFY(store.find(0, "1.1")->same_fields(*expected.find(0, "1.1")));
        QVERIFY(store.find(0, "1.2")->same_fields(*expected.find(0, "1.2")));
        // A moved point is left without an anchor rather than given one from its old place.
        QVERIFY(!store.find(0, "1.3")->has_anchor());
        QCOMPARE(stored_anchor(*store.find(0, "1.4")), (ClauseAnchor { "kept", "by hand" }));
        // QTRY_VERIFY processes events while it waits, so a signal still queued when give_to
        // returned can arrive.
        QTRY_VERIFY(ready);
        // The results are handed over once: 1.3 still lacks an anchor, yet nothing more is given.
        QCOMPARE(filling.give_to(store), 0);
    }

    void accepted_lines_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("accepted");
        QTest::newRow("deleted beside inserted") << "The clearance shall be 1.51.3 mm at most."
                                                 << "The clearance shall be 1.3 mm at most.";
        QTest::newRow("part of the paragraph, white space as the page has it") << "  be 1.51.3   mm"
                                                                               << "be 1.3 mm";
        QTest::newRow("a deleted word and its space") << "Pumps shall not be tested."
                                                      << "Pumps shall be tested.";
        // The number is printed on the page but is not in the record's paragraph; it is kept in
        // front while "Old " goes.
        QTest::newRow("a list's number the text lacks") << "4.2 Old Pumps"
                                                        << "4.2 Pumps";
        QTest::newRow("all of it deleted") << "Withdrawn clause"
                                           << "";
        QTest::newRow("a line without changes") << "Every pump is tested."
                                                << "Every pump is tested.";
        // The end of the line matches the paragraph about pumps, but the words before it are too
        // long to be a list number, so the line stays whole and "not" is kept.
        QTest::newRow("too far in for a number") << "Something long before it then shall not be"
                                                 << "Something long before it then shall not be";
    }
    void accepted_lines()
    {
        QFETCH(QString, line);
        QFETCH(QString, accepted);
        // Pieces alternate between text that stays and text that is deleted, starting with text
        // that stays. A paragraph that opens with a deletion therefore begins with an empty piece.
        // The last entry is no list and must be passed over without harm to the others.
        const Json record = Json::parse(R"({"paragraphs": [
            ["The clearance shall be ", "1.5", "1.3 mm at most."],
            ["Pumps shall ", "not ", "be tested."],
            ["", "Old ", "Pumps"],
            ["", "Withdrawn clause"],
            "not pieces"
        ]})");
        QCOMPARE(AcceptedText(record).accepted(line), accepted);
        // Without a record the line comes back untouched, even its leading and repeated spaces.
        QCOMPARE(AcceptedText().accepted(line), line);
    }

    void anchors_read_as_accepted()
    {
        // The pages show "2.1 OldGeneral" and "The pump shall run dry for one two hours."
        const QString path = tmp.filePath("changed.pdf");
        save_file_whole(path,
            text_pdf({ TextPageSpec { { { 72, 700, "2.1 OldGeneral", 14 },
                { 72, 680, "The pump shall run dry for one two hours." } } } }));
        // The heading's number is left out of the pieces, so the clause also depends on the number
        // being allowed in front of a match.
        const Json record = Json::parse(R"({"paragraphs": [
            ["", "Old", "General"],
            ["The pump shall run dry for ", "one ", "two hours."]
        ]})");
        AnchorFinder finder(fitz::Document::open(path), AcceptedText(record));
        // The dot is 4 points above the baseline of the body line. Both members of the anchor must
        // leave out the deleted words, the clause as well as the quote.
        QCOMPARE(finder.anchor_at(0, 80 / kWidth, (kHeight - 684) / kHeight),
            (ClauseAnchor { "The pump shall run dry for two hours.", "2.1 General" }));
    }
};

// No widgets are used, so a core application without a window system is enough; it still has the
// event loop that the worker's signal needs.
QTEST_GUILESS_MAIN(AnchorTest)
#include "anchor_test.moc"
