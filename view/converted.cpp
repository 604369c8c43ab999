/*
 * Works out where a converted document's files are kept, judges whether the kept PDF still fits
 * its source, and replaces it after a new conversion. converted_files() gives the paths that the
 * other two steps take. keep_conversion() writes a JSON record with the source's stamp, and
 * kept_conversion() later compares that record with the source. No state is held in memory between
 * calls; it lies in these files.
 */
#include "view/converted.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "core/errors.h"
#include "core/files.h"
#include "core/json.h"
#include "core/long_names.h"
#include "core/naming.h"
#include "view/conversion.h"

namespace quillery {

namespace {
    QString fitted(const QString& folder, const QString& name, const QString& tail)
    {
        return folder + QLatin1Char('/') + fit_file_name(name, tail, kMaxKeptNameBytes);
    }

    // Keys of records already on disk: under a new name the old values would read as missing.
    constexpr const char* kSize = "source_size";
    constexpr const char* kModified = "source_modified";
    constexpr const char* kSha256 = "source_sha256";
    constexpr const char* kVersion = "conversion_version";
} // namespace

SourceStamp stamp_of(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw IoError(QStringLiteral("Cannot read \"%1\": %2").arg(path, file.errorString()));
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!hash.addData(&file))
        throw IoError(QStringLiteral("Cannot read \"%1\": %2").arg(path, file.errorString()));
    const QFileInfo info(path);
    SourceStamp stamp;
    stamp.size = info.size();
    stamp.modified_ms = info.lastModified().toMSecsSinceEpoch();
    stamp.sha256 = hash.result().toHex();
    return stamp;
}

ConvertedFiles converted_files(const QString& review_folder, const QString& document_path)
{
    const QString name = QFileInfo(document_path).fileName();
    ConvertedFiles files;
    files.folder = review_folder + QLatin1Char('/') + kConvertedFolderName;
    files.pdf = fitted(files.folder, name, QStringLiteral(".pdf"));
    files.record = fitted(files.folder, name, QStringLiteral(".json"));
    files.previous = fitted(files.folder, name, QStringLiteral(".previous.pdf"));
    files.changes = fitted(files.folder, name, QStringLiteral(".changes.json"));
    return files;
}

// Takes the folder from the kept PDF and the name from the document, so no review folder is
// needed; whether the file exists is not checked.
QString kept_tracked_changes(const fitz::Source& source)
{
    if (source.kind != fitz::Source::Kind::Converted || source.pdf.isEmpty())
        return QString();
    return fitted(QFileInfo(source.pdf).path(), QFileInfo(source.path).fileName(),
        QStringLiteral(".changes.json"));
}

KeptConversion kept_conversion(const ConvertedFiles& files, const QString& source)
{
    if (!QFileInfo(files.pdf).isFile())
        return KeptConversion::None;
    Json record;
    try {
        record = read_json_file(files.record);
    } catch (const Error&) {
        return KeptConversion::None; // none, or not readable as a record
    }
    if (!record.is_object())
        return KeptConversion::None;
    const QFileInfo info(source);
    // Reached only with a kept PDF and a readable record; without them the answer is None,
    // whatever the source.
    if (!info.isFile())
        throw IoError(QStringLiteral("Cannot read \"%1\": the file is not there").arg(source));
    // A missing or non-integer value becomes -1, which equals no file size and is below
    // kConversionVersion, so a fitting record without a version counts as Older.
    const auto number = [&](const char* key) -> qint64 {
        const auto it = record.find(key);
        return it != record.end() && it->is_number_integer() ? it->get<qint64>() : -1;
    };
    const KeptConversion fits
        = number(kVersion) >= kConversionVersion ? KeptConversion::Current : KeptConversion::Older;
    if (number(kSize) == info.size()
        && number(kModified) == info.lastModified().toMSecsSinceEpoch())
        return fits;
    // The source is read whole only when its size or time differs. The record is not rewritten on
    // a match, so a touched file is hashed at each call.
    const auto sha = record.find(kSha256);
    if (sha != record.end() && sha->is_string()
        && QByteArray::fromStdString(sha->get<std::string>()) == stamp_of(source).sha256)
        return fits;
    return KeptConversion::Changed;
}

void keep_conversion(const ConvertedFiles& files, const QString& source, const QString& pdf)
{
    // The reading is done before the folder is touched, so an unreadable source or PDF leaves the
    // kept files as they were.
    const SourceStamp stamp = stamp_of(source);
    const QByteArray bytes = read_file(pdf);
    const QString changes = tracked_changes_beside(pdf);
    const QByteArray changes_bytes
        = QFileInfo(changes).isFile() ? read_file(changes) : QByteArray();
    if (!QFileInfo(files.folder).isDir()) {
        const QString error = make_review_folder(files.folder);
        if (!error.isEmpty())
            throw IoError(error);
    }
    if (QFileInfo::exists(files.pdf)) {
        // QFile::rename() does not overwrite, so the older previous PDF has to go first.
        QFile::remove(files.previous);
        if (!QFile::rename(files.pdf, files.previous))
            throw IoError(
                QStringLiteral("Cannot keep the earlier conversion \"%1\" aside as \"%2\".")
                    .arg(files.pdf, files.previous));
    }
    save_file_whole(files.pdf, bytes);
    // A record left from the earlier conversion would be taken for the changes of the new one.
    if (changes_bytes.isEmpty())
        QFile::remove(files.changes);
    else
        save_file_whole(files.changes, changes_bytes);
    // Written last, so that the new stamp is recorded once the files it describes are in place.
    Json record = Json::object();
    record[kSize] = stamp.size;
    record[kModified] = stamp.modified_ms;
    record[kSha256] = stamp.sha256.toStdString();
    record["source_name"] = QFileInfo(source).fileName().toStdString();
    record[kVersion] = kConversionVersion;
    write_json_file(files.record, record, JsonForm::Plain);
}

} // namespace quillery
