#pragma once
// The naming rule for the files kept for the open document in the review folder: the
// comment file, the document review report and the marked PDF. Worked out anew at every
// call; nothing is cached.

#include <QString>
#include <QStringList>

namespace quillery {

// The name of the review folder, made under the project folder or the document's folder.
inline const QString kReviewFolderName = QStringLiteral("Review and Response");
// The extension of a comment file (kept_file_name's `extension` for it).
inline const QString kCommentExtension = QStringLiteral(".json");

// The internal reference as it goes into a file name: trimmed, "NoRef" when nothing is
// left, then only Unicode letters and numbers, spaces, "-" and "_" kept, trailing spaces
// removed. May end up empty.
QString safe_reference(const QString& internal_ref);

// The last component of `document_path` without its last extension: everything before
// the last "."; a name without "." stays whole.
QString document_base_name(const QString& document_path);

// True when the folder holding `document_path` is a review folder (named exactly
// kReviewFolderName): the file is a report or a copy the program keeps there, not a document
// under review, and nothing is made beside it.
bool lies_in_review_folder(const QString& document_path);

// True when the document at `document_path` lies in the folder `folder` itself, or in its
// review folder: it belongs to that folder's project. False for an empty folder. Does not
// throw.
bool lies_in_project(const QString& document_path, const QString& folder);

// The folder the review folder goes into: the project folder when set and the document lies
// in it (lies_in_project), otherwise the folder holding the document (for a file lying in a review
// folder, the folder holding that one, so that no review folder is made inside another).
QString review_parent_folder(const QString& project_path, const QString& document_path);

struct SaveName {
    QString path; // the file path, or the parent folder when the review folder could not be made
    QString error; // the platform's description of a failed folder creation, else empty
    bool unwritable = false; // the failure is that a folder cannot be written (or read-only)
};

// The name of a file kept for the document `document_path` (its last component is enough)
// under the internal reference: "{base}_{safe reference}{extension}". A name longer than
// kMaxKeptNameBytes (which leaves room under the file system's limit of 255 bytes for the
// lock, the temporary and the kept-aside names made from it) gets the base name cut and a
// short hash of the whole base name (core/long_names.h); a safe reference of more than 100
// bytes is then cut too. The one rule for every place that writes or looks for these files.
QString kept_file_name(
    const QString& document_path, const QString& internal_ref, const QString& extension);

// True when `entry` is named as a comment file of a document with base name `base` under
// some reference: "{base}_{anything}.json", or the same with the base shortened as
// kept_file_name shortens it. Case-sensitive.
bool is_comment_file_of(const QString& entry, const QString& base);

// The entries (of a review folder) that are comment files of the document `document_name`
// under any reference, in the order given, leaving out those that belong to another
// document of `sibling_names` whose base name begins with this one's base name and "_"
// (the file "Spec_A_R.json" is Spec_A.pdf's, not Spec.pdf's).
QStringList comment_files_of(
    const QString& document_name, const QStringList& entries, const QStringList& sibling_names);

// The path for `extension` (kept_file_name in the review folder).
// With `create_folder`, a missing review folder is made together with missing folders
// above it; when that fails, `error` is set and `path` is the parent folder. Without it,
// nothing on disk changes and the path is given as if the folder existed. An empty
// `document_path` (no open document) gives an empty path. Does not throw.
SaveName save_directory_and_name(const QString& document_path, const QString& project_path,
    const QString& internal_ref, const QString& extension, bool create_folder = true);

// Makes the review folder `folder` and any missing folders above it, each with the group
// permissions its folder passes on (share_with_group in core/files.h). Returns an empty text
// on success, otherwise "Cannot create the review folder "{folder}": {the platform's
// description}"; `unwritable`, when given, tells whether a folder could not be written.
// Does not throw.
QString make_review_folder(const QString& folder, bool* unwritable = nullptr);

// True when `name` ends in the extension of a document a reviewer gets and the program opens:
// ".pdf", ".docx", ".odt", ".doc", ".rtf" or ".txt", compared with `letter_case`. The project's
// file list and the customer report take these entries as its documents.
bool is_document_name(const QString& name, Qt::CaseSensitivity letter_case);

} // namespace quillery
