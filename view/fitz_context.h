#pragma once
// Internal to the MuPDF adapter (view/fitz*.cpp): the shared context and the guard that
// turns a MuPDF error into a C++ exception.

extern "C" {
#include <mupdf/fitz.h>
#include <mupdf/pdf.h>
}

#include <cstdio>
#include <string>

#include <QByteArray>
#include <QString>

#include "app/errors.h"

namespace quillery::fitz {

// The process-wide base context, with locks so that contexts cloned from it may render
// on other threads. Created on first use; lives for the whole process.
fz_context* base_context();

// Runs `body` inside fz_try on `ctx`; a MuPDF error becomes RenderError after the block.
// `body` must hold no C++ object with a destructor across MuPDF calls (MuPDF unwinds
// with longjmp) and must not throw.
template <typename Body> void guarded(fz_context* ctx, Body&& body)
{
    char message[512];
    int failed = 0;
    fz_try(ctx)
    {
        body();
    }
    fz_catch(ctx)
    {
        failed = 1;
        std::snprintf(message, sizeof message, "%s", fz_caught_message(ctx));
    }
    if (failed)
        throw RenderError(QString::fromUtf8(message));
}

// The whole document as a complete new PDF file (streams compressed). Throws RenderError.
QByteArray pdf_document_bytes(pdf_document* doc);

// A number for a PDF content stream: four decimals at most, no trailing zeros.
std::string pdf_number(double v);

inline fz_matrix to_fz(const QTransform& m)
{
    return fz_make_matrix(float(m.m11()), float(m.m12()), float(m.m21()), float(m.m22()),
        float(m.dx()), float(m.dy()));
}

} // namespace quillery::fitz
