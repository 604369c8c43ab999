/*
 * Keeps a short list of project folders as a JSON file and works out its location. The functions
 * share no state: a caller reads the list, passes it through with_recent_project and writes the
 * result back, while existing_folders filters a copy for display.
 */
#include "project/recent_projects.h"

#include <QDir>
#include <QFileInfo>

#include "core/errors.h"
#include "core/files.h"
#include "core/json.h"
#include "core/places.h"

namespace quillery {

namespace {
    // Works on the path's text, so "/x/./a/" becomes "/x/a" without the folder having to exist.
    QString clean_folder(const QString& folder)
    {
        return QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    }
} // namespace

QString recent_projects_file(const QString& xdg_config_home, const QString& home)
{
    return join_path(xdg_folder(xdg_config_home, home, QStringLiteral(".config")),
        QStringLiteral("quillery/recent_projects.json"));
}

QString recent_projects_file()
{
    return recent_projects_file(qEnvironmentVariable("XDG_CONFIG_HOME"), QDir::homePath());
}

// Entries are compared in clean form but kept as they were written. The size check comes before
// each append, so the new folder counts towards the limit.
QStringList with_recent_project(const QStringList& list, const QString& folder)
{
    const QString first = clean_folder(folder);
    QStringList result { first };
    for (const QString& entry : list) {
        if (result.size() == kRecentProjectsKept)
            break;
        if (clean_folder(entry) != first)
            result << entry;
    }
    return result;
}

QStringList read_recent_projects(const QString& path)
{
    QStringList list;
    if (!QFileInfo(path).isFile())
        return list;
    Json value;
    try {
        value = read_json_file(path);
    } catch (const Error&) {
        // Only a convenience: a damaged list starts afresh.
        return list;
    }
    if (!value.is_array())
        return list;
    for (const Json& entry : value) {
        // Counts the entries accepted so far, so skipped ones do not use up a place.
        if (list.size() == kRecentProjectsKept)
            break;
        if (entry.is_string() && !entry.get_ref<const std::string&>().empty())
            list << qstr(entry.get<std::string>());
    }
    return list;
}

void write_recent_projects(const QString& path, const QStringList& list)
{
    // When the folder cannot be made, the write below says why.
    QDir().mkpath(QFileInfo(path).absolutePath());
    // Starts as an array so that an empty list is written as [] and not as null.
    Json value = Json::array();
    for (const QString& entry : list)
        value.push_back(ustr(entry));
    write_json_file(path, value, JsonForm::Plain);
}

QStringList existing_folders(const QStringList& list)
{
    QStringList folders;
    for (const QString& entry : list)
        if (QFileInfo(entry).isDir())
            folders << entry;
    return folders;
}

} // namespace quillery
