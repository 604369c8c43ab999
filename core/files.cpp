/*
 * Reads and writes whole files and turns failures into exceptions that name the action, the path
 * and the cause. The text and JSON writers convert to bytes and go through save_file_whole, which
 * replaces the target in one step and then may open it to the folder's group. read_file hands back
 * raw bytes, which decode_utf8 or the JSON parser can then interpret. Small path helpers and
 * keep_aside, which renames a file out of the way, complete the set.
 */
#include "core/files.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include "core/errors.h"
#include "core/long_names.h"

namespace quillery {

namespace {

    std::filesystem::path native_path(const QString& path)
    {
#ifdef Q_OS_WIN
        return std::filesystem::path(path.toStdWString());
#else
        return std::filesystem::path(QFile::encodeName(path).toStdString());
#endif
    }

    // The permissions that a folder with `folder` passes on to an entry made in it.
    std::filesystem::perms passed_on(std::filesystem::perms folder, bool to_folder)
    {
        using std::filesystem::perms;
        // A folder writable by its group but not by everyone passes on group access: 0775 gives
        // 0060 for a file and 0070 for a folder, while 0755 and 0777 give nothing.
        if ((folder & perms::group_write) == perms::none
            || (folder & perms::others_write) != perms::none)
            return perms::none;
        return perms::group_read | perms::group_write
            | (to_folder ? perms::group_exec : perms::none);
    }

} // namespace

void share_with_group(const QString& path)
{
    namespace fs = std::filesystem;
    // The entry itself, not a link to it, and the folder it really lies in.
    const QString real = QFileInfo(path).canonicalFilePath();
    // canonicalFilePath is empty for an entry that does not exist. Like the errors below, this
    // ends quietly, so a file already saved is not reported as failed.
    if (real.isEmpty())
        return;
    std::error_code ec;
    const fs::path entry = native_path(real);
    const fs::file_status status = fs::status(entry, ec);
    if (ec)
        return;
    const fs::perms folder = fs::status(entry.parent_path(), ec).permissions();
    if (ec)
        return;
    const fs::perms add = passed_on(folder, fs::is_directory(status));
    // Permissions are only added, never taken away, and a failure left in ec is ignored.
    if ((status.permissions() & add) != add)
        fs::permissions(entry, add, fs::perm_options::add, ec);
}

void save_file_whole(const QString& path, const QByteArray& bytes)
{
    const QString write_action = QStringLiteral("Cannot write");
    QSaveFile file(path);
    // A folder in the way must fail, not be replaced by a file.
    if (QFileInfo(path).isDir())
        throw IoError(file_failure(write_action, path, system_error_text(EISDIR)));
    if (!file.open(QIODevice::WriteOnly))
        throw IoError(file_failure(write_action, path, file.errorString()));
    if (file.write(bytes) != bytes.size()) {
        // cancelWriting sets an error text of its own, so the cause is copied first.
        const QString err = file.errorString();
        file.cancelWriting();
        throw IoError(file_failure(write_action, path, err));
    }
    // Until commit succeeds the bytes lie in a temporary file and the old content stays in place.
    if (!file.commit())
        throw IoError(file_failure(write_action, path, file.errorString()));
    share_with_group(path);
}

QByteArray read_file(const QString& path)
{
    const QString read_action = QStringLiteral("Cannot read");
    if (QFileInfo(path).isDir())
        throw IoError(file_failure(read_action, path, system_error_text(EISDIR)));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw IoError(file_failure(read_action, path, file.errorString()));
    QByteArray data = file.readAll();
    // readAll returns what it got even after an error, so only this check tells a cut-off file
    // from a complete one.
    if (file.error() != QFileDevice::NoError)
        throw IoError(file_failure(read_action, path, file.errorString()));
    return data;
}

QByteArray platform_text(const QString& text)
{
#ifdef Q_OS_WIN
    QString t = text;
    // Expects bare "\n" line ends: "a\r\nb" would come out as "a\r\r\nb".
    t.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return t.toUtf8();
#else
    return text.toUtf8();
#endif
}

QString decode_utf8(const QByteArray& bytes)
{
    // fromUtf8 would replace invalid bytes without reporting it, so they are refused first.
    if (!is_valid_utf8(bytes))
        throw FormatError(QStringLiteral("The text is not valid UTF-8"));
    return QString::fromUtf8(bytes);
}

void write_text_file(const QString& path, const QString& text)
{
    save_file_whole(path, platform_text(text));
}

void write_json_file(const QString& path, const Json& value, JsonForm form)
{
    save_file_whole(path, platform_text(qstr(write_json(value, form))));
}

Json read_json_file(const QString& path)
{
    return parse_json(read_file(path));
}

QString file_failure(const QString& action, const QString& path, const QString& description)
{
    return QStringLiteral("%1 \"%2\": %3").arg(action, path, description);
}

QString system_error_text(int error_number)
{
    return QString::fromLocal8Bit(std::strerror(error_number));
}

QString file_name_of(const QString& path)
{
    QString p = path;
#ifdef Q_OS_WIN
    p.replace(QLatin1Char('\\'), QLatin1Char('/'));
#endif
    const qsizetype slash = p.lastIndexOf(QLatin1Char('/'));
    // "a/b.json" gives "b.json", and "a/" gives empty text.
    return slash < 0 ? p : p.mid(slash + 1);
}

QString join_path(const QString& folder, const QString& name)
{
    if (folder.isEmpty())
        return name;
    const QChar sep = QDir::separator();
    if (folder.endsWith(QLatin1Char('/')) || folder.endsWith(sep))
        return folder + name;
    return folder + sep + name;
}

bool entry_exists(const QString& path)
{
    // QFileInfo::exists follows links, so a link to a missing target counts as absent.
    return !path.isEmpty() && QFileInfo::exists(path);
}

QString keep_aside(const QString& path)
{
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    const QFileInfo info(path);
    // A name near the file system's limit is shortened to leave room for the suffix.
    const auto aside = [&](const QString& suffix) {
        return join_path(info.path(), fit_file_name(info.fileName(), suffix));
    };
    QString target = aside(QStringLiteral(".unreadable-") + stamp);
    // When the name for this second is taken, "-2" is tried, then "-3", until one is free.
    for (int n = 2; QFileInfo::exists(target); ++n)
        target = aside(QStringLiteral(".unreadable-") + stamp + QStringLiteral("-%1").arg(n));
    QFile file(path);
    if (!file.rename(target))
        throw IoError(file_failure(QStringLiteral("Cannot move"), path,
            file.errorString() + QStringLiteral(" (aside to \"%1\")").arg(target)));
    return target;
}

} // namespace quillery
