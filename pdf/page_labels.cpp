#include "pdf/page_labels.h"

#include <algorithm>

#include "pdf/context.h"

namespace quillery::fitz {

QString page_label_number(QChar style, int number)
{
    if (style == QLatin1Char('D'))
        return QString::number(number);
    if (number < 1)
        return {};
    if (style == QLatin1Char('R') || style == QLatin1Char('r')) {
        static const struct {
            int value;
            const char* digits;
        } romans[] = { { 1000, "M" }, { 900, "CM" }, { 500, "D" }, { 400, "CD" }, { 100, "C" },
            { 90, "XC" }, { 50, "L" }, { 40, "XL" }, { 10, "X" }, { 9, "IX" }, { 5, "V" },
            { 4, "IV" }, { 1, "I" } };
        QString out;
        // Thousands as a run of M, as PDF readers write them; a label of a million M's helps
        // nobody, so very large numbers stay decimal.
        if (number > 100000)
            return QString::number(number);
        for (const auto& roman : romans)
            for (; number >= roman.value; number -= roman.value)
                out += QLatin1String(roman.digits);
        return style == QLatin1Char('r') ? out.toLower() : out;
    }
    if (style == QLatin1Char('A') || style == QLatin1Char('a')) {
        // 1 to 26 are A to Z, 27 to 52 AA to ZZ, and so on.
        if (number > 26 * 1000)
            return QString::number(number);
        const QChar letter
            = QChar((style == QLatin1Char('A') ? u'A' : u'a') + char16_t((number - 1) % 26));
        return QString((number - 1) / 26 + 1, letter);
    }
    return {};
}

QStringList page_labels_of(QList<PageLabelRange> ranges, int page_count)
{
    if (ranges.isEmpty() || page_count <= 0)
        return {};
    std::stable_sort(
        ranges.begin(), ranges.end(), [](const PageLabelRange& a, const PageLabelRange& b) {
            return a.start_page < b.start_page;
        });
    QStringList labels;
    labels.reserve(page_count);
    qsizetype at = -1;
    for (int page = 0; page < page_count; ++page) {
        while (at + 1 < ranges.size() && ranges[at + 1].start_page <= page)
            ++at;
        if (at < 0) {
            labels << QString();
            continue;
        }
        const PageLabelRange& range = ranges[at];
        labels << range.prefix
                + page_label_number(range.style, range.first + page - range.start_page);
    }
    return labels;
}

namespace {

    // The leaves of the number tree under `node` (Nums arrays of key and label
    // dictionary), Kids followed; a loop in the tree or a tree of more than `budget` nodes
    // ends the walk. Runs inside fz_try: no C++ object lives across a MuPDF call here.
    void walk_labels(fz_context* ctx, pdf_obj* node, pdf_cycle_list* up,
        std::vector<PageLabelRange>& out, int& budget)
    {
        pdf_cycle_list here;
        if (!pdf_is_dict(ctx, node) || --budget < 0 || pdf_cycle(ctx, &here, up, node))
            return;
        pdf_obj* nums = pdf_dict_gets(ctx, node, "Nums");
        const int count = pdf_array_len(ctx, nums);
        for (int i = 0; i + 1 < count && budget > 0; i += 2, --budget) {
            pdf_obj* key = pdf_array_get(ctx, nums, i);
            pdf_obj* label = pdf_array_get(ctx, nums, i + 1);
            if (!pdf_is_int(ctx, key) || !pdf_is_dict(ctx, label))
                continue;
            const int start = pdf_to_int(ctx, key);
            const char* style = pdf_to_name(ctx, pdf_dict_gets(ctx, label, "S"));
            const char* prefix = pdf_to_text_string(ctx, pdf_dict_gets(ctx, label, "P"));
            pdf_obj* first = pdf_dict_gets(ctx, label, "St");
            const int first_number = pdf_is_int(ctx, first) ? pdf_to_int(ctx, first) : 1;
            const QChar letter = style && style[0] && !style[1] ? QChar(style[0]) : QChar();
            out.push_back({ start, QStringLiteral("DRrAa").contains(letter) ? letter : QChar(),
                QString::fromUtf8(prefix), first_number });
        }
        pdf_obj* kids = pdf_dict_gets(ctx, node, "Kids");
        const int kid_count = pdf_array_len(ctx, kids);
        for (int i = 0; i < kid_count && budget > 0; ++i)
            walk_labels(ctx, pdf_array_get(ctx, kids, i), &here, out, budget);
    }

} // namespace

QStringList read_page_labels(fz_context* ctx, fz_document* doc, int page_count)
{
    std::vector<PageLabelRange> ranges;
    try {
        guarded(ctx, [&] {
            pdf_document* pdf = pdf_specifics(ctx, doc);
            if (!pdf)
                return;
            pdf_obj* root = pdf_dict_gets(ctx, pdf_trailer(ctx, pdf), "Root");
            pdf_obj* tree = pdf_dict_gets(ctx, root, "PageLabels");
            int budget = 100000;
            walk_labels(ctx, tree, nullptr, ranges, budget);
        });
    } catch (const RenderError&) {
        // A damaged tree: the pages keep their sheet numbers alone.
        return {};
    }
    // A range starting beyond the last page labels nothing.
    ranges.erase(std::remove_if(ranges.begin(), ranges.end(),
                     [&](const PageLabelRange& r) {
                         return r.start_page < 0 || r.start_page >= page_count;
                     }),
        ranges.end());
    return page_labels_of(QList<PageLabelRange>(ranges.begin(), ranges.end()), page_count);
}

} // namespace quillery::fitz
