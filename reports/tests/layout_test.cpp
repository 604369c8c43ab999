// The report layouts (positions in points, fonts, page breaks), the text reports byte
// for byte, and one written PDF read back with MuPDF's text extraction.

#include <QtTest>

#include <QImage>

#include "core/errors.h"
#include "pdf/document.h"
#include "pdf/tests/support/text.h"
#include "pdf/writer.h"
#include "reports/customer_report.h"
#include "reports/review_report.h"

using namespace quillery;
using namespace quillery::reports;

namespace {

// These are the names the layouts put into DrawnLine::font, and compare_page() compares them
// exactly. The written PDF may carry longer names, so the tests that read one back look for them
// with contains().
const QString H = QStringLiteral("Helvetica");
const QString HB = QStringLiteral("Helvetica-Bold");
const QString HO = QStringLiteral("Helvetica-Oblique");

// Both texts are set even when they are empty, so a test that passes QString() checks an empty
// text and not a missing member.
Json point(const QString& internal, const QString& response)
{
    Json p = Json::object();
    p["internal"] = ustr(internal);
    p["response"] = ustr(response);
    p["norm_x"] = 0.5;
    p["norm_y"] = 0.5;
    return p;
}

// Page key 0 with `count` points of one response line each.
Json one_line_points(int count)
{
    // With no internal remark each point takes 1.8 cm in the review report: 0.5 from heading to
    // label, 0.4 to the line and 0.9 to the next heading. The page break rows count on this step.
    Json db = Json::object();
    db["0"] = Json::object();
    for (int i = 1; i <= count; ++i)
        db["0"][ustr(QStringLiteral("1.%1").arg(i))]
            = point(QString(), QStringLiteral("r%1").arg(i));
    return db;
}

// Numbers start at 0 and no line break follows the last line: ("L", 60) gives L0 to L59. The
// number in a line's text is therefore also its count of row steps below the first line.
QString numbered_lines(const QString& prefix, int count)
{
    QStringList lines;
    for (int i = 0; i < count; ++i)
        lines << prefix + QString::number(i);
    return lines.join(QLatin1Char('\n'));
}

// Four fields are printed under the title, while "Specs" becomes the closing section. The number
// of fields fixes where "Comments:" stands, 23.3 cm with these four, so another field here would
// move the expected positions in many tests.
ProjectInfo standard_info(const QString& specs)
{
    ProjectInfo info;
    info.set(QStringLiteral("Projectname"), QStringLiteral("P"));
    info.set(QStringLiteral("Internal ref"), QStringLiteral("R"));
    info.set(QStringLiteral("Reviewed by"), QStringLiteral("X"));
    info.set(QStringLiteral("Date"), QStringLiteral("D"));
    info.set(QStringLiteral("Specs"), specs);
    return info;
}

// Takes centimetres measured up from the lower edge of the page, so y falls from row to row. Only
// the position is converted; the font size stays in points.
DrawnLine at(const QString& font, double size, double x_cm, double y_cm, const QString& text)
{
    return DrawnLine { font, size, cm(x_cm), cm(y_cm), text };
}

// Compares font, size and text exactly and positions to 0.01 pt.
void compare_page(const ReportPage& actual, const QList<DrawnLine>& expected)
{
    // A different number of lines ends the function here, so the loop can index both lists with i.
    QCOMPARE(actual.size(), expected.size());
    for (qsizetype i = 0; i < expected.size(); ++i) {
        const DrawnLine& a = actual[i];
        const DrawnLine& e = expected[i];
        // The index is filled in first and the text last, so a percent sign inside the text cannot
        // be taken for a place marker.
        const QByteArray where = QStringLiteral("line %1 \"%2\"").arg(i).arg(e.text).toUtf8();
        QVERIFY2(a.text == e.text && a.font == e.font && a.size == e.size,
            where + " got \"" + a.text.toUtf8() + "\" " + a.font.toUtf8());
        QVERIFY2(qAbs(a.x - e.x) < 0.01 && qAbs(a.y - e.y) < 0.01,
            where + QByteArray(" at ") + QByteArray::number(a.x) + "," + QByteArray::number(a.y));
    }
}

struct Found {
    // Stays -1 when no line matched, which differs from every real page index, so a test that
    // compares the page fails on a missing line.
    int page = -1;
    DrawnLine line;
};

// Returns the first line whose whole text is equal, going through the pages in order. A text that
// occurs twice is found only at its first place, so the tests look for texts that are unique in
// the layout.
Found find_line(const ReportLayout& layout, const QString& text)
{
    for (int p = 0; p < layout.size(); ++p)
        for (const DrawnLine& line : layout[p])
            if (line.text == text)
                return { p, line };
    return {};
}

// The words of a paragraph of `count` words of varied length.
QString paragraph(int count)
{
    static const QStringList words { "pressure", "of", "the", "pump", "shall", "not", "exceed",
        "nominal", "rating", "under", "any", "operating", "condition", "a" };
    QStringList out;
    // The index is fixed arithmetic with integer division, so the same count gives the same text
    // on every call and a test may call this again for its expected value. For i = 0 to 3 the
    // indexes are 0, 7, 0 and 8: "pressure nominal pressure rating".
    for (int i = 0; i < count; ++i)
        out << words[(i * 7 + i / 3) % words.size()];
    return out.join(QLatin1Char(' '));
}

// Wrapping drops the blanks at a break, so the rows joined together equal the source only once the
// blanks are out of both. Just the ordinary space is removed; tabs and no-break spaces still
// count.
QString without_blanks(QString text)
{
    text.remove(QLatin1Char(' '));
    return text;
}

} // namespace

// The tests move from the layout functions, whose lines are compared without writing a file, to
// PDFs written with write_layout_pdf() and read back through text extraction. QtTest calls a slot
// ending in _data first and then runs the slot of the same name once for every row it added.
class LayoutTest : public QObject {
    Q_OBJECT

private slots:
    void review_first_page()
    {
        Json db = Json::object();
        // Page 10 is put in before page 9, and as text "10" also sorts before "9"; the expected
        // order below therefore holds only if page keys are compared as numbers. Page "0" has no
        // points and must leave no trace.
        db["10"] = Json::object();
        db["10"]["11.1"] = point(QStringLiteral("late"), QString());
        db["9"] = Json::object();
        // Blanks around the text go, but the empty line between a and b stays as a row of its own:
        // a at 21.4, an empty row at 21.0 and b at 20.6 cm.
        db["9"]["10.1"] = point(QStringLiteral(" a\n\nb "), QStringLiteral("r1"));
        db["9"]["10.2"] = point(QStringLiteral("  \n \t"), QStringLiteral("\nonly\n"));
        db["0"] = Json::object();
        const ReportLayout layout = review_report_layout(
            QStringLiteral("doc.pdf"), PointStore::from_json(db), standard_info("s1\ns2"));
        QCOMPARE(layout.size(), 1);
        // The steps down the page are 1.0 cm from title to first field, 0.6 between fields, 1.6 to
        // "Comments:" and 1.0 to the first point. Within a point the label is 0.5 below the
        // heading and rows are 0.4 apart, with 0.2 more after the internal remarks: from b at 20.6
        // to the next label at 20.0.
        compare_page(layout[0],
            { at(HB, 16, 2, 27.7, "Review: doc.pdf"), at(H, 12, 2, 26.7, "Projectname: P"),
                at(H, 12, 2, 26.1, "Internal ref: R"), at(H, 12, 2, 25.5, "Reviewed by: X"),
                at(H, 12, 2, 24.9, "Date: D"), at(HB, 14, 2, 23.3, "Comments:"),
                // key 9 before key 10
                at(HB, 12, 2, 22.3, "Point 10.1:"), at(HO, 10, 2.5, 21.8, "Internal Remarks:"),
                at(H, 10, 2.5, 21.4, "a"), at(H, 10, 2.5, 21.0, ""), at(H, 10, 2.5, 20.6, "b"),
                at(HB, 10, 2.5, 20.0, "Response to Specification:"), at(H, 10, 2.5, 19.6, "r1"),
                // a blank internal remark: no label, no 0.2 cm gap
                at(HB, 12, 2, 18.7, "Point 10.2:"),
                at(HB, 10, 2.5, 18.2, "Response to Specification:"), at(H, 10, 2.5, 17.8, "only"),
                at(HB, 12, 2, 16.9, "Point 11.1:"), at(HO, 10, 2.5, 16.4, "Internal Remarks:"),
                at(H, 10, 2.5, 16.0, "late"), at(HB, 12, 2, 14.9, "Project Specifications:"),
                at(H, 10, 2, 14.3, "s1"), at(H, 10, 2, 13.9, "s2") });
    }

    void review_fields_follow_the_record()
    {
        // Members beyond the five are printed; a record without "Specs" has an empty one.
        const ProjectInfo info
            = ProjectInfo::from_members({ { QStringLiteral("Projectname"), QStringLiteral("P") },
                { QStringLiteral("Client"), QStringLiteral("C") } });
        const ReportLayout layout = review_report_layout(
            QStringLiteral("d"), PointStore::from_json(Json::object()), info);
        QCOMPARE(layout.size(), 1);
        // Two fields instead of four move everything below them up by 1.2 cm: "Comments:" stands
        // at 24.5 and not at 23.3. The empty specification still gives one row with empty text
        // under its heading.
        compare_page(layout[0],
            { at(HB, 16, 2, 27.7, "Review: d"), at(H, 12, 2, 26.7, "Projectname: P"),
                at(H, 12, 2, 26.1, "Client: C"), at(HB, 14, 2, 24.5, "Comments:"),
                at(HB, 12, 2, 23.5, "Project Specifications:"), at(H, 10, 2, 22.9, "") });
    }

    void review_breaks_data()
    {
        // The store travels as JSON text, which a data column can hold without further
        // registration; review_breaks() parses it again.
        QTest::addColumn<QByteArray>("store");
        QTest::addColumn<QString>("specs");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("font");
        QTest::addColumn<double>("size");
        QTest::addColumn<double>("x_cm");
        QTest::addColumn<double>("y_cm");

        // The response's first line L0 stands at 21.4 cm, 0.9 below its point heading at 22.3. L48
        // is 48 steps of 0.4 lower, at 2.2, and still fits; L49 would be at 1.8, below the 2 cm
        // limit, and opens the next page at 27.7.
        Json long_response = Json::object();
        long_response["0"]["1.1"] = point(QString(), numbered_lines("L", 60));
        const QByteArray sixty = QByteArray::fromStdString(long_response.dump());
        QTest::newRow("response line above 2 cm") << sixty << ""
                                                  << "L48" << 0 << H << 10.0 << 2.5 << 2.2;
        QTest::newRow("response goes on in Helvetica 10") << sixty << ""
                                                          << "L49" << 1 << H << 10.0 << 2.5 << 27.7;

        const QByteArray eleven = QByteArray::fromStdString(one_line_points(11).dump());
        const QByteArray twelve = QByteArray::fromStdString(one_line_points(12).dump());
        const QByteArray ten = QByteArray::fromStdString(one_line_points(10).dump());
        // Point headings start at 22.3 cm and come every 1.8 cm. The eleventh is at 22.3 - 10 *
        // 1.8 = 4.3; the twelfth would be at 2.5, under the 3 cm a point heading needs, and goes
        // to the next page.
        QTest::newRow("point heading at 4.3 cm") << twelve << ""
                                                 << "Point 1.11:" << 0 << HB << 12.0 << 2.0 << 4.3;
        QTest::newRow("point heading below 3 cm")
            << twelve << ""
            << "Point 1.12:" << 1 << HB << 12.0 << 2.0 << 27.7;
        // The final heading takes the place where another point would have started: 4.3 cm after
        // ten points, 2.5 after eleven. It has a limit of its own, 4 cm, one higher than that of a
        // point heading.
        QTest::newRow("final heading at 4.3 cm")
            << ten << ""
            << "Project Specifications:" << 0 << HB << 12.0 << 2.0 << 4.3;
        QTest::newRow("final heading below 4 cm")
            << eleven << ""
            << "Project Specifications:" << 1 << HB << 12.0 << 2.0 << 27.7;
        QTest::newRow("no points") << QByteArray("{}") << ""
                                   << "Project Specifications:" << 0 << HB << 12.0 << 2.0 << 22.3;
        // Without points the final heading is at 22.3 cm and S0 at 21.7. S49 follows 49 * 0.4 =
        // 19.6 lower, at 2.1, and stays; S50 would be at 1.7 and moves on.
        const QString specs = numbered_lines("S", 60);
        QTest::newRow("specification line above 2 cm")
            << QByteArray("{}") << specs << "S49" << 0 << H << 10.0 << 2.0 << 2.1;
        QTest::newRow("specification line below 2 cm")
            << QByteArray("{}") << specs << "S50" << 1 << H << 10.0 << 2.0 << 27.7;
    }

    void review_breaks()
    {
        QFETCH(QByteArray, store);
        QFETCH(QString, specs);
        QFETCH(QString, text);
        QFETCH(int, page);
        QFETCH(QString, font);
        QFETCH(double, size);
        QFETCH(double, x_cm);
        QFETCH(double, y_cm);
        const ReportLayout layout = review_report_layout(QStringLiteral("d.pdf"),
            PointStore::from_json(parse_json(store)), standard_info(specs));
        const Found found = find_line(layout, text);
        // Checked before the rest, because a text that was not found comes back with page -1 and
        // an empty line, and the later differences would only hide that.
        QCOMPARE(found.page, page);
        QCOMPARE(found.line.font, font);
        QCOMPARE(found.line.size, size);
        QVERIFY(qAbs(found.line.x - cm(x_cm)) < 0.01);
        QVERIFY2(qAbs(found.line.y - cm(y_cm)) < 0.01, QByteArray::number(found.line.y / cm(1)));
    }

    void review_refuses_bad_store_data()
    {
        QTest::addColumn<QByteArray>("store");
        QTest::newRow("page key not a number") << QByteArray("{\"a\": {}}");
        QTest::newRow("internal not text") << QByteArray("{\"0\": {\"1.1\": {\"internal\": 5}}}");
        // A null text reads as empty (a hand-edited file); a number is refused.
        QTest::newRow("response a number") << QByteArray("{\"0\": {\"1.1\": {\"response\": 2}}}");
    }

    void review_refuses_bad_store()
    {
        QFETCH(QByteArray, store);
        // Parsing stays outside the checks below, so a slip in the JSON text itself cannot pass
        // for the expected error. Building the PointStore is inside them: the error may come from
        // there or from the report.
        const Json db = parse_json(store);
        QVERIFY_THROWS_EXCEPTION(
            FormatError, review_report_layout("d", PointStore::from_json(db), ProjectInfo()));
        QVERIFY_THROWS_EXCEPTION(
            FormatError, review_report_text("d", PointStore::from_json(db), ProjectInfo()));
    }

    void review_text()
    {
        Json db = Json::object();
        // Page 10 is again set before page 9, and page "1" stays empty, so the text must have no
        // ">>> PAGE 2 <<<". The number shown is the key plus one: key 9 gives PAGE 10.
        db["10"]["11.1"] = point(QStringLiteral("x"), QString());
        db["1"] = Json::object();
        db["9"]["10.1"] = point(QStringLiteral(" in\n\nside "), QStringLiteral("ré"));
        // Both texts of this point are blank, so neither label is printed, yet the heading and the
        // closing rule remain.
        db["9"]["10.2"] = point(QStringLiteral(" \n "), QString());
        // The specification is copied as typed, with the blanks before s1 and after s2, whereas
        // the remarks are trimmed and indented by four blanks. The empty line inside a remark gets
        // the indent too, which leaves a line of four blanks.
        const QString expected = QStringLiteral("TECHNICAL SPECIFICATION REVIEW REPORT\n"
                                                "======================================\n"
                                                "Review File: doc.pdf\n"
                                                "\n"
                                                "Project Information:\n"
                                                "--------------------\n"
                                                "Projectname: P\n"
                                                "Internal ref: R\n"
                                                "Reviewed by: X\n"
                                                "Date: D\n"
                                                "\n"
                                                "General Project Specifications:\n"
                                                "-------------------------------\n"
                                                "  s1\n"
                                                "s2 \n"
                                                "\n"
                                                "Comments & Remarks per Page:\n"
                                                "----------------------------\n"
                                                "\n"
                                                ">>> PAGE 10 <<<\n"
                                                "\n"
                                                "Point 10.1:\n"
                                                "  [Internal Remarks]\n"
                                                "    in\n"
                                                "    \n"
                                                "    side\n"
                                                "  [Response to Specification]\n"
                                                "    ré\n"
                                                "----------------------------------------\n"
                                                "\n"
                                                "Point 10.2:\n"
                                                "----------------------------------------\n"
                                                "\n"
                                                ">>> PAGE 11 <<<\n"
                                                "\n"
                                                "Point 11.1:\n"
                                                "  [Internal Remarks]\n"
                                                "    x\n"
                                                "----------------------------------------\n");
        QCOMPARE(review_report_text(QStringLiteral("doc.pdf"), PointStore::from_json(db),
                     standard_info(QStringLiteral("  s1\ns2 "))),
            expected);
    }

    void review_text_without_points()
    {
        const QString text = review_report_text(QStringLiteral("d.pdf"),
            PointStore::from_json(Json::object()), standard_info(QString()));
        // The empty specification still takes a line, hence three line breaks in a row after its
        // rule. Nothing comes after the last rule, not even a blank line.
        QVERIFY(text.endsWith(
            QStringLiteral("-------------------------------\n\n\n"
                           "Comments & Remarks per Page:\n----------------------------\n")));
    }

    void text_path_data()
    {
        // Only a final .pdf is replaced; in the other cases .txt is added. Dots in a folder name
        // or at the start of a file name do not begin an extension. A chosen name that already
        // ends in .txt gets a second one, since the text report would otherwise have the path of
        // the PDF.
        QTest::addColumn<QString>("pdf");
        QTest::addColumn<QString>("txt");
        QTest::newRow("report.pdf") << "/r/report.pdf"
                                    << "/r/report.txt";
        QTest::newRow("a.b.pdf") << "/r/a.b.pdf"
                                 << "/r/a.b.txt";
        QTest::newRow("no extension") << "/r/report"
                                      << "/r/report.txt";
        QTest::newRow("leading dot") << "/r/.hidden"
                                     << "/r/.hidden.txt";
        QTest::newRow("dot in the folder") << "/r.d/report"
                                           << "/r.d/report.txt";
        QTest::newRow("chosen name ending in .txt") << "/r/report.txt"
                                                    << "/r/report.txt.txt";
    }

    void text_path()
    {
        QFETCH(QString, pdf);
        QFETCH(QString, txt);
        QCOMPARE(text_report_path(pdf), txt);
    }

    void drawable_text_data()
    {
        // Text is brought to its composed and compatible form before the character set is tested,
        // so a letter with a separate accent and the fi ligature survive. What is left outside
        // WinAnsi becomes one "?" per character: the emoji takes two UTF-16 units but gives a
        // single mark. Written layouts go further, as signs_drawn_and_extractable() checks.
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("drawn");
        QTest::newRow("ASCII and Latin-1") << QStringLiteral("Aé ß ½") << QStringLiteral("Aé ß ½");
        QTest::newRow("WinAnsi extras")
            << QStringLiteral("€ – “x” …") << QStringLiteral("€ – “x” …");
        QTest::newRow("composed accent") << QStringLiteral("e\u0301") << QStringLiteral("é");
        QTest::newRow("ligature") << QStringLiteral("\uFB01le") << QStringLiteral("file");
        QTest::newRow("full-width letter") << QStringLiteral("\uFF21") << QStringLiteral("A");
        QTest::newRow("not in WinAnsi") << QStringLiteral("ő Ω") << QStringLiteral("? ?");
        QTest::newRow("beyond the basic plane") << QStringLiteral("a😀b") << QStringLiteral("a?b");
    }

    void drawable_text()
    {
        QFETCH(QString, text);
        QFETCH(QString, drawn);
        QCOMPARE(pdf_drawable_text(text), drawn);
    }

    void customer_layout()
    {
        // The first response ends in an empty line, which must keep its row in the layout: x at
        // 24.7 cm and the empty row at 24.3, which pushes the next point heading down to 23.5.
        const QList<ReportedFile> files {
            { QStringLiteral("A.pdf"),
                { { QStringLiteral("1.1"), { QStringLiteral("x"), QString() } },
                    { QStringLiteral("2.1"), { QStringLiteral("y") } } } },
            { QStringLiteral("B.docx"), { { QStringLiteral("1.2"), { QStringLiteral("z") } } } }
        };
        const ReportLayout layout = customer_report_layout(QStringLiteral("A/B"), files);
        QCOMPARE(layout.size(), 1);
        // The steps are 1.5 cm from title to document heading, 1.0 to the point heading, 0.5 to
        // its first line and 0.4 per further line. The last line of a response is followed 0.8
        // lower by the next point or document heading.
        compare_page(layout[0],
            { at(HB, 16, 2, 27.7, "Response to Specifications: A/B"),
                at(HB, 12, 2, 26.2, "Document: A.pdf"), at(HB, 10, 2.5, 25.2, "Punt 1.1:"),
                at(H, 10, 2.5, 24.7, "x"), at(H, 10, 2.5, 24.3, ""),
                at(HB, 10, 2.5, 23.5, "Punt 2.1:"), at(H, 10, 2.5, 23.0, "y"),
                at(HB, 12, 2, 22.2, "Document: B.docx"), at(HB, 10, 2.5, 21.2, "Punt 1.2:"),
                at(H, 10, 2.5, 20.7, "z") });
    }

    void customer_breaks()
    {
        // 17 responses end at 3.1 cm: the next document heading passes its 3 cm test and its
        // point heading would stand at 2.1 cm, but the point's line would go to the next page:
        // both headings go there with it.
        ReportedFile first { QStringLiteral("A.pdf"), {} };
        // One response of a single line takes 1.3 cm. The first line is at 24.7, so the
        // seventeenth is at 24.7 - 16 * 1.3 = 3.9, and 0.8 below it is the 3.1 cm mentioned above.
        // From there the line of point 9.1 would come to 1.6 cm, below the limit of 2.
        for (int i = 1; i <= 17; ++i)
            first.responses.append(
                { QStringLiteral("1.%1").arg(i), { QStringLiteral("a%1").arg(i) } });
        const ReportedFile second { QStringLiteral("B.pdf"),
            { { QStringLiteral("9.1"), { QStringLiteral("b") } } } };
        const ReportLayout layout = customer_report_layout(QStringLiteral("P"), { first, second });
        QCOMPARE(layout.size(), 2);
        // The last thing on the first page must be a line of A.pdf, which proves that no heading
        // of B.pdf was left behind there.
        QCOMPARE(layout[0].last().text, QStringLiteral("a17"));
        compare_page(layout[1],
            { at(HB, 12, 2, 27.7, "Document: B.pdf"), at(HB, 10, 2.5, 26.7, "Punt 9.1:"),
                at(H, 10, 2.5, 26.2, "b") });

        // One response more: the document heading itself goes to the next page.
        first.responses.append({ QStringLiteral("1.18"), { QStringLiteral("a18") } });
        const ReportLayout longer = customer_report_layout(QStringLiteral("P"), { first, second });
        QCOMPARE(find_line(longer, QStringLiteral("Document: B.pdf")).page, 1);
        QCOMPARE(find_line(longer, QStringLiteral("Document: B.pdf")).line.y, cm(27.7));
    }

    // However the responses fall, no page ends with a heading: a point heading goes to the
    // next page with its first line, a document heading with its first point.
    void customer_headings_stay_with_their_lines_data()
    {
        QTest::addColumn<int>("lines"); // of every response
        for (const int lines : { 1, 2, 3, 5 })
            QTest::addRow("%d lines a response", lines) << lines;
    }
    void customer_headings_stay_with_their_lines()
    {
        QFETCH(int, lines);
        // Every further response shifts the place where B.pdf begins, so over the 45 counts the
        // headings meet the foot of a page at many different heights. At 1.3 cm for the shortest
        // response the list grows well past two pages.
        for (int count = 1; count <= 45; ++count) {
            ReportedFile file { QStringLiteral("A.pdf"), {} };
            for (int i = 1; i <= count; ++i)
                file.responses.append(
                    { QStringLiteral("1.%1").arg(i), QStringList(lines, QStringLiteral("text")) });
            const ReportedFile next { QStringLiteral("B.pdf"),
                { { QStringLiteral("9.1"), { QStringLiteral("b") } } } };
            const ReportLayout layout = customer_report_layout(QStringLiteral("P"), { file, next });
            for (const ReportPage& page : layout) {
                // last() needs a page with at least one line, so the layouts must not contain an
                // empty page.
                const QString last = page.last().text;
                QVERIFY2(!last.startsWith("Punt ") && !last.startsWith("Document: "),
                    qPrintable(QStringLiteral("%1 responses: the page ends with %2")
                                   .arg(count)
                                   .arg(last)));
            }
        }
    }

    void customer_text()
    {
        const QList<ReportedFile> files {
            { QStringLiteral("A.pdf"),
                { { QStringLiteral("1.1"), { QStringLiteral("x"), QString() } },
                    { QStringLiteral("2.1"), { QStringLiteral("y") } } } },
            { QStringLiteral("B.docx"), { { QStringLiteral("1.2"), { QStringLiteral("z") } } } }
        };
        // Each response line is indented by two blanks, so the empty one becomes a line of two
        // blanks. An empty line closes every point and another one closes every document, which
        // makes two of them before the next "Document:".
        QCOMPARE(customer_report_text(QStringLiteral("A/B"), files),
            QStringLiteral("RESPONSE TO SPECIFICATIONS: A/B\n"
                           "========================================\n"
                           "\n"
                           "Document: A.pdf\n"
                           "----------------------------------------\n"
                           "Punt 1.1:\n"
                           "  x\n"
                           "  \n"
                           "\n"
                           "Punt 2.1:\n"
                           "  y\n"
                           "\n"
                           "\n"
                           "Document: B.docx\n"
                           "----------------------------------------\n"
                           "Punt 1.2:\n"
                           "  z\n"
                           "\n"
                           "\n"));
        // Without a name and without files just the title, the rule and one empty line remain; the
        // blank after the colon stays.
        QCOMPARE(customer_report_text(QString(), {}),
            QStringLiteral(
                "RESPONSE TO SPECIFICATIONS: \n========================================\n\n"));
    }

    void typed_tabs_stay_data()
    {
        // A point's text as typed, and the lines both reports give it (none: it is blank).
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("leading tab") << "\tTabbed line" << QStringList { "\tTabbed line" };
        // Blank lines at the start go, even one that holds a tab, and so do the spaces before the
        // text. The tab directly before the text stays, as it is part of what was typed.
        QTest::newRow("after blank lines and blanks") << " \n\t\n  \tTabbed line  \n\n"
                                                      << QStringList { "\tTabbed line" };
        QTest::newRow("inside and on later lines")
            << "a\tb\n\t\tdeep\n\tlast\t" << QStringList { "a\tb", "\t\tdeep", "\tlast\t" };
        // Tabs and spaces without any other character count as blank, so the expected list of
        // lines is empty.
        QTest::newRow("tabs alone") << "\t \n\t" << QStringList {};
    }

    // The text report keeps a typed tab as the PDF does, in both reports.
    void typed_tabs_stay()
    {
        QFETCH(QString, typed);
        QFETCH(QStringList, lines);

        const Json file = Json { { "0", { { "1.1", { { "response", ustr(typed) } } } } } };
        const QList<CustomerResponse> responses = response_list(file);
        // A blank response does not appear in the list at all; it is not an entry without lines.
        QCOMPARE(responses.isEmpty(), lines.isEmpty());
        if (!lines.isEmpty()) {
            QCOMPARE(responses[0].lines, lines);
            QStringList punt { "Punt 1.1:" };
            for (const QString& line : lines)
                punt << "  " + line;
            QVERIFY(customer_report_text("P", { { "a.pdf", responses } })
                        .contains(punt.join('\n') + "\n\n"));
        }

        Json db = Json::object();
        db["0"]["1.1"] = point(typed, typed);
        QStringList expected;
        // The point has the same text as remark and as response, so the same lines are expected
        // under both labels. A blank text leaves out the label too, and then only the rule of 40
        // dashes follows the heading.
        for (const char* label : { "  [Internal Remarks]", "  [Response to Specification]" }) {
            if (lines.isEmpty())
                continue;
            expected << label;
            for (const QString& line : lines)
                expected << "    " + line;
        }
        expected << QString(40, '-');
        QVERIFY(review_report_text("d.pdf", PointStore::from_json(db), standard_info("s"))
                    .contains("Point 1.1:\n" + expected.join('\n') + "\n"));
        QStringList drawn;
        const ReportLayout layout
            = review_report_layout("d.pdf", PointStore::from_json(db), standard_info("s"));
        // Size 10 in plain Helvetica picks out just the typed text: the labels have the same size
        // but are oblique or bold, and the fields have size 12. What remains is the remark, the
        // response and the one specification line "s", in that order.
        for (const DrawnLine& line : layout[0])
            if (line.size == 10 && line.font == H)
                drawn << line.text;
        QCOMPARE(drawn, lines + lines + QStringList { "s" });
    }

    void wrap_text_data()
    {
        // Every character one unit wide.
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("width");
        QTest::addColumn<QStringList>("lines");
        // A text as wide as the line still fits: "abc def" has seven units and the width is 7.
        QTest::newRow("fits") << "abc def" << 7.0 << QStringList { "abc def" };
        QTest::newRow("empty") << "" << 3.0 << QStringList { "" };
        // "ab cd" has five units, and with " ef" it would have eight, over the limit of 6, so the
        // break falls on the blank after cd. That blank belongs to neither row.
        QTest::newRow("last space that fits")
            << "ab cd ef gh" << 6.0 << QStringList { "ab cd", "ef gh" };
        // The blanks make the text six units wide at a width of 3, yet it stays on one row and
        // keeps them, because only the part up to the last letter has to fit.
        QTest::newRow("blanks at the end do not count")
            << "abc   " << 3.0 << QStringList { "abc   " };
        QTest::newRow("blank run dropped at the break")
            << "ab   cd" << 3.0 << QStringList { "ab", "cd" };
        QTest::newRow("word wider than the line")
            << "abcdefghij" << 4.0 << QStringList { "abcd", "efgh", "ij" };
        // The long word begins a row of its own and does not fill up the one before, although "ab
        // c" would fit in 4. It is cut every four units from there, and "k" no longer fits beside
        // "ghij".
        QTest::newRow("long word after a short one")
            << "ab cdefghij k" << 4.0 << QStringList { "ab", "cdef", "ghij", "k" };
        // Blanks at the start of the text are an indent and count towards the width: "  ab" takes
        // four of the five units.
        QTest::newRow("leading blanks stay") << "  ab cd" << 5.0 << QStringList { "  ab", "cd" };
        QTest::newRow("accent stays with its letter")
            << "e\u0301e\u0301e\u0301" << 2.0 << QStringList { "e\u0301e\u0301", "e\u0301" };
        // The text around the no-break space is one word of five units. It does not fit in 4 and
        // is cut like any long word, after the c, while the ordinary blank before ef is not needed
        // for a break.
        QTest::newRow("no-break space does not break")
            << "ab\u00A0cd ef" << 4.0 << QStringList { "ab\u00A0c", "d ef" };
    }

    void wrap_text()
    {
        QFETCH(QString, text);
        QFETCH(double, width);
        QFETCH(QStringList, lines);
        // Measures the composed form, so e with a separate accent counts as one unit although it
        // is two characters long. That is how two such letters fit a width of 2.
        const auto units = [](const QString& piece) {
            return double(piece.normalized(QString::NormalizationForm_C).size());
        };
        QCOMPARE(reports::wrap_text(text, width, units), lines);
    }

    void wrapped_rows_move_later_rows()
    {
        // A title and a field line too long for the page: continuation lines at the row's x
        // (the title's 0.7 cm apart, the field's a field step), later rows lower by as much;
        // the TXT report keeps each on one line.
        ProjectInfo info = standard_info(QString());
        info.set(QStringLiteral("Projectname"), paragraph(40));
        // Sixty W without a blank: the title has no place to break inside the name and has to be
        // cut within it.
        const QString name = QString(60, QLatin1Char('W')) + QStringLiteral(".pdf");
        const ReportLayout layout
            = review_report_layout(name, PointStore::from_json(Json::object()), info);
        QList<DrawnLine> title;
        QList<DrawnLine> fields;
        // Font and size together identify the rows: only the title is bold at 16 and only the
        // fields are plain at 12. Continuation rows keep both, so they are collected along with
        // the first row.
        for (const DrawnLine& line : layout[0]) {
            if (line.font == HB && line.size == 16)
                title << line;
            if (line.font == H && line.size == 12)
                fields << line;
        }
        QVERIFY(title.size() >= 2);
        QString title_text;
        for (qsizetype i = 0; i < title.size(); ++i) {
            QCOMPARE(title[i].x, cm(2));
            QVERIFY(qAbs(title[i].y - (cm(27.7) - i * cm(0.7))) < 0.01);
            title_text += title[i].text;
        }
        QCOMPARE(without_blanks(title_text), without_blanks("Review: " + name));
        // The step from the title to the first field is measured from the title's last row, so it
        // is the same 1 cm as under a title of one row.
        QVERIFY(qAbs(fields[0].y - (title.last().y - cm(1))) < 0.01);
        for (qsizetype i = 1; i < fields.size(); ++i) {
            QCOMPARE(fields[i].x, cm(2));
            QVERIFY(qAbs(fields[i].y - (fields[i - 1].y - cm(0.6))) < 0.01);
        }
        QVERIFY(fields[0].text.startsWith(QLatin1String("Projectname: ")));
        QVERIFY(!fields[1].text.contains(QLatin1Char(':'))); // the name goes on
        // With four fields this asks for at least six rows. The other three fields are short and
        // take one each, so the project name must have been spread over three rows or more.
        QCOMPARE(fields.size() - 1 > 4, true);
        QCOMPARE(fields.last().text, QStringLiteral("Date: D"));
        const Found comments = find_line(layout, QStringLiteral("Comments:"));
        QVERIFY(qAbs(comments.line.y - (fields.last().y - cm(1.6))) < 0.01);
        const QString text = review_report_text(name, PointStore::from_json(Json::object()), info);
        QVERIFY(text.contains(QStringLiteral("Projectname: ") + paragraph(40) + QLatin1Char('\n')));
    }

    void wrapping_read_back_data()
    {
        QTest::addColumn<bool>("customer");
        QTest::addColumn<QString>("line");
        // The lines cover each way of breaking: none at all, at blanks, inside a word, at runs of
        // several blanks, and in text with signs that Helvetica lacks. Every line goes through
        // both reports, since each places its rows itself.
        const QList<QPair<const char*, QString>> lines {
            { "short line", QStringLiteral("A short response stays where it was.") },
            { "paragraph", paragraph(120) },
            { "word wider than the line", QString(150, QLatin1Char('W')) },
            { "long word after words",
                QStringLiteral("see ") + QString(140, QLatin1Char('x')) + " end" },
            { "blank runs", QStringList(40, QStringLiteral("word   ")).join(QString()) },
            { "signs", QStringList(12, QStringLiteral("≤ 5 bar ± 0,1 Ω Δp √2 → ok")).join(' ') },
        };
        for (const auto& [name, line] : lines) {
            QTest::newRow(QByteArray("review ") + name) << false << line;
            QTest::newRow(QByteArray("customer ") + name) << true << line;
        }
    }

    void wrapping_read_back()
    {
        QFETCH(bool, customer);
        QFETCH(QString, line);
        QTemporaryDir dir;
        const QString path = dir.filePath("wrapped.pdf");
        double first_y = 0;
        if (customer) {
            write_layout_pdf(
                customer_report_layout(QStringLiteral("P"),
                    { { QStringLiteral("A.pdf"), { { QStringLiteral("1.1"), { line } } } } }),
                path);
            // The single point's line: 27.7 less 1.5 to the document heading, 1.0 to the point
            // heading and 0.5 to the line.
            first_y = cm(24.7);
        } else {
            Json db = Json::object();
            db["0"]["1.1"] = point(QString(), line);
            write_layout_pdf(review_report_layout(QStringLiteral("d.pdf"),
                                 PointStore::from_json(db), standard_info(QString())),
                path);
            // The point heading is at 22.3 cm under the four fields, its label 0.5 lower and the
            // first row another 0.4 lower. The empty remark takes no room.
            first_y = cm(21.4);
        }
        const QList<fitz::TextPage> pages = fitz::extract_text(path);
        QCOMPARE(pages.size(), 1);
        // Extracted positions run down from the top edge while layouts count up from the bottom,
        // so y has to be subtracted from the page height before the two are compared.
        const double height = pages[0].bounds.height();
        QList<fitz::TextLine> rows; // the response's lines, top down
        // The left edge at 2.5 cm alone would also catch the point heading or the label. The test
        // on y leaves those out, as they stand above first_y.
        for (const fitz::TextLine& l : pages[0].lines)
            if (qAbs(l.origin.x() - cm(2.5)) < 0.01 && height - l.origin.y() < first_y + 0.01)
                rows << l;
        // The extraction may return the lines in another order; the loop below uses the index as
        // the number of row steps, so they must run from top to bottom.
        std::sort(rows.begin(), rows.end(),
            [](const auto& a, const auto& b) { return a.origin.y() < b.origin.y(); });
        QVERIFY(!rows.isEmpty());
        QString joined;
        for (qsizetype i = 0; i < rows.size(); ++i) {
            const fitz::TextLine& row = rows[i];
            const QByteArray where = "row " + QByteArray::number(i) + ": " + row.text.toUtf8();
            // One row step below the one before, starting where the line starts today.
            QVERIFY2(qAbs(height - row.origin.y() - (first_y - i * cm(0.4))) < 0.01, where);
            // Every glyph between the margins.
            QVERIFY2(row.box.left() > cm(2.5) - 0.01, where);
            QVERIFY2(row.box.right() < fitz::kA4Width - cm(2) + 0.01, where);
            joined += row.text;
            // This check holds only for rows broken at a single blank. Texts without blanks and
            // texts with runs of them are left out, and so is a next row starting with "x", which
            // belongs to the long word that was cut by width.
            if (i + 1 < rows.size() && line.contains(QLatin1Char(' '))
                && !line.contains(QLatin1String("  "))
                && !rows[i + 1].text.startsWith(QLatin1Char('x'))) {
                // Broken at the last space that fits: the next word would not have fitted.
                const QString next_word = rows[i + 1].text.section(QLatin1Char(' '), 0, 0);
                // The width to beat is the page less the left margin of 2.5 cm and the right one
                // of 2 cm. The row is trimmed first, so a blank left at its end cannot make the
                // next word seem too wide.
                QVERIFY2(fitz::text_width(H, 10, row.text.trimmed() + " " + next_word)
                        > fitz::kA4Width - cm(2) - cm(2.5),
                    where);
            }
        }
        QCOMPARE(without_blanks(joined), without_blanks(line));
        // The 4.5 cm are both margins together. A line that fits must come back as one row and
        // unchanged, blanks included, which the comparison above does not test.
        if (fitz::text_width(H, 10, line) <= fitz::kA4Width - cm(4.5)) {
            QCOMPARE(rows.size(), 1);
            QCOMPARE(rows[0].text, line);
        }
    }

    void signs_drawn_and_extractable()
    {
        // Each sign on a row of its own: drawn from the embedded font (extracted as itself,
        // in that font), each a glyph of its own; only a character no font has becomes "?".
        const QStringList signs { "≤", "≥", "±", "Ω", "Δ", "√", "→" };
        ReportLayout layout { ReportPage {} };
        // The signs stand 1 cm apart, about 28 points at a font size of 20, so the picture cut out
        // for one sign does not reach into the next row.
        for (qsizetype i = 0; i < signs.size(); ++i)
            layout[0].append(DrawnLine { H, 20, cm(2), cm(27) - i * cm(1), signs[i] });
        // U+10FFFD, a private-use character that no font has.
        layout[0].append(
            DrawnLine { HB, 10, cm(2), cm(15), QString::fromUcs4(U"≤ 5 bar \U0010FFFD") });
        QTemporaryDir dir;
        const QString path = dir.filePath("signs.pdf");
        write_layout_pdf(layout, path);
        // The embedded font is a subset, not the whole DejaVu Sans of some 700 kB.
        QVERIFY2(QFileInfo(path).size() < 40000, QByteArray::number(QFileInfo(path).size()));

        const QList<fitz::TextPage> pages = fitz::extract_text(path);
        QCOMPARE(pages.size(), 1);
        const auto doc = fitz::Document::open(path);
        // Four pixels per point give enough detail to tell the signs apart. Boxes from the
        // extraction are in points and need the same factor before they are used on the image.
        const double zoom = 4;
        const QImage image = doc->render(0, QTransform::fromScale(zoom, zoom));
        QList<QImage> glyphs;
        for (const QString& sign : signs) {
            const auto it = std::find_if(pages[0].lines.begin(), pages[0].lines.end(),
                [&](const fitz::TextLine& l) { return l.text == sign; });
            QVERIFY2(it != pages[0].lines.end(), qPrintable(sign));
            // "±" is one of Helvetica's own (WinAnsi) characters and stays in it.
            const QString font = sign == QStringLiteral("±") ? H : QStringLiteral("DejaVu");
            // The font is looked up for the first character, which is the whole row here. The
            // search is by contains(), because an embedded subset usually has a tag in front of
            // its name.
            QVERIFY2(it->char_fonts[0].contains(font), qPrintable(it->char_fonts[0]));
            // A window of 40 by 60 pixels, or 10 by 15 points, from the upper left corner of the
            // row's box. The size is fixed so that the pictures can be compared with each other.
            const QRect box(
                QPoint(int(it->box.left() * zoom), int(it->box.top() * zoom)), QSize(40, 60));
            const QImage glyph = image.copy(box).convertToFormat(QImage::Format_Grayscale8);
            // Counts the dark pixels. Text extraction would succeed even if the glyph were empty,
            // so this proves that something was in fact drawn.
            int ink = 0;
            for (int y = 0; y < glyph.height(); ++y)
                for (int x = 0; x < glyph.width(); ++x)
                    ink += qGray(glyph.pixel(x, y)) < 128;
            QVERIFY2(ink > 20, qPrintable(sign));
            // Compares with the signs handled before. Different characters that were all drawn as
            // one placeholder box would have ink and the right text, but would look alike.
            for (const QImage& other : glyphs)
                QVERIFY2(other != glyph, qPrintable(sign));
            glyphs << glyph;
        }
        const auto mixed = std::find_if(pages[0].lines.begin(), pages[0].lines.end(),
            [](const fitz::TextLine& l) { return l.text.startsWith(QStringLiteral("≤ 5")); });
        QVERIFY(mixed != pages[0].lines.end());
        QCOMPARE(mixed->text, QStringLiteral("≤ 5 bar ?"));
        QVERIFY2(mixed->char_fonts[0].contains(QLatin1String("DejaVu"))
                && mixed->char_fonts[0].contains(QLatin1String("Bold")),
            qPrintable(mixed->char_fonts[0]));
        // Character 0 is the sign, 1 the blank and 2 the "5": the font changes back to
        // Helvetica-Bold within the same row, and only the sign comes from the embedded font.
        QVERIFY(mixed->char_fonts[2].contains(QLatin1String("Helvetica-Bold")));
        // Helvetica's own characters keep their place: "5" starts where Helvetica alone
        // would put it after the embedded sign and a blank.
        QVERIFY(
            qAbs(mixed->box.right() - cm(2) - fitz::text_width(HB, 10, QStringLiteral("≤ 5 bar ?")))
            < 0.05);
    }

    void reports_print_every_script_data()
    {
        QTest::addColumn<QString>("name"); // the project name and the file name's stem
        QTest::addColumn<QString>("response");
        QTest::newRow("Chinese") << QStringLiteral("配管") << QStringLiteral("配管仕様 OK");
        QTest::newRow("Japanese") << QStringLiteral("ポンプ") << QStringLiteral("仕様書を確認");
        QTest::newRow("emoji") << QStringLiteral("Pump 🚀") << QStringLiteral("done 👍");
    }

    // A project, a file and a response in another script print as themselves in both
    // reports, never as "?".
    void reports_print_every_script()
    {
        QFETCH(QString, name);
        QFETCH(QString, response);
        const QString file = name + QStringLiteral(".pdf");
        QTemporaryDir dir;
        const QString customer = dir.filePath("customer.pdf");
        write_layout_pdf(
            customer_report_layout(name, { { file, { { QStringLiteral("1.1"), { response } } } } }),
            customer);
        Json db = Json::object();
        // The text is used as remark and as response, so the review report has to print it in both
        // places.
        db["0"]["1.1"] = point(response, response);
        ProjectInfo info = standard_info(QString());
        info.set(QStringLiteral("Projectname"), name);
        const QString review = dir.filePath("review.pdf");
        write_layout_pdf(review_report_layout(file, PointStore::from_json(db), info), review);

        for (const QString& path : { customer, review }) {
            const QList<fitz::TextPage> pages = fitz::extract_text(path);
            QCOMPARE(pages.size(), 1);
            QStringList lines;
            for (const fitz::TextLine& line : pages[0].lines)
                lines << line.text;
            // The lines are joined with line breaks, so each text looked for below must stand
            // unbroken within one extracted line.
            const QString all = lines.join(QLatin1Char('\n'));
            // None of the fixed texts or the test data contains a question mark, so any that turns
            // up has replaced a character.
            QVERIFY2(!all.contains(QLatin1Char('?')), qPrintable(all));
            QVERIFY2(all.contains(name), qPrintable(all));
            QVERIFY2(all.contains(file), qPrintable(all));
            QVERIFY2(all.contains(response), qPrintable(all));
        }
    }

    void written_pdf_read_back()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("report.pdf");
        Json db = Json::object();
        // Sixty lines in all, the accented one first, so Ln is line n + 1 after it. L47 lies 48
        // steps of 0.4 cm below 21.4, at 2.2, and L48 opens the second page.
        db["0"]["1.1"]
            = point(QStringLiteral("e\u0301 Ωmega\n") + numbered_lines("L", 59), QString());
        write_layout_pdf(review_report_layout(QStringLiteral("doc.pdf"), PointStore::from_json(db),
                             standard_info(QString())),
            path);
        QVERIFY(QFileInfo::exists(path));
        const QList<fitz::TextPage> pages = fitz::extract_text(path);
        QCOMPARE(pages.size(), 2);
        QVERIFY(qAbs(pages[0].bounds.width() - fitz::kA4Width) < 0.01);
        QVERIFY(qAbs(pages[0].bounds.height() - fitz::kA4Height) < 0.01);

        struct Expect {
            int page;
            QString text;
            QString font;
            double size;
            double x;
            double y;
        };
        // The plain numbers are points worked out apart from cm(): 56.693 is 2 cm, 70.866 is 2.5
        // cm and 785.197 is 27.7 cm. A mistake in cm() would move the layout and the values
        // written with cm() together, but not these. The accent typed separately is expected back
        // as the composed letter.
        const QList<Expect> expected { { 0, "Review: doc.pdf", HB, 16, 56.693, 785.197 },
            { 0, "Date: D", H, 12, 56.693, cm(24.9) }, { 0, "Comments:", HB, 14, 56.693, 660.472 },
            { 0, "Point 1.1:", HB, 12, 56.693, 632.126 },
            { 0, "Internal Remarks:", HO, 10, 70.866, cm(21.8) },
            { 0, "é Ωmega", H, 10, 70.866, cm(21.4) }, { 0, "L47", H, 10, 70.866, cm(2.2) },
            { 1, "L48", H, 10, 70.866, 785.197 } };
        for (const Expect& e : expected) {
            bool seen = false;
            // Every line with the expected text is checked, not just the first one. The flag is
            // needed because a text missing from the page would otherwise run through the loop
            // without a single check.
            for (const fitz::TextLine& line : pages[e.page].lines) {
                if (line.text.trimmed() != e.text.trimmed())
                    continue;
                seen = true;
                QVERIFY2(line.font.contains(e.font), qPrintable(line.font));
                // The names of the bold and oblique fonts also contain "Helvetica", so the check
                // before this one accepts them. Plain Helvetica is told apart by having no hyphen
                // in its name.
                QVERIFY2(
                    e.font != H || !line.font.contains(QLatin1String("-")), qPrintable(line.font));
                QCOMPARE(qRound(line.size), qRound(e.size));
                QVERIFY2(qAbs(line.origin.x() - e.x) < 0.01, qPrintable(e.text));
                QVERIFY2(qAbs(pages[e.page].bounds.height() - line.origin.y() - e.y) < 0.01,
                    qPrintable(e.text));
            }
            QVERIFY2(seen, qPrintable(e.text));
        }
    }
};

// This main creates only a core application, so laying out, measuring text, writing and rendering
// must all work without a user interface.
QTEST_GUILESS_MAIN(LayoutTest)
#include "layout_test.moc"
