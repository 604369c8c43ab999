#pragma once
// The reviewer's recent project folders, most recent first, so that the last one comes back
// at the next start and "Recent Projects" offers the others. They are the user's, not a
// project's: the list lies in the user's configuration folder, as "recent_projects.json"
// (a JSON array of folder paths, plain form) in {XDG_CONFIG_HOME}/quillery/, by default
// ~/.config/quillery/.

#include <QString>
#include <QStringList>

namespace quillery {

inline constexpr int kRecentProjectsKept = 5;

// {xdg_config_home}/quillery/recent_projects.json when `xdg_config_home` is an absolute path,
// else {home}/.config/quillery/recent_projects.json.
QString recent_projects_file(const QString& xdg_config_home, const QString& home);
// The same for this process, from XDG_CONFIG_HOME and the home folder.
QString recent_projects_file();

// `list` with `folder` (made absolute and clean) in front, an earlier entry of the same
// folder dropped, and no more than kRecentProjectsKept entries.
QStringList with_recent_project(const QStringList& list, const QString& folder);

// The list in the file at `path`: its texts in order, no more than kRecentProjectsKept. A
// missing or damaged file gives an empty list, and entries that are not texts are passed
// over. Does not throw.
QStringList read_recent_projects(const QString& path);

// Replaces the file at `path` by `list`, making its folder when missing. Throws IoError.
void write_recent_projects(const QString& path, const QStringList& list);

// The entries of `list` that are folders now, in order: a folder that is gone (moved,
// deleted, a drive not mounted) is passed over, and stays in the file for when it is back.
QStringList existing_folders(const QStringList& list);

} // namespace quillery
