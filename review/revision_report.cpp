/*
 * Gathers a comparison and its carried points into one plain structure, then renders that
 * structure three ways. make_revision_report resolves clause indexes to headings, turns page
 * indexes into 1-based numbers and sorts points by whether they took an id; the text and HTML
 * writers only lay out what it filled in, and the PDF is printed from the HTML. The two layouts
 * share clause_title and point_line, so their wording agrees, but they show a diff differently:
 * marks in the text, rich text in the HTML.
 */
#include "review/revision_report.h"

#include <QBuffer>
#include <QDate>
#include <QPageSize>
#include <QPdfWriter>
#include <QTextDocument>

#include "core/naming.h"

namespace quillery {

namespace {

    // Leaving out one kind gives one side of the comparison. For "pumps", removed "may", added
    // "shall", "run": without Added it reads "pumps [-may-] run", without Removed "pumps {+shall+}
    // run".
    QString plain_diff(const QList<WordPiece>& diff, DiffKind left_out)
    {
        QStringList parts;
        for (const WordPiece& piece : diff) {
            if (piece.kind == left_out)
                continue;
            if (piece.kind == DiffKind::Removed)
                parts << QStringLiteral("[-%1-]").arg(piece.text);
            else if (piece.kind == DiffKind::Added)
                parts << QStringLiteral("{+%1+}").arg(piece.text);
            else
                parts << piece.text;
        }
        return parts.join(QLatin1Char(' '));
    }

    // The pieces keep their kind, so the HTML can still tell changed words from unchanged ones.
    QList<WordPiece> without(const QList<WordPiece>& diff, DiffKind left_out)
    {
        QList<WordPiece> out;
        for (const WordPiece& piece : diff)
            if (piece.kind != left_out)
                out.append(piece);
        return out;
    }

    QString clause_title(const RevisionReport::Clause& clause)
    {
        // One heading is enough when only one side has a heading or both are the same. Otherwise
        // both are shown, as for a renumbered clause: "4.2 Seals → 4.3 Seals".
        if (clause.earlier_heading.isEmpty() || clause.later_heading.isEmpty()
            || clause.earlier_heading == clause.later_heading)
            return clause.later_heading.isEmpty() ? clause.earlier_heading : clause.later_heading;
        return clause.earlier_heading + QStringLiteral(" → ") + clause.later_heading;
    }

    QString point_line(const RevisionReport::Point& p)
    {
        QString line
            = QStringLiteral("%1 (page %2, %3)")
                  .arg(p.earlier_id)
                  .arg(p.earlier_page)
                  .arg(p.earlier_clause.isEmpty() ? QStringLiteral("no clause") : p.earlier_clause);
        line += QStringLiteral(": ") + p.outcome;
        // Three endings: a new id means the point was carried; no id but a page means it had a
        // place and was not carried; neither means its text is gone, and only the outcome is told.
        if (!p.new_id.isEmpty())
            line += QStringLiteral(" → %1 (page %2, %3)")
                        .arg(p.new_id)
                        .arg(p.new_page)
                        .arg(p.new_clause.isEmpty() ? QStringLiteral("no clause") : p.new_clause);
        else if (p.new_page > 0)
            line += QStringLiteral(", would go to page %1 (%2)")
                        .arg(p.new_page)
                        .arg(p.new_clause.isEmpty() ? QStringLiteral("no clause") : p.new_clause);
        line += QStringLiteral(" [") + p.status + QLatin1Char(']');
        return line;
    }

} // namespace

RevisionReport make_revision_report(const QString& earlier_name, const QString& later_name,
    const RevisionText& earlier, const RevisionText& later, const RevisionComparison& comparison,
    const QList<CarryRow>& rows, const QStringList& new_ids)
{
    RevisionReport report;
    report.earlier_name = earlier_name;
    report.later_name = later_name;
    report.date = QDate::currentDate().toString(Qt::ISODate);
    for (const ClauseChange& change : comparison.changes) {
        RevisionReport::Clause clause;
        // An index of -1 marks the side where the clause does not exist; its heading then stays
        // empty and the lookup, which would run out of range, is skipped.
        if (change.earlier >= 0)
            clause.earlier_heading = earlier.clauses[size_t(change.earlier)].heading;
        if (change.later >= 0)
            clause.later_heading = later.clauses[size_t(change.later)].heading;
        clause.kind = change_kind_text(change.kind);
        clause.diff = change.diff;
        report.clauses.append(clause);
    }
    for (qsizetype r = 0; r < rows.size(); ++r) {
        const CarryRow& row = rows[r];
        RevisionReport::Point p;
        p.earlier_id = row.point.id;
        p.earlier_page = row.earlier_page + 1;
        p.earlier_clause = row.place.earlier_clause;
        p.outcome = carry_outcome_text(row.place.outcome);
        p.status = point_status::word(row.point.status());
        p.response = row.point.response;
        // The place of a removed point still names its earlier page, so copying it would give a
        // false destination. new_page stays 0 instead, and point_line leaves the destination out.
        if (row.place.outcome != CarryOutcome::Removed) {
            p.new_page = row.place.page + 1;
            p.new_clause = row.place.later_clause;
        }
        // value() gives an empty string past the end, so an empty `new_ids` puts each row under
        // "not carried". Otherwise the ids must run parallel to `rows`.
        p.new_id = new_ids.value(r);
        (p.new_id.isEmpty() ? report.not_carried : report.carried).append(p);
    }
    return report;
}

QString revision_report_base(const QString& later_document_path)
{
    return QStringLiteral("Revision_Report_") + document_base_name(later_document_path);
}

QString revision_report_text(const RevisionReport& report)
{
    QStringList out;
    out << QStringLiteral("Revision Report");
    out << QStringLiteral("Earlier revision: ") + report.earlier_name;
    out << QStringLiteral("New revision: ") + report.later_name;
    out << QStringLiteral("Date: ") + report.date;
    out << QString();
    out << QStringLiteral("Changed clauses (%1)").arg(report.clauses.size());
    out << QStringLiteral("(removed words as [-word-], added words as {+word+})");
    for (const RevisionReport::Clause& c : report.clauses) {
        out << QString();
        out << clause_title(c) + QStringLiteral(" - ") + c.kind;
        if (!c.earlier_heading.isEmpty())
            out << QStringLiteral("  Earlier: ") + plain_diff(c.diff, DiffKind::Added);
        // The second test makes sure a change with no heading on either side still gets a line.
        if (!c.later_heading.isEmpty() || c.earlier_heading.isEmpty())
            out << QStringLiteral("  New: ") + plain_diff(c.diff, DiffKind::Removed);
    }
    out << QString();
    out << QStringLiteral("Points carried (%1)").arg(report.carried.size());
    for (const RevisionReport::Point& p : report.carried)
        out << QStringLiteral("  ") + point_line(p);
    out << QString();
    out << QStringLiteral("Points not carried (%1)").arg(report.not_carried.size());
    for (const RevisionReport::Point& p : report.not_carried)
        out << QStringLiteral("  ") + point_line(p);
    return out.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

QString revision_report_html(const RevisionReport& report)
{
    QString html = QStringLiteral("<html><body style=\"font-family: Helvetica, Arial; font-size: "
                                  "10pt;\"><h2>Revision Report</h2>");
    // The three-argument arg() replaces its markers in one pass, so a "%2" inside a file name is
    // left as it is. Names are escaped because they may hold "&" or "<".
    html += QStringLiteral("<p>Earlier revision: %1<br>New revision: %2<br>Date: %3</p>")
                .arg(report.earlier_name.toHtmlEscaped(), report.later_name.toHtmlEscaped(),
                    report.date);
    html += QStringLiteral("<h3>Changed clauses (%1)</h3>").arg(report.clauses.size());
    for (const RevisionReport::Clause& c : report.clauses) {
        html += QStringLiteral(
            "<p><b>%1</b> - %2</p><table width=\"100%\" border=\"1\" "
            "cellpadding=\"4\" cellspacing=\"0\"><tr><td width=\"50%\" "
            "valign=\"top\">%3</td><td width=\"50%\" valign=\"top\">%4</td></tr></table>")
                    .arg(clause_title(c).toHtmlEscaped(), c.kind,
                        diff_rich_text(without(c.diff, DiffKind::Added)),
                        diff_rich_text(without(c.diff, DiffKind::Removed)));
    }
    const auto points = [&](const QString& title, const QList<RevisionReport::Point>& list) {
        html += QStringLiteral("<h3>%1 (%2)</h3><ul>").arg(title).arg(list.size());
        // The line is escaped as a whole, after point_line has built it, so ids, clauses and
        // statuses need no escaping of their own.
        for (const RevisionReport::Point& p : list)
            html
                += QStringLiteral("<li>") + point_line(p).toHtmlEscaped() + QStringLiteral("</li>");
        html += QStringLiteral("</ul>");
    };
    points(QStringLiteral("Points carried"), report.carried);
    points(QStringLiteral("Points not carried"), report.not_carried);
    return html + QStringLiteral("</body></html>");
}

QByteArray revision_report_pdf(const RevisionReport& report)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        // The writer lives in an inner scope so that it is destroyed, and has written its last
        // bytes, before the buffer is closed and `bytes` returned.
        QPdfWriter writer(&buffer);
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setTitle(QStringLiteral("Revision Report"));
        QTextDocument doc;
        doc.setHtml(revision_report_html(report));
        doc.print(&writer);
    }
    buffer.close();
    return bytes;
}

} // namespace quillery
