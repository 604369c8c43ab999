#pragma once
// When a comment file may be written over. The document's own comment file can hold points
// that the store has never loaded: right after the document was opened, or after loading
// it failed. Such a file is held back: before anything is written to its path it is moved
// aside, so that no stored point is lost. Widget-free.

#include <QString>

namespace quillery {

class CommentFileGuard {
public:
    // A document has been opened with the store still empty: its comment file at
    // `own_path`, when one exists there, is held back until it has been loaded.
    void document_opened(const QString& own_path);
    // The file at `path` has been loaded into the store: it is no longer held back.
    void loaded(const QString& path);
    // Loading the file at `path` failed. When it is the document's own comment file
    // (`own_path`) and exists, it is held back.
    void load_failed(const QString& path, const QString& own_path);
    // Call before the store is written to `path`. When `path` is the file held back and
    // exists, it is moved aside and its new path returned; otherwise returns "". Either way
    // `path` is no longer held back afterwards. Throws IoError when the file cannot be moved:
    // then nothing may be written to `path`, and it stays held back.
    QString before_write(const QString& path);

    // The path held back, or "".
    const QString& held() const { return held_; }

private:
    QString held_;
};

} // namespace quillery
