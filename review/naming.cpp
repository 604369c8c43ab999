#include "review/naming.h"

#include <filesystem>
#include <system_error>

#include <QFile>
#include <QFileInfo>

#include "app/files.h"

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
    while (safe.endsWith(QLatin1Char(' ')))
        safe.chop(1);
    return safe;
}

QString document_base_name(const QString& document_path)
{
    const QString name = file_name_of(document_path);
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
    const QString name = document_base_name(document_path) + QLatin1Char('_')
        + safe_reference(internal_ref) + extension;
    return { join_path(folder, name), QString() };
}

} // namespace quillery
