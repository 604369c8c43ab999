/*
 * Works out where a document's kept files go and what they are called, and finds a document's
 * comment files again in a folder listing. save_directory_and_name picks the parent folder, makes
 * the review folder when asked, and appends the name from kept_file_name. is_comment_file_of and
 * comment_files_of read that naming backwards, so a change to the pattern or the shortening in
 * kept_file_name has to be matched there, or existing comment files are no longer recognised.
 */
#include "review/naming.h"

#include <filesystem>
#include <system_error>

#include <QFile>
#include <QFileInfo>

#include "app/files.h"
#include "app/long_names.h"

namespace quillery {

QString safe_reference(const QString& internal_ref)
{
    QString reference = internal_ref.trimmed();
    if (reference.isEmpty())
        reference = QStringLiteral("NoRef");
    QString safe;
    // By code point, so letters beyond the basic plane are judged (and kept) whole.
    for (const char32_t c : reference.toUcs4()) {
        if (QChar::isLetterOrNumber(c) || c == U' ' || c == U'-' || c == U'_')
            safe.append(QString::fromUcs4(&c, 1));
    }
    // The filter can bare a space that trimmed() did not see: "A1 /" becomes "A1 " and then "A1".
    while (safe.endsWith(QLatin1Char(' ')))
        safe.chop(1);
    return safe;
}

QString document_base_name(const QString& document_path)
{
    const QString name = file_name_of(document_path);
    // Only the last extension goes: "a.b.pdf" gives "a.b", while ".pdf" gives an empty base.
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? name : name.left(dot);
}

QString review_parent_folder(const QString& project_path, const QString& document_path)
{
    if (!project_path.isEmpty())
        return project_path;
    return QFileInfo(document_path).path();
}

QString make_folders(const QString& path)
{
#ifdef Q_OS_WIN
    const std::filesystem::path native(path.toStdWString());
#else
    const std::filesystem::path native(QFile::encodeName(path).toStdString());
#endif
    std::error_code ec;
    std::filesystem::create_directories(native, ec);
    // The error code decides, since create_directories also returns false when the folder already
    // exists.
    if (ec)
        return file_failure(
            QStringLiteral("Cannot create the folder"), path, QString::fromLocal8Bit(ec.message()));
    return QString();
}

SaveName save_directory_and_name(const QString& document_path, const QString& project_path,
    const QString& internal_ref, const QString& extension, bool create_folder)
{
    if (document_path.isEmpty())
        return {};
    const QString parent = review_parent_folder(project_path, document_path);
    const QString folder = join_path(parent, kReviewFolderName);
    if (create_folder && !entry_exists(folder)) {
        const QString error = make_folders(folder);
        if (!error.isEmpty())
            return { parent, error };
    }
    return { join_path(folder, kept_file_name(document_path, internal_ref, extension)), QString() };
}

QString kept_file_name(
    const QString& document_path, const QString& internal_ref, const QString& extension)
{
    const QString base = document_base_name(document_path);
    QString reference = safe_reference(internal_ref);
    const QString whole = base + QLatin1Char('_') + reference + extension;
    // The limit counts UTF-8 bytes, not characters; an "é" takes two.
    if (whole.toUtf8().size() <= kMaxNameBytes)
        return whole;
    // The reference is cut before the base is fitted, so that a long one cannot use up the room of
    // the base.
    reference = cut_to_bytes(reference, 100);
    return fit_file_name(base, QLatin1Char('_') + reference + extension);
}

bool is_comment_file_of(const QString& entry, const QString& base)
{
    if (!entry.endsWith(QLatin1String(".json")))
        return false;
    if (entry.startsWith(base + QLatin1Char('_')))
        return true;
    // Shortened: a part of the base, its hash mark, "_".
    const QString mark = name_hash_mark(base) + QLatin1Char('_');
    const qsizetype at = entry.indexOf(mark);
    // What precedes the mark must be a beginning of the base. An entry that starts with the mark
    // passes too, its part of the base being empty.
    return at >= 0 && base.startsWith(entry.left(at));
}

QStringList comment_files_of(
    const QString& document_name, const QStringList& entries, const QStringList& sibling_names)
{
    const QString base = document_base_name(document_name);
    QStringList longer;
    for (const QString& sibling : sibling_names) {
        const QString other = document_base_name(sibling);
        // With base "Plan" and a sibling "Plan_A.pdf", the entry "Plan_A_R1.json" fits both, and
        // the longer base claims it below. The document's own name among the siblings does no
        // harm, as "Plan" does not start with "Plan_".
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

} // namespace quillery
