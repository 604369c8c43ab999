/*
 * Replaces a sheet on disk, first renaming the old one when its hash no longer matches the record
 * written beside it.
 */
#include "reports/sheet_files.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>

#include "core/errors.h"
#include "core/files.h"

namespace quillery::reports {

namespace {
    QByteArray sha256_hex(const QByteArray& bytes)
    {
        return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
    }
} // namespace

QString written_record_path(const QString& sheet_path)
{
    return sheet_path + QStringLiteral(".sha256");
}

QString kept_sheet_path(const QString& sheet_path, const QDateTime& when)
{
    // Only the last dot parts the name: "Sheet.v2.xlsx" gives "Sheet.v2" and "xlsx".
    const QFileInfo info(sheet_path);
    const QString stem = join_path(info.path(), info.completeBaseName()) + QLatin1Char('-')
        + when.toString(QStringLiteral("yyyyMMdd-HHmmss"));
    const QString extension
        = info.suffix().isEmpty() ? QString() : QLatin1Char('.') + info.suffix();
    QString path = stem + extension;
    for (int n = 2; entry_exists(path); ++n)
        path = stem + QLatin1Char('-') + QString::number(n) + extension;
    return path;
}

bool sheet_was_changed(const QString& sheet_path)
{
    if (!QFileInfo(sheet_path).isFile())
        return false;
    const QString record = written_record_path(sheet_path);
    // Without a record nothing shows whose bytes these are, so the sheet counts as changed.
    if (!QFileInfo(record).isFile())
        return true;
    // The record is "{hash}  {name}", as sha256sum writes it.
    const QByteArray recorded = read_file(record).trimmed().split(' ').value(0);
    return recorded != sha256_hex(read_file(sheet_path));
}

QString write_sheet_file(const QString& sheet_path, const QByteArray& bytes, const QDateTime& when)
{
    QString kept;
    if (sheet_was_changed(sheet_path)) {
        kept = kept_sheet_path(sheet_path, when);
        QFile sheet(sheet_path);
        // This must succeed before the write below, which would replace the only copy.
        if (!sheet.rename(kept))
            throw IoError(
                file_failure(QStringLiteral("Cannot keep aside"), sheet_path, sheet.errorString()));
    }
    // The sheet goes first: if writing the record then fails, the older record does not match the
    // new bytes, and the next call keeps the sheet aside instead of overwriting it.
    save_file_whole(sheet_path, bytes);
    save_file_whole(written_record_path(sheet_path),
        sha256_hex(bytes) + "  " + file_name_of(sheet_path).toUtf8() + '\n');
    return kept;
}

} // namespace quillery::reports
