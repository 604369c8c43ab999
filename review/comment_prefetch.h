#pragma once
// A comment file read ahead, off the window's thread, while its document is read: the
// opening's worker reads and parses it, and the review session takes the store from here
// when it loads that very file, unchanged since, instead of reading it again.

#include <optional>

#include <QDateTime>
#include <QString>

#include "core/json.h"

namespace quillery {

class CommentPrefetch {
public:
    // On the window's thread: the file to read ahead.
    explicit CommentPrefetch(const QString& path);

    // On the worker: reads and parses the file when there is one; a file that cannot be read
    // or parsed is left to the loading, which tells why.
    void read();
    // On the window's thread, once read: the store of `path` when it is the file read ahead
    // and has not changed since; nothing otherwise. Gives it once.
    std::optional<Json> take(const QString& path);

private:
    QString path_;
    QDateTime modified_;
    qint64 size_ = -1;
    std::optional<Json> store_;
};

} // namespace quillery
