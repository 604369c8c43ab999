/*
 * Reads and writes a project folder's record and tick file as JSON and lists its documents. The
 * record is read strictly, since one member of the wrong type rejects the whole, whereas
 * load_config_fields() fills a form as far as it gets and hands back the error text. Ticks are
 * read leniently: read_tick_rows() turns a bad file into no rows, read_ticks() makes a lookup of
 * these, and write_ticks() moves such a file away before replacing it. union_ticks() merges two
 * row lists in memory and touches no file.
 */
#include "project/project_files.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

#include "core/errors.h"
#include "core/files.h"
#include "core/naming.h"
#include "core/natural_order.h"

namespace quillery {

namespace {
    QString describe_kind(const Json& value)
    {
        return qstr(std::string(value.type_name()));
    }
} // namespace

ProjectInfo read_project_record(const QString& path)
{
    const Json value = read_json_file(path);
    if (!value.is_object())
        throw FormatError(QStringLiteral("%1 holds %2, not an object")
                              .arg(file_name_of(path), describe_kind(value)));
    QList<ProjectInfo::Member> members;
    for (auto it = value.begin(); it != value.end(); ++it) {
        if (!it.value().is_string())
            throw FormatError(
                QStringLiteral("member \"%1\" of %2 is %3, not a text")
                    .arg(qstr(it.key()), file_name_of(path), describe_kind(it.value())));
        members.append({ qstr(it.key()), qstr(it.value().get<std::string>()) });
    }
    return ProjectInfo::from_members(std::move(members));
}

Json project_record_json(const ProjectInfo& info)
{
    // Starting from an explicit object makes an empty record come out as {} and not as null, which
    // read_project_record() would reject.
    Json record = Json::object();
    for (const auto& member : info.members())
        record[ustr(member.first)] = ustr(member.second);
    return record;
}

void write_project_record(const QString& folder, const ProjectInfo& info)
{
    write_json_file(
        join_path(folder, kProjectConfigName), project_record_json(info), JsonForm::Ascii);
}

QString project_folder_of(const QString& document_path)
{
    // With /p/r/a.txt and r a review folder, this gives /p/r and the step below gives /p; for
    // /p/a.txt it stays /p. Only that one folder is then tested for the record.
    QString folder = QFileInfo(document_path).absolutePath();
    if (lies_in_review_folder(document_path))
        folder = QFileInfo(folder).absolutePath();
    return QFileInfo(join_path(folder, kProjectConfigName)).isFile() ? folder : QString();
}

std::optional<QString> load_config_fields(const QString& folder, ConfigFields& fields)
{
    const QString path = join_path(folder, kProjectConfigName);
    if (!entry_exists(path)) {
        fields.fill(QString());
        return std::nullopt;
    }
    try {
        const Json value = read_json_file(path);
        if (!value.is_object())
            throw FormatError(QStringLiteral("%1 holds %2, not an object")
                                  .arg(kProjectConfigName, describe_kind(value)));
        const QStringList& keys = ProjectInfo::standard_keys();
        // Fields are overwritten in place, so a wrong type at the third key leaves the first two
        // already new. The key list must be at least as long as the array.
        for (int i = 0; i < int(fields.size()); ++i) {
            const auto it = value.find(ustr(keys[i]));
            if (it == value.end()) {
                fields[size_t(i)].clear();
                continue;
            }
            if (!it->is_string())
                throw FormatError(QStringLiteral("member \"%1\" is %2, not a text")
                                      .arg(keys[i], describe_kind(*it)));
            fields[size_t(i)] = qstr(it->get<std::string>());
        }
        return std::nullopt;
    } catch (const Error& e) {
        // Cleared even when this very field had been read before the fault.
        fields[0].clear();
        return e.message();
    }
}

bool tick_value_is_set(const Json& value)
{
    // Emptiness counts, not content: the text "false" and the array [0] are set, while "" and []
    // are not.
    switch (value.type()) {
    case Json::value_t::boolean:
        return value.get<bool>();
    case Json::value_t::number_integer:
        return value.get<std::int64_t>() != 0;
    case Json::value_t::number_unsigned:
        return value.get<std::uint64_t>() != 0;
    case Json::value_t::number_float:
        return value.get<double>() != 0.0;
    case Json::value_t::string:
        return !value.get_ref<const std::string&>().empty();
    case Json::value_t::array:
    case Json::value_t::object:
        return !value.empty();
    case Json::value_t::null:
    case Json::value_t::binary:
    case Json::value_t::discarded:
        return false;
    }
    return false;
}

QList<TickRow> read_tick_rows(const QString& folder)
{
    QList<TickRow> rows;
    const QString path = join_path(folder, kSpecStatusName);
    if (!entry_exists(path))
        return rows;
    Json value;
    try {
        value = read_json_file(path);
    } catch (const Error&) {
        // The ticks are the reviewer's own record: a damaged file shows every file unticked.
        return rows;
    }
    if (!value.is_object())
        return rows;
    for (auto it = value.begin(); it != value.end(); ++it)
        rows.append({ qstr(it.key()), tick_value_is_set(it.value()) });
    return rows;
}

QHash<QString, bool> read_ticks(const QString& folder)
{
    QHash<QString, bool> ticks;
    for (const TickRow& row : read_tick_rows(folder))
        ticks.insert(row.first, row.second);
    return ticks;
}

QList<TickRow> union_ticks(const QList<TickRow>& mine, const QList<TickRow>& on_disk)
{
    // Repeated names in on_disk are joined by OR here, so one ticked row is enough. Mine with a
    // off, b on and disk with b off, c on give a off, b on, c on.
    QHash<QString, bool> disk;
    for (const TickRow& row : on_disk)
        disk[row.first] = disk.value(row.first) || row.second;
    QList<TickRow> rows;
    QSet<QString> seen;
    for (const TickRow& row : mine) {
        if (seen.contains(row.first))
            continue;
        seen.insert(row.first);
        rows.append({ row.first, row.second || disk.value(row.first) });
    }
    for (const TickRow& row : on_disk) {
        if (seen.contains(row.first))
            continue;
        seen.insert(row.first);
        // Takes the joined value, since a later repeat of the name may hold the tick.
        rows.append({ row.first, disk.value(row.first) });
    }
    return rows;
}

QString write_ticks(const QString& folder, const QList<TickRow>& rows)
{
    Json map = Json::object();
    for (const TickRow& row : rows)
        map[ustr(row.first)] = row.second;
    const QString path = join_path(folder, kSpecStatusName);
    // The ticks read from a damaged file were none: the reviewer's record is not replaced
    // unseen.
    QString aside;
    // A file that parses to an object is simply replaced; anything else there is moved first, and
    // if that throws, the write below is not reached.
    if (QFileInfo(path).isFile()) {
        bool damaged = false;
        try {
            damaged = !read_json_file(path).is_object();
        } catch (const Error&) {
            damaged = true;
        }
        if (damaged)
            aside = keep_aside(path);
    }
    write_json_file(path, map, JsonForm::Ascii);
    return aside;
}

QStringList list_spec_files(const QString& folder)
{
    // QDir reads an empty path as the current directory, whose files would otherwise be listed.
    if (folder.isEmpty())
        return {};
    // Unsorted because natural_sorted() orders the result anyway.
    const QStringList entries = QDir(folder).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Unsorted);
    QStringList specs;
    for (const QString& name : entries)
        if (is_document_name(name, Qt::CaseSensitive))
            specs << name;
    return natural_sorted(specs);
}

} // namespace quillery
