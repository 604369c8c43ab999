#include "reports/review_report.h"

#include <algorithm>

#include <QStringList>

#include "core/errors.h"
#include "core/records.h"

namespace quillery::reports {

namespace {

    const QString kHelvetica = QStringLiteral("Helvetica");
    const QString kBold = QStringLiteral("Helvetica-Bold");
    const QString kOblique = QStringLiteral("Helvetica-Oblique");

    struct Point {
        QString id;
        QString internal; // trimmed but for its tabs
        QString response; // trimmed but for its tabs
    };

    struct Page {
        // Counted from zero; the text report prints number + 1, so 4 is headed "PAGE 5".
        int number = 0; // the page key's value
        QList<Point> points;
    };

    // The store's pages in the numeric order of their keys (equal values keep their order),
    // each with its points in stored order and their texts trimmed (tabs stay as typed).
    QList<Page> pages_in_order(const PointStore& store)
    {
        QList<Page> pages;
        for (const PageEntry& entry : store.pages()) {
            if (entry.index < 0)
                throw FormatError(
                    QStringLiteral("page key \"%1\" is not a page number").arg(qstr(entry.key)));
            Page page;
            page.number = entry.index;
            for (const ReviewPoint& point : entry.points)
                page.points.append(Point { point.id, trimmed_keeping_tabs(point.internal),
                    trimmed_keeping_tabs(point.response) });
            pages.append(std::move(page));
        }
        std::stable_sort(pages.begin(), pages.end(),
            [](const Page& a, const Page& b) { return a.number < b.number; });
        return pages;
    }

    // Leaves out the specifications, which both reports print in a section of their own; the other
    // members keep the record's order.
    QList<ProjectInfo::Member> field_members(const ProjectInfo& info)
    {
        QList<ProjectInfo::Member> fields;
        for (const auto& member : info.members())
            if (member.first != kSpecs)
                fields.append(member);
        return fields;
    }

    // Empty parts are kept: "a\n\nb" gives three lines, the middle one blank, and an empty text
    // gives one empty line rather than none.
    QStringList lines_of(const QString& text)
    {
        return text.split(QLatin1Char('\n'));
    }

} // namespace

ReportLayout review_report_layout(
    const QString& document_name, const PointStore& store, const ProjectInfo& info)
{
    const QList<Page> pages = pages_in_order(store);
    const double left = cm(2);
    const double indent = cm(2.5);

    // Each row wraps at the right margin; its continuation lines take the row's step and
    // page-break test. Rows without a test of their own (title, field lines, labels) keep
    // continuation lines above the 2 cm foot all the same.
    const double foot = cm(2);
    LayoutCursor c;
    // The title has no step of its own: its continuation lines stand 0.7 cm apart, and the
    // field lines begin 1 cm below its last line (26.7 cm under a one-line title).
    c.draw_wrapped(kBold, 16, left, QStringLiteral("Review: ") + document_name, cm(0.7), foot);
    c.step(cm(1));
    for (const auto& [key, value] : field_members(info)) {
        c.draw_wrapped(kHelvetica, 12, left, key + QStringLiteral(": ") + value, cm(0.6), foot);
        c.step(cm(0.6));
    }
    c.step(cm(1));
    c.draw_wrapped(kBold, 14, left, QStringLiteral("Comments:"), cm(1), foot);
    c.step(cm(1));

    for (const Page& page : pages) {
        for (const Point& point : page.points) {
            c.break_below(cm(3));
            c.draw_wrapped(
                kBold, 12, left, QStringLiteral("Point %1:").arg(point.id), cm(0.5), cm(3));
            c.step(cm(0.5));
            if (!point.internal.isEmpty()) {
                c.draw_wrapped(
                    kOblique, 10, indent, QStringLiteral("Internal Remarks:"), cm(0.4), foot);
                c.step(cm(0.4));
                for (const QString& line : lines_of(point.internal)) {
                    c.break_below(foot);
                    c.draw_wrapped(kHelvetica, 10, indent, line, cm(0.4), foot);
                    c.step(cm(0.4));
                }
                c.step(cm(0.2));
            }
            if (!point.response.isEmpty()) {
                c.draw_wrapped(
                    kBold, 10, indent, QStringLiteral("Response to Specification:"), cm(0.4), foot);
                c.step(cm(0.4));
                for (const QString& line : lines_of(point.response)) {
                    c.break_below(foot);
                    c.draw_wrapped(kHelvetica, 10, indent, line, cm(0.4), foot);
                    c.step(cm(0.4));
                }
            }
            c.step(cm(0.5));
        }
    }

    c.break_below(cm(4));
    c.draw_wrapped(kBold, 12, left, QStringLiteral("Project Specifications:"), cm(0.6), cm(4));
    c.step(cm(0.6));
    for (const QString& line : lines_of(info.value(kSpecs))) {
        c.break_below(foot);
        c.draw_wrapped(kHelvetica, 10, left, line, cm(0.4), foot);
        c.step(cm(0.4));
    }
    return c.take();
}

QString review_report_text(
    const QString& document_name, const PointStore& store, const ProjectInfo& info)
{
    const QList<Page> pages = pages_in_order(store);
    QStringList out;
    out << QStringLiteral("TECHNICAL SPECIFICATION REVIEW REPORT") << QString(38, QLatin1Char('='))
        << QStringLiteral("Review File: ") + document_name << QString()
        << QStringLiteral("Project Information:") << QString(20, QLatin1Char('-'));
    for (const auto& [key, value] : field_members(info))
        out << key + QStringLiteral(": ") + value;
    out << QString() << QStringLiteral("General Project Specifications:")
        << QString(31, QLatin1Char('-'));
    // Exactly as stored: its own line feeds become line ends through the join below.
    out << info.value(kSpecs) << QString();
    out << QStringLiteral("Comments & Remarks per Page:") << QString(28, QLatin1Char('-'));

    for (const Page& page : pages) {
        if (page.points.isEmpty())
            continue;
        out << QString() << QStringLiteral(">>> PAGE %1 <<<").arg(page.number + 1);
        for (const Point& point : page.points) {
            out << QString() << QStringLiteral("Point %1:").arg(point.id);
            if (!point.internal.isEmpty()) {
                out << QStringLiteral("  [Internal Remarks]");
                for (const QString& line : lines_of(point.internal))
                    out << QStringLiteral("    ") + line;
            }
            if (!point.response.isEmpty()) {
                out << QStringLiteral("  [Response to Specification]");
                for (const QString& line : lines_of(point.response))
                    out << QStringLiteral("    ") + line;
            }
            out << QString(40, QLatin1Char('-'));
        }
    }
    return out.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

} // namespace quillery::reports
