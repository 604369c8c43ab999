/*
 * Fits file names into a byte limit in a repeatable way. Lengths are measured in UTF-8, cuts fall
 * between grapheme clusters, and the hash mark is taken from the whole uncut base, so long names
 * with the same beginning can still be told apart.
 */
#include "core/long_names.h"

#include <QCryptographicHash>
#include <QTextBoundaryFinder>

#include "core/files.h"

namespace quillery {

QString cut_to_bytes(const QString& text, int max_bytes)
{
    if (text.toUtf8().size() <= max_bytes)
        return text;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype kept = 0;
    qsizetype bytes = 0;
    // The finder returns -1 after the last boundary, which ends the loop.
    for (qsizetype at = finder.toNextBoundary(); at > 0; at = finder.toNextBoundary()) {
        bytes += QStringView(text).mid(kept, at - kept).toUtf8().size();
        if (bytes > max_bytes)
            break;
        kept = at;
    }
    return text.left(kept);
}

QString name_hash_mark(const QString& base)
{
    const QByteArray hash = QCryptographicHash::hash(base.toUtf8(), QCryptographicHash::Sha1);
    return QLatin1Char('~') + QString::fromLatin1(hash.toHex().left(8));
}

QString fit_file_name(const QString& base, const QString& tail, int max_bytes)
{
    const qsizetype tail_bytes = tail.toUtf8().size();
    if (base.toUtf8().size() + tail_bytes <= max_bytes)
        return base + tail;
    const QString mark = name_hash_mark(base);
    // The mark is plain ASCII, so its size in characters, 9, is also its size in bytes.
    const int room = int(max_bytes - tail_bytes - mark.size());
    return cut_to_bytes(base, std::max(room, 0)) + mark + tail;
}

QString path_with_tail(const QString& path, const QString& tail, int max_bytes)
{
    const QString name = file_name_of(path);
    return path.left(path.size() - name.size()) + fit_file_name(name, tail, max_bytes);
}

} // namespace quillery
