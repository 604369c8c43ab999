#pragma once
// The naming rule for the files kept for the open document in the review folder: the
// comment file, the document review report and the marked PDF. Worked out anew at every
// call; nothing is cached.

#include <QString>

namespace quillery {

// The name of the review folder, made under the project folder or the document's folder.
inline const QString kReviewFolderName = QStringLiteral("Review and Response");

// The internal reference as it goes into a file name: trimmed, "NoRef" when nothing is
// left, then only Unicode letters and numbers, spaces, "-" and "_" kept, trailing spaces
// removed. May end up empty.
QString safe_reference(const QString& internal_ref);

// The last component of `document_path` without its last extension: everything before
// the last "."; a name without "." stays whole.
QString document_base_name(const QString& document_path);

// The folder the review folder goes into: the project folder when set, otherwise the
// folder holding the document.
QString review_parent_folder(const QString& project_path, const QString& document_path);

struct SaveName {
    QString path; // the file path, or the parent folder when the review folder could not be made
    QString error; // the platform's description of a failed folder creation, else empty
};

// The path for `extension` ("{base}_{safe reference}{extension}" in the review folder).
// With `create_folder`, a missing review folder is made together with missing folders
// above it; when that fails, `error` is set and `path` is the parent folder. Without it,
// nothing on disk changes and the path is given as if the folder existed. An empty
// `document_path` (no open document) gives an empty path. Does not throw.
SaveName save_directory_and_name(const QString& document_path, const QString& project_path,
    const QString& internal_ref, const QString& extension, bool create_folder = true);

// Makes `path` and any missing folders above it. Returns an empty text on success,
// otherwise the platform's description of the failure. Does not throw.
QString make_folders(const QString& path);

} // namespace quillery
