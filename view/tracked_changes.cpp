// The paragraphs with deleted text of a flat OpenDocument text.

#include "view/tracked_changes.h"

#include <QHash>
#include <QSet>
#include <QXmlStreamReader>

#include "core/errors.h"

namespace quillery {

namespace {
    const QString kText = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:text:1.0");
    const QString kOffice = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:office:1.0");
    const QString kXml = QStringLiteral("http://www.w3.org/XML/1998/namespace");

    struct Paragraph {
        QStringList pieces; // kept, deleted, kept, ...
        bool deletes = false; // a deleted piece holds more than white space

        void add(const QString& text, bool deleted)
        {
            if (text.isEmpty())
                return;
            if (pieces.isEmpty())
                pieces << QString();
            const bool last_deleted = pieces.size() % 2 == 0;
            if (last_deleted != deleted)
                pieces << QString();
            pieces.last() += text;
            if (deleted && !text.trimmed().isEmpty())
                deletes = true;
        }
    };

    bool is_paragraph(const QXmlStreamReader& xml)
    {
        return xml.namespaceUri() == kText
            && (xml.name() == QLatin1String("p") || xml.name() == QLatin1String("h"));
    }

    QString change_id(const QXmlStreamReader& xml)
    {
        return xml.attributes().value(kText, QStringLiteral("change-id")).toString();
    }

    // The text of the element the reader is at, its paragraphs joined by a space, without
    // the change's own record (office:change-info). Leaves the reader at its end.
    QString text_of_element(QXmlStreamReader& xml)
    {
        QString text;
        int depth = 1;
        while (depth > 0 && !xml.atEnd()) {
            xml.readNext();
            if (xml.isStartElement()) {
                if (xml.namespaceUri() == kOffice && xml.name() == QLatin1String("change-info")) {
                    xml.skipCurrentElement();
                    continue;
                }
                if (is_paragraph(xml) && !text.isEmpty())
                    text += QLatin1Char(' ');
                ++depth;
            } else if (xml.isEndElement()) {
                --depth;
            } else if (xml.isCharacters()) {
                text += xml.text();
            }
        }
        return text;
    }
} // namespace

QList<QStringList> paragraphs_with_deletions(const QByteArray& fodt)
{
    QXmlStreamReader xml(fodt);
    QSet<QString> deletions; // the ids of the changes that delete
    QHash<QString, QString> deleted_text; // of a deletion recorded apart from the text
    QSet<QString> deleting; // the deletions begun and not yet ended
    QList<Paragraph> open; // the paragraphs being read, the innermost last
    QList<QStringList> out;
    QString region; // the id of the changed region being read

    const auto add = [&](const QString& text, bool deleted) {
        if (!open.isEmpty())
            open.last().add(text, deleted);
    };
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            const bool text_ns = xml.namespaceUri() == kText;
            const auto name = xml.name();
            if (text_ns && name == QLatin1String("changed-region")) {
                region = xml.attributes().value(kText, QStringLiteral("id")).toString();
                if (region.isEmpty())
                    region = xml.attributes().value(kXml, QStringLiteral("id")).toString();
            } else if (text_ns && name == QLatin1String("deletion")) {
                deletions.insert(region);
                // Text deleted may be kept here, with a mark where it stood in the text;
                // or stay in the text between the change's start and end.
                const QString text = text_of_element(xml);
                if (!text.isEmpty())
                    deleted_text.insert(region, text);
            } else if (xml.namespaceUri() == kOffice
                && (name == QLatin1String("annotation") || name == QLatin1String("change-info")
                    || name == QLatin1String("binary-data"))) {
                xml.skipCurrentElement(); // comments are notes, not the document's text
            } else if (is_paragraph(xml)) {
                open.append(Paragraph());
            } else if (text_ns && name == QLatin1String("change-start")) {
                if (deletions.contains(change_id(xml)))
                    deleting.insert(change_id(xml));
            } else if (text_ns && name == QLatin1String("change-end")) {
                deleting.remove(change_id(xml));
            } else if (text_ns && name == QLatin1String("change")) {
                add(deleted_text.value(change_id(xml)), true);
            } else if (text_ns && name == QLatin1String("s")) {
                bool ok = false;
                const int count = xml.attributes().value(kText, QStringLiteral("c")).toInt(&ok);
                add(QString(ok && count > 0 ? std::min(count, 1000) : 1, QLatin1Char(' ')),
                    !deleting.isEmpty());
            } else if (text_ns
                && (name == QLatin1String("tab") || name == QLatin1String("line-break"))) {
                add(QStringLiteral(" "), !deleting.isEmpty());
            }
        } else if (xml.isEndElement()) {
            if (is_paragraph(xml) && !open.isEmpty()) {
                const Paragraph done = open.takeLast();
                if (done.deletes)
                    out.append(done.pieces);
            }
        } else if (xml.isCharacters()) {
            add(xml.text().toString(), !deleting.isEmpty());
        }
    }
    if (xml.hasError())
        throw FormatError(QStringLiteral("The text of the document cannot be read: %1 (line %2)")
                              .arg(xml.errorString())
                              .arg(xml.lineNumber()));
    return out;
}

Json tracked_deletions_record(const QList<QStringList>& paragraphs)
{
    Json list = Json::array();
    for (const QStringList& pieces : paragraphs) {
        Json one = Json::array();
        for (const QString& piece : pieces)
            one.push_back(ustr(piece));
        list.push_back(std::move(one));
    }
    Json record = Json::object();
    record["paragraphs"] = std::move(list);
    return record;
}

} // namespace quillery
