#include "review/accepted_text.h"

#include <QFileInfo>

#include "core/errors.h"
#include "core/files.h"

namespace quillery {

namespace {
    // How many characters at a line's beginning may be a number the paragraph's text lacks.
    constexpr int kNumberReach = 16;
} // namespace

AcceptedText::AcceptedText(const Json& record)
{
    if (!record.is_object())
        return;
    const auto list = record.find("paragraphs");
    if (list == record.end() || !list->is_array())
        return;
    for (const Json& pieces : *list) {
        if (!pieces.is_array())
            continue;
        QString raw;
        QList<bool> raw_deleted;
        bool deleted = false;
        for (const Json& piece : pieces) {
            if (piece.is_string()) {
                const QString text = qstr(piece.get<std::string>());
                raw += text;
                raw_deleted.append(QList<bool>(text.size(), deleted));
            }
            deleted = !deleted;
        }
        // White space collapsed as the lines' is: a run of it is one space, deleted only
        // when all of it is.
        Paragraph paragraph;
        for (qsizetype i = 0; i < raw.size();) {
            if (!raw[i].isSpace()) {
                paragraph.shown += raw[i];
                paragraph.deleted << raw_deleted[i];
                ++i;
                continue;
            }
            bool all_deleted = true;
            for (; i < raw.size() && raw[i].isSpace(); ++i)
                all_deleted = all_deleted && raw_deleted[i];
            if (!paragraph.shown.isEmpty()) {
                paragraph.shown += QLatin1Char(' ');
                paragraph.deleted << all_deleted;
            }
        }
        if (paragraph.shown.endsWith(QLatin1Char(' '))) {
            paragraph.shown.chop(1);
            paragraph.deleted.removeLast();
        }
        if (paragraph.deleted.contains(true))
            paragraphs_.append(paragraph);
    }
}

AcceptedText AcceptedText::read(const QString& path)
{
    if (path.isEmpty() || !QFileInfo::exists(path))
        return AcceptedText();
    try {
        return AcceptedText(read_json_file(path));
    } catch (const Error&) {
        return AcceptedText();
    }
}

QString AcceptedText::accepted(const QString& line) const
{
    if (paragraphs_.isEmpty())
        return line;
    const QString text = line.simplified();
    if (text.isEmpty())
        return line;
    // The whole line; else without its first word, then its first two, ... as long as what
    // is left out is short enough to be a number.
    qsizetype start = 0;
    while (text.size() - start >= 2) {
        const QString rest = text.mid(start);
        for (const Paragraph& paragraph : paragraphs_) {
            const qsizetype at = paragraph.shown.indexOf(rest);
            if (at < 0)
                continue;
            QString out = text.left(start);
            for (qsizetype i = at; i < at + rest.size(); ++i)
                if (!paragraph.deleted[i])
                    out += paragraph.shown[i];
            return out.simplified();
        }
        const qsizetype space = text.indexOf(QLatin1Char(' '), start);
        if (space < 0 || space + 1 > kNumberReach)
            break;
        start = space + 1;
    }
    return line;
}

} // namespace quillery
