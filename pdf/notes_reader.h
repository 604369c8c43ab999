#pragma once
// Internal to the MuPDF adapter (pdf/notes.cpp): reading the notes of a document.

#include <mutex>

#include <QList>

#include "pdf/context.h"
#include "pdf/notes.h"

namespace quillery::fitz {

// The notes of the first `count` pages of `doc`, page by page in the order of each page's
// annotations; none for a document that is not a PDF. A page whose annotations cannot be
// read has none. `doc_mutex` is held for each page's reading, so that the page renderer
// goes on meanwhile. Does not throw.
QList<DocumentNote> read_document_notes(
    fz_context* ctx, fz_document* doc, int count, std::mutex& doc_mutex);

} // namespace quillery::fitz
