// The notes of a PDF, read from its page objects' annotations.

#include "pdf/notes_reader.h"

namespace quillery::fitz {

namespace {
    // Annotations that are a note or may carry one in their /Contents. Links, pop-ups
    // (which show their parent's text), form fields, sounds, films and the like are not.
    bool may_be_note(fz_context* ctx, pdf_obj* subtype)
    {
        static pdf_obj* const kinds[] = { PDF_NAME(Text), PDF_NAME(FreeText), PDF_NAME(Highlight),
            PDF_NAME(Underline), PDF_NAME(StrikeOut), PDF_NAME(Squiggly), PDF_NAME(Square),
            PDF_NAME(Circle), PDF_NAME(Line), PDF_NAME(Polygon), PDF_NAME(PolyLine), PDF_NAME(Ink),
            PDF_NAME(Stamp), PDF_NAME(Caret) };
        for (pdf_obj* kind : kinds)
            if (pdf_name_eq(ctx, subtype, kind))
                return true;
        return false;
    }

    // The notes of page `page`, appended to `out`. Each MuPDF call runs in a guarded body of
    // its own that holds only plain values; a damaged annotation is left out. Throws
    // RenderError when the page object cannot be read.
    void page_notes(fz_context* ctx, pdf_document* pdf, int page, QList<DocumentNote>& out)
    {
        pdf_obj* annots = nullptr;
        int count = 0;
        fz_matrix ctm = fz_identity;
        guarded(ctx, [&] {
            pdf_obj* pageobj = pdf_lookup_page_obj(ctx, pdf, page);
            fz_rect mediabox;
            pdf_page_obj_transform(ctx, pageobj, &mediabox, &ctm);
            annots = pdf_dict_get(ctx, pageobj, PDF_NAME(Annots));
            count = pdf_array_len(ctx, annots);
        });
        for (int i = 0; i < count; ++i) {
            const char* contents = nullptr;
            const char* author = nullptr;
            fz_rect rect = fz_empty_rect;
            try {
                guarded(ctx, [&] {
                    pdf_obj* annot = pdf_array_get(ctx, annots, i);
                    if (!may_be_note(ctx, pdf_dict_get(ctx, annot, PDF_NAME(Subtype)))
                        || (pdf_dict_get_int(ctx, annot, PDF_NAME(F)) & PDF_ANNOT_IS_HIDDEN))
                        return;
                    // Both texts live in the annotation's objects, which the document keeps.
                    contents = pdf_dict_get_text_string(ctx, annot, PDF_NAME(Contents));
                    author = pdf_dict_get_text_string(ctx, annot, PDF_NAME(T));
                    rect = fz_transform_rect(pdf_dict_get_rect(ctx, annot, PDF_NAME(Rect)), ctm);
                });
            } catch (const RenderError&) {
                continue;
            }
            const QString text = QString::fromUtf8(contents ? contents : "").trimmed();
            if (text.isEmpty())
                continue;
            DocumentNote note;
            note.page = page;
            note.box
                = QRectF(rect.x0, rect.y0, double(rect.x1) - rect.x0, double(rect.y1) - rect.y0)
                      .normalized();
            note.author = QString::fromUtf8(author ? author : "").trimmed();
            // LibreOffice names a comment's author followed by its date: "Ann, 01/02/24, ".
            while (note.author.endsWith(QLatin1Char(',')))
                note.author = note.author.chopped(1).trimmed();
            note.text = text;
            out.append(note);
        }
    }
} // namespace

QList<DocumentNote> read_document_notes(
    fz_context* ctx, fz_document* doc, int count, std::mutex& doc_mutex)
{
    QList<DocumentNote> notes;
    pdf_document* pdf = nullptr;
    try {
        const std::lock_guard<std::mutex> lock(doc_mutex);
        guarded(ctx, [&] { pdf = pdf_specifics(ctx, doc); });
    } catch (const RenderError&) {
        return notes;
    }
    if (!pdf)
        return notes;
    for (int page = 0; page < count; ++page) {
        try {
            const std::lock_guard<std::mutex> lock(doc_mutex);
            page_notes(ctx, pdf, page, notes);
        } catch (const RenderError&) {
            // A damaged page has no notes that can be read.
        }
    }
    return notes;
}

} // namespace quillery::fitz
