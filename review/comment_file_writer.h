#pragma once
// The one rule of when a comment file may be written, for every writer of one (the open
// document's saves, the customer's replies imported, a take-over, points carried over):
// only with the document's lock held by the writer; a file that holds points not yet loaded
// is moved aside first; a file changed on disk since the writer last read or wrote it is
// kept as a conflict copy first. Widget-free.

#include <optional>

#include <QString>

#include "review/comment_file_guard.h"

namespace quillery {

class DocumentLock;
class FileGuard;
class PointStore;

// What a write kept aside before it wrote, each "" when nothing.
struct CommentFileWrite {
    QString unloaded_kept; // the file held back unloaded, moved aside under this name
    QString changed_kept; // the version changed on disk, kept as this conflict copy
};

class CommentFileWriter {
public:
    // `files` remembers what this writer (its window) last read or wrote.
    explicit CommentFileWriter(FileGuard& files)
        : files_(files)
    {
    }

    // The file held back until it is loaded (see CommentFileGuard).
    CommentFileGuard& held_back() { return held_back_; }
    const CommentFileGuard& held_back() const { return held_back_; }

    // True when `lock` is held by this writer for `path`.
    static bool may_write(const QString& path, const DocumentLock* lock);

    // The file at `path` was just read by this writer: a later write does not take it for
    // changed on disk.
    void read(const QString& path);

    // Writes `store` to `path` whole after the rule above, and remembers the file. Nothing,
    // and nothing written, when `lock` is not held for `path`. Throws IoError when a file
    // cannot be moved aside or written (the file on disk is then as it was, or moved aside
    // already: no point is lost).
    std::optional<CommentFileWrite> write(
        const QString& path, const PointStore& store, const DocumentLock* lock);

private:
    FileGuard& files_;
    CommentFileGuard held_back_;
};

} // namespace quillery
