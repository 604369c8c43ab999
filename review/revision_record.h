#pragma once
// What a document's points were placed on, kept beside its comment file (not in it: the
// comment file stays as it is) as "{comment file}.revision": the document's size, SHA-256
// and page count, the day its first point was stored, and the copy of that revision kept in
// the review folder's "Revisions" folder ("{document base} {yyyy-MM-dd}.{extension}").
// Widget-free.

#include <optional>

#include <QDate>
#include <QString>

namespace quillery {

inline const QString kRevisionsFolderName = QStringLiteral("Revisions");

struct RevisionRecord {
    qint64 size = 0;
    QString sha256; // lower-case hex
    int pages = 0;
    QDate first_reviewed;
    QString copy; // the copy's file name in the Revisions folder; "" when none was kept

    // The same content: size and hash.
    bool same_content(const RevisionRecord& other) const
    {
        return size == other.size && sha256 == other.sha256;
    }
};

QString revision_record_path(const QString& comment_file);

// The record beside `comment_file`; nothing when there is none, or it cannot be read (a
// record that cannot be read is as good as none: the next store writes a new one).
std::optional<RevisionRecord> read_revision_record(const QString& comment_file);
// Throws IoError.
void write_revision_record(const QString& comment_file, const RevisionRecord& record);

// Size and SHA-256 of the file at `path` (read in pieces), with `pages`. Throws IoError.
// Takes a while for a large file: call it off the window's thread.
RevisionRecord fingerprint_document(const QString& path, int pages);

// The name of the copy of `document_path` first reviewed on `day`.
QString revision_copy_name(const QString& document_path, const QDate& day);

// Copies the document into "{review_folder}/Revisions" (made when missing) as
// revision_copy_name, unless a file of that name is there already; returns the copy's path.
// Throws IoError.
QString keep_revision_copy(
    const QString& document_path, const QString& review_folder, const QDate& day);
// As keep_revision_copy, for a revision that replaced the one kept: when a copy of that name
// holds another revision (two revisions reviewed on one day), that one stays and this one is
// named "{base} {day} (2).{extension}", "(3)", ...; a copy holding the same bytes is reused.
QString keep_new_revision_copy(
    const QString& document_path, const QString& review_folder, const QDate& day);

} // namespace quillery
