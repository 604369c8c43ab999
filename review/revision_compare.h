#pragma once
// Two revisions of a document compared, and the points of the earlier one carried to the
// later. The text of each revision is taken in reading order and joined across pages (a
// page break that moves is no change; running heads and feet, the lines that repeat at the
// top or bottom of most pages, are left out), then compared word by word (core/word_diff.h).
// Changes are grouped by clause, the clause headings the anchors find. A point is carried
// through the comparison by the words of the line under its dot, never on a guess: without
// a match it is "Removed" and stays where it was. Widget-free.

#include <functional>
#include <vector>

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include "core/word_diff.h"
#include "pdf/words.h"

namespace quillery {

namespace fitz {
    class Document;
}

struct RevisionWord {
    QString text;
    int page = 0;
    QRectF box; // in the page's bounds space
    int line = 0; // index into RevisionText::lines
};

struct RevisionLine {
    int page = 0;
    fitz::LineBox line;
    int first_word = 0;
    int end_word = 0; // one past the last
};

struct RevisionClause {
    QString heading; // "" for the text before the first heading
    QString number; // "4.2.1", "A.3", "§ 5"; "" without one
    QString title; // the heading without its number
    int first_word = 0;
    int end_word = 0;
    int page = 0;
};

struct RevisionText {
    std::vector<RevisionWord> words;
    std::vector<RevisionLine> lines;
    std::vector<RevisionClause> clauses; // in reading order, covering every word
    std::vector<QRectF> page_bounds;
    std::vector<std::vector<int>> page_lines; // the lines of each page, in reading order
    std::vector<int> clause_of_word;

    // The clause's words joined by spaces, cut at `limit` characters.
    QString clause_text(int clause, int limit = 2000) const;
    QString line_text(int line) const;
};

// The text of a revision from the lines of its pages (tests build these by hand).
RevisionText revision_text(
    const QList<QList<fitz::WordLine>>& pages, const QList<QRectF>& page_bounds);
// The same, letting each page's lines go once they are taken (a long document's lines and
// its text are not held twice).
RevisionText revision_text(QList<QList<fitz::WordLine>>&& pages, const QList<QRectF>& page_bounds);

// The text of every page of `doc`. `progress(done, total)` is called now and then;
// `cancelled` ends the reading early (the result is then empty). Pages that cannot be read
// count as pages without text. Call on one thread at a time for one document.
RevisionText read_revision_text(const fitz::Document& doc,
    const std::function<void(int, int)>& progress = {},
    const std::function<bool()>& cancelled = {});

// The same, the pages read in parallel by `workers` threads, each with the document opened
// anew from `source` (fitz::read_document_words): the document on screen is not touched, and
// any thread may call it. Empty when cancelled. Throws RenderError when the document cannot
// be opened.
RevisionText read_revision_text(const fitz::Source& source, const QString& password, int workers,
    const std::function<void(int, int)>& progress = {},
    const std::function<bool()>& cancelled = {});

enum class ClauseChangeKind { Added, Removed, Changed, Moved, Renumbered };
QString change_kind_text(ClauseChangeKind kind); // "Added", "Removed", ...

struct ClauseChange {
    ClauseChangeKind kind = ClauseChangeKind::Changed;
    int earlier = -1; // clause index in the earlier revision; -1 for an added clause
    int later = -1; // clause index in the later revision; -1 for a removed clause
    QList<WordPiece> diff; // the clause's words compared
};

struct RevisionComparison {
    std::vector<int> earlier_to_later; // per earlier word: its later word, -1 when removed
    std::vector<bool> moved; // per earlier word: carried by a move
    std::vector<bool> added; // per later word: not in the earlier revision
    std::vector<int> clause_match; // per earlier clause: the later clause, -1 when gone
    QList<ClauseChange> changes; // in the later revision's order, removed ones where they were
    bool cancelled = false;
};

// Compares the revisions. `cancelled` ends it early (the result says so).
RevisionComparison compare_revisions(const RevisionText& earlier, const RevisionText& later,
    const std::function<bool()>& cancelled = {});

enum class CarryOutcome { Unchanged, Moved, ClauseRenumbered, TextChanged, Removed };
QString carry_outcome_text(CarryOutcome outcome); // "Unchanged", "Moved", "Clause renumbered", ...

struct CarriedPlace {
    CarryOutcome outcome = CarryOutcome::Removed;
    int page = 0; // in the later revision; the earlier page when removed
    double norm_x = 0, norm_y = 0; // the earlier place when removed
    QString earlier_clause;
    QString later_clause;
    QString earlier_text; // the earlier clause's text (Text changed, Removed)
    QString later_text;
    QList<WordPiece> diff;
};

// Where a point at (norm_x, norm_y) of page `page` of the earlier revision goes in the
// later one.
CarriedPlace carry_point(const RevisionText& earlier, const RevisionText& later,
    const RevisionComparison& comparison, int page, double norm_x, double norm_y);

} // namespace quillery
