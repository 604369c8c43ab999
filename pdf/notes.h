#pragma once
// The notes a document arrives with: the sticky notes and comments of its author or of the
// customer (PDF annotations that carry a text: text annotations, free text, and markup such
// as highlights with a comment), Word comments included once LibreOffice has exported them
// with the pages. They are the document's own, shown beside the review points and never
// one of them.

#include <QList>
#include <QRectF>
#include <QString>

namespace quillery::fitz {

struct DocumentNote {
    int page = 0; // 0-based
    QRectF box; // in the page bounds space of Document::page_bounds (points)
    QString author; // empty when the note names none
    QString text;
    bool operator==(const DocumentNote&) const = default;
};

} // namespace quillery::fitz
