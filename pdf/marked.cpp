// The marked copy of a PDF: red dots with white labels drawn into the page content.

#include <cstdio>
#include <string>
#include <vector>

#include "app/files.h"
#include "pdf/context.h"
#include "pdf/document.h"

namespace quillery::fitz {

namespace {

    // A circle as four Bézier arcs, closed.
    std::string circle_path(double cx, double cy, double r)
    {
        const double k = 0.5522847498307936 * r;
        return pdf_number(cx + r) + " " + pdf_number(cy) + " m " //
            + pdf_number(cx + r) + " " + pdf_number(cy + k) + " " + pdf_number(cx + k) + " "
            + pdf_number(cy + r) + " " + pdf_number(cx) + " " + pdf_number(cy + r) + " c " //
            + pdf_number(cx - k) + " " + pdf_number(cy + r) + " " + pdf_number(cx - r) + " "
            + pdf_number(cy + k) + " " + pdf_number(cx - r) + " " + pdf_number(cy) + " c " //
            + pdf_number(cx - r) + " " + pdf_number(cy - k) + " " + pdf_number(cx - k) + " "
            + pdf_number(cy - r) + " " + pdf_number(cx) + " " + pdf_number(cy - r) + " c " //
            + pdf_number(cx + k) + " " + pdf_number(cy - r) + " " + pdf_number(cx + r) + " "
            + pdf_number(cy - k) + " " + pdf_number(cx + r) + " " + pdf_number(cy) + " c h";
    }

    // The page's own rotation snapped the way MuPDF snaps it when it shows the page.
    int snapped_rotation(int rotate)
    {
        if (rotate < 0)
            rotate = 360 - ((-rotate) % 360);
        if (rotate >= 360)
            rotate = rotate % 360;
        rotate = 90 * ((rotate + 45) / 90);
        return rotate >= 360 ? 0 : rotate;
    }

    struct Box {
        fz_rect visible {}; // the visible area in PDF user space
        float user_unit = 1;
        int rotate = 0;
    };

    Box page_box(fz_context* ctx, pdf_obj* pageobj)
    {
        Box box;
        fz_matrix ctm;
        pdf_page_obj_transform(ctx, pageobj, &box.visible, &ctm);
        pdf_obj* unit = pdf_dict_get(ctx, pageobj, PDF_NAME(UserUnit));
        if (pdf_is_real(ctx, unit))
            box.user_unit = pdf_to_real(ctx, unit);
        box.rotate = snapped_rotation(
            pdf_to_int(ctx, pdf_dict_get_inheritable(ctx, pageobj, PDF_NAME(Rotate))));
        return box;
    }

    // An annotation's appearance as drawn on its page: the form, and the matrix that puts
    // the form's box (its own /Matrix applied) onto the annotation's rectangle.
    struct Appearance {
        pdf_obj* annot; // borrowed from the page's /Annots
        pdf_obj* form; // borrowed
        fz_matrix placement;
    };

    // The appearances of the annotations and form fields a viewer shows on the page, in the
    // order they are drawn. Links and pop-ups draw nothing of their own; hidden ones and
    // those without an appearance stream are left out.
    void shown_appearances(fz_context* ctx, pdf_obj* pageobj, std::vector<Appearance>& out)
    {
        pdf_obj* annots = pdf_dict_get(ctx, pageobj, PDF_NAME(Annots));
        const int n = pdf_array_len(ctx, annots);
        for (int i = 0; i < n; ++i) {
            pdf_obj* annot = pdf_array_get(ctx, annots, i);
            pdf_obj* subtype = pdf_dict_get(ctx, annot, PDF_NAME(Subtype));
            if (pdf_name_eq(ctx, subtype, PDF_NAME(Link))
                || pdf_name_eq(ctx, subtype, PDF_NAME(Popup)))
                continue;
            const int flags = pdf_dict_get_int(ctx, annot, PDF_NAME(F));
            if (flags & (PDF_ANNOT_IS_HIDDEN | PDF_ANNOT_IS_NO_VIEW))
                continue;
            pdf_obj* form = pdf_dict_getp(ctx, annot, "AP/N");
            if (!pdf_is_stream(ctx, form))
                form = pdf_dict_get(ctx, form, pdf_dict_get(ctx, annot, PDF_NAME(AS)));
            if (!pdf_is_stream(ctx, form))
                continue;
            const fz_rect rect = pdf_dict_get_rect(ctx, annot, PDF_NAME(Rect));
            const fz_rect box = fz_transform_rect(pdf_dict_get_rect(ctx, form, PDF_NAME(BBox)),
                pdf_dict_get_matrix(ctx, form, PDF_NAME(Matrix)));
            const float bw = box.x1 - box.x0;
            const float bh = box.y1 - box.y0;
            if (rect.x1 - rect.x0 <= 0 || rect.y1 - rect.y0 <= 0 || bw <= 0 || bh <= 0)
                continue;
            const float sx = (rect.x1 - rect.x0) / bw;
            const float sy = (rect.y1 - rect.y0) / bh;
            out.push_back({ annot, form,
                fz_make_matrix(sx, 0, 0, sy, rect.x0 - box.x0 * sx, rect.y0 - box.y0 * sy) });
        }
    }

    // A resource name not yet used in `dict`: `prefix` followed by a number.
    std::string unused_key(fz_context* ctx, pdf_obj* dict, const char* prefix, int& n)
    {
        char key[48];
        do
            std::snprintf(key, sizeof key, "%s%d", prefix, n++);
        while (pdf_dict_gets(ctx, dict, key));
        return key;
    }

    // A shallow copy of the resources' sub-dictionary `kind`, or a new one.
    pdf_obj* copied_dict(fz_context* ctx, pdf_document* doc, pdf_obj* resources, pdf_obj* kind)
    {
        pdf_obj* old = pdf_dict_get(ctx, resources, kind);
        return pdf_is_dict(ctx, old) ? pdf_copy_dict(ctx, pdf_resolve_indirect(ctx, old))
                                     : pdf_new_dict(ctx, doc, 1);
    }

} // namespace

struct MarkedPdf::Impl {
    pdf_document* doc = nullptr;
    fz_font* label_font = nullptr; // Helvetica-Bold, for measuring and for the resource
    pdf_obj* label_font_ref = nullptr; // added to the document on first use

    ~Impl()
    {
        fz_context* ctx = base_context();
        pdf_drop_obj(ctx, label_font_ref);
        fz_drop_font(ctx, label_font);
        pdf_drop_document(ctx, doc);
    }
};

MarkedPdf::MarkedPdf()
    : d_(std::make_unique<Impl>())
{
}

MarkedPdf::~MarkedPdf() = default;

std::unique_ptr<MarkedPdf> MarkedPdf::open(const QString& path, const QString& password)
{
    fz_context* ctx = base_context();
    std::unique_ptr<MarkedPdf> result(new MarkedPdf());
    Impl* d = result->d_.get();
    const QByteArray name = path.toUtf8();
    const QByteArray key = password.toUtf8();
    guarded(ctx, [&] {
        fz_document* doc = nullptr;
        fz_var(doc);
        fz_try(ctx)
        {
            doc = fz_open_document(ctx, name.constData());
            pdf_document* pdf = pdf_specifics(ctx, doc);
            if (!pdf)
                fz_throw(ctx, FZ_ERROR_GENERIC, "not a PDF document");
            // A protected document is copied with its protection kept (same password).
            if (pdf_needs_password(ctx, pdf)
                && (key.isEmpty() || !pdf_authenticate_password(ctx, pdf, key.constData())))
                fz_throw(ctx, FZ_ERROR_GENERIC, "document is password protected");
            d->doc = pdf_keep_document(ctx, pdf);
            d->label_font = fz_new_base14_font(ctx, "Helvetica-Bold");
        }
        fz_always(ctx)
        {
            fz_drop_document(ctx, doc);
        }
        fz_catch(ctx)
        {
            fz_rethrow(ctx);
        }
    });
    return result;
}

int MarkedPdf::page_count() const
{
    fz_context* ctx = base_context();
    int count = 0;
    guarded(ctx, [&] { count = pdf_count_pages(ctx, d_->doc); });
    return count;
}

PageFrame MarkedPdf::frame(int index) const
{
    fz_context* ctx = base_context();
    Box box;
    fz_rect bounds {};
    guarded(ctx, [&] {
        pdf_page* page = nullptr;
        fz_var(page);
        fz_try(ctx)
        {
            page = pdf_load_page(ctx, d_->doc, index);
            box = page_box(ctx, page->obj);
            bounds = pdf_bound_page(ctx, page);
        }
        fz_always(ctx)
        {
            fz_drop_page(ctx, page ? &page->super : nullptr);
        }
        fz_catch(ctx)
        {
            fz_rethrow(ctx);
        }
    });
    PageFrame frame;
    frame.rotate = box.rotate;
    frame.unrotated = QSizeF((double(box.visible.x1) - box.visible.x0) * box.user_unit,
        (double(box.visible.y1) - box.visible.y0) * box.user_unit);
    frame.bounds = QSizeF(double(bounds.x1) - bounds.x0, double(bounds.y1) - bounds.y0);
    return frame;
}

double MarkedPdf::label_width(const QString& text, double size) const
{
    fz_context* ctx = base_context();
    const QList<uint> codes = text.toUcs4();
    double width = 0;
    guarded(ctx, [&] {
        for (const uint cp : codes) {
            // The width of what is drawn: the WinAnsi character, or its "?" replacement.
            const int c = winansi_code(cp);
            const int unicode = c < 0x80 ? c : int(cp);
            const int glyph = fz_encode_character(ctx, d_->label_font, unicode);
            width += fz_advance_glyph(ctx, d_->label_font, glyph, 0);
        }
    });
    return width * size;
}

void MarkedPdf::mark_page(int index, const QList<PageMark>& marks)
{
    fz_context* ctx = base_context();
    pdf_document* doc = d_->doc;
    if (!d_->label_font_ref) {
        pdf_obj* ref = nullptr;
        guarded(ctx, [&] {
            ref = pdf_add_simple_font(ctx, doc, d_->label_font, PDF_SIMPLE_ENCODING_LATIN);
        });
        d_->label_font_ref = ref;
    }

    // Annotations and form fields without an appearance stream of their own get the one
    // MuPDF shows for them, written into the document (not only kept for display).
    guarded(ctx, [&] {
        pdf_page* page = nullptr;
        fz_var(page);
        fz_try(ctx)
        {
            page = pdf_load_page(ctx, doc, index);
            for (int widgets = 0; widgets < 2; ++widgets)
                for (pdf_annot* a
                     = widgets ? pdf_first_widget(ctx, page) : pdf_first_annot(ctx, page);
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
        }
        fz_always(ctx)
        {
            fz_drop_page(ctx, page ? &page->super : nullptr);
        }
        fz_catch(ctx)
        {
            fz_rethrow(ctx);
        }
    });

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

    guarded(ctx, [&] {
        fz_buffer* before = nullptr;
        fz_buffer* after = nullptr;
        pdf_obj* before_ref = nullptr;
        pdf_obj* after_ref = nullptr;
        pdf_obj* contents = nullptr;
        pdf_obj* resources = nullptr;
        pdf_obj* fonts = nullptr;
        pdf_obj* xobjects = nullptr;
        fz_var(before);
        fz_var(after);
        fz_var(before_ref);
        fz_var(after_ref);
        fz_var(contents);
        fz_var(resources);
        fz_var(fonts);
        fz_var(xobjects);
        fz_try(ctx)
        {
            before = fz_new_buffer_from_copied_data(
                ctx, reinterpret_cast<const unsigned char*>(opening), sizeof opening - 1);
            after = fz_new_buffer_from_copied_data(
                ctx, reinterpret_cast<const unsigned char*>(drawing.data()), drawing.size());
            before_ref = pdf_add_stream(ctx, doc, before, nullptr, 0);
            after_ref = pdf_add_stream(ctx, doc, after, nullptr, 0);

            contents = pdf_new_array(ctx, doc, 4);
            pdf_array_push(ctx, contents, before_ref);
            pdf_obj* old = pdf_dict_get(ctx, pageobj, PDF_NAME(Contents));
            if (pdf_is_array(ctx, old)) {
                const int n = pdf_array_len(ctx, old);
                for (int i = 0; i < n; ++i)
                    pdf_array_push(ctx, contents, pdf_array_get(ctx, old, i));
            } else if (pdf_is_stream(ctx, old)) {
                pdf_array_push(ctx, contents, old);
            }
            pdf_array_push(ctx, contents, after_ref);

            // The page gets resources of its own (a shallow copy of what it used, maybe
            // inherited), so objects shared with other pages stay unchanged.
            pdf_obj* old_resources = pdf_dict_get_inheritable(ctx, pageobj, PDF_NAME(Resources));
            resources = pdf_is_dict(ctx, old_resources)
                ? pdf_copy_dict(ctx, pdf_resolve_indirect(ctx, old_resources))
                : pdf_new_dict(ctx, doc, 1);
            fonts = copied_dict(ctx, doc, resources, PDF_NAME(Font));
            pdf_dict_puts(ctx, fonts, font_key.c_str(), d_->label_font_ref);
            pdf_dict_put(ctx, resources, PDF_NAME(Font), fonts);
            if (!shown.empty()) {
                xobjects = copied_dict(ctx, doc, resources, PDF_NAME(XObject));
                for (size_t i = 0; i < shown.size(); ++i)
                    pdf_dict_puts(ctx, xobjects, form_keys[i].c_str(), shown[i].form);
                pdf_dict_put(ctx, resources, PDF_NAME(XObject), xobjects);
            }

            pdf_dict_put(ctx, pageobj, PDF_NAME(Resources), resources);
            pdf_dict_put(ctx, pageobj, PDF_NAME(Contents), contents);
            // Drawn into the content now: hidden, so that no viewer or printer draws them a
            // second time over the dots. Their data (field values, comments) stays.
            for (const Appearance& a : shown)
                pdf_dict_put_int(ctx, a.annot, PDF_NAME(F),
                    pdf_dict_get_int(ctx, a.annot, PDF_NAME(F)) | PDF_ANNOT_IS_HIDDEN);
        }
        fz_always(ctx)
        {
            pdf_drop_obj(ctx, xobjects);
            pdf_drop_obj(ctx, fonts);
            pdf_drop_obj(ctx, resources);
            pdf_drop_obj(ctx, contents);
            pdf_drop_obj(ctx, after_ref);
            pdf_drop_obj(ctx, before_ref);
            fz_drop_buffer(ctx, after);
            fz_drop_buffer(ctx, before);
        }
        fz_catch(ctx)
        {
            fz_rethrow(ctx);
        }
    });
}

void MarkedPdf::save(const QString& path)
{
    save_file_whole(path, pdf_document_bytes(d_->doc));
}

} // namespace quillery::fitz
