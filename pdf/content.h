#pragma once
// Internal to the MuPDF adapter (pdf/content.cpp): numbers and strings of PDF content
// streams, and a whole PDF document as bytes.

#include <string>
#include <vector>

#include <QByteArray>
#include <QString>

#include "pdf/context.h"

namespace quillery::fitz {

// A number for a PDF content stream: four decimals at most, no trailing zeros.
std::string pdf_number(double v);

// The WinAnsi code of a character, the encoding of the standard fonts, or '?' when the
// encoding lacks it.
int winansi_code(char32_t cp);
// A PDF literal string of WinAnsi codes, "(" and ")" included.
std::string winansi_literal(const std::vector<int>& codes);
// A PDF literal string of `text` in WinAnsi encoding, "(" and ")" included; characters the
// encoding lacks become "?".
std::string winansi_literal(const QString& text);

// The whole document as a complete new PDF file (streams compressed). Throws RenderError.
QByteArray pdf_document_bytes(pdf_document* doc);

// Reads `bytes` back as a PDF, with `password` (UTF-8) when it needs one, and checks that it
// has `pages` pages, at least one: what is written from a damaged document may not be a
// whole one. Throws RenderError saying what is wrong.
void check_pdf_bytes(const QByteArray& bytes, int pages, const QByteArray& password = {});

} // namespace quillery::fitz
