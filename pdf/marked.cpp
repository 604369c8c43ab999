// The marked copy of a PDF: red dots with white labels drawn into the page content.

#include "pdf/marked.h"

#include <string>
#include <vector>

#include "core/files.h"
#include "pdf/content.h"
#include "pdf/owners.h"
#include "pdf/page_objects.h"

namespace quillery::fitz {

struct MarkedPdf::Impl {
    Owned<pdf_document> doc;
    Owned<fz_font> label_font; // Helvetica-Bold, for measuring and for the resource
    Owned<pdf_obj> label_font_ref; // added to the document on first use
    QByteArray password; // UTF-8: the copy keeps the document's protection
};

MarkedPdf::MarkedPdf()
    : d_(std::make_unique<Impl>())
{
}

MarkedPdf::~MarkedPdf() = default;

std::unique_ptr<MarkedPdf> MarkedPdf::open(const Source& source, const QString& password)
{
    fz_context* ctx = thread_context();
    std::unique_ptr<MarkedPdf> result(new MarkedPdf());
    Impl* d = result->d_.get();
    const QByteArray key = password.toUtf8();
    const Owned<fz_document> doc = open_source(ctx, source);
    pdf_document* pdf = nullptr;
    guarded(ctx, [&] {
        pdf = pdf_specifics(ctx, doc.get());
        if (!pdf)
            fz_throw(ctx, FZ_ERROR_GENERIC, "not a PDF document");
        // A protected document is copied with its protection kept (same password).
        if (pdf_needs_password(ctx, pdf)
            && (key.isEmpty() || !pdf_authenticate_password(ctx, pdf, key.constData())))
            fz_throw(ctx, FZ_ERROR_GENERIC, "document is password protected");
    });
    d->doc = own(ctx, pdf_keep_document(ctx, pdf));
    d->password = key;
    d->label_font = owned(ctx, [&] { return fz_new_base14_font(ctx, "Helvetica-Bold"); });
    return result;
}

int MarkedPdf::page_count() const
{
    fz_context* ctx = thread_context();
    int count = 0;
    guarded(ctx, [&] { count = pdf_count_pages(ctx, d_->doc.get()); });
    return count;
}

PageFrame MarkedPdf::frame(int index) const
{
    fz_context* ctx = thread_context();
    Box box;
    fz_rect bounds {};
    {
        const Owned<pdf_page> page
            = owned(ctx, [&] { return pdf_load_page(ctx, d_->doc.get(), index); });
        guarded(ctx, [&] {
            box = page_box(ctx, page->obj);
            bounds = pdf_bound_page(ctx, page.get());
        });
    }
    PageFrame frame;
    frame.rotate = box.rotate;
    frame.unrotated = QSizeF((double(box.visible.x1) - box.visible.x0) * box.user_unit,
        (double(box.visible.y1) - box.visible.y0) * box.user_unit);
    frame.bounds = QSizeF(double(bounds.x1) - bounds.x0, double(bounds.y1) - bounds.y0);
    return frame;
}

double MarkedPdf::label_width(const QString& text, double size) const
{
    fz_context* ctx = thread_context();
    const QList<uint> codes = text.toUcs4();
    double width = 0;
    guarded(ctx, [&] {
        for (const uint cp : codes) {
            // The width of what is drawn: the WinAnsi character, or its "?" replacement.
            const int c = winansi_code(cp);
            const int unicode = c < 0x80 ? c : int(cp);
            const int glyph = fz_encode_character(ctx, d_->label_font.get(), unicode);
            width += fz_advance_glyph(ctx, d_->label_font.get(), glyph, 0);
        }
    });
    return width * size;
}

void MarkedPdf::mark_page(int index, const QList<PageMark>& marks)
{
    fz_context* ctx = thread_context();
    pdf_document* doc = d_->doc.get();
    if (!d_->label_font_ref)
        d_->label_font_ref = owned(ctx, [&] {
            return pdf_add_simple_font(ctx, doc, d_->label_font.get(), PDF_SIMPLE_ENCODING_LATIN);
        });

    // Annotations and form fields without an appearance stream of their own get the one
    // MuPDF shows for them, written into the document (not only kept for display).
    {
        const Owned<pdf_page> page = owned(ctx, [&] { return pdf_load_page(ctx, doc, index); });
        guarded(ctx, [&] {
            for (int widgets = 0; widgets < 2; ++widgets)
                for (pdf_annot* a = widgets ? pdf_first_widget(ctx, page.get())
                                            : pdf_first_annot(ctx, page.get());
                     a; a = widgets ? pdf_next_widget(ctx, a) : pdf_next_annot(ctx, a)) {
                    if (pdf_dict_getp(ctx, pdf_annot_obj(ctx, a), "AP/N"))
                        continue;
                    // One that MuPDF cannot draw stays as it is.
                    fz_try(ctx)
                    {
                        pdf_annot_request_resynthesis(ctx, a);
                        pdf_update_annot(ctx, a);
                    }
                    fz_catch(ctx) { }
                }
        });
    }

    pdf_obj* pageobj = nullptr;
    Box box;
    std::vector<Appearance> shown;
    std::string font_key;
    std::vector<std::string> form_keys;
    guarded(ctx, [&] {
        pageobj = pdf_lookup_page_obj(ctx, doc, index);
        box = page_box(ctx, pageobj);
        shown_appearances(ctx, pageobj, shown);
        pdf_obj* resources = pdf_dict_get_inheritable(ctx, pageobj, PDF_NAME(Resources));
        int n = 1;
        font_key = unused_key(ctx, pdf_dict_get(ctx, resources, PDF_NAME(Font)), "QlyMark", n);
        pdf_obj* xobjects = pdf_dict_get(ctx, resources, PDF_NAME(XObject));
        n = 1;
        for (size_t i = 0; i < shown.size(); ++i)
            form_keys.push_back(unused_key(ctx, xobjects, "QlyAnnot", n));
    });

    // After the page's own content, whose q/Q wrapping restores the initial graphics
    // state: first the annotations and form fields as a viewer shows them (they are hidden
    // below, so nothing is drawn over the dots any more), then the dots in unrotated page
    // space (y down, origin at the visible area's top-left corner).
    std::string drawing = "\nQ\n";
    for (size_t i = 0; i < shown.size(); ++i) {
        const fz_matrix& m = shown[i].placement;
        drawing += "q " + pdf_number(m.a) + " " + pdf_number(m.b) + " " + pdf_number(m.c) + " "
            + pdf_number(m.d) + " " + pdf_number(m.e) + " " + pdf_number(m.f) + " cm /"
            + form_keys[i] + " Do Q\n";
    }
    drawing += "q " + pdf_number(1.0 / box.user_unit) + " 0 0 " + pdf_number(-1.0 / box.user_unit)
        + " " + pdf_number(box.visible.x0) + " " + pdf_number(box.visible.y1) + " cm\n";
    for (const PageMark& mark : marks) {
        drawing += "1 0 0 rg 1 0 0 RG 1 w "
            + circle_path(mark.centre.x(), mark.centre.y(), mark.radius) + " b\n";
        const QTransform& m = mark.label_matrix;
        drawing += "1 1 1 rg BT /" + font_key + " " + pdf_number(mark.label_size) + " Tf "
            + pdf_number(m.m11()) + " " + pdf_number(m.m12()) + " " + pdf_number(m.m21()) + " "
            + pdf_number(m.m22()) + " " + pdf_number(m.dx()) + " " + pdf_number(m.dy()) + " Tm "
            + winansi_literal(mark.label) + " Tj ET\n";
    }
    drawing += "Q\n";
    static const char opening[] = "q\n";

    const Owned<fz_buffer> before = owned(ctx, [&] {
        return fz_new_buffer_from_copied_data(
            ctx, reinterpret_cast<const unsigned char*>(opening), sizeof opening - 1);
    });
    const Owned<fz_buffer> after = owned(ctx, [&] {
        return fz_new_buffer_from_copied_data(
            ctx, reinterpret_cast<const unsigned char*>(drawing.data()), drawing.size());
    });
    const Owned<pdf_obj> before_ref
        = owned(ctx, [&] { return pdf_add_stream(ctx, doc, before.get(), nullptr, 0); });
    const Owned<pdf_obj> after_ref
        = owned(ctx, [&] { return pdf_add_stream(ctx, doc, after.get(), nullptr, 0); });

    const Owned<pdf_obj> contents = owned(ctx, [&] { return pdf_new_array(ctx, doc, 4); });
    guarded(ctx, [&] {
        pdf_array_push(ctx, contents.get(), before_ref.get());
        pdf_obj* old = pdf_dict_get(ctx, pageobj, PDF_NAME(Contents));
        if (pdf_is_array(ctx, old)) {
            const int n = pdf_array_len(ctx, old);
            for (int i = 0; i < n; ++i)
                pdf_array_push(ctx, contents.get(), pdf_array_get(ctx, old, i));
        } else if (pdf_is_stream(ctx, old)) {
            pdf_array_push(ctx, contents.get(), old);
        }
        pdf_array_push(ctx, contents.get(), after_ref.get());
    });

    // The page gets resources of its own (a shallow copy of what it used, maybe inherited),
    // so objects shared with other pages stay unchanged.
    const Owned<pdf_obj> resources = owned(ctx, [&] {
        pdf_obj* old_resources = pdf_dict_get_inheritable(ctx, pageobj, PDF_NAME(Resources));
        return pdf_is_dict(ctx, old_resources)
            ? pdf_copy_dict(ctx, pdf_resolve_indirect(ctx, old_resources))
            : pdf_new_dict(ctx, doc, 1);
    });
    const Owned<pdf_obj> fonts
        = owned(ctx, [&] { return copied_dict(ctx, doc, resources.get(), PDF_NAME(Font)); });
    guarded(ctx, [&] {
        pdf_dict_puts(ctx, fonts.get(), font_key.c_str(), d_->label_font_ref.get());
        pdf_dict_put(ctx, resources.get(), PDF_NAME(Font), fonts.get());
    });
    Owned<pdf_obj> xobjects;
    if (!shown.empty()) {
        xobjects
            = owned(ctx, [&] { return copied_dict(ctx, doc, resources.get(), PDF_NAME(XObject)); });
        guarded(ctx, [&] {
            for (size_t i = 0; i < shown.size(); ++i)
                pdf_dict_puts(ctx, xobjects.get(), form_keys[i].c_str(), shown[i].form);
            pdf_dict_put(ctx, resources.get(), PDF_NAME(XObject), xobjects.get());
        });
    }

    guarded(ctx, [&] {
        pdf_dict_put(ctx, pageobj, PDF_NAME(Resources), resources.get());
        pdf_dict_put(ctx, pageobj, PDF_NAME(Contents), contents.get());
        // Drawn into the content now: hidden, so that no viewer or printer draws them a
        // second time over the dots. Their data (field values, comments) stays.
        for (const Appearance& a : shown)
            pdf_dict_put_int(ctx, a.annot, PDF_NAME(F),
                pdf_dict_get_int(ctx, a.annot, PDF_NAME(F)) | PDF_ANNOT_IS_HIDDEN);
    });
}

void MarkedPdf::save(const QString& path)
{
    const QByteArray bytes = pdf_document_bytes(d_->doc.get());
    check_pdf_bytes(bytes, page_count(), d_->password);
    save_file_whole(path, bytes);
}

} // namespace quillery::fitz
