#include "core/word_diff.h"

#include <dtl/dtl.hpp>

#include <QHash>
#include <QRegularExpression>

namespace quillery {

namespace {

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

} // namespace

std::vector<DiffRun> diff_sequences(const std::vector<std::uint32_t>& a,
    const std::vector<std::uint32_t>& b, const std::function<bool()>& cancelled)
{
    // The common start and end need no comparison.
    size_t head = 0;
    while (head < a.size() && head < b.size() && a[head] == b[head])
        ++head;
    size_t tail = 0;
    while (tail < a.size() - head && tail < b.size() - head
        && a[a.size() - 1 - tail] == b[b.size() - 1 - tail])
        ++tail;

    std::vector<DiffRun> runs;
    if (head > 0)
        runs.push_back({ DiffKind::Same, 0, qsizetype(head), 0, qsizetype(head) });
    const std::vector<std::uint32_t> mid_a(a.begin() + head, a.end() - tail);
    const std::vector<std::uint32_t> mid_b(b.begin() + head, b.end() - tail);
    if (cancelled && cancelled())
        return {};
    if (!mid_a.empty() || !mid_b.empty()) {
        dtl::Diff<std::uint32_t> diff(mid_a, mid_b);
        diff.onHuge();
        diff.compose();
        if (cancelled && cancelled())
            return {};
        qsizetype ia = qsizetype(head), ib = qsizetype(head);
        // Removed before added at one place: gather a change, then emit it in that order.
        qsizetype removed = 0, added = 0;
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
        flush();
    }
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
    return text.split(space, Qt::SkipEmptyParts);
}

QList<WordPiece> diff_words(const QString& before, const QString& after)
{
    const QStringList a = words_of(before);
    const QStringList b = words_of(after);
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
