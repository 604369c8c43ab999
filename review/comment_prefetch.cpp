/*
 * Parses a comment file ahead of need and hands the store over only while the file's time and size
 * stay as they were at the read.
 */
#include "review/comment_prefetch.h"

#include <QFileInfo>

#include "review/comment_store.h"

namespace quillery {

CommentPrefetch::CommentPrefetch(const QString& path)
    : path_(path)
{
}

void CommentPrefetch::read()
{
    if (path_.isEmpty())
        return;
    const QFileInfo before(path_);
    if (!before.isFile())
        return;
    try {
        Json store = read_comment_file(path_);
        // Changed while it was read: left to the loading.
        const QFileInfo after(path_);
        if (after.lastModified() != before.lastModified() || after.size() != before.size())
            return;
        modified_ = after.lastModified();
        size_ = after.size();
        store_ = std::move(store);
    } catch (const std::exception&) {
    }
}

std::optional<Json> CommentPrefetch::take(const QString& path)
{
    // A call for another path leaves the store in place for a later one.
    if (!store_ || path.isEmpty()
        || QFileInfo(path).absoluteFilePath() != QFileInfo(path_).absoluteFilePath())
        return std::nullopt;
    // Emptied before the time and size check, so an outdated store is dropped too.
    std::optional<Json> store = std::exchange(store_, std::nullopt);
    const QFileInfo now(path_);
    if (now.lastModified() != modified_ || now.size() != size_)
        return std::nullopt;
    return store;
}

} // namespace quillery
