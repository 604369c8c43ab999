/*
 * Turns two revisions of a document into flat word lists, works out where each word of the earlier
 * one stands in the later one, and moves points across by that map. revision_text builds the
 * words, lines and clauses, which refer to each other by index; the two read_revision_text
 * functions feed it, one page by page, the other through several workers. compare_revisions diffs
 * the words, looks for moved runs, pairs the clauses and lists their changes. carry_point must be
 * given the same two texts the comparison was made from, since the indices mean nothing for
 * others.
 */
#include "review/revision_compare.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <unordered_map>

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include "core/errors.h"
#include "pdf/document.h"
#include "review/clause_anchor.h"

namespace quillery {

namespace {

    // Lines within this share of the page's height from its top or bottom may be running
    // heads or feet.
    constexpr double kMarginShare = 0.08;
    // A run of removed words found again among the added words counts as moved from this
    // many words on (a whole removed run from three words).
    constexpr int kMinMove = 5;
    constexpr int kMinWholeMove = 3;
    // A dot keeps its place when it lands this near it (points).
    constexpr double kSamePlace = 2.0;
    // Words looked at before and after a line whose own words are all gone.
    constexpr int kContextWords = 8;
    // A run of this many words or fewer in common between two changed passages counts as
    // changed too.
    constexpr int kChanceWords = 2;
    // An earlier clause goes to the later clause holding this share of its words, or its
    // heading's title.
    constexpr double kClauseShare = 0.3;

    // Each digit becomes one '#', so "Page 12" and "Page 47" share the key "Page ##". "Page 7"
    // gives "Page #" and is counted apart from them.
    QString repeat_key(const QString& text)
    {
        QString key = collapse_text(text);
        for (QChar& c : key)
            if (c.isDigit())
                c = QLatin1Char('#');
        return key;
    }

    // The whole box has to lie in the band, with y growing downwards. On a page 800 high the band
    // is 64: a line from 50 to 62 is in the margin, one from 50 to 70 is not.
    bool in_margin(const QRectF& box, const QRectF& page)
    {
        const double band = page.height() * kMarginShare;
        return box.bottom() <= page.top() + band || box.top() >= page.bottom() - band;
    }

    // "12.3 Payment" gives the number "12.3" and the title "Payment"; in "4. Scope" the dot after
    // the number belongs to neither. A number has to be followed by a space and more text, and its
    // first part has at most two digits, so "100 Days" stays whole as the title with an empty
    // number.
    void split_heading(RevisionClause& clause)
    {
        static const QRegularExpression numbered(
            QStringLiteral("^((?:§\\s*)?(?:[1-9]\\d?|[A-Z])(?:\\.\\d{1,3})*)\\.?\\s+(\\S.*)$"));
        const QRegularExpressionMatch m = numbered.match(clause.heading);
        if (m.hasMatch()) {
            clause.number = m.captured(1);
            clause.title = m.captured(2);
        } else {
            clause.title = clause.heading;
        }
    }

    QString join_words(const RevisionText& text, int first, int end, int limit)
    {
        QString out;
        for (int i = first; i < end; ++i) {
            if (!out.isEmpty())
                out += QLatin1Char(' ');
            out += text.words[size_t(i)].text;
            // Checked after a whole word is added, so the cut can fall inside a word. The ellipsis
            // comes on top of the limit, which makes the result up to two characters longer.
            if (out.size() >= limit) {
                out.truncate(limit);
                out += QStringLiteral(" …");
                break;
            }
        }
        return out;
    }

} // namespace

QString RevisionText::clause_text(int clause, int limit) const
{
    // An index of -1, as an unpaired clause has, gives an empty text.
    if (clause < 0 || clause >= int(clauses.size()))
        return QString();
    return join_words(
        *this, clauses[size_t(clause)].first_word, clauses[size_t(clause)].end_word, limit);
}

QString RevisionText::line_text(int line) const
{
    if (line < 0 || line >= int(lines.size()))
        return QString();
    return join_words(*this, lines[size_t(line)].first_word, lines[size_t(line)].end_word, 2000);
}

RevisionText revision_text(
    const QList<QList<fitz::WordLine>>& pages, const QList<QRectF>& page_bounds)
{
    // The other overload empties the page lists as it goes; working on a copy leaves the caller's
    // lists as they were.
    QList<QList<fitz::WordLine>> copy = pages;
    return revision_text(std::move(copy), page_bounds);
}

RevisionText revision_text(QList<QList<fitz::WordLine>>&& pages, const QList<QRectF>& page_bounds)
{
    RevisionText text;
    // One string for each distinct word: a long document repeats most of its words.
    QHash<QString, QString> distinct;
    const auto shared = [&distinct](const QString& word) {
        auto it = distinct.constFind(word);
        if (it == distinct.constEnd()) {
            // A copy of its own: the page's strings were made on the reading threads, whose
            // heaps go back to the system only once nothing of theirs is held.
            const QString own(word.constData(), word.size());
            it = distinct.insert(own, own);
        }
        return it.value();
    };
    const qsizetype page_count = pages.size();
    // Running heads and feet: the same words (numbers aside) near the top or bottom of at
    // least three pages and of two pages in five.
    QHash<QString, int> repeats;
    for (qsizetype p = 0; p < page_count; ++p) {
        // A set, so that a page counts once for a key even when the same words stand at both its
        // top and its bottom.
        QSet<QString> seen;
        for (const fitz::WordLine& line : pages[p])
            if (in_margin(line.line.box, page_bounds.value(p)))
                seen.insert(repeat_key(line.line.text));
        for (const QString& key : seen)
            ++repeats[key];
    }
    // Six pages need 3 repeats, twenty need 8. With fewer than three pages the floor cannot be
    // reached and no line is dropped.
    const int repeat_floor = std::max(3, int(std::ceil(page_count * 0.4)));

    size_t word_count = 0, line_count = 0;
    for (const QList<fitz::WordLine>& page : pages)
        for (const fitz::WordLine& line : page) {
            word_count += size_t(line.words.size());
            ++line_count;
        }
    text.words.reserve(word_count);
    text.lines.reserve(line_count);
    // A clause without a heading takes the words before the first heading. It also means that
    // `clauses.back()` exists from the first line on.
    text.clauses.push_back({});
    text.page_lines.resize(size_t(page_count));
    for (qsizetype p = 0; p < page_count; ++p) {
        const QRectF bounds = page_bounds.value(p);
        text.page_bounds.push_back(bounds);
        QList<fitz::LineBox> boxes;
        for (const fitz::WordLine& line : pages[p])
            boxes.append(line.line);
        const double body = body_size(boxes);
        for (const fitz::WordLine& line : pages[p]) {
            // Every line kept has at least one word; carry_point relies on it when it looks up the
            // clause of a line's first word.
            if (line.words.isEmpty())
                continue;
            if (in_margin(line.line.box, bounds)
                && repeats.value(repeat_key(line.line.text)) >= repeat_floor)
                continue;
            const int line_index = int(text.lines.size());
            const int first = int(text.words.size());
            const QString heading = clause_heading(line.line, body);
            if (!heading.isEmpty()) {
                // The heading's own words open the new clause: the old one ends just before them.
                // Clauses therefore follow each other without a gap or an overlap.
                text.clauses.back().end_word = first;
                RevisionClause clause;
                clause.heading = heading;
                clause.first_word = first;
                clause.page = int(p);
                split_heading(clause);
                text.clauses.push_back(clause);
            }
            for (const fitz::TextWord& word : line.words)
                text.words.push_back({ shared(word.text), int(p), word.box, line_index });
            fitz::LineBox box = line.line;
            box.text = QString(box.text.constData(), box.text.size()); // as for the words
            text.lines.push_back({ int(p), std::move(box), first, int(text.words.size()) });
            text.page_lines[size_t(p)].push_back(line_index);
        }
        // This page has been copied into `text`, so its lines are let go here rather than held
        // until the last page is done.
        pages[p] = QList<fitz::WordLine>();
#ifdef __GLIBC__
        // The pages' lines were made on the reading threads, in heaps of their own: what
        // they held goes back to the system as the text grows, not once it is whole.
        if (p % 256 == 255)
            malloc_trim(0);
#endif
    }
    text.clauses.back().end_word = int(text.words.size());
    // When the text opens with a heading, the clause in front of it is empty and is dropped. A
    // sole clause is kept even when empty, so the list of clauses has at least one entry.
    if (text.clauses.front().end_word == 0 && text.clauses.size() > 1)
        text.clauses.erase(text.clauses.begin());
    // Filled only now, because dropping the first clause shifts the index of every other one.
    text.clause_of_word.assign(text.words.size(), 0);
    for (size_t c = 0; c < text.clauses.size(); ++c)
        for (int w = text.clauses[c].first_word; w < text.clauses[c].end_word; ++w)
            text.clause_of_word[size_t(w)] = int(c);
    return text;
}

RevisionText read_revision_text(const fitz::Document& doc,
    const std::function<void(int, int)>& progress, const std::function<bool()>& cancelled)
{
    QList<QList<fitz::WordLine>> pages;
    QList<QRectF> bounds;
    const int count = doc.page_count();
    for (int i = 0; i < count; ++i) {
        // A cancelled read returns an empty text, which looks like that of a document without
        // pages; the caller has to ask `cancelled` itself to tell them apart.
        if (cancelled && cancelled())
            return {};
        QList<fitz::WordLine> lines;
        try {
            lines = fitz::page_words(doc, i);
        } catch (const Error&) {
            // A damaged page is a page without text.
        }
        // Appended for a page that could not be read too, so that the list index stays the page
        // number and matches `bounds`.
        pages.append(std::move(lines));
        bounds.append(doc.page_bounds(i));
        // Told every 16 pages and at the last one: for 40 pages at 16, 32 and 40.
        if (progress && (i % 16 == 15 || i + 1 == count))
            progress(i + 1, count);
    }
    return revision_text(pages, bounds);
}

RevisionText read_revision_text(const fitz::Source& source, const QString& password, int workers,
    const std::function<void(int, int)>& progress, const std::function<bool()>& cancelled)
{
    fitz::DocumentWords words
        = fitz::read_document_words(source, password, workers, progress, cancelled);
    if (words.cancelled)
        return {};
    RevisionText text = revision_text(std::move(words.pages), words.bounds);
    // What is left of the pages and bounds is released before the trim below, which can only give
    // back memory that is already free.
    words = fitz::DocumentWords();
#ifdef __GLIBC__
    // The workers' lines were made in their own heaps: what they held goes back to the
    // system now, not at the end of the comparison.
    malloc_trim(0);
#endif
    return text;
}

QString change_kind_text(ClauseChangeKind kind)
{
    switch (kind) {
    case ClauseChangeKind::Added:
        return QStringLiteral("Added");
    case ClauseChangeKind::Removed:
        return QStringLiteral("Removed");
    case ClauseChangeKind::Changed:
        return QStringLiteral("Changed");
    case ClauseChangeKind::Moved:
        return QStringLiteral("Moved");
    case ClauseChangeKind::Renumbered:
        return QStringLiteral("Renumbered");
    }
    return QString();
}

QString carry_outcome_text(CarryOutcome outcome)
{
    switch (outcome) {
    case CarryOutcome::Unchanged:
        return QStringLiteral("Unchanged");
    case CarryOutcome::Moved:
        return QStringLiteral("Moved");
    case CarryOutcome::ClauseRenumbered:
        return QStringLiteral("Clause renumbered");
    case CarryOutcome::TextChanged:
        return QStringLiteral("Text changed");
    case CarryOutcome::Removed:
        return QStringLiteral("Removed");
    }
    return QString();
}

namespace {

    // Finds runs of removed words again among the added ones: each such run is a move.
    void find_moves(const std::vector<std::uint32_t>& ta, const std::vector<std::uint32_t>& tb,
        RevisionComparison& c)
    {
        // Mixes three neighbouring words into one number to look candidates up by. Different words
        // may share a key; that does no harm, since the words themselves are compared before a run
        // counts.
        auto key = [](const std::vector<std::uint32_t>& t, size_t i) {
            return (std::uint64_t(t[i]) * 1000003u + t[i + 1]) * 1000003u + t[i + 2];
        };
        std::unordered_multimap<std::uint64_t, size_t> added_at;
        // Only starts of three added words in a row are entered, the shortest run that can count
        // as a move.
        for (size_t j = 0; j + 2 < tb.size(); ++j)
            if (c.added[j] && c.added[j + 1] && c.added[j + 2])
                added_at.emplace(key(tb, j), j);
        if (added_at.empty())
            return;
        // A later word can be the target of one earlier word only: once taken by a move, it is not
        // offered to the next.
        std::vector<bool> used(tb.size(), false);
        size_t i = 0;
        while (i < ta.size()) {
            if (c.earlier_to_later[i] >= 0) {
                ++i;
                continue;
            }
            // The run covers all neighbouring earlier words without a counterpart. A move cannot
            // reach past its end, as the next word is already matched.
            size_t run_end = i;
            while (run_end < ta.size() && c.earlier_to_later[run_end] < 0)
                ++run_end;
            const size_t run = run_end - i;
            size_t at = i;
            while (at + 2 < run_end) {
                size_t best = 0, best_j = 0;
                const auto range = added_at.equal_range(key(ta, at));
                for (auto it = range.first; it != range.second; ++it) {
                    const size_t j = it->second;
                    // The match grows word by word until the removed run ends, the words differ,
                    // or the later word is not added or already taken. The longest candidate wins;
                    // among equals, the first one met.
                    size_t len = 0;
                    while (at + len < run_end && j + len < tb.size() && c.added[j + len]
                        && !used[j + len] && ta[at + len] == tb[j + len])
                        ++len;
                    if (len > best) {
                        best = len;
                        best_j = j;
                    }
                }
                // `best` can equal `run` only when the search stands at the start of the run. A
                // removed run of 4 words found complete is therefore a move, while 4 matching
                // words out of a run of 9 are not, as a part needs 5.
                const bool whole = best == run && run >= size_t(kMinWholeMove);
                if (best >= size_t(kMinMove) || whole) {
                    for (size_t k = 0; k < best; ++k) {
                        c.earlier_to_later[at + k] = int(best_j + k);
                        c.moved[at + k] = true;
                        // Moved words are no longer added ones, so a clause that only received
                        // them whole does not count as having new words.
                        c.added[best_j + k] = false;
                        used[best_j + k] = true;
                    }
                    at += best;
                } else {
                    ++at;
                }
            }
            i = run_end;
        }
    }

    // Both clauses need a number: "4.2 Payment" against "4.3 Payment" holds, "Payment" against
    // "4.3 Payment" does not.
    bool renumbered(const RevisionClause& a, const RevisionClause& b)
    {
        return !a.number.isEmpty() && !b.number.isEmpty() && a.number != b.number
            && a.title == b.title;
    }

} // namespace

RevisionComparison compare_revisions(
    const RevisionText& earlier, const RevisionText& later, const std::function<bool()>& cancelled)
{
    RevisionComparison c;
    // One table serves both texts, so equal numbers mean equal words and the diff compares
    // integers instead of strings. The comparison is exact: a different case or an attached comma
    // makes another word.
    QHash<QString, std::uint32_t> ids;
    auto tokens = [&ids](const RevisionText& text) {
        std::vector<std::uint32_t> out;
        out.reserve(text.words.size());
        for (const RevisionWord& w : text.words) {
            auto it = ids.constFind(w.text);
            if (it == ids.constEnd())
                it = ids.insert(w.text, std::uint32_t(ids.size()));
            out.push_back(it.value());
        }
        return out;
    };
    const std::vector<std::uint32_t> ta = tokens(earlier);
    const std::vector<std::uint32_t> tb = tokens(later);
    c.earlier_to_later.assign(ta.size(), -1);
    c.moved.assign(ta.size(), false);
    c.added.assign(tb.size(), false);
    const std::vector<DiffRun> runs = diff_sequences(ta, tb, cancelled);
    // A cancelled result has every earlier word marked as not found and neither clause matches nor
    // changes, so `cancelled` has to be checked before anything else in it is used.
    if (cancelled && cancelled()) {
        c.cancelled = true;
        return c;
    }
    // A word or two in common amid a rewritten passage is chance, not the same text.
    std::vector<bool> chance(runs.size(), false);
    // The first and last runs are left out, since a chance run needs a changed passage on both
    // sides.
    for (size_t r = 1; r + 1 < runs.size(); ++r) {
        const DiffRun& run = runs[r];
        if (run.kind != DiffKind::Same || run.a_end - run.a_begin > kChanceWords)
            continue;
        // Counts the removed and added words from run `from` in the given direction, up to the
        // next common run. The index is unsigned, hence the stop at 0 before a step back would
        // wrap round.
        auto changed_beside = [&](size_t from, int step) {
            qsizetype n = 0;
            for (size_t k = from; k < runs.size() && runs[k].kind != DiffKind::Same;
                 k = size_t(qsizetype(k) + step)) {
                n += (runs[k].a_end - runs[k].a_begin) + (runs[k].b_end - runs[k].b_begin);
                if (k == 0)
                    break;
            }
            return n;
        };
        const qsizetype len = run.a_end - run.a_begin;
        // More than twice its own length must have changed on each side. One common word between 3
        // and 4 changed words is chance; between 3 and 2 it stays common.
        chance[r] = changed_beside(r - 1, -1) > 2 * len && changed_beside(r + 1, 1) > 2 * len;
    }
    for (size_t r = 0; r < runs.size(); ++r) {
        const DiffRun& run = runs[r];
        // The later words become added, and the earlier ones keep their -1 and so count as
        // removed. Doing this before find_moves joins the broken pieces into longer runs that it
        // can search.
        if (chance[r]) {
            for (qsizetype k = run.b_begin; k < run.b_end; ++k)
                c.added[size_t(k)] = true;
        } else if (run.kind == DiffKind::Same)
            for (qsizetype k = 0; k < run.a_end - run.a_begin; ++k)
                c.earlier_to_later[size_t(run.a_begin + k)] = int(run.b_begin + k);
        else if (run.kind == DiffKind::Added)
            for (qsizetype k = run.b_begin; k < run.b_end; ++k)
                c.added[size_t(k)] = true;
    }
    // Has to come before the clauses are paired: moved words vote for their new clause like any
    // others.
    find_moves(ta, tb, c);

    // Each earlier clause goes to the later clause that holds most of its words.
    const size_t na = earlier.clauses.size();
    const size_t nb = later.clauses.size();
    c.clause_match.assign(na, -1);
    std::vector<bool> later_matched(nb, false);
    std::vector<int> moved_words(na, 0), mapped_words(na, 0);
    for (size_t ac = 0; ac < na; ++ac) {
        std::map<int, int> votes;
        const RevisionClause& clause = earlier.clauses[ac];
        for (int w = clause.first_word; w < clause.end_word; ++w) {
            const int to = c.earlier_to_later[size_t(w)];
            if (to < 0)
                continue;
            ++votes[later.clause_of_word[size_t(to)]];
            ++mapped_words[ac];
            if (c.moved[size_t(w)])
                ++moved_words[ac];
        }
        int best = -1, most = 0;
        // The map runs in clause order and only a higher count replaces the best, so a tie goes to
        // the clause that comes first in the later revision.
        for (const auto& [bc, n] : votes)
            if (n > most) {
                best = bc;
                most = n;
            }
        // Enough of its words, or its heading found again as the later clause's heading.
        bool heading = false;
        // The heading is compared only with the clause that won the vote, so an equal title
        // elsewhere does not count, and at least one word must have been found again.
        if (best >= 0 && !clause.heading.isEmpty()) {
            const RevisionClause& b = later.clauses[size_t(best)];
            heading = clause.title == b.title && !b.heading.isEmpty();
        }
        // A clause of 100 words needs 30 of them in the later clause; with 29 it counts as removed
        // unless the titles agree. Two earlier clauses may go to the same later one.
        if (most < kClauseShare * (clause.end_word - clause.first_word) && !heading)
            best = -1;
        c.clause_match[ac] = best;
        if (best >= 0)
            later_matched[size_t(best)] = true;
    }

    // The changes in the later revision's order; a removed clause after the later clause
    // that its predecessor went to.
    std::vector<std::pair<std::pair<int, int>, ClauseChange>> ordered;
    int last_later = -1;
    for (size_t ac = 0; ac < na; ++ac) {
        const RevisionClause& a = earlier.clauses[ac];
        const int bc = c.clause_match[ac];
        if (bc < 0) {
            ClauseChange change { ClauseChangeKind::Removed, int(ac), -1,
                diff_words(earlier.clause_text(int(ac)), QString()) };
            // The key sorts by later clause first, then puts removed clauses (1) behind the change
            // of that clause (0). Clauses removed before any match have -1 and come first.
            ordered.push_back({ { last_later, 1 }, change });
            continue;
        }
        // The maximum keeps a clause that moved towards the front from pulling the removed clauses
        // after it along.
        last_later = std::max(last_later, bc);
        const RevisionClause& b = later.clauses[size_t(bc)];
        // Changed when an earlier word was not found again or the later clause has an added word.
        // Either test alone would miss pure additions or pure removals.
        bool words_changed = mapped_words[ac] < a.end_word - a.first_word;
        for (int w = b.first_word; !words_changed && w < b.end_word; ++w)
            words_changed = c.added[size_t(w)];
        // More than half of the words found again must have moved: 6 of 10, not 5.
        const bool moved = moved_words[ac] * 2 > mapped_words[ac];
        const bool heading_only = renumbered(a, b);
        if (!words_changed && !moved && !heading_only)
            continue;
        // The number of a renumbered heading is a changed word too.
        bool text_changed = words_changed;
        if (heading_only && words_changed) {
            // "4.2" becoming "4.3" makes two changed pieces, one removed and one added. A third
            // piece means that the wording changed as well, and the clause is listed as Changed
            // rather than Renumbered.
            const QList<WordPiece> pieces
                = diff_words(earlier.clause_text(int(ac)), later.clause_text(bc));
            int changed_pieces = 0;
            for (const WordPiece& piece : pieces)
                if (piece.kind != DiffKind::Same)
                    ++changed_pieces;
            text_changed = changed_pieces > 2; // more than the number, removed and added
        }
        ClauseChange change;
        // One clause gets one kind, and the first that applies wins: a clause that moved and was
        // also reworded is listed as Moved, with the rewording visible in its diff.
        change.kind = moved ? ClauseChangeKind::Moved
            : text_changed  ? ClauseChangeKind::Changed
                            : ClauseChangeKind::Renumbered;
        change.earlier = int(ac);
        change.later = bc;
        change.diff = diff_words(earlier.clause_text(int(ac)), later.clause_text(bc));
        ordered.push_back({ { bc, 0 }, change });
    }
    for (size_t bc = 0; bc < nb; ++bc)
        if (!later_matched[bc])
            ordered.push_back({ { int(bc), 0 },
                { ClauseChangeKind::Added, -1, int(bc),
                    diff_words(QString(), later.clause_text(int(bc))) } });
    // Stable, so that entries with the same key, such as two clauses merged into one, keep the
    // order of the earlier revision.
    std::stable_sort(ordered.begin(), ordered.end(),
        [](const auto& x, const auto& y) { return x.first < y.first; });
    for (auto& [where, change] : ordered)
        c.changes.append(std::move(change));
    return c;
}

namespace {

    // Null means that the clause has no listed change. There is at most one entry for each earlier
    // clause, so the first hit is the one.
    const ClauseChange* change_of_earlier(const RevisionComparison& c, int clause)
    {
        for (const ClauseChange& change : c.changes)
            if (change.earlier == clause)
                return &change;
        return nullptr;
    }

    // The line of page `page` under the dot, as the anchors take it; else the nearest line
    // above it, else below. -1 for a page without lines.
    int line_under(const RevisionText& text, int page, const QPointF& pos)
    {
        const std::vector<int>& lines = text.page_lines[size_t(page)];
        QList<fitz::LineBox> boxes;
        for (const int line : lines)
            boxes.append(text.lines[size_t(line)].line);
        const int quoted = quote_line(boxes, pos);
        // `quoted` counts within this page's boxes; `lines` turns it back into an index into the
        // whole text.
        if (quoted >= 0)
            return lines[size_t(quoted)];
        int above = -1, below = -1;
        for (const int line : lines) {
            const QRectF& box = text.lines[size_t(line)].line.box;
            if (box.bottom() <= pos.y()
                && (above < 0 || box.bottom() > text.lines[size_t(above)].line.box.bottom()))
                above = line;
            if (box.top() > pos.y()
                && (below < 0 || box.top() < text.lines[size_t(below)].line.box.top()))
                below = line;
        }
        return above >= 0 ? above : below;
    }

} // namespace

CarriedPlace carry_point(const RevisionText& earlier, const RevisionText& later,
    const RevisionComparison& comparison, int page, double norm_x, double norm_y)
{
    // Starts as the place given, so the early returns below leave the point where it was.
    CarriedPlace place;
    place.page = page;
    place.norm_x = norm_x;
    place.norm_y = norm_y;
    if (page < 0 || page >= int(earlier.page_bounds.size()))
        return place;
    const QRectF bounds = earlier.page_bounds[size_t(page)];
    // From shares of the page to page coordinates: on a page 600 wide starting at 0, a norm_x of
    // 0.25 is 150.
    const QPointF pos(
        bounds.left() + norm_x * bounds.width(), bounds.top() + norm_y * bounds.height());
    const int line = line_under(earlier, page, pos);
    if (line < 0)
        return place;
    const RevisionLine& l = earlier.lines[size_t(line)];
    const int earlier_clause = earlier.clause_of_word[size_t(l.first_word)];
    place.earlier_clause = earlier.clauses[size_t(earlier_clause)].heading;
    // Page and position are not touched: a removed point still carries its place in the earlier
    // revision, with the whole clause shown as removed.
    const auto removed = [&] {
        place.outcome = CarryOutcome::Removed;
        place.earlier_text = earlier.clause_text(earlier_clause);
        place.diff = diff_words(place.earlier_text, QString());
        return place;
    };

    // The first word of the line found again; else, for a line whose words are all gone,
    // the first later word after the words before it, when the words on both sides of it
    // are found in order.
    int from = -1, to = -1, mapped = 0;
    bool moved = false;
    for (int w = l.first_word; w < l.end_word; ++w) {
        const int b = comparison.earlier_to_later[size_t(w)];
        if (b < 0)
            continue;
        ++mapped;
        moved = moved || comparison.moved[size_t(w)];
        if (from < 0) {
            from = w;
            to = b;
        }
    }
    bool text_changed = mapped < l.end_word - l.first_word;
    if (from < 0) {
        int before = -1, after = -1;
        for (int w = l.first_word - 1; w >= std::max(0, l.first_word - kContextWords); --w)
            if (comparison.earlier_to_later[size_t(w)] >= 0) {
                before = w;
                break;
            }
        for (int w = l.end_word;
             w < std::min(int(earlier.words.size()), l.end_word + kContextWords); ++w)
            if (comparison.earlier_to_later[size_t(w)] >= 0) {
                after = w;
                break;
            }
        if (before < 0 || after < 0)
            return removed();
        const int b0 = comparison.earlier_to_later[size_t(before)];
        const int b1 = comparison.earlier_to_later[size_t(after)];
        // Words that changed order, or that now lie too far apart, do not mark one spot. For a
        // line of 10 words with both neighbours found, `after - before` is 11, so they may be up
        // to 27 words apart in the later text.
        if (b1 <= b0 || b1 - b0 > (after - before) + 2 * kContextWords)
            return removed();
        from = l.first_word;
        // The word right after the one found before the line: with b0 = 40 and b1 = 44 it is 41.
        // When nothing stands between them, it is b1 itself.
        to = b0 + 1 < b1 ? b0 + 1 : b1;
        text_changed = true;
    }
    {
        const RevisionWord& a_word = earlier.words[size_t(from)];
        const RevisionWord& b_word = later.words[size_t(to)];
        const QRectF later_bounds = later.page_bounds[size_t(b_word.page)];
        // The dot keeps its offset from the word it is tied to: 30 right of and 4 above the
        // earlier word's corner becomes the same beside the later word. The clamps keep it on the
        // page, which may be smaller than the earlier one.
        QPointF at = b_word.box.topLeft() + (pos - a_word.box.topLeft());
        at.setX(std::clamp(at.x(), later_bounds.left(), later_bounds.right()));
        at.setY(std::clamp(at.y(), later_bounds.top(), later_bounds.bottom()));
        place.page = b_word.page;
        place.norm_x = (at.x() - later_bounds.left()) / later_bounds.width();
        place.norm_y = (at.y() - later_bounds.top()) / later_bounds.height();
        const int later_clause = later.clause_of_word[size_t(to)];
        place.later_clause = later.clauses[size_t(later_clause)].heading;

        // Words added inside the line as it reads now change it too.
        const RevisionLine& bl = later.lines[size_t(b_word.line)];
        for (int w = bl.first_word; !text_changed && w < bl.end_word; ++w)
            text_changed = comparison.added[size_t(w)];
        // A Changed clause marks all its points as TextChanged, even those on a line whose own
        // words are the same.
        const ClauseChange* change = change_of_earlier(comparison, earlier_clause);
        if (change && change->kind == ClauseChangeKind::Changed)
            text_changed = true;
        // Looser than renumbered(): a clause that gained or lost its number while keeping its
        // title counts here too.
        const bool renumbered_clause = earlier.clauses[size_t(earlier_clause)].title
                == later.clauses[size_t(later_clause)].title
            && earlier.clauses[size_t(earlier_clause)].number
                != later.clauses[size_t(later_clause)].number;
        const bool same_place = place.page == page && std::abs(at.x() - pos.x()) <= kSamePlace
            && std::abs(at.y() - pos.y()) <= kSamePlace;
        // The strongest finding wins, and only a changed text brings both clause texts and a diff.
        // In a clause that went from "4.2" to "4.3", a dot on the heading line has lost a word and
        // gives TextChanged, while one on an untouched line below gives ClauseRenumbered.
        if (text_changed) {
            place.outcome = CarryOutcome::TextChanged;
            place.earlier_text = earlier.clause_text(earlier_clause);
            place.later_text = later.clause_text(later_clause);
            place.diff = diff_words(place.earlier_text, place.later_text);
        } else if (renumbered_clause) {
            place.outcome = CarryOutcome::ClauseRenumbered;
        } else if (moved || !same_place || place.earlier_clause != place.later_clause) {
            place.outcome = CarryOutcome::Moved;
        } else {
            place.outcome = CarryOutcome::Unchanged;
        }
        return place;
    }
}

} // namespace quillery
