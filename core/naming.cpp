/*
 * Turns a document's path and internal reference into the path of a file kept for it, and finds
 * such files again among a folder's entries. save_directory_and_name picks the parent folder, has
 * the review folder made when asked and appends the name from kept_file_name. In the other
 * direction, comment_files_of passes entries through is_comment_file_of, which accepts any
 * reference. The two directions share only the name pattern, so a change to kept_file_name must be
 * matched in is_comment_file_of, or files already written are no longer found.
 */
#include "core/naming.h"

#include <filesystem>
#include <system_error>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "core/files.h"
#include "core/long_names.h"

namespace quillery {

QString safe_reference(const QString& internal_ref)
{
    QString reference = internal_ref.trimmed();
    // Tested before the filter below, so a blank reference becomes "NoRef" but "//" ends up empty.
    if (reference.isEmpty())
        reference = QStringLiteral("NoRef");
    QString safe;
    // By code point, so letters beyond the basic plane are judged (and kept) whole.
    for (const char32_t c : reference.toUcs4()) {
        if (QChar::isLetterOrNumber(c) || c == U' ' || c == U'-' || c == U'_')
            safe.append(QString::fromUcs4(&c, 1));
    }
    // The filter can leave a space at the end that trimmed() did not see: "A/12 *" becomes "A12 ",
    // then "A12".
    while (safe.endsWith(QLatin1Char(' ')))
        safe.chop(1);
    return safe;
}

QString document_base_name(const QString& document_path)
{
    const QString name = file_name_of(document_path);
    // Only the last dot counts: "Spec.v2.pdf" gives "Spec.v2", and ".pdf" gives an empty base.
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? name : name.left(dot);
}

bool lies_in_review_folder(const QString& document_path)
{
    return file_name_of(QFileInfo(document_path).path()) == kReviewFolderName;
}

bool lies_in_project(const QString& document_path, const QString& folder)
{
    if (folder.isEmpty() || document_path.isEmpty())
        return false;
    QString holder = QFileInfo(document_path).absolutePath();
    // A file in the review folder counts for the folder above it. Other subfolders do not:
    // "/p/sub/x.pdf" does not lie in "/p".
    if (lies_in_review_folder(document_path))
        holder = QFileInfo(holder).absolutePath();
    const QFileInfo a(holder);
    const QFileInfo b(folder);
    // The same folder under another spelling (a link, "..") counts as the same.
    if (a.exists() && b.exists())
        return a.canonicalFilePath() == b.canonicalFilePath();
    // Reached when either folder is missing. canonicalFilePath gives an empty text for a missing
    // entry, so two different missing folders would pass as equal above; here the cleaned texts
    // are compared.
    return QDir::cleanPath(a.absoluteFilePath()) == QDir::cleanPath(b.absoluteFilePath());
}

QString review_parent_folder(const QString& project_path, const QString& document_path)
{
    // A document belongs to the project folder it lies in, never to another one.
    if (!project_path.isEmpty()
        && (document_path.isEmpty() || lies_in_project(document_path, project_path)))
        return project_path;
    const QString folder = QFileInfo(document_path).path();
    return lies_in_review_folder(document_path) ? QFileInfo(folder).path() : folder;
}

QString make_review_folder(const QString& folder, bool* unwritable)
{
#ifdef Q_OS_WIN
    const std::filesystem::path native(folder.toStdWString());
#else
    const std::filesystem::path native(QFile::encodeName(folder).toStdString());
#endif
    // The folders that are missing, innermost first.
    QStringList missing;
    // Collected before anything is created, since afterwards new folders cannot be told from old
    // ones. With only "/a" present, "/a/b/c" gives "/a/b/c", "/a/b". The root is its own parent,
    // which ends the walk.
    for (QString at = QDir::cleanPath(QFileInfo(folder).absoluteFilePath()); !entry_exists(at);) {
        missing << at;
        const QString up = QFileInfo(at).path();
        if (up == at)
            break;
        at = up;
    }
    std::error_code ec;
    std::filesystem::create_directories(native, ec);
    // Written on success too, as false, so the caller's flag never keeps an old value.
    if (unwritable)
        *unwritable = ec == std::errc::permission_denied || ec == std::errc::operation_not_permitted
            || ec == std::errc::read_only_file_system;
    if (ec)
        return file_failure(QStringLiteral("Cannot create the review folder"), folder,
            QString::fromLocal8Bit(ec.message()));
    // Outermost first, so that each passes on what it was given.
    for (auto it = missing.crbegin(); it != missing.crend(); ++it)
        share_with_group(*it);
    return QString();
}

SaveName save_directory_and_name(const QString& document_path, const QString& project_path,
    const QString& internal_ref, const QString& extension, bool create_folder)
{
    if (document_path.isEmpty())
        return {};
    // For project "/p", document "/p/Spec.pdf", reference "R1" and ".json", the result is
    // "/p/Review and Response/Spec_R1.json".
    const QString parent = review_parent_folder(project_path, document_path);
    const QString folder = join_path(parent, kReviewFolderName);
    if (create_folder && !entry_exists(folder)) {
        bool unwritable = false;
        const QString error = make_review_folder(folder, &unwritable);
        if (!error.isEmpty())
            return { parent, error, unwritable };
    } else if (create_folder && QFileInfo(folder).isDir()) {
        // One made before its project folder was shared with a group is shared now too.
        share_with_group(folder);
    }
    return { join_path(folder, kept_file_name(document_path, internal_ref, extension)), QString() };
}

QString kept_file_name(
    const QString& document_path, const QString& internal_ref, const QString& extension)
{
    const QString base = document_base_name(document_path);
    QString reference = safe_reference(internal_ref);
    const QString whole = base + QLatin1Char('_') + reference + extension;
    // The limit is in bytes, not characters: an "é" takes two in UTF-8.
    if (whole.toUtf8().size() <= kMaxKeptNameBytes)
        return whole;
    // Capping the reference leaves room for the base in front of it. A long reference in a name
    // that fits is not cut.
    reference = cut_to_bytes(reference, 100);
    return fit_file_name(base, QLatin1Char('_') + reference + extension, kMaxKeptNameBytes);
}

bool is_comment_file_of(const QString& entry, const QString& base)
{
    if (!entry.endsWith(kCommentExtension))
        return false;
    if (entry.startsWith(base + QLatin1Char('_')))
        return true;
    // Shortened: a part of the base, its hash mark, "_".
    const QString mark = name_hash_mark(base) + QLatin1Char('_');
    // The text before the mark must be a start of the base: were the mark "M_", "SpecM_R.json"
    // would match the base "Specification".
    const qsizetype at = entry.indexOf(mark);
    return at >= 0 && base.startsWith(entry.left(at));
}

QStringList comment_files_of(
    const QString& document_name, const QStringList& entries, const QStringList& sibling_names)
{
    const QString base = document_base_name(document_name);
    // Bases that extend this one. For "Spec", the sibling "Spec_A" is taken, so "Spec_A_R.json" is
    // dropped below while "Spec_R.json" stays. The document itself may be among the siblings, as
    // "Spec" does not begin with "Spec_".
    QStringList longer;
    for (const QString& sibling : sibling_names) {
        const QString other = document_base_name(sibling);
        if (other.startsWith(base + QLatin1Char('_')))
            longer << other;
    }
    QStringList found;
    for (const QString& entry : entries) {
        if (!is_comment_file_of(entry, base))
            continue;
        bool of_sibling = false;
        for (const QString& other : longer)
            of_sibling = of_sibling || is_comment_file_of(entry, other);
        if (!of_sibling)
            found << entry;
    }
    return found;
}

bool is_document_name(const QString& name, Qt::CaseSensitivity letter_case)
{
    static const QStringList endings { QStringLiteral(".pdf"), QStringLiteral(".docx"),
        QStringLiteral(".odt"), QStringLiteral(".doc"), QStringLiteral(".rtf"),
        QStringLiteral(".txt") };
    for (const QString& ending : endings)
        if (name.endsWith(ending, letter_case))
            return true;
    return false;
}

} // namespace quillery
