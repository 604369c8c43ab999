#pragma once
// A plain text laid out into PDF pages by the program itself (pdf/text_layout.cpp), with no
// outside program: the same bytes on every run and every machine with the same fonts, since
// the points placed on its pages are stored as positions on them.
//
// The layout: A4 portrait, DejaVu Sans Mono (fonts-dejavu-core) at 10 points in cells of
// equal width, kTextColumns characters a line and kTextLines lines a page between fixed
// margins. A line longer than kTextColumns characters goes on in the next line; a tab moves to
// the next multiple of 8 columns; a form feed starts a new page; other control characters show
// as spaces. A character DejaVu Sans Mono lacks is drawn from DejaVu Sans in its cell, else from
// the installed monospaced font fontconfig names for it (narrowed to its cell when wider), else
// as "?". A line with right-to-left text shows its characters in visual order, one a cell, and
// a script that needs shaping (Arabic) is shaped first. An empty text gives one empty page.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include "core/errors.h"

namespace quillery::fitz {

constexpr int kTextColumns = 80;
constexpr int kTextLines = 60;

// The characters of a text file's bytes: UTF-8 after a UTF-8 byte order mark, UTF-16 after a
// UTF-16 one (little or big endian), UTF-16 without one when NUL bytes stand at one parity
// only (odd offsets: little endian, even: big endian; at least one for every eight code
// units), otherwise UTF-8 when the bytes are valid UTF-8, else Windows-1252. The byte order mark is
// not part of the text; an invalid UTF-16 sequence becomes U+FFFD. Does not throw.
QString decode_text(const QByteArray& bytes);

// The lines of the pages `text` fills, page by page, each line at most kTextColumns
// characters, tabs expanded and control characters as spaces. Does not throw.
QList<QStringList> text_pages(const QString& text);

// The PDF of `text` laid out. Throws RenderError (for instance when DejaVu Sans Mono is not
// installed).
QByteArray lay_out_text(const QString& text);

// The text file at `path` read, decoded and laid out. Throws IoError when it cannot be read,
// RenderError as lay_out_text.
QByteArray lay_out_text_file(const QString& path);

} // namespace quillery::fitz
