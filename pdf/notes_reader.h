#pragma once
// Internal to the MuPDF adapter (pdf/notes.cpp): reading the notes of a document at open.

#include <QList>

#include "pdf/context.h"
#include "pdf/notes.h"

namespace quillery::fitz {

// The notes of the first `count` pages of `doc`, page by page in the order of each page's
// annotations; none for a document that is not a PDF. A page whose annotations cannot be
// read has none. Does not throw.
QList<DocumentNote> read_document_notes(fz_context* ctx, fz_document* doc, int count);

} // namespace quillery::fitz
