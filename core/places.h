#pragma once
// Where the program's own files are: the user manual and the debug log. An installed
// program lies in {prefix}/bin with its manual in {prefix}/share/quillery; a build tree or a
// portable copy keeps both beside the executable.

#include <QString>
#include <QStringList>

namespace quillery {

inline constexpr const char* kManualName = "manual_E_V2.04.md";
inline constexpr const char* kDebugLogName = "debug_log.txt";

// The places of the manual, in the order they are looked at: beside the executable in
// `base`, then ../share/quillery/ from it.
QStringList manual_places(const QString& base);

// The first of manual_places() where an entry of that name (file or folder) exists, else
// the first place looked at.
QString find_manual(const QString& base);

// A base folder of the user's that an XDG variable names (XDG_STATE_HOME, XDG_CONFIG_HOME):
// `xdg_value` when it is an absolute path (a relative one is to be ignored), else
// {home}/{home_default}, the variable's default (".local/state", ".config").
QString xdg_folder(const QString& xdg_value, const QString& home, const QString& home_default);

// The user's folder for the debug log: {xdg_state_home}/quillery when that is an absolute
// path, else {home}/.local/state/quillery.
QString state_folder(const QString& xdg_state_home, const QString& home);

// The same for this process, from XDG_STATE_HOME and the home folder.
QString state_folder();

// Opens the debug log (DebugLog::open) beside the executable when the folder `base` is
// writable, otherwise, or when that fails, in `state`, which is created with any missing
// folders above it. Returns the path of the log opened. Throws IoError naming each place
// tried and why it failed when none could be opened.
QString open_debug_log(const QString& base, const QString& state);

} // namespace quillery
