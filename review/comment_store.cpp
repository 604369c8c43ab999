#include "review/comment_store.h"

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

#include "core/errors.h"
#include "core/files.h"
#include "core/naming.h"
#include "core/natural_order.h"

namespace quillery {

namespace {

    // "0", "1", ... exactly as the program writes a page index: "05" would name page 5 to
    // one reader and no page to another.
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
        if (!is_page_key(page.key()))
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
            // A hand-edited file may hold null for a text: it reads as empty.
            for (const char* key : { kInternal, kResponse }) {
                const auto it = record.find(key);
                if (it != record.end() && !it->is_string() && !it->is_null())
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

namespace {

    // Finds a page key or a point id given twice, which the JSON reader would silently
    // fold into one (the later value winning). Only called on text that parses.
    class DuplicateKeys : public nlohmann::json_sax<Json> {
    public:
        QString found; // "page key "3"" or "point id "1.1" of page "0"", empty when none

        bool key(string_t& name) override
        {
            // Levels: 1 the page keys of the top object, 2 the point ids of a page.
            const size_t level = open_.size();
            if (level > 2 || !open_[0].is_object || !open_.back().is_object)
                return true;
            if (!open_.back().keys.insert(name).second) {
                found = level == 1
                    ? QStringLiteral("page key %1").arg((quoted)(name))
                    : QStringLiteral("point id %1 of page %2").arg((quoted)(name), (quoted)(page_));
                return false; // stops the reading
            }
            if (level == 1)
                page_ = name;
            return true;
        }
        bool start_object(std::size_t) override
        {
            open_.push_back({ true, {} });
            return true;
        }
        bool end_object() override
        {
            open_.pop_back();
            return true;
        }
        bool start_array(std::size_t) override
        {
            open_.push_back({ false, {} });
            return true;
        }
        bool end_array() override
        {
            open_.pop_back();
            return true;
        }
        bool null() override { return true; }
        bool boolean(bool) override { return true; }
        bool number_integer(number_integer_t) override { return true; }
        bool number_unsigned(number_unsigned_t) override { return true; }
        bool number_float(number_float_t, const string_t&) override { return true; }
        bool string(string_t&) override { return true; }
        bool binary(binary_t&) override { return true; }
        bool parse_error(
            std::size_t, const std::string&, const nlohmann::detail::exception&) override
        {
            return false;
        }

    private:
        struct Open {
            bool is_object;
            std::set<std::string> keys;
        };
        std::vector<Open> open_;
        std::string page_;
    };

} // namespace

Json parse_comment_json(const QByteArray& bytes)
{
    // Windows Notepad starts a UTF-8 file with a byte-order mark.
    QByteArray text = bytes;
    if (text.startsWith("\xEF\xBB\xBF"))
        text.remove(0, 3);
    Json store = parse_json(text);
    DuplicateKeys duplicates;
    Json::sax_parse(text.constData(), text.constData() + text.size(), &duplicates);
    if (!duplicates.found.isEmpty())
        throw FormatError(duplicates.found + QStringLiteral(" is given twice"));
    return store;
}

Json parse_comment_file(const QByteArray& bytes)
{
    Json store = parse_comment_json(bytes);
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

QString comment_file_of_earlier_reference(const QString& document_path, const QString& current)
{
    const QString folder = QFileInfo(current).path();
    const QStringList entries = natural_sorted(QDir(folder).entryList(QDir::Files));
    const QStringList siblings = QDir(QFileInfo(document_path).path()).entryList(QDir::Files);
    QString newest;
    QDateTime newest_time;
    for (const QString& name : comment_files_of(file_name_of(document_path), entries, siblings)) {
        const QString candidate = join_path(folder, name);
        const QDateTime changed = QFileInfo(candidate).lastModified();
        if (newest.isEmpty() || changed > newest_time) {
            newest = candidate;
            newest_time = changed;
        }
    }
    return newest;
}

} // namespace quillery
