#pragma once
// The text of a page line by line and the document's outline, as the clause anchors of the
// review points need them (pdf/anchor.cpp). Positions are in the page bounds space of
// fitz::Document::page_bounds: points, the page's own rotation applied, y growing downwards.

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QString>

namespace quillery::fitz {

class Document;

// One line of a page's structured text: its characters as MuPDF gives them (white space
// not yet collapsed) and the box around them.
struct LineBox {
    QString text;
    QRectF box;
    QPointF dir; // the writing direction, (1, 0) for ordinary text
    double size = 0; // the size of the line's first character
    bool bold = false; // the first character that is not a space is set in a bold font
};

// The text lines of page `index` in MuPDF's reading order (block by block, as the content
// draws them); characters outside the page are left out. Empty for a page without text.
// Throws RenderError when the page cannot be loaded.
QList<LineBox> page_lines(const Document& doc, int index);

// One entry of the outline (bookmarks), flattened in outline order.
struct OutlineEntry {
    QString title;
    int depth = 0; // 0 for a top-level entry
    int page = -1; // the 0-based target page; -1 for an entry without a target in the document
    double y = 0; // the target's top on that page; 0 when the target names no place
};

// The document's outline, depth first. Empty when it has none or it cannot be read.
QList<OutlineEntry> document_outline(const Document& doc);

} // namespace quillery::fitz
