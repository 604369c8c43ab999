/*
 * Takes members out of JSON records and converts between page indexes and page keys. The type is
 * checked before a value is taken, so a damaged record gives empty or zero values. points_on_page
 * finds an entry by its page_key and leaves the reading to points_of_entry.
 */
#include "core/records.h"

namespace quillery {

QString record_text(const Json& record, const char* key)
{
    if (!record.is_object())
        return QString();
    const auto it = record.find(key);
    return it != record.end() && it->is_string() ? qstr(it->get<std::string>()) : QString();
}

double record_number(const Json& record, const char* key)
{
    if (!record.is_object())
        return 0.0;
    const auto it = record.find(key);
    return it != record.end() && it->is_number() ? it->get<double>() : 0.0;
}

std::string page_key(int page_index)
{
    // A negative index gives a text with a minus sign, which is_page_key refuses.
    return std::to_string(page_index);
}

bool is_page_key(const std::string& key)
{
    // "0" passes but "" and "07" do not, so each page has exactly one key.
    if (key.empty() || (key.size() > 1 && key[0] == '0'))
        return false;
    for (const char c : key)
        if (c < '0' || c > '9')
            return false;
    return true;
}

int page_index_of(const std::string& key)
{
    // Nine digits give at most 999999999, which fits a 32-bit int, so the sum below cannot
    // overflow.
    if (key.size() > 9 || !is_page_key(key))
        return -1;
    int n = 0;
    for (const char c : key) {
        if (c < '0' || c > '9')
            return -1;
        n = n * 10 + (c - '0');
    }
    return n;
}

QList<StoredPoint> points_of_entry(const Json& entry)
{
    QList<StoredPoint> points;
    if (!entry.is_object())
        return points;
    // A point without usable coordinates is still listed, at 0, 0.
    for (auto it = entry.begin(); it != entry.end(); ++it)
        points.append({ qstr(it.key()), record_number(it.value(), kNormX),
            record_number(it.value(), kNormY) });
    return points;
}

QList<StoredPoint> points_on_page(const Json& store, int page_index)
{
    if (!store.is_object())
        return {};
    const auto entry = store.find(page_key(page_index));
    return entry == store.end() ? QList<StoredPoint>() : points_of_entry(*entry);
}

} // namespace quillery
