#include "review/comment_store.h"

#include <algorithm>

#include "app/errors.h"
#include "app/files.h"

namespace quillery {

namespace {

    bool is_decimal_key(const std::string& key)
    {
        if (key.empty())
            return false;
        for (const char c : key)
            if (c < '0' || c > '9')
                return false;
        return true;
    }

    QString quoted(const std::string& key)
    {
        return QStringLiteral("\"%1\"").arg(qstr(key));
    }

} // namespace

void check_comment_store(const Json& store)
{
    if (!store.is_object())
        throw FormatError(QStringLiteral("the comment file does not hold a JSON object"));
    for (auto page = store.begin(); page != store.end(); ++page) {
        // The reports order pages by their number, so every key must be one.
        if (!is_decimal_key(page.key()))
            throw FormatError(
                QStringLiteral("page key %1 is not a page number").arg(quoted(page.key())));
        if (!page.value().is_object())
            throw FormatError(
                QStringLiteral("page %1 does not hold an object").arg(quoted(page.key())));
        for (auto point = page.value().begin(); point != page.value().end(); ++point) {
            const Json& record = point.value();
            const QString where = QStringLiteral("point %1 of page %2")
                                      .arg(quoted(point.key()), quoted(page.key()));
            if (!record.is_object())
                throw FormatError(where + QStringLiteral(" is not an object"));
            for (const char* key : { kInternal, kResponse }) {
                const auto it = record.find(key);
                if (it != record.end() && !it->is_string())
                    throw FormatError(
                        where + QStringLiteral(": \"%1\" is not a string").arg(QLatin1String(key)));
            }
            for (const char* key : { kNormX, kNormY }) {
                const auto it = record.find(key);
                if (it != record.end() && !it->is_number())
                    throw FormatError(
                        where + QStringLiteral(": \"%1\" is not a number").arg(QLatin1String(key)));
            }
        }
    }
}

Json parse_comment_file(const QByteArray& bytes)
{
    Json store = parse_json(bytes);
    check_comment_store(store);
    return store;
}

Json read_comment_file(const QString& path)
{
    return parse_comment_file(read_file(path));
}

std::string comment_file_text(const Json& store)
{
    return write_json(store, JsonForm::Plain);
}

void write_comment_file(const QString& path, const Json& store)
{
    write_json_file(path, store, JsonForm::Plain);
}

Json empty_comment_store(int page_count)
{
    Json store = Json::object();
    auto& pages = store.get_ref<Json::object_t&>();
    pages.reserve(size_t(std::max(page_count, 0)));
    // The keys are new and distinct: appended without the store's search for each.
    for (int i = 0; i < page_count; ++i)
        pages.emplace_back(page_key(i), Json::object());
    return store;
}

Json make_point_record(
    const QString& internal, const QString& response, double norm_x, double norm_y)
{
    Json record = Json::object();
    update_point_record(record, internal, response, norm_x, norm_y);
    return record;
}

void update_point_record(
    Json& record, const QString& internal, const QString& response, double norm_x, double norm_y)
{
    if (!record.is_object())
        record = Json::object();
    // operator[] keeps an existing member in its place and appends a missing one.
    record[kInternal] = ustr(internal);
    record[kResponse] = ustr(response);
    record[kNormX] = norm_x;
    record[kNormY] = norm_y;
}

} // namespace quillery
