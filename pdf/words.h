#pragma once
// The words of a page with their boxes, line by line in MuPDF's reading order, as a
// comparison of two revisions of a document needs them. Positions in the page bounds space
// of fitz::Document::page_bounds (points, y growing downwards).

#include <QList>
#include <QRectF>
#include <QString>

#include "pdf/anchor.h"

namespace quillery::fitz {

class Document;

struct TextWord {
    QString text;
    QRectF box;
};

// One line of the page: the line as the anchors see it (text, box, size, weight) and its
// words, split at white space.
struct WordLine {
    LineBox line;
    QList<TextWord> words;
};

// The lines of page `index` with their words; characters outside the page are left out.
// Throws RenderError when the page cannot be loaded.
QList<WordLine> page_words(const Document& doc, int index);

} // namespace quillery::fitz
