// Two revisions of a specification compared, laid out as the program lays out texts, and
// the points of the earlier one carried to the later.

#include <QProcess>
#include <QStandardPaths>
#include <QtTest>

#include "core/files.h"
#include "pdf/context.h"
#include "pdf/document.h"
#include "pdf/text_layout.h"
#include "review/carry_points.h"
#include "review/revision_compare.h"

using namespace quillery;

namespace {

// A clause: its heading and body lines.
struct Clause {
    // Begins with the clause number, as in "2.1 Casing". The tests compare these strings with the
    // headings read back from the laid-out pages, so the wording matters to their expected values.
    QString heading;
    // One entry per line of text. In each clause of rev_a but the first, entry 0 is the distinct
    // sentence that the tests search for or reword, and filler follows it.
    QStringList body;
};

// The text for a topic grows from the front: a longer run begins with the lines of a shorter one,
// since the generator starts from the topic's hash and steps once per word. Two revisions can
// therefore share text exactly without either being stored.
QStringList filler(const QString& topic, int lines)
{
    // Sentences of varied words, as a specification's are: the same topic always gives the
    // same sentences.
    static const QStringList vocabulary = QStringLiteral(
        "supplier shall provide documents unit motor flange valve drawing each test witness "
        "inspection record delivery site tag weight noise limit within ambient storage lifting "
        "lug nozzle load allowable drain vent coupling guard baseplate grout anchor bolt "
        "alignment vibration level datasheet revision approval hold point material "
        "certificate heat treatment weld repair hydrostatic duration minutes performance curve")
                                              .split(QLatin1Char(' '));
    QStringList out;
    size_t seed = qHash(topic);
    for (int i = 1; i <= lines; ++i) {
        QStringList words { topic };
        for (int k = 0; k < 8; ++k) {
            // A linear congruential step that relies on unsigned wrap-around. The word is picked
            // from the bits above 33 because the low bits of such a generator repeat after short
            // periods.
            seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
            words << vocabulary[qsizetype((seed >> 33) % size_t(vocabulary.size()))];
        }
        // Each line comes to nine words, the topic followed by eight picked ones, with the full
        // stop attached to the last word.
        out << words.join(QLatin1Char(' ')) + QLatin1Char('.');
    }
    return out;
}

// The earlier revision that most tests start from, built afresh on each call. The tests edit it by
// position: 0 scope, 1 casing, 2 bearings, 3 seals, 4 spare parts, 5 painting. Reordering or
// inserting clauses here means changing those indexes too.
QList<Clause> rev_a()
{
    return {
        { "1.1 Scope", filler("scope", 20) },
        { "2.1 Casing",
            QStringList { "The casing shall be tested at 1.5 x design pressure." }
                + filler("casing", 30) },
        { "3.1 Bearings",
            QStringList { "Bearings shall have an L10 life of 25000 hours." }
                + filler("bearing", 25) },
        { "3.2 Seals",
            QStringList { "Mechanical seals to the usual plan 53B arrangement." }
                + filler("seal", 10) },
        { "4.2.3 Spare parts",
            QStringList { "Spare parts for two years of operation." } + filler("spare", 8) },
        { "5.1 Painting",
            QStringList { "Painting system C5 with a topcoat in RAL 5015." } + filler("paint", 6) },
    };
}

// Joins the clauses into one plain text, with an empty line after each clause to set it off from
// the next heading.
QString text_of(const QList<Clause>& clauses)
{
    QStringList lines;
    for (const Clause& c : clauses)
        lines << c.heading << c.body << QString();
    return lines.join(QLatin1Char('\n'));
}

// Writes the laid-out bytes to disk and opens them again, so that the tests read words and boxes
// from a stored file. The path belongs to the caller's temporary directory, which has to outlive
// the document.
std::shared_ptr<fitz::Document> laid_out(const QString& text, const QString& path)
{
    save_file_whole(path, fitz::lay_out_text(text));
    return fitz::Document::open(path);
}

// The place of the first word of `words` (the first line holding them) in page space.
struct Found {
    // Stays at -1 when the words were not found. Tests check it before using it as an index into
    // page_bounds.
    int page = -1;
    QRectF box;
};
// The phrase has to stand within a single line, and its first word has to match a whole word
// there: "tested at 1.5" gives the box of "tested". If that word also occurs earlier in the same
// line, the earlier one is returned, so phrases should start with a word that is not repeated
// before them.
Found find_words(const RevisionText& text, const QString& words)
{
    for (size_t l = 0; l < text.lines.size(); ++l)
        if (text.line_text(int(l)).contains(words)) {
            const QStringList wanted = words.split(QLatin1Char(' '));
            const RevisionLine& line = text.lines[l];
            // end_word is one past the line's last word. A line without an exact match for the
            // first word is passed over and the search goes on.
            for (int w = line.first_word; w < line.end_word; ++w)
                if (text.words[size_t(w)].text == wanted.first())
                    return { line.page, text.words[size_t(w)].box };
        }
    return {};
}

// A small HTML file laid out by LibreOffice as a PDF in `dir`; empty when it could not be.
QString office_pdf(const QTemporaryDir& dir, const QString& name, const QString& html)
{
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (soffice.isEmpty())
        return QString();
    const QString source = dir.filePath(name + ".html");
    save_file_whole(source, html.toUtf8());
    QProcess p;
    // A profile of its own inside the temporary directory keeps the conversion apart from the
    // user's settings and from a LibreOffice already running. The option takes a URL, hence
    // fromLocalFile.
    p.start(soffice,
        { "-env:UserInstallation=" + QUrl::fromLocalFile(dir.filePath("profile")).toString(),
            "--headless", "--convert-to", "pdf", "--outdir", dir.path(), source });
    // Waits up to two minutes. Success is judged by whether the PDF exists, not by the exit code.
    p.waitForFinished(120000);
    // The converter names its output after the source, so a.html becomes a.pdf in the same
    // directory.
    const QString pdf = dir.filePath(name + ".pdf");
    return QFileInfo::exists(pdf) ? pdf : QString();
}

// The extra text goes directly after the casing heading, so it belongs to clause 2.1 and pushes on
// everything that follows in the columns. It should end with a space, or its last word would join
// "Left".
QString two_columns(const QString& left_extra)
{
    return "<html><body><p>Pump specification, general part.</p><h2>1.1 Scope</h2><p>The "
           "supplier shall provide the pump with its motor and baseplate.</p><multicol cols=\"2\">"
           "<h2>2.1 Casing</h2><p>"
        + left_extra
        + "Left column words about the supply of the pump casing. The casing shall be tested at "
          "1.5 x design pressure. More words fill the left column so that the text flows on into "
          "the right column of the page in its reading order, as a two-column specification "
          "does on every one of its pages.</p><h2>3.1 Bearings</h2><p>Right column text begins "
          "here. Bearings shall have an L10 life of 25000 hours. Seals to plan 53B arrangement "
          "with a reservoir.</p></multicol></body></html>";
}

// The extra row is either empty or a complete table row. It goes in below the header row, so the
// design pressure, test pressure and noise rows all move down.
QString data_table(const QString& test_pressure, const QString& extra_row)
{
    return "<html><body><p>Pump specification, general part.</p><h2>1.1 Scope</h2><p>The "
           "supplier shall provide the pump with its motor and baseplate.</p><h2>2.1 Data</h2>"
           "<table border=\"1\"><tr><th>Item</th><th>Value</th></tr>"
        + extra_row
        + "<tr><td>Design pressure</td><td>16 bar gauge at the flange</td></tr><tr><td>Test "
          "pressure</td><td>"
        + test_pressure
        + "</td></tr><tr><td>Noise limit</td><td>85 dB(A) at one metre</td></tr></table>"
          "<h2>3.1 Painting</h2><p>Painting system C5 with a topcoat in RAL "
          "5015.</p></body></html>";
}

} // namespace

// Qt Test runs each private slot as a test, except that a slot ending in _data fills the table for
// the slot of the same name. QFETCH looks columns up by name, so the names must match in both. The
// tests share no members; each builds its own revisions.
class RevisionCompareTest : public QObject {
    Q_OBJECT

private slots:
    // Each row after the first makes one kind of edit to a copy of the earlier revision and names
    // the outcome a point on the given words must have.
    void carries_points_data()
    {
        // Holds the whole text of the later revision, which the test lays out itself.
        QTest::addColumn<QString>("later");
        QTest::addColumn<QString>("words"); // the point sits on the first of these
        QTest::addColumn<QString>("outcome");
        QTest::addColumn<QString>("later_words"); // where it must land ("" : where it was)

        const QList<Clause> a = rev_a();
        QTest::newRow("the same text") << text_of(a) << "tested at 1.5"
                                       << "Unchanged"
                                       << "tested at 1.5";

        // Copying a QList leaves the original untouched when the copy is edited, so every row
        // starts from the same clauses.
        QList<Clause> inserted = a;
        inserted[0].body += filler("ambient", 70); // later pages shift by more than one
        QTest::newRow("text inserted early") << text_of(inserted) << "L10 life"
                                             << "Moved"
                                             << "L10 life";

        // The searched phrase no longer exists in the later text, so the expected landing place is
        // found by its new wording. Both phrases start with "tested", and the point has to stay on
        // that word.
        QList<Clause> reworded = a;
        reworded[1].body[0] = "The casing shall be tested at 1.3 x MAWP.";
        QTest::newRow("sentence reworded") << text_of(reworded) << "tested at 1.5"
                                           << "Text changed"
                                           << "tested at 1.3";

        // Position 4 is the spare parts clause. With nothing to land on, the point is expected to
        // keep its earlier page and position.
        QList<Clause> removed = a;
        removed.removeAt(4);
        QTest::newRow("clause removed") << text_of(removed) << "two years of operation"
                                        << "Removed"
                                        << "";

        // Painting goes from last to second place with its text unaltered, so a changed order
        // alone has to give "Moved".
        QList<Clause> moved = a;
        moved.move(5, 1); // painting before the casing
        QTest::newRow("clause moved") << text_of(moved) << "topcoat in RAL"
                                      << "Moved"
                                      << "topcoat in RAL";

        // The seals heading is altered while the clause is still at position 3; inserting the
        // couplings there then pushes it to 4. Swapping the two steps would rename the wrong
        // clause. The text also shifts down the page, yet the new number decides the outcome.
        QList<Clause> renumbered = a;
        renumbered[3].heading = "3.3 Seals";
        renumbered.insert(3, { "3.2 Couplings", filler("coupling", 5) });
        QTest::newRow("clause renumbered") << text_of(renumbered) << "plan 53B"
                                           << "Clause renumbered"
                                           << "plan 53B";
    }

    void carries_points()
    {
        QFETCH(QString, later);
        QFETCH(QString, words);
        QFETCH(QString, outcome);
        QFETCH(QString, later_words);
        // Declared before the documents so that it is destroyed after them, and the files remain
        // while they are open.
        QTemporaryDir dir;
        const auto doc_a = laid_out(text_of(rev_a()), dir.filePath("a.pdf"));
        const auto doc_b = laid_out(later, dir.filePath("b.pdf"));
        const RevisionText ta = read_revision_text(*doc_a);
        const RevisionText tb = read_revision_text(*doc_b);
        const RevisionComparison comparison = compare_revisions(ta, tb);

        // The dot a little right of and below the first word's top-left corner.
        const Found at = find_words(ta, words);
        // A failed check returns from the test at once, so the lookup of the page bounds below
        // never sees -1.
        QVERIFY(at.page >= 0);
        const QRectF bounds = ta.page_bounds[size_t(at.page)];
        const QPointF dot = at.box.topLeft() + QPointF(3, 4);
        // Places are passed and returned as fractions of the page size: a dot 60 units across a
        // page 600 wide goes in as 0.1. Multiplying by the later page's size turns the result back
        // into page units.
        const CarriedPlace place = carry_point(
            ta, tb, comparison, at.page, dot.x() / bounds.width(), dot.y() / bounds.height());
        QCOMPARE(carry_outcome_text(place.outcome), outcome);

        // An empty phrase means the point should not have moved, so its earlier place is the
        // target and, below, the earlier revision's page bounds give the scale.
        const Found to = later_words.isEmpty() ? at : find_words(tb, later_words);
        QVERIFY(to.page >= 0);
        QCOMPARE(place.page, to.page);
        const QRectF later_bounds = (later_words.isEmpty() ? ta : tb).page_bounds[size_t(to.page)];
        const QPointF landed(
            place.norm_x * later_bounds.width(), place.norm_y * later_bounds.height());
        const QPointF expected = to.box.topLeft() + QPointF(3, 4);
        // Allows less than 3 page units of difference on each axis, since boxes and fractions are
        // floating point.
        QVERIFY2(std::abs(landed.x() - expected.x()) < 3 && std::abs(landed.y() - expected.y()) < 3,
            qPrintable(QStringLiteral("landed at %1,%2, expected %3,%4")
                           .arg(landed.x())
                           .arg(landed.y())
                           .arg(expected.x())
                           .arg(expected.y())));
        if (outcome == QLatin1String("Text changed"))
            QVERIFY(!place.diff.isEmpty());
    }

    // Pages laid out by LibreOffice: two columns, and a table.
    void carries_points_in_office_pages_data()
    {
        // Unlike the plain-text table, the earlier revision is a column as well, because the rows
        // start from two different documents.
        QTest::addColumn<QString>("earlier");
        QTest::addColumn<QString>("later");
        QTest::addColumn<QString>("words");
        QTest::addColumn<QString>("outcome");
        QTest::addColumn<QString>("later_words");
        QTest::addColumn<QString>("clause");

        const QString columns = two_columns("");
        const QString more = two_columns("A sentence inserted at the head of the left column "
                                         "pushes the rest of the casing text down by a line. ");
        QTest::newRow("two columns, the same") << columns << columns << "L10 life"
                                               << "Unchanged"
                                               << "L10 life"
                                               << "3.1 Bearings";
        // This row and the next use the same pair of documents. The bearings clause is merely
        // pushed along, so its point is "Moved", while a point in the casing clause counts as
        // changed although its own sentence is the same.
        QTest::newRow("two columns, text flows on") << columns << more << "L10 life"
                                                    << "Moved"
                                                    << "L10 life"
                                                    << "3.1 Bearings";
        // The casing clause itself has the inserted sentence.
        QTest::newRow("two columns, left column") << columns << more << "tested at 1.5"
                                                  << "Text changed"
                                                  << "tested at 1.5"
                                                  << "2.1 Casing";
        // The point sits on "for" in the test pressure cell. That word survives the rewording from
        // "for thirty" to "for sixty", so it can be located in both revisions.
        const QString table = data_table("24 bar for thirty minutes", "");
        QTest::newRow("table cell reworded")
            << table << data_table("25 bar for sixty minutes", "") << "for thirty"
            << "Text changed"
            << "for sixty"
            << "2.1 Data";
        QTest::newRow("table row inserted")
            << table
            << data_table("24 bar for thirty minutes",
                   "<tr><td>Flow rate</td><td>120 cubic metres an hour</td></tr>")
            << "85 dB(A)"
            << "Text changed" // a row of its clause is new
            << "85 dB(A)"
            << "2.1 Data";
    }

    void carries_points_in_office_pages()
    {
        QFETCH(QString, earlier);
        QFETCH(QString, later);
        QFETCH(QString, words);
        QFETCH(QString, outcome);
        QFETCH(QString, later_words);
        QFETCH(QString, clause);
        QTemporaryDir dir;
        const QString a = office_pdf(dir, "a", earlier);
        const QString b = office_pdf(dir, "b", later);
        // Comes before anything is opened, since an empty path stands for a conversion that gave
        // no PDF.
        if (a.isEmpty() || b.isEmpty())
            QSKIP("LibreOffice is not installed");
        // The earlier revision is read from an open document and the later one through the
        // overload taking a source, so both ways of reading have to give text that compares alike.
        const RevisionText ta = read_revision_text(*fitz::Document::open(a));
        const RevisionText tb = read_revision_text(fitz::Source(b), QString(), 2);
        const RevisionComparison comparison = compare_revisions(ta, tb);
        const Found at = find_words(ta, words);
        QVERIFY(at.page >= 0);
        const QRectF bounds = ta.page_bounds[size_t(at.page)];
        const QPointF dot = at.box.topLeft() + QPointF(3, 4);
        const CarriedPlace place = carry_point(
            ta, tb, comparison, at.page, dot.x() / bounds.width(), dot.y() / bounds.height());
        QCOMPARE(carry_outcome_text(place.outcome), outcome);
        QCOMPARE(place.later_clause, clause);
        // Every row here names words in the later revision, so there is no case for a removed
        // point as in carries_points.
        const Found to = find_words(tb, later_words);
        QVERIFY(to.page >= 0);
        QCOMPARE(place.page, to.page);
        const QRectF later_bounds = tb.page_bounds[size_t(to.page)];
        const QPointF landed(
            place.norm_x * later_bounds.width(), place.norm_y * later_bounds.height());
        const QPointF expected = to.box.topLeft() + QPointF(3, 4);
        QVERIFY2(std::abs(landed.x() - expected.x()) < 3 && std::abs(landed.y() - expected.y()) < 3,
            qPrintable(QStringLiteral("landed at %1,%2, expected %3,%4")
                           .arg(landed.x())
                           .arg(landed.y())
                           .arg(expected.x())
                           .arg(expected.y())));
    }

    void groups_changes_by_clause()
    {
        // The order of edits matters: once spare parts is removed, painting is at position 4, and
        // that is what the move takes to the front. The result is painting, scope, casing,
        // bearings, seals, documentation.
        QList<Clause> b = rev_a();
        b[1].body[0] = "The casing shall be tested at 1.3 x MAWP.";
        b.removeAt(4);
        b.move(4, 0); // painting first
        b.append({ "6.1 Documentation", filler("document", 4) });
        QTemporaryDir dir;
        const RevisionText ta
            = read_revision_text(*laid_out(text_of(rev_a()), dir.filePath("a.pdf")));
        const RevisionText tb = read_revision_text(*laid_out(text_of(b), dir.filePath("b.pdf")));
        const RevisionComparison c = compare_revisions(ta, tb);
        QStringList seen;
        // A negative later index marks a clause that exists only in the earlier revision, so its
        // heading has to come from there.
        for (const ClauseChange& change : c.changes)
            seen << change_kind_text(change.kind) + QLatin1Char(' ')
                    + (change.later >= 0 ? tb.clauses[size_t(change.later)].heading
                                         : ta.clauses[size_t(change.earlier)].heading);
        // Scope, bearings and seals are absent although painting now stands before them: being
        // displaced by another clause is not a move. The removed clause is listed where it used to
        // stand, between casing and the new documentation.
        QCOMPARE(seen,
            QStringList({ "Moved 5.1 Painting", "Changed 2.1 Casing", "Removed 4.2.3 Spare parts",
                "Added 6.1 Documentation" }));
    }

    void carry_writes_the_ticked_points()
    {
        QList<Clause> b = rev_a();
        // Seventy more lines in the first clause push the bearings onto a later page, which the
        // check on new_page below depends on.
        b[0].body += filler("ambient", 70);
        QTemporaryDir dir;
        const RevisionText ta
            = read_revision_text(*laid_out(text_of(rev_a()), dir.filePath("a.pdf")));
        const RevisionText tb = read_revision_text(*laid_out(text_of(b), dir.filePath("b.pdf")));
        const RevisionComparison c = compare_revisions(ta, tb);

        PointStore earlier = PointStore::empty(int(ta.page_bounds.size()));
        const Found bearing = find_words(ta, "L10 life");
        const QRectF bounds = ta.page_bounds[size_t(bearing.page)];
        // Both points get the same spot on the bearing sentence and differ in id, response and
        // status, so a difference in how they are treated cannot come from their position.
        auto point_at = [&](const QString& id, const QString& response, PointStatus status) {
            ReviewPoint p;
            p.id = id;
            p.internal = "check " + id;
            p.response = response;
            p.norm_x = (bearing.box.left() + 3) / bounds.width();
            p.norm_y = (bearing.box.top() + 4) / bounds.height();
            p.set_status(status);
            p.customer_reply = "reply " + id;
            // Gives the point an entry for round 1, so that the carried copy can be checked for
            // exactly one history entry.
            p.round_entry(1).response = response;
            return p;
        };
        // The store counts pages from 0 while ids and responses count from 1: page index 1 gives
        // the id "2.1".
        const int page = bearing.page + 1;
        const QString id = QStringLiteral("%1.1").arg(page);
        // The response opens with a line naming file, page and point, then a blank line and the
        // remark itself. Carrying has to rewrite that first line and keep the remark.
        earlier.put(bearing.page,
            point_at(id,
                QStringLiteral("CW Pump Spec Rev A.pdf - Page %1 - Point %2 :\n\nL10 to be 50000 h")
                    .arg(page)
                    .arg(id),
                PointStatus::ClarificationNeeded));
        earlier.put(
            bearing.page, point_at(QStringLiteral("%1.2").arg(page), "ok", PointStatus::Accepted));

        // The plan has a row for each of the two points, including the accepted one; the tick
        // decides which rows are written.
        QList<CarryRow> rows = plan_carry(earlier, ta, tb, c);
        QCOMPARE(rows.size(), 2);
        QVERIFY(rows[0].ticked);
        QVERIFY(!rows[1].ticked); // accepted
        QCOMPARE(rows[0].place.outcome, CarryOutcome::Moved);

        PointStore later = PointStore::empty(int(tb.page_bounds.size()));
        // Numbers a new point by how many its page already holds: the first on page index 3
        // becomes "4.1". A page without an entry counts as empty.
        const NewPointId next = [](const PointStore& store, int page_index) {
            const PageEntry* entry = store.page(page_index);
            return QStringLiteral("%1.%2")
                .arg(page_index + 1)
                .arg(entry ? entry->points.size() + 1 : 1);
        };
        // The result is the number of points written, here 1 because the accepted point is not
        // ticked.
        QCOMPARE(
            carry_into(later, rows, "CW Pump Spec Rev A.pdf", "CW Pump Spec Rev B.pdf", next), 1);
        const int new_page = rows[0].place.page;
        QVERIFY(new_page > bearing.page);
        const ReviewPoint* carried = later.find(new_page, QStringLiteral("%1.1").arg(new_page + 1));
        QVERIFY(carried);
        // arg replaces both occurrences of %1, so a point landing on page 4 must read "Page 4 -
        // Point 4.1", with the later file's name in place of the earlier one's.
        QCOMPARE(carried->response,
            QStringLiteral("CW Pump Spec Rev B.pdf - Page %1 - Point %1.1 :\n\nL10 to be 50000 h")
                .arg(new_page + 1));
        // The origin is recorded as the earlier file's name and the old id, since the point has a
        // new id in the later store.
        QCOMPARE(carried->carried_from, "CW Pump Spec Rev A.pdf " + id);
        QCOMPARE(carried->internal, "check " + id);
        QCOMPARE(carried->status(), PointStatus::ClarificationNeeded);
        QCOMPARE(carried->customer_reply, "reply " + id);
        QCOMPARE(carried->history.size(), size_t(1));
        QVERIFY(!carried->quote); // taken anew at the new place
        // Carrying copies: both points are still in the earlier store.
        QCOMPARE(earlier.point_count(), 2);
    }

    void running_heads_are_no_change()
    {
        // Every page starts with the same head and ends with its number: an insertion that
        // shifts the pages changes none of them.
        auto pages = [](int inserted) {
            // The two lists run in parallel, one entry per page.
            QList<QList<fitz::WordLine>> out;
            QList<QRectF> bounds;
            QStringList body = filler("body", 6);
            // Each line goes in at position 1, so number 1 ends up before number 0. Two insertions
            // make eight body lines, four pages instead of three.
            for (int i = 0; i < inserted; ++i)
                body.insert(1, QStringLiteral("Inserted words number %1 here.").arg(i));
            for (int p = 0; p * 2 < body.size(); ++p) {
                QList<fitz::WordLine> lines;
                auto line = [&](const QString& text, double y) {
                    fitz::WordLine l;
                    l.line.text = text;
                    l.line.box = QRectF(50, y, 400, 10);
                    l.line.dir = QPointF(1, 0);
                    l.line.size = 10;
                    // Every character is 6 wide, and so is the gap between words: in "Page 1" the
                    // first box spans 50 to 74 and the second starts at 80.
                    double x = 50;
                    for (const QString& w : text.split(QLatin1Char(' '))) {
                        l.words.append({ w, QRectF(x, y, 6.0 * w.size(), 10) });
                        x += 6.0 * (w.size() + 1);
                    }
                    lines.append(l);
                };
                line(QStringLiteral("CW Pump Spec Rev B"), 10);
                // Two body lines to a page, with the minimum guarding a last page that has just
                // one. k counts through the whole document, so heights go on from page to page,
                // still far from the head at 10 and the foot at 780.
                for (int k = p * 2; k < std::min<int>(body.size(), p * 2 + 2); ++k)
                    line(body[k], 200 + 20 * k);
                line(QStringLiteral("Page %1").arg(p + 1), 780);
                out.append(lines);
                bounds.append(QRectF(0, 0, 595, 842));
            }
            // Builds the revision straight from the made-up lines, without a PDF, which gives
            // exact control over heads and feet.
            return revision_text(out, bounds);
        };
        const RevisionText ta = pages(0);
        const RevisionText tb = pages(2);
        const RevisionComparison c = compare_revisions(ta, tb);
        int added = 0;
        for (const bool a : c.added)
            added += a;
        // Each inserted line has five words. The later text also has a fourth page, whose head and
        // "Page 4" would add seven more if running lines were counted.
        QCOMPARE(added, 10); // the two inserted lines' words alone
    }
};

// Runs with a core application and no GUI, so the tests need no display.
QTEST_GUILESS_MAIN(RevisionCompareTest)
#include "revision_compare_test.moc"
