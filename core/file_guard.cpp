/*
 * Compares files on disk with the fingerprints recorded when they were last remembered, and moves
 * a conflicting version out of the way by renaming it. Callers need to remember a path after each
 * read or write; changed_on_disk then takes a new fingerprint and compares content. Paths are made
 * absolute before lookup, so a relative and an absolute spelling share one entry.
 */
#include "core/file_guard.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>

#include "core/errors.h"
#include "core/files.h"
#include "core/long_names.h"

namespace quillery {

namespace {
    QString key_of(const QString& path)
    {
        return QFileInfo(path).absoluteFilePath();
    }
} // namespace

bool FileFingerprint::same_content(const FileFingerprint& other) const
{
    if (exists != other.exists)
        return false;
    // An empty hash never matches, not even another empty one, so a file that could not be read
    // counts as changed.
    return !exists || (size == other.size && !hash.isEmpty() && hash == other.hash);
}

FileFingerprint fingerprint_of(const QString& path)
{
    FileFingerprint print;
    const QFileInfo info(path);
    if (!info.exists())
        return print;
    print.exists = true;
    print.size = info.size();
    print.modified = info.lastModified().toUTC();
    if (!info.isFile())
        return print;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return print;
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (hash.addData(&file) && file.error() == QFileDevice::NoError) {
        print.hash = hash.result();
        // The size is taken again from the open file, as it may have changed since it was first
        // looked up.
        print.size = file.size();
    }
    return print;
}

void FileGuard::remember(const QString& path)
{
    known_.insert(key_of(path), fingerprint_of(path));
}

bool FileGuard::changed_on_disk(const QString& path) const
{
    const auto it = known_.constFind(key_of(path));
    const FileFingerprint now = fingerprint_of(path);
    if (it == known_.constEnd())
        return now.exists;
    return !it->same_content(now);
}

bool FileGuard::first_notice(const QString& path)
{
    const QString key = key_of(path);
    if (noticed_.contains(key))
        return false;
    noticed_.insert(key);
    return true;
}

namespace {
    QString conflict_tail(const QDateTime& when)
    {
        return QStringLiteral(".conflict-") + when.toString(QStringLiteral("yyyyMMdd'T'HHmmss"));
    }
} // namespace

QString conflict_name(const QString& path, const QDateTime& when)
{
    return path_with_tail(path, conflict_tail(when));
}

QString unused_conflict_name(const QString& path)
{
    const QString tail = conflict_tail(QDateTime::currentDateTime());
    QString target = path_with_tail(path, tail);
    for (int n = 2; QFileInfo::exists(target); ++n)
        target = path_with_tail(path, tail + QStringLiteral("-%1").arg(n));
    return target;
}

QString keep_conflict_copy(const QString& path)
{
    const QString target = unused_conflict_name(path);
    QFile file(path);
    // QFile::rename does not replace an existing file, so a name taken since the check makes this
    // fail rather than destroy another copy.
    if (!file.rename(target))
        throw IoError(file_failure(QStringLiteral("Cannot keep aside"), path,
            file.errorString() + QStringLiteral(" (as \"%1\")").arg(target)));
    return target;
}

} // namespace quillery
