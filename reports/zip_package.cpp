#include "reports/zip_package.h"

#include <QFile>

#include <unzip.h>

#include "core/errors.h"

namespace quillery::reports {

namespace {

    // No part of a sheet the customer fills in comes near this; a zip that claims more is
    // refused rather than unpacked into memory.
    constexpr quint64 kMaxPartBytes = 512ull * 1024 * 1024;

    FormatError damaged(const QString& name)
    {
        return FormatError(QStringLiteral("the part \"%1\" of the workbook cannot be unpacked; the "
                                          "file is damaged")
                               .arg(name));
    }

    FormatError too_large(const QString& name)
    {
        return FormatError(
            QStringLiteral("the part \"%1\" of the workbook is too large").arg(name));
    }

} // namespace

void ZipPackage::Close::operator()(void* file) const
{
    unzClose(file);
}

ZipPackage::ZipPackage(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    file_.reset(unzOpen64(name.constData()));
    if (!file_)
        throw FormatError(QStringLiteral("it is not a readable zip file (a workbook "
                                         "is one); it may be damaged"));
}

std::optional<QByteArray> ZipPackage::member(const QString& name)
{
    unzFile file = file_.get();
    const QByteArray wanted = name.toUtf8();
    // Exact first; some writers spell the parts' names in another case.
    if (unzLocateFile(file, wanted.constData(), 1) != UNZ_OK
        && unzLocateFile(file, wanted.constData(), 2) != UNZ_OK)
        return std::nullopt;
    unz_file_info64 info {};
    if (unzGetCurrentFileInfo64(file, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK)
        throw damaged(name);
    if (info.uncompressed_size > kMaxPartBytes)
        throw too_large(name);
    if (unzOpenCurrentFile(file) != UNZ_OK)
        throw damaged(name);
    QByteArray out;
    out.reserve(qsizetype(info.uncompressed_size));
    char buffer[65536];
    int got = 0;
    while ((got = unzReadCurrentFile(file, buffer, sizeof buffer)) > 0) {
        out.append(buffer, got);
        if (quint64(out.size()) > kMaxPartBytes) {
            unzCloseCurrentFile(file);
            throw too_large(name);
        }
    }
    // A wrong checksum shows at the close.
    const int closed = unzCloseCurrentFile(file);
    if (got < 0 || closed != UNZ_OK)
        throw damaged(name);
    return out;
}

} // namespace quillery::reports
