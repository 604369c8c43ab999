#pragma once
// The clause anchor of a review point: the words of the page under its dot ("quote") and the
// clause of the document it belongs to ("clause"), both taken from the document's own text.
// Stored in the point's record after "norm_y"; a record without them gets them computed
// when they are needed.

#include <memory>
#include <optional>

#include <QHash>
#include <QList>
#include <QPointF>
#include <QString>

#include "core/json.h"
#include "pdf/anchor.h"
#include "review/accepted_text.h"

namespace quillery {

class PointStore;
struct ReviewPoint;

namespace fitz {
    class Document;
}

struct ClauseAnchor {
    QString quote;
    QString clause;
    bool operator==(const ClauseAnchor&) const = default;
};

// A line is taken for the quote when the dot lies on it or at most this far away (points).
inline constexpr double kQuoteReach = 30;
// Quotes and clauses are cut at this many characters.
inline constexpr int kAnchorLength = 200;
// Without an outline the clause heading is looked for this many pages back at most.
inline constexpr int kClausePagesBack = 10;

// The text with every run of white space made one space, trimmed, cut at kAnchorLength
// characters (a character beyond the basic plane is never split).
QString collapse_text(const QString& text);

// The line, collapsed, when it begins with a clause number followed by a title ("4 Scope",
// "4.2.1 Pumps", "A.3 Tests", "§ 5.1 Welding"); empty otherwise. Table-of-contents lines
// (dot leaders, a page number at the end), sentences and numbers with units are not
// headings.
QString numbered_heading(const QString& line);

// The lines with the pieces of one printed line joined: consecutive horizontal lines on one
// baseline with at most a wide word gap between them (three line heights) (scanned pages give every
// word a line of its own). Each joined line keeps the size and weight of its first piece.
QList<fitz::LineBox> join_fragments(const QList<fitz::LineBox>& lines);

// The size most of the page's characters are set in; 0 without text.
double body_size(const QList<fitz::LineBox>& lines);

// The line, collapsed, when it heads a clause: a numbered heading with more than one level
// ("4.2", "A.3") or a paragraph sign, or one of a single level ("4 Scope") set bold or
// larger than the page's body text, or "Appendix B", "Annex 2", "Chapter 4 ..." set so.
// Empty otherwise.
QString clause_heading(const fitz::LineBox& line, double body_size);

// The index of the line under `pos`. Else, for a dot in the margin (no line reaches across
// its x), of the line at its height (its top to its bottom) across the whole page width,
// nearest in x; for any other dot, of the nearest line within kQuoteReach, or else of the
// line at its height. Else of the line above or below whose distance from `pos` is at most
// its own height, the nearest (then the nearest in x); -1 when there is none. Positions in
// page bounds space.
int quote_line(const QList<fitz::LineBox>& lines, const QPointF& pos);

// The title of the deepest outline entry whose target lies at or before (`page`, `y`):
// the entry that began last, the deeper of two with the same target. Empty when none does.
// (AnchorFinder then puts the clause number before it when the heading where the entry
// begins carries one and the title does not.)
QString outline_clause(const QList<fitz::OutlineEntry>& outline, int page, double y);

// Works out anchors on one open document, keeping its outline and the text of the pages
// it has read. Not thread-safe; does not throw (a page that cannot be read counts as a
// page without text). The quote and the clause are taken as the document reads with its
// tracked changes accepted (`accepted`, empty for a document without any): the line under
// the dot is found among the lines as the pages show them, and quoted as it reads accepted.
class AnchorFinder {
public:
    explicit AnchorFinder(
        std::shared_ptr<const fitz::Document> doc, AcceptedText accepted = AcceptedText());
    const fitz::Document* document() const { return doc_.get(); }

    // The anchor of a dot at (norm_x, norm_y) on page `page_index`; empty for a page the
    // document lacks.
    ClauseAnchor anchor_at(int page_index, double norm_x, double norm_y);

private:
    struct PageText {
        QList<fitz::LineBox> shown; // fragments joined, as the page shows them
        QList<fitz::LineBox> lines; // the same, each as it reads with the changes accepted
        double body_size = 0;
    };
    PageText text_of(int page_index);
    QString heading_before(int page_index, int last_line);
    QString numbered_title(const QString& title, int page_index, double y);

    std::shared_ptr<const fitz::Document> doc_;
    AcceptedText accepted_;
    std::optional<QList<fitz::OutlineEntry>> outline_;
    QHash<int, PageText> pages_;
};

// The members as stored; absent ones empty.
ClauseAnchor stored_anchor(const Json& record);
ClauseAnchor stored_anchor(const ReviewPoint& point);
// True when the record holds both members as text.
bool has_anchor(const Json& record);
// Sets both members: in place when the record has them, else appended after the others.
void set_anchor(Json& record, const ClauseAnchor& anchor);

// Gives every point of `store` on a page of the finder's document that lacks a member of
// its anchor the missing member(s), computed at the point's position. Returns how many
// points changed.
int fill_missing_anchors(PointStore& store, AnchorFinder& finder);

} // namespace quillery
