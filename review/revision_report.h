#pragma once
// The "Revision Report" of a comparison: each changed clause with its earlier and new text
// (removed words struck through, added words underlined; in the text file as [-removed-] and
// {+added+}), the points carried with their outcomes and new ids, and the points not
// carried. Laid out as data, then written as TXT and as PDF. Widget-free (the PDF needs a
// QGuiApplication for its fonts).

#include <QByteArray>
#include <QList>
#include <QString>

#include "review/carry_points.h"
#include "review/revision_compare.h"

namespace quillery {

struct RevisionReport {
    QString earlier_name;
    QString later_name;
    QString date; // yyyy-MM-dd
    struct Clause {
        QString earlier_heading; // "" for an added clause
        QString later_heading; // "" for a removed clause
        QString kind; // "Added", "Removed", ...
        QList<WordPiece> diff;
    };
    QList<Clause> clauses;
    struct Point {
        QString earlier_id;
        int earlier_page = 0; // 1-based
        QString earlier_clause;
        QString new_id; // "" when not carried
        int new_page = 0; // 1-based; 0 when removed
        QString new_clause;
        QString outcome;
        QString status;
        QString response;
    };
    QList<Point> carried;
    QList<Point> not_carried;
};

// The report of `comparison` and of the rows of the carry (`new_ids`: per row, the id it
// took, "" for a row not carried; may be empty when nothing was carried).
RevisionReport make_revision_report(const QString& earlier_name, const QString& later_name,
    const RevisionText& earlier, const RevisionText& later, const RevisionComparison& comparison,
    const QList<CarryRow>& rows, const QStringList& new_ids);

// "Revision_Report_{document}" (the document's base name), without extension.
QString revision_report_base(const QString& later_document_path);

QString revision_report_text(const RevisionReport& report);
QString revision_report_html(const RevisionReport& report);
// The PDF of revision_report_html, A4.
QByteArray revision_report_pdf(const RevisionReport& report);

} // namespace quillery
