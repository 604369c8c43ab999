#pragma once
// Whether a stored file is still the one this window last read or wrote. Several windows
// (or a sync tool, or an editor) may share one project folder: before a file is written
// whole, its writer asks the guard whether the file on disk changed since, and then keeps
// the other version, merges, or writes as each file's rule says.

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QSet>
#include <QString>

namespace quillery {

// What a file on disk is at one moment: whether it exists, its size, its modification
// time and a hash of its content.
struct FileFingerprint {
    bool exists = false;
    qint64 size = 0;
    QDateTime modified;
    QByteArray hash;

    // Same content: both absent, or both present with the same size and hash. The time
    // alone does not count: a file touched, or rewritten with the same bytes by a sync
    // tool, holds nothing that a write would lose.
    bool same_content(const FileFingerprint& other) const;
};

// The fingerprint of `path` as it is on disk now; a folder or an entry that cannot be read
// counts as present with an empty hash, so it never matches a file that was read. Does not
// throw.
FileFingerprint fingerprint_of(const QString& path);

// The fingerprints of the files one window last read or wrote, by absolute path.
class FileGuard {
public:
    // Records `path` as it is on disk now, right after this window read or wrote it (an
    // absent file is recorded as absent).
    void remember(const QString& path);

    // True when writing `path` now could lose something this window never saw: the file
    // differs from the one remembered, or, never remembered, it exists.
    bool changed_on_disk(const QString& path) const;

    // True the first time it is asked for `path`: the reviewer is told once per file.
    bool first_notice(const QString& path);

private:
    QHash<QString, FileFingerprint> known_;
    QSet<QString> noticed_;
};

// The name the other version of `path` is kept under: "{path}.conflict-{date}T{time}",
// for example "spec_NoRef.json.conflict-20261216T143005" (never ending in ".json"; a name
// near the length limit shortened as core/long_names.h does).
QString conflict_name(const QString& path, const QDateTime& when);

// The conflict name of `path` for now, with "-2", "-3", ... added when that name is taken.
// Does not throw.
QString unused_conflict_name(const QString& path);

// Renames the file at `path` to its conflict name (with "-2", "-3", ... added when that
// name is taken) and returns the new path. Throws IoError when it cannot be renamed.
QString keep_conflict_copy(const QString& path);

} // namespace quillery
