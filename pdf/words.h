#pragma once
// The words of a page with their boxes, line by line in MuPDF's reading order, as a
// comparison of two revisions of a document needs them. Positions in the page bounds space
// of fitz::Document::page_bounds (points, y growing downwards).

#include <functional>

#include <QList>
#include <QRectF>
#include <QString>

#include "pdf/anchor.h"
#include "pdf/source.h"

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

// The words and bounds of every page of a document.
struct DocumentWords {
    QList<QList<WordLine>> pages;
    QList<QRectF> bounds; // as Document::page_bounds
    bool cancelled = false;
};

// The words of every page of `source`, read on `workers` threads, each with a MuPDF context
// and a document of its own opened from the source (with `password` when it needs one), so
// that the document on screen is never touched. `progress(done, total)` is called now and
// then on a worker thread (one at a time); `cancelled`, asked between pages on the workers,
// ends the reading early (the result says so). A page that cannot be read is a page without
// words. Throws RenderError when the document cannot be opened.
DocumentWords read_document_words(const Source& source, const QString& password = QString(),
    int workers = 4, const std::function<void(int, int)>& progress = {},
    const std::function<bool()>& cancelled = {});

} // namespace quillery::fitz
