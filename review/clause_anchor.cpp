#include "review/clause_anchor.h"

#include <QRegularExpression>

#include "core/errors.h"
#include "pdf/document.h"
#include "review/comment_store.h"
#include "review/point_status.h"
#include "review/point_store.h"

namespace quillery {

namespace {
    // Pages whose lines the finder keeps; reading them again costs little.
    constexpr int kKeptPages = 32;

    double distance_to(const QRectF& box, const QPointF& p)
    {
        const double dx = std::max({ box.left() - p.x(), 0.0, p.x() - box.right() });
        const double dy = std::max({ box.top() - p.y(), 0.0, p.y() - box.bottom() });
        return std::hypot(dx, dy);
    }
} // namespace

QString collapse_text(const QString& text)
{
    QString out = text.simplified();
    if (out.size() > kAnchorLength) {
        qsizetype cut = kAnchorLength;
        if (out[cut - 1].isHighSurrogate())
            --cut;
        out.truncate(cut);
        out = out.trimmed();
    }
    return out;
}

QString numbered_heading(const QString& line)
{
    // A number of one or two digits (not beginning with 0) or a capital letter, further
    // parts after points, an optional closing point, then the title.
    static const QRegularExpression heading(
        QStringLiteral("^(§\\s*)?((?:[1-9]\\d?|[A-Z])((?:\\.\\d{1,3})*))\\.?\\s+(\\S.*)$"));
    static const QRegularExpression leader(QStringLiteral("(\\.\\s*){4,}|…|\\s\\d+$"));
    // Units that begin with a capital: "1.25 MVA transformer" is a quantity, not a clause.
    static const QStringList units { QStringLiteral("VA"), QStringLiteral("MVA"),
        QStringLiteral("MW"), QStringLiteral("MWh"), QStringLiteral("GW"), QStringLiteral("GWh"),
        QStringLiteral("Wh"), QStringLiteral("Ah"), QStringLiteral("Hz"), QStringLiteral("MHz"),
        QStringLiteral("GHz"), QStringLiteral("Nm"), QStringLiteral("Pa"), QStringLiteral("MPa"),
        QStringLiteral("GPa"), QStringLiteral("MJ"), QStringLiteral("GJ"), QStringLiteral("Ohm") };
    const QString text = collapse_text(line);
    const QRegularExpressionMatch m = heading.match(text);
    if (!m.hasMatch())
        return QString();
    const bool paragraph_sign = m.capturedLength(1) > 0;
    const bool single = m.capturedLength(3) == 0; // "4" or "A", no parts after it
    const QString number = m.captured(2);
    const QString title = m.captured(4);
    if (single && number[0].isLetter() && !paragraph_sign)
        return QString(); // "A Title" is a sentence, "A.3 Title" a clause
    // The title begins with a capitalised word of two letters or more: not "3.5 mm plate",
    // "2 pumps shall", "6.3 V", "820 Ω" or "10 K from".
    qsizetype word = 0;
    while (word < title.size() && title[word].isLetter())
        ++word;
    if (word < 2 || title[0].isLower() || units.contains(title.left(word)))
        return QString();
    if (title.size() > 120 || leader.match(title).hasMatch())
        return QString();
    const QChar last = title.back();
    if (last == QLatin1Char(',') || last == QLatin1Char(';'))
        return QString();
    if (single && !paragraph_sign
        && (last == QLatin1Char('.') || last == QLatin1Char(':') || title.size() > 60))
        return QString(); // "1 The pump shall run." is a numbered sentence, "2 Use:" a list
    return text;
}

namespace {
    bool horizontal(const fitz::LineBox& line)
    {
        return line.dir.x() > 0.99 && std::abs(line.dir.y()) < 0.05;
    }
} // namespace

QList<fitz::LineBox> join_fragments(const QList<fitz::LineBox>& lines)
{
    QList<fitz::LineBox> joined;
    for (const fitz::LineBox& line : lines) {
        if (!joined.isEmpty()) {
            fitz::LineBox& last = joined.last();
            const double height = std::max(last.box.height(), line.box.height());
            const double gap = line.box.left() - last.box.right();
            if (horizontal(last) && horizontal(line)
                && std::abs(last.box.center().y() - line.box.center().y()) <= 0.3 * height
                && gap >= -1 && gap <= 3 * height) {
                if (!last.text.endsWith(QLatin1Char(' '))
                    && !line.text.startsWith(QLatin1Char(' ')))
                    last.text += QLatin1Char(' ');
                last.text += line.text;
                last.box = last.box.united(line.box);
                continue;
            }
        }
        joined.append(line);
    }
    return joined;
}

double body_size(const QList<fitz::LineBox>& lines)
{
    QHash<int, qsizetype> characters; // by size in tenths of a point
    for (const fitz::LineBox& line : lines)
        characters[qRound(line.size * 10)] += line.text.size();
    int best = 0;
    qsizetype most = 0;
    for (auto it = characters.cbegin(); it != characters.cend(); ++it)
        if (it.value() > most || (it.value() == most && it.key() < best)) {
            best = it.key();
            most = it.value();
        }
    return best / 10.0;
}

QString clause_heading(const fitz::LineBox& line, double body_size)
{
    const bool styled = line.bold || line.size > body_size + 0.5;
    // "Appendix B", "Annex 2", "Chapter 4 Pumps" set as a heading.
    static const QRegularExpression named(QStringLiteral(
        "^(Appendix|Annex|Chapter|Section|Bijlage|Hoofdstuk)\\s+([A-Z]|[1-9]\\d?)(\\s.*)?$"));
    const QString text = collapse_text(line.text);
    if (styled && named.match(text).hasMatch())
        return text;
    const QString heading = numbered_heading(line.text);
    if (heading.isEmpty())
        return heading;
    static const QRegularExpression levels(QStringLiteral("^(§|[1-9A-Z]\\d*\\.\\d)"));
    if (levels.match(heading).hasMatch() || styled)
        return heading;
    return QString(); // "2. If the pump ..." in running text is a list item
}

int quote_line(const QList<fitz::LineBox>& lines, const QPointF& pos)
{
    // A dot set in the margin, so as not to cover the text, belongs to the line at its height
    // wherever that line begins (a caption set in the middle of the page, say), before a
    // line of the next paragraph that happens to be nearer. A dot among the lines keeps to
    // the nearest one.
    bool in_margin = true;
    int at_height = -1;
    double at_height_dx = 0;
    int near = -1;
    double near_distance = kQuoteReach;
    int beside = -1;
    double beside_dy = 0;
    double beside_dx = 0;
    for (int i = 0; i < lines.size(); ++i) {
        if (collapse_text(lines[i].text).isEmpty())
            continue;
        const QRectF& box = lines[i].box;
        const double d = distance_to(box, pos);
        if (d == 0)
            return i;
        if (box.left() <= pos.x() && pos.x() <= box.right())
            in_margin = false;
        const double dx = std::max({ box.left() - pos.x(), 0.0, pos.x() - box.right() });
        const double dy = std::max({ box.top() - pos.y(), 0.0, pos.y() - box.bottom() });
        if (dy == 0 && (at_height < 0 || dx < at_height_dx)) {
            at_height = i;
            at_height_dx = dx;
        }
        if (d <= near_distance && (near < 0 || d < near_distance)) {
            near = i;
            near_distance = d;
        }
        // Above or below the dot by no more than the line's own height.
        if (dy > 0 && dy <= box.height()
            && (beside < 0 || dy < beside_dy || (dy == beside_dy && dx < beside_dx))) {
            beside = i;
            beside_dy = dy;
            beside_dx = dx;
        }
    }
    if (at_height >= 0 && (in_margin || near < 0))
        return at_height;
    return near >= 0 ? near : beside;
}

QString outline_clause(const QList<fitz::OutlineEntry>& outline, int page, double y)
{
    const fitz::OutlineEntry* best = nullptr;
    for (const fitz::OutlineEntry& entry : outline) {
        if (entry.page < 0 || entry.page > page || (entry.page == page && entry.y > y))
            continue;
        // Later in the document wins; at the same target the deeper entry, then the later.
        if (best
            && std::tie(entry.page, entry.y, entry.depth)
                < std::tie(best->page, best->y, best->depth))
            continue;
        best = &entry;
    }
    return best ? collapse_text(best->title) : QString();
}

AnchorFinder::AnchorFinder(std::shared_ptr<const fitz::Document> doc, AcceptedText accepted)
    : doc_(std::move(doc))
    , accepted_(std::move(accepted))
{
}

AnchorFinder::PageText AnchorFinder::text_of(int page_index)
{
    const auto it = pages_.constFind(page_index);
    if (it != pages_.constEnd())
        return *it;
    if (pages_.size() >= kKeptPages)
        pages_.clear();
    PageText text;
    try {
        text.shown = join_fragments(fitz::page_lines(*doc_, page_index));
    } catch (const Error&) {
        // A damaged page is a page without text.
    }
    text.body_size = body_size(text.shown);
    text.lines = text.shown;
    if (!accepted_.empty())
        for (fitz::LineBox& line : text.lines)
            line.text = accepted_.accepted(line.text);
    pages_.insert(page_index, text);
    return text;
}

QString AnchorFinder::heading_before(int page_index, int last_line)
{
    for (int page = page_index; page >= 0 && page >= page_index - kClausePagesBack; --page) {
        const PageText text = text_of(page);
        int i = page == page_index ? std::min<int>(last_line, text.lines.size() - 1)
                                   : text.lines.size() - 1;
        for (; i >= 0; --i) {
            const QString heading = clause_heading(text.lines[i], text.body_size);
            if (!heading.isEmpty())
                return heading;
        }
    }
    return QString();
}

QString AnchorFinder::numbered_title(const QString& title, int page_index, double y)
{
    // Outlines often leave the clause number out of their titles; the heading on the page
    // where the entry begins has it. That page is the last one at or before the dot whose
    // text has a numbered heading ending in the title.
    if (title.isEmpty() || !outline_)
        return title;
    int target_page = -1;
    double target_y = 0;
    for (const fitz::OutlineEntry& entry : *outline_)
        if (collapse_text(entry.title) == title && entry.page >= 0
            && (entry.page < page_index || (entry.page == page_index && entry.y <= y))
            && (entry.page > target_page || (entry.page == target_page && entry.y >= target_y))) {
            target_page = entry.page;
            target_y = entry.y;
        }
    if (target_page < 0)
        return title;
    const PageText text = text_of(target_page);
    const fitz::LineBox* best = nullptr;
    for (const fitz::LineBox& line : text.lines) {
        const QString heading = numbered_heading(line.text);
        if (heading.isEmpty() || heading == title || !heading.endsWith(title)
            || line.box.bottom() < target_y - 2)
            continue;
        if (!best || line.box.top() < best->box.top())
            best = &line;
    }
    return best ? collapse_text(best->text) : title;
}

ClauseAnchor AnchorFinder::anchor_at(int page_index, double norm_x, double norm_y)
{
    ClauseAnchor anchor;
    if (!doc_ || page_index < 0 || page_index >= doc_->page_count())
        return anchor;
    const QRectF bounds = doc_->page_bounds(page_index);
    const QPointF pos(
        bounds.left() + norm_x * bounds.width(), bounds.top() + norm_y * bounds.height());
    const PageText text = text_of(page_index);
    const QList<fitz::LineBox>& lines = text.shown;
    const int quoted = quote_line(lines, pos);
    if (quoted >= 0)
        anchor.quote = collapse_text(text.lines[quoted].text);

    if (!outline_) {
        outline_ = fitz::document_outline(*doc_);
        if (!accepted_.empty())
            for (fitz::OutlineEntry& entry : *outline_)
                entry.title = accepted_.accepted(entry.title);
    }
    bool outlined = false;
    for (const fitz::OutlineEntry& entry : *outline_)
        outlined = outlined || entry.page >= 0;
    if (outlined) {
        // A dot on a heading's own line belongs to that heading, wherever on the line it is.
        double y = pos.y();
        if (quoted >= 0 && lines[quoted].box.contains(pos))
            y = std::max(y, lines[quoted].box.bottom());
        anchor.clause = outline_clause(*outline_, page_index, y);
        anchor.clause = numbered_title(anchor.clause, page_index, y);
        return anchor;
    }
    // Without an outline: the last numbered heading at or above the dot in reading order,
    // which follows the columns of a page; a quoted line wholly below the dot is not at or
    // above it.
    int last = -1;
    if (quoted >= 0)
        last = lines[quoted].box.top() > pos.y() ? quoted - 1 : quoted;
    else
        for (int i = 0; i < lines.size(); ++i)
            if (lines[i].box.top() <= pos.y())
                last = i;
    anchor.clause = heading_before(page_index, last);
    return anchor;
}

ClauseAnchor stored_anchor(const Json& record)
{
    return { record_text(record, kQuote), record_text(record, kClause) };
}

ClauseAnchor stored_anchor(const ReviewPoint& point)
{
    return { point.quote.value_or(QString()), point.clause.value_or(QString()) };
}

bool has_anchor(const Json& record)
{
    if (!record.is_object())
        return false;
    const auto quote = record.find(kQuote);
    const auto clause = record.find(kClause);
    return quote != record.end() && quote->is_string() && clause != record.end()
        && clause->is_string();
}

void set_anchor(Json& record, const ClauseAnchor& anchor)
{
    if (!record.is_object())
        return;
    record[kQuote] = ustr(anchor.quote);
    record[kClause] = ustr(anchor.clause);
    // The customer's members stay after the anchor.
    put_customer_members_last(record);
}

int fill_missing_anchors(PointStore& store, AnchorFinder& finder)
{
    if (!finder.document())
        return 0;
    const int pages = finder.document()->page_count();
    int changed = 0;
    for (PageEntry& entry : store.entries()) {
        if (entry.index < 0 || entry.index >= pages)
            continue;
        for (ReviewPoint& point : entry.points) {
            if (point.has_anchor())
                continue;
            const ClauseAnchor computed = finder.anchor_at(entry.index, point.norm_x, point.norm_y);
            // A member the point already holds as text stays as it is.
            if (!point.quote)
                point.quote = computed.quote;
            if (!point.clause)
                point.clause = computed.clause;
            ++changed;
        }
    }
    return changed;
}

} // namespace quillery
