#pragma once
// Two sequences compared: which runs are the same, removed from the first or added in the
// second (an O(ND) difference of the dtl library, after the common start and end are set
// apart). Words of two texts compared, for a reviewer to see what changed. Widget-free.

#include <cstdint>
#include <functional>
#include <vector>

#include <QList>
#include <QString>
#include <QStringList>

namespace quillery {

enum class DiffKind { Same, Removed, Added };

// A run of the comparison: [a_begin, a_end) of the first sequence for Same and Removed,
// [b_begin, b_end) of the second for Same and Added (the other range empty, at its place).
struct DiffRun {
    DiffKind kind = DiffKind::Same;
    qsizetype a_begin = 0, a_end = 0;
    qsizetype b_begin = 0, b_end = 0;
};

// The runs that turn `a` into `b`, in order; removed runs come before added runs where both
// stand at one place. `cancelled`, asked now and then, ends the comparison early (the
// result is then empty). Does not throw but for memory.
std::vector<DiffRun> diff_sequences(const std::vector<std::uint32_t>& a,
    const std::vector<std::uint32_t>& b, const std::function<bool()>& cancelled = {});

// The words of a text: runs of characters between white space.
QStringList words_of(const QString& text);

// A piece of a word comparison: words joined by single spaces.
struct WordPiece {
    DiffKind kind = DiffKind::Same;
    QString text;
    bool operator==(const WordPiece&) const = default;
};

// The words of `before` and `after` compared.
QList<WordPiece> diff_words(const QString& before, const QString& after);

// The comparison as rich text: removed words struck through in red, added words underlined
// in green, the rest plain (all escaped).
QString diff_rich_text(const QList<WordPiece>& pieces);

} // namespace quillery
