#pragma once
// The tracked changes of a Word document, as the clause anchors need them: the page view
// shows a document with its changes marked (deleted text struck through beside the text
// inserted), and a point's quote and clause are taken from the document as it reads with
// its changes accepted. LibreOffice gives the document as a flat OpenDocument text
// ("fodt") beside its PDF; read from it here is every paragraph that holds deleted text,
// as its pieces in order: kept text, deleted text, kept text, ... (kept text is the
// document's own and what was inserted).

#include <QList>
#include <QString>
#include <QStringList>

#include "core/json.h"

namespace quillery {

// The paragraphs of the flat OpenDocument text `fodt` (its bytes) that hold deleted text,
// each as its pieces, the first kept (may be empty), then deleted and kept by turns. Text of
// comments is left out; footnotes, frames and table cells are paragraphs of their own.
// Throws FormatError when the text cannot be read as XML.
QList<QStringList> paragraphs_with_deletions(const QByteArray& fodt);

// The paragraphs as a record: { "paragraphs": [ [kept, deleted, kept, ...], ... ] }.
Json tracked_deletions_record(const QList<QStringList>& paragraphs);

} // namespace quillery
