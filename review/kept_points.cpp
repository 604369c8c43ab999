#include "review/kept_points.h"

#include "core/records.h"
#include "review/points.h"
#include "review/points_table.h"

namespace quillery {

namespace {

    // A record as the reviewer made it: the clause anchor is worked out by the program, and
    // a window fills it in for points that lack one without anyone changing them.
    Json without_anchor(const Json& record)
    {
        Json copy = record;
        if (copy.is_object()) {
            copy.erase(kQuote);
            copy.erase(kClause);
        }
        return copy;
    }

    bool same_point(const Json& a, const Json& b)
    {
        return without_anchor(a) == without_anchor(b);
    }

    // The record of `id` in page entry `key` of `store`, or nullptr.
    const Json* find_record(const Json& store, const std::string& key, const std::string& id)
    {
        if (!store.is_object())
            return nullptr;
        const auto page = store.find(key);
        if (page == store.end() || !page->is_object())
            return nullptr;
        const auto record = page->find(id);
        return record == page->end() ? nullptr : &*record;
    }

    // The first words of a text: its first line that is not blank, cut after 60 characters.
    QString first_words(const QString& text)
    {
        const QString line = first_line(text);
        return line.size() > 60 ? line.left(59).trimmed() + QChar(0x2026) : line;
    }

} // namespace

Json unstored_points(const Json& store, const Json& stored)
{
    Json unstored = Json::object();
    if (!store.is_object())
        return unstored;
    for (auto page = store.begin(); page != store.end(); ++page) {
        if (!page.value().is_object())
            continue;
        for (auto point = page.value().begin(); point != page.value().end(); ++point) {
            const Json* before = find_record(stored, page.key(), point.key());
            if (!before || !same_point(*before, point.value()))
                unstored[page.key()][point.key()] = point.value();
        }
    }
    return unstored;
}

int point_count(const Json& store)
{
    int count = 0;
    if (store.is_object())
        for (const Json& page : store)
            if (page.is_object())
                count += int(page.size());
    return count;
}

QStringList point_lines(const Json& points)
{
    QStringList lines;
    for (const PointRow& row : point_rows(points)) {
        QString words = first_words(record_text(row.record, kInternal));
        if (words.isEmpty())
            words = first_words(response_line(row, record_text(row.record, kResponse)));
        lines << QStringLiteral("%1 (page %2): %3")
                     .arg(row.id, QString::number(qint64(row.page_index) + 1), words);
    }
    return lines;
}

QList<RenamedPoint> join_kept_points(Json& store, const Json& kept, const Json& base)
{
    QList<RenamedPoint> renamed;
    if (!store.is_object())
        store = Json::object();
    QList<PointRow> clashing;
    for (const PointRow& row : point_rows(kept)) {
        const std::string key = page_key(row.page_index);
        const std::string id = ustr(row.id);
        Json& entry = store[key];
        if (!entry.is_object())
            entry = Json::object();
        const auto found = entry.find(id);
        if (found == entry.end()) {
            entry[id] = row.record;
            continue;
        }
        if (same_point(*found, row.record))
            continue;
        const Json* before = find_record(base, key, id);
        if (before && same_point(*before, *found)) {
            *found = row.record;
            continue;
        }
        clashing.append(row);
    }
    // After the others, so that no kept point's own id is given to another one.
    for (const PointRow& row : clashing) {
        const std::string key = page_key(row.page_index);
        const Json kept_entry = kept.value(key, Json::object());
        const QString id = new_point_id(store[key], row.page_index + 1, kept_entry);
        store[key][ustr(id)] = row.record;
        renamed.append({ row.page_index, row.id, id });
    }
    return renamed;
}

} // namespace quillery
