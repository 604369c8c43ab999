/*
 * Remembers one path at a time, set while its file is unread and cleared once that file is loaded
 * or moved aside.
 */
#include "core/held_back_file.h"

#include <QFileInfo>

#include "core/files.h"

namespace quillery {

namespace {
    bool same_path(const QString& a, const QString& b)
    {
        // Relative and absolute spellings match, but symbolic links are not resolved; an empty
        // path matches nothing, so an empty held_ holds no file.
        return !a.isEmpty() && !b.isEmpty()
            && QFileInfo(a).absoluteFilePath() == QFileInfo(b).absoluteFilePath();
    }
} // namespace

void HeldBackFile::document_opened(const QString& own_path)
{
    held_ = QFileInfo(own_path).isFile() ? own_path : QString();
}

void HeldBackFile::loaded(const QString& path)
{
    if (same_path(held_, path))
        held_.clear();
}

void HeldBackFile::load_failed(const QString& path, const QString& own_path)
{
    if (same_path(path, own_path) && QFileInfo(path).isFile())
        held_ = path;
}

bool HeldBackFile::holds(const QString& path) const
{
    return same_path(held_, path);
}

QString HeldBackFile::before_write(const QString& path)
{
    if (!same_path(held_, path))
        return QString();
    const QString aside = QFileInfo(path).isFile() ? keep_aside(path) : QString();
    // Reached only when keep_aside() did not throw, so a failed move leaves the path held.
    held_.clear();
    return aside;
}

} // namespace quillery
