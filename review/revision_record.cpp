/*
 * Keeps track of which revision a set of points belongs to: a small JSON record beside the comment
 * file, and a copy of the document in the review folder. A record starts as a fingerprint of the
 * document; the caller adds the day and the copy's name before writing it. Reading turns a missing
 * or unreadable record into nothing, while writing, hashing and copying report failure by
 * throwing.
 */
#include "review/revision_record.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "core/errors.h"
#include "core/files.h"
#include "core/json.h"
#include "core/naming.h"

namespace quillery {

QString revision_record_path(const QString& comment_file)
{
    return comment_file + QStringLiteral(".revision");
}

std::optional<RevisionRecord> read_revision_record(const QString& comment_file)
{
    const QString path = revision_record_path(comment_file);
    if (!QFileInfo(path).isFile())
        return std::nullopt;
    try {
        const Json json = read_json_file(path);
        if (!json.is_object())
            return std::nullopt;
        // Missing members fall back to zero or empty, so a record without a page count is still
        // read; a member of the wrong type throws and ends in the second handler. Only the hash is
        // required, since same_content rests on it.
        RevisionRecord record;
        record.size = json.value("size", qint64(0));
        record.sha256 = qstr(json.value("sha256", std::string()));
        record.pages = json.value("pages", 0);
        record.first_reviewed
            = QDate::fromString(qstr(json.value("first_reviewed", std::string())), Qt::ISODate);
        record.copy = qstr(json.value("copy", std::string()));
        if (record.sha256.isEmpty())
            return std::nullopt;
        return record;
    } catch (const Error&) {
        return std::nullopt;
    } catch (const Json::exception&) {
        return std::nullopt; // a member of another type
    }
}

void write_revision_record(const QString& comment_file, const RevisionRecord& record)
{
    Json json = Json::object();
    json["size"] = record.size;
    json["sha256"] = ustr(record.sha256);
    json["pages"] = record.pages;
    json["first_reviewed"] = ustr(record.first_reviewed.toString(Qt::ISODate));
    json["copy"] = ustr(record.copy);
    const QString path = revision_record_path(comment_file);
    write_json_file(path, json, JsonForm::Plain);
    share_with_group(path);
}

RevisionRecord fingerprint_document(const QString& path, int pages)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw IoError(file_failure(QStringLiteral("Cannot read"), path, file.errorString()));
    // The hash reads the open file itself, so a large document is not loaded whole.
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!hash.addData(&file))
        throw IoError(file_failure(QStringLiteral("Cannot read"), path, file.errorString()));
    RevisionRecord record;
    record.size = file.size();
    record.sha256 = QString::fromLatin1(hash.result().toHex());
    record.pages = pages;
    return record;
}

QString revision_copy_name(const QString& document_path, const QDate& day)
{
    const QFileInfo info(document_path);
    const QString suffix = info.suffix();
    return document_base_name(document_path) + QLatin1Char(' ') + day.toString(Qt::ISODate)
        + (suffix.isEmpty() ? QString() : QLatin1Char('.') + suffix);
}

QString keep_revision_copy(
    const QString& document_path, const QString& review_folder, const QDate& day)
{
    const QString folder = join_path(review_folder, kRevisionsFolderName);
    const QString error = make_review_folder(folder);
    if (!error.isEmpty())
        throw IoError(error);
    const QString copy = join_path(folder, revision_copy_name(document_path, day));
    // The first copy of the day stays: a second call with the same name and day writes nothing,
    // even if the document has changed since.
    if (!entry_exists(copy)) {
        save_file_whole(copy, read_file(document_path));
        share_with_group(copy);
    }
    return copy;
}

QString keep_new_revision_copy(
    const QString& document_path, const QString& review_folder, const QDate& day)
{
    const QString folder = join_path(review_folder, kRevisionsFolderName);
    const QString error = make_review_folder(folder);
    if (!error.isEmpty())
        throw IoError(error);
    const QByteArray bytes = read_file(document_path);
    const QFileInfo name(revision_copy_name(document_path, day));
    const QString suffix = name.suffix().isEmpty() ? QString() : QLatin1Char('.') + name.suffix();
    // Ends at the first free name or the first copy with equal bytes. With "Spec 2024-03-01.pdf"
    // holding other bytes, n = 2 tries "Spec 2024-03-01 (2).pdf"; if that holds these bytes, it is
    // returned and nothing is written.
    for (int n = 1;; ++n) {
        const QString copy = join_path(folder,
            n == 1 ? name.fileName()
                   : name.completeBaseName() + QStringLiteral(" (%1)").arg(n) + suffix);
        if (!entry_exists(copy)) {
            save_file_whole(copy, bytes);
            share_with_group(copy);
            return copy;
        }
        if (read_file(copy) == bytes)
            return copy;
    }
}

} // namespace quillery
