#pragma once
// A file held back until it has been loaded: a stored file whose content the program has not
// read into memory yet (right after a document or a project folder was opened, or after
// reading it failed) must not be replaced unseen. Its owner asks before every write; what
// it does with a held file (move it aside, read it in first) is the owner's. Widget-free.

#include <QString>

namespace quillery {

class HeldBackFile {
public:
    // The file at `path` is held back until it has been loaded, whether it exists now or not
    // (holds() asks for the path only; the writer asks whether it is there).
    void hold(const QString& path) { held_ = path; }
    // A document has been opened with its store still empty: its file at `own_path`, when
    // one exists there, is held back until it has been loaded.
    void document_opened(const QString& own_path);
    // The file at `path` has been loaded: it is no longer held back.
    void loaded(const QString& path);
    // Loading the file at `path` failed. When it is the owner's own file (`own_path`) and
    // exists, it is held back.
    void load_failed(const QString& path, const QString& own_path);
    // True when `path` is the file held back.
    bool holds(const QString& path) const;
    // Call before anything is written to `path`. When `path` is the file held back and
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
