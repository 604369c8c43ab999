/*
 * Puts a store on disk in a fixed order: lock check, old file set aside where needed, whole write,
 * new state remembered.
 */
#include "review/comment_file_writer.h"

#include <QFileInfo>

#include "core/file_guard.h"
#include "review/comment_store.h"
#include "review/document_lock.h"
#include "review/point_store.h"

namespace quillery {

bool CommentFileWriter::may_write(const QString& path, const DocumentLock* lock)
{
    // Absolute paths let a relative and a full spelling of one file match; symbolic links are not
    // resolved.
    return lock && lock->held()
        && QFileInfo(lock->comment_file()).absoluteFilePath() == QFileInfo(path).absoluteFilePath();
}

void CommentFileWriter::read(const QString& path)
{
    files_.remember(path);
}

std::optional<CommentFileWrite> CommentFileWriter::write(
    const QString& path, const PointStore& store, const DocumentLock* lock)
{
    if (!may_write(path, lock))
        return std::nullopt;
    CommentFileWrite kept;
    kept.unloaded_kept = held_back_.before_write(path);
    // A file just moved aside is not there to be kept a second time.
    if (kept.unloaded_kept.isEmpty() && files_.changed_on_disk(path) && QFileInfo(path).isFile())
        kept.changed_kept = keep_conflict_copy(path);
    write_comment_file(path, store.to_json());
    // Without this, the next write would take this one for a foreign change.
    files_.remember(path);
    return kept;
}

} // namespace quillery
