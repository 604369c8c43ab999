/*
 * Reads and writes whole files and builds the paths they need, reporting a failed read, write or
 * move as an IoError that names the path. Text and JSON are first turned into bytes by
 * platform_text and then stored through save_file_whole, so both get the same line ends and the
 * same all-or-nothing replacement.
 */
#include "app/files.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include "app/errors.h"

namespace quillery {

void save_file_whole(const QString& path, const QByteArray& bytes)
{
    // QSaveFile writes to a temporary file and puts it in place of `path` at commit(), so a throw
    // before that leaves the old contents untouched.
    QSaveFile file(path);
    // A folder in the way must fail, not be replaced by a file.
    if (QFileInfo(path).isDir())
        throw IoError(QStringLiteral("[Errno 21] Is a directory: '%1'").arg(path));
    if (!file.open(QIODevice::WriteOnly))
        throw IoError(QStringLiteral("%1: '%2'").arg(file.errorString(), path));
    if (file.write(bytes) != bytes.size()) {
        // The reason is read first because cancelWriting() sets an error text of its own.
        const QString err = file.errorString();
        file.cancelWriting();
        throw IoError(QStringLiteral("%1: '%2'").arg(err, path));
    }
    if (!file.commit())
        throw IoError(QStringLiteral("%1: '%2'").arg(file.errorString(), path));
}

QByteArray read_file(const QString& path)
{
    if (QFileInfo(path).isDir())
        throw IoError(QStringLiteral("[Errno 21] Is a directory: '%1'").arg(path));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw IoError(QStringLiteral("%1: '%2'").arg(file.errorString(), path));
    QByteArray data = file.readAll();
    // readAll() has no failure result: after an error it returns what it got so far, so the error
    // state is checked before the data is used.
    if (file.error() != QFileDevice::NoError)
        throw IoError(QStringLiteral("%1: '%2'").arg(file.errorString(), path));
    return data;
}

QString platform_line_end()
{
#ifdef Q_OS_WIN
    return QStringLiteral("\r\n");
#else
    return QStringLiteral("\n");
#endif
}

QByteArray platform_text(const QString& text)
{
#ifdef Q_OS_WIN
    QString t = text;
    // `text` must have bare "\n" line ends; an existing "\r\n" would become "\r\r\n".
    t.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return t.toUtf8();
#else
    return text.toUtf8();
#endif
}

QString decode_utf8(const QByteArray& bytes)
{
    if (!is_valid_utf8(bytes))
        throw FormatError(QStringLiteral("'utf-8' codec can't decode the file: invalid UTF-8"));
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

QString file_name_of(const QString& path)
{
    QString p = path;
#ifdef Q_OS_WIN
    p.replace(QLatin1Char('\\'), QLatin1Char('/'));
#endif
    const qsizetype slash = p.lastIndexOf(QLatin1Char('/'));
    // "a/b.pdf" gives "b.pdf", "b.pdf" has no slash and comes back whole, and "a/" gives an empty
    // name.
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
    return !path.isEmpty() && QFileInfo::exists(path);
}

QString keep_aside(const QString& path)
{
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString target = path + QStringLiteral(".unreadable-") + stamp;
    // The stamp counts in seconds, so a second file set aside within the same second gets "-2",
    // the next "-3".
    for (int n = 2; QFileInfo::exists(target); ++n)
        target = path + QStringLiteral(".unreadable-") + stamp + QStringLiteral("-%1").arg(n);
    // QFile::rename() does not overwrite, so a target that appears after the loop makes this fail.
    if (!QFile::rename(path, target))
        throw IoError(QStringLiteral("could not move '%1' aside to '%2'").arg(path, target));
    return target;
}

} // namespace quillery
