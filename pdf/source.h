#pragma once
// Where an open document's pages come from: a PDF file, a plain text laid out into pages by
// the program (pdf/text_layout.h), or a PDF converted from another file (a Word document).
// The document is always named after the file the reviewer opened.

#include <QByteArray>
#include <QString>

namespace quillery::fitz {

struct Source {
    enum class Kind {
        Pdf, // `path` is a PDF (or another file MuPDF reads)
        Text, // `path` is a plain text; `bytes` holds its laid-out pages once laid out
        Converted, // `path` was converted; `pdf` is the PDF made from it
    };

    Source() = default;
    // A PDF file: what every caller that names a file by its path means.
    Source(const QString& pdf_path) // NOLINT(google-explicit-constructor)
        : path(pdf_path)
    {
    }
    static Source text_file(const QString& text_path)
    {
        Source s(text_path);
        s.kind = Kind::Text;
        return s;
    }
    static Source converted(const QString& original_path, const QString& pdf_path)
    {
        Source s(original_path);
        s.kind = Kind::Converted;
        s.pdf = pdf_path;
        return s;
    }

    // The file MuPDF reads (empty for a text: its pages are in `bytes`).
    QString file_read() const
    {
        return kind == Kind::Pdf ? path : kind == Kind::Converted ? pdf : QString();
    }

    Kind kind = Kind::Pdf;
    QString path; // the file the reviewer opened
    QString pdf; // Converted: the PDF read in its place
    QByteArray bytes; // Text: the laid-out pages as a PDF
};

} // namespace quillery::fitz
