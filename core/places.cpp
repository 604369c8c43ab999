/*
 * Locates the user manual and opens the debug log, each with a second place to fall back on.
 * open_debug_log tries the folder it is given as `base` first, and only when that fails creates
 * the state folder and tries there. It carries the first failure along, so that the error thrown
 * in the end explains both attempts.
 */
#include "core/places.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "core/crash.h"
#include "core/errors.h"
#include "core/files.h"

namespace quillery {

namespace {

    // Creates `folder` and the missing folders above it, private to the user as the
    // folders of a user's state should be. Returns 0 or the errno of the failure.
    int make_private_folders(const QString& folder)
    {
        QString path;
        const QString absolute = QFileInfo(folder).absoluteFilePath();
        for (const QString& part : absolute.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
            path += QLatin1Char('/') + part;
            // Folders already there give EEXIST and keep their permissions; 0700 goes only to
            // those made here.
            if (::mkdir(QFile::encodeName(path).constData(), 0700) != 0 && errno != EEXIST)
                return errno;
        }
        // EEXIST also comes back when a plain file has the name, so the end result is checked.
        return QFileInfo(absolute).isDir() ? 0 : ENOTDIR;
    }

} // namespace

QStringList manual_places(const QString& base)
{
    const QString name = QLatin1String(kManualName);
    return { join_path(base, name),
        QDir::cleanPath(base + QStringLiteral("/../share/quillery/") + name) };
}

QString find_manual(const QString& base)
{
    const QStringList places = manual_places(base);
    for (const QString& place : places)
        if (entry_exists(place))
            return place;
    // Nothing was found, yet the caller still gets a path it can name.
    return places.first();
}

QString xdg_folder(const QString& xdg_value, const QString& home, const QString& home_default)
{
    if (!xdg_value.isEmpty() && QDir::isAbsolutePath(xdg_value))
        return xdg_value;
    return join_path(home, home_default);
}

QString state_folder(const QString& xdg_state_home, const QString& home)
{
    return join_path(xdg_folder(xdg_state_home, home, QStringLiteral(".local/state")),
        QStringLiteral("quillery"));
}

QString state_folder()
{
    // An unset variable reads as an empty text, which leads to the default under the home folder.
    return state_folder(qEnvironmentVariable("XDG_STATE_HOME"), QDir::homePath());
}

QString open_debug_log(const QString& base, const QString& state)
{
    const QString name = QLatin1String(kDebugLogName);
    const QString beside = join_path(base, name);
    QString beside_failure;
    // A writable folder does not ensure that the log opens (an existing log may be read-only), so
    // a failed open is caught and leads to the second place as well.
    if (::access(QFile::encodeName(base).constData(), W_OK) == 0) {
        try {
            DebugLog::open(beside);
            return beside;
        } catch (const IoError& e) {
            beside_failure = e.message();
        }
    } else {
        // errno is still the one access set; a call put in between could replace the reason.
        beside_failure = file_failure(
            QStringLiteral("Cannot open the debug log"), beside, system_error_text(errno));
    }
    const QString in_state = join_path(state, name);
    if (const int error = make_private_folders(state); error != 0)
        throw IoError(beside_failure + QStringLiteral("; ")
            + file_failure(
                QStringLiteral("cannot create the folder"), state, system_error_text(error)));
    try {
        DebugLog::open(in_state);
    } catch (const IoError& e) {
        QString second = e.message();
        // The text follows "; " in the joined message, so its capital is lowered.
        second[0] = second[0].toLower();
        throw IoError(beside_failure + QStringLiteral("; ") + second);
    }
    return in_state;
}

} // namespace quillery
