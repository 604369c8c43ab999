/*
 * Texts become lists of words, words become numbers, and the runs found between the number
 * sequences become pieces of text and then HTML. diff_sequences sets the common start and end
 * apart and gives the middle to diff_range, either whole or as the stretches between the pairs
 * from unique_anchors. Results gather in one vector of runs that add_run extends at its end, so
 * stretches must be handled from left to right. Cancelling is asked only between these steps: a
 * stretch once begun runs to its end.
 */
#include "core/word_diff.h"

#include <dtl/dtl.hpp>

#include <algorithm>
#include <unordered_map>

#include <QHash>
#include <QRegularExpression>

namespace quillery {

namespace {

    // Adds one element, with a and b as the places reached in both sequences. Removing at (4, 7)
    // and then at (5, 7) gives one run with a from 4 to 6 and b empty at 7.
    void add_run(std::vector<DiffRun>& runs, DiffKind kind, qsizetype a, qsizetype b)
    {
        // Extends the last run of the same kind that ends here, else starts one.
        if (!runs.empty() && runs.back().kind == kind && runs.back().a_end == a
            && runs.back().b_end == b) {
            if (kind != DiffKind::Added)
                ++runs.back().a_end;
            if (kind != DiffKind::Removed)
                ++runs.back().b_end;
            return;
        }
        DiffRun run { kind, a, a, b, b };
        if (kind != DiffKind::Added)
            ++run.a_end;
        if (kind != DiffKind::Removed)
            ++run.b_end;
        runs.push_back(run);
    }

    // Above this many elements in all, the sequences are split at the elements they hold
    // once each before they are compared.
    constexpr size_t kSplitAbove = 20000;

    // The runs of a[a0, a1) against b[b0, b1), appended to `runs`.
    void diff_range(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b,
        size_t a0, size_t a1, size_t b0, size_t b1, std::vector<DiffRun>& runs)
    {
        if (a0 == a1 && b0 == b1)
            return;
        qsizetype ia = qsizetype(a0), ib = qsizetype(b0);
        // With one side empty there is nothing to match, so the rest is a plain removal or
        // addition and the library is not needed.
        if (a0 == a1 || b0 == b1) {
            for (size_t i = a0; i < a1; ++i)
                add_run(runs, DiffKind::Removed, ia++, ib);
            for (size_t i = b0; i < b1; ++i)
                add_run(runs, DiffKind::Added, ia, ib++);
            return;
        }
        // The library compares whole containers, so the stretch is copied out. ia and ib start at
        // a0 and b0 and carry the places in the full sequences.
        const std::vector<std::uint32_t> mid_a(
            a.begin() + qsizetype(a0), a.begin() + qsizetype(a1));
        const std::vector<std::uint32_t> mid_b(
            b.begin() + qsizetype(b0), b.begin() + qsizetype(b1));
        dtl::Diff<std::uint32_t> diff(mid_a, mid_b);
        diff.onHuge();
        diff.compose();
        // Removed before added at one place: gather a change, then emit it in that order.
        qsizetype removed = 0, added = 0;
        // Between two matches only the numbers of removals and additions matter. The script
        // delete, add, delete becomes two removals and then one addition, placed after both
        // removed elements.
        auto flush = [&] {
            for (qsizetype i = 0; i < removed; ++i)
                add_run(runs, DiffKind::Removed, ia++, ib);
            for (qsizetype i = 0; i < added; ++i)
                add_run(runs, DiffKind::Added, ia, ib++);
            removed = added = 0;
        };
        for (const auto& [element, info] : diff.getSes().getSequence()) {
            (void)element;
            if (info.type == dtl::SES_DELETE) {
                ++removed;
            } else if (info.type == dtl::SES_ADD) {
                ++added;
            } else {
                flush();
                add_run(runs, DiffKind::Same, ia++, ib++);
            }
        }
        // A change at the very end has no match after it to flush it.
        flush();
    }

    // The elements of a[a0, a1) and b[b0, b1) that each holds exactly once, as pairs of
    // places, the longest chain of them in the same order in both (patience sorting).
    std::vector<std::pair<size_t, size_t>> unique_anchors(const std::vector<std::uint32_t>& a,
        const std::vector<std::uint32_t>& b, size_t a0, size_t a1, size_t b0, size_t b1)
    {
        // The places hold the last sighting, so they mean something only where the matching count
        // is 1.
        struct Seen {
            int in_a = 0, in_b = 0;
            size_t at_a = 0, at_b = 0;
        };
        std::unordered_map<std::uint32_t, Seen> seen;
        seen.reserve((a1 - a0) / 2);
        for (size_t i = a0; i < a1; ++i) {
            Seen& s = seen[a[i]];
            ++s.in_a;
            s.at_a = i;
        }
        for (size_t j = b0; j < b1; ++j) {
            const auto it = seen.find(b[j]);
            // An element missing from a cannot be an anchor, so the map holds no more than the
            // distinct elements of a.
            if (it == seen.end())
                continue;
            ++it->second.in_b;
            it->second.at_b = j;
        }
        std::vector<std::pair<size_t, size_t>> pairs;
        for (const auto& [token, s] : seen)
            if (s.in_a == 1 && s.in_b == 1)
                pairs.emplace_back(s.at_a, s.at_b);
        // The map has no useful order. Once sorted by place in a, a chain with rising places in b
        // keeps its order in both sequences.
        std::sort(pairs.begin(), pairs.end());
        // The longest chain with places in b rising.
        std::vector<size_t> tails; // index into pairs of the last of each chain length
        std::vector<long> before(pairs.size(), -1);
        // Each tail is the end with the lowest place in b for its chain length. For places 5, 2, 3
        // the 2 replaces the 5, then the 3 extends it, and the chain is 2, 3.
        for (size_t k = 0; k < pairs.size(); ++k) {
            const auto pos = std::lower_bound(tails.begin(), tails.end(), pairs[k].second,
                [&](size_t t, size_t value) { return pairs[t].second < value; });
            // The link is read before tails grows, because push_back may invalidate pos.
            if (pos != tails.begin())
                before[k] = long(*(pos - 1));
            if (pos == tails.end())
                tails.push_back(k);
            else
                *pos = k;
        }
        std::vector<std::pair<size_t, size_t>> chain;
        // Follows the links back from the end of the longest chain, so the pairs come out last
        // first; -1 marks the start of a chain.
        for (long k = tails.empty() ? -1 : long(tails.back()); k >= 0; k = before[size_t(k)])
            chain.push_back(pairs[size_t(k)]);
        std::reverse(chain.begin(), chain.end());
        return chain;
    }

} // namespace

std::vector<DiffRun> diff_sequences(const std::vector<std::uint32_t>& a,
    const std::vector<std::uint32_t>& b, const std::function<bool()>& cancelled)
{
    // The common start and end need no comparison.
    size_t head = 0;
    while (head < a.size() && head < b.size() && a[head] == b[head])
        ++head;
    size_t tail = 0;
    // The tail may use only what the head left over. For 1, 1 against 1 the head takes one
    // element, b has none left, and the second 1 counts as removed.
    while (tail < a.size() - head && tail < b.size() - head
        && a[a.size() - 1 - tail] == b[b.size() - 1 - tail])
        ++tail;

    std::vector<DiffRun> runs;
    if (head > 0)
        runs.push_back({ DiffKind::Same, 0, qsizetype(head), 0, qsizetype(head) });
    if (cancelled && cancelled())
        return {};
    const size_t end_a = a.size() - tail, end_b = b.size() - tail;
    // Only the middle counts towards the limit, so long texts with a small change are still
    // compared in one go.
    if ((end_a - head) + (end_b - head) <= kSplitAbove) {
        diff_range(a, b, head, end_a, head, end_b, runs);
    } else {
        // A long text: the words found once in each, in the same order, stand fast, and
        // only the stretches between them are compared (memory and time as the changes).
        size_t from_a = head, from_b = head;
        // The anchors rise in both sequences, so each stretch begins at or before its end.
        for (const auto& [at_a, at_b] : unique_anchors(a, b, head, end_a, head, end_b)) {
            if (cancelled && cancelled())
                return {};
            diff_range(a, b, from_a, at_a, from_b, at_b, runs);
            // The anchor belongs to neither stretch and is added by itself. Between neighbouring
            // anchors the stretch is empty, so they grow into one run.
            add_run(runs, DiffKind::Same, qsizetype(at_a), qsizetype(at_b));
            from_a = at_a + 1;
            from_b = at_b + 1;
        }
        // The stretch after the last anchor, or the whole middle when no anchor was found.
        diff_range(a, b, from_a, end_a, from_b, end_b, runs);
    }
    if (cancelled && cancelled())
        return {};
    if (tail > 0) {
        const qsizetype a0 = qsizetype(a.size() - tail), b0 = qsizetype(b.size() - tail);
        if (!runs.empty() && runs.back().kind == DiffKind::Same && runs.back().a_end == a0)
            runs.back().a_end += qsizetype(tail), runs.back().b_end += qsizetype(tail);
        else
            runs.push_back({ DiffKind::Same, a0, qsizetype(a.size()), b0, qsizetype(b.size()) });
    }
    return runs;
}

QStringList words_of(const QString& text)
{
    static const QRegularExpression space(QStringLiteral("\\s+"));
    // Leading or trailing white space would otherwise give an empty word; blank text gives an
    // empty list.
    return text.split(space, Qt::SkipEmptyParts);
}

QList<WordPiece> diff_words(const QString& before, const QString& after)
{
    const QStringList a = words_of(before);
    const QStringList b = words_of(after);
    // Both texts share one table, so equal numbers mean equal words. "a b" and "b c" become 0, 1
    // and 1, 2. Case counts as a difference.
    QHash<QString, std::uint32_t> ids;
    auto tokens = [&ids](const QStringList& words) {
        std::vector<std::uint32_t> out;
        out.reserve(size_t(words.size()));
        for (const QString& w : words) {
            auto it = ids.constFind(w);
            if (it == ids.constEnd())
                it = ids.insert(w, std::uint32_t(ids.size()));
            out.push_back(it.value());
        }
        return out;
    };
    const std::vector<std::uint32_t> ta = tokens(a);
    const std::vector<std::uint32_t> tb = tokens(b);
    QList<WordPiece> pieces;
    for (const DiffRun& run : diff_sequences(ta, tb)) {
        // A removed run has an empty range in b, so its words must come from a. For a matching run
        // both sides hold the same words.
        const bool from_a = run.kind == DiffKind::Removed;
        const QStringList& words = from_a ? a : b;
        const qsizetype begin = from_a ? run.a_begin : run.b_begin;
        const qsizetype end = from_a ? run.a_end : run.b_end;
        pieces.append({ run.kind, words.mid(begin, end - begin).join(QLatin1Char(' ')) });
    }
    return pieces;
}

QString diff_rich_text(const QList<WordPiece>& pieces)
{
    QStringList parts;
    for (const WordPiece& piece : pieces) {
        // Escaping comes before the tags are put around the text, or the tags themselves would be
        // escaped.
        const QString text = piece.text.toHtmlEscaped();
        switch (piece.kind) {
        case DiffKind::Same:
            parts.append(text);
            break;
        case DiffKind::Removed:
            parts.append(QStringLiteral("<s style=\"color:#c00000\">%1</s>").arg(text));
            break;
        case DiffKind::Added:
            parts.append(QStringLiteral("<u style=\"color:#007a00\">%1</u>").arg(text));
            break;
        }
    }
    return parts.join(QLatin1Char(' '));
}

} // namespace quillery
