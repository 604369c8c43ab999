// What the marked copy reads from a PDF page object and adds to it.

#include "pdf/page_objects.h"

#include <cstdio>

#include "pdf/content.h"

namespace quillery::fitz {

namespace {

    // The page's own rotation snapped the way MuPDF snaps it when it shows the page.
    int snapped_rotation(int rotate)
    {
        // A negative angle becomes its positive equivalent: -90 gives 270, while -360 gives 360,
        // which the next test folds to 0.
        if (rotate < 0)
            rotate = 360 - ((-rotate) % 360);
        if (rotate >= 360)
            rotate = rotate % 360;
        // Rounds to the nearest quarter turn: 44 gives 0 and 45 gives 90. Angles from 315 up round
        // to 360, hence the last test.
        rotate = 90 * ((rotate + 45) / 90);
        return rotate >= 360 ? 0 : rotate;
    }

} // namespace

std::string circle_path(double cx, double cy, double r)
{
    // Distance of the Bézier control points from each arc's ends, along the tangent: about 5.52
    // for a radius of 10.
    const double k = 0.5522847498307936 * r;
    // Starts at the rightmost point and passes through (cx, cy + r) first. The path ends with h
    // and no painting operator, so the caller has to add one.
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

Box page_box(fz_context* ctx, pdf_obj* pageobj)
{
    Box box;
    fz_matrix ctm;
    pdf_page_obj_transform(ctx, pageobj, &box.visible, &ctm);
    pdf_obj* unit = pdf_dict_get(ctx, pageobj, PDF_NAME(UserUnit));
    if (pdf_is_real(ctx, unit))
        box.user_unit = pdf_to_real(ctx, unit);
    // Rotate may be set on a parent node of the page tree, so a plain lookup on the page would
    // miss it. When absent it reads as 0.
    box.rotate = snapped_rotation(
        pdf_to_int(ctx, pdf_dict_get_inheritable(ctx, pageobj, PDF_NAME(Rotate))));
    return box;
}

void shown_appearances(fz_context* ctx, pdf_obj* pageobj, std::vector<Appearance>& out)
{
    pdf_obj* annots = pdf_dict_get(ctx, pageobj, PDF_NAME(Annots));
    const int n = pdf_array_len(ctx, annots);
    for (int i = 0; i < n; ++i) {
        pdf_obj* annot = pdf_array_get(ctx, annots, i);
        pdf_obj* subtype = pdf_dict_get(ctx, annot, PDF_NAME(Subtype));
        if (pdf_name_eq(ctx, subtype, PDF_NAME(Link)) || pdf_name_eq(ctx, subtype, PDF_NAME(Popup)))
            continue;
        const int flags = pdf_dict_get_int(ctx, annot, PDF_NAME(F));
        if (flags & (PDF_ANNOT_IS_HIDDEN | PDF_ANNOT_IS_NO_VIEW))
            continue;
        pdf_obj* form = pdf_dict_getp(ctx, annot, "AP/N");
        // N is either the stream itself or a dictionary of streams by state, as for a check box;
        // AS then names the current state.
        if (!pdf_is_stream(ctx, form))
            form = pdf_dict_get(ctx, form, pdf_dict_get(ctx, annot, PDF_NAME(AS)));
        if (!pdf_is_stream(ctx, form))
            continue;
        const fz_rect rect = pdf_dict_get_rect(ctx, annot, PDF_NAME(Rect));
        const fz_rect box = fz_transform_rect(pdf_dict_get_rect(ctx, form, PDF_NAME(BBox)),
            pdf_dict_get_matrix(ctx, form, PDF_NAME(Matrix)));
        const float bw = box.x1 - box.x0;
        const float bh = box.y1 - box.y0;
        // Keeps the divisions below from dividing by zero.
        if (rect.x1 - rect.x0 <= 0 || rect.y1 - rect.y0 <= 0 || bw <= 0 || bh <= 0)
            continue;
        const float sx = (rect.x1 - rect.x0) / bw;
        const float sy = (rect.y1 - rect.y0) / bh;
        // Scales the box, then moves its corner onto the rectangle's. A box from x 5 to 15 on a
        // rectangle from 100 to 120 gives sx 2 and offset 90, so 5 lands on 100 and 15 on 120.
        out.push_back({ annot, form,
            fz_make_matrix(sx, 0, 0, sy, rect.x0 - box.x0 * sx, rect.y0 - box.y0 * sy) });
    }
}

std::string unused_key(fz_context* ctx, pdf_obj* dict, const char* prefix, int& n)
{
    char key[48];
    // `n` ends one past the number used, so a further call gives another name even before this one
    // is added to `dict`.
    do
        std::snprintf(key, sizeof key, "%s%d", prefix, n++);
    while (pdf_dict_gets(ctx, dict, key));
    return key;
}

pdf_obj* copied_dict(fz_context* ctx, pdf_document* doc, pdf_obj* resources, pdf_obj* kind)
{
    pdf_obj* old = pdf_dict_get(ctx, resources, kind);
    // Either branch returns a new reference that the caller must drop. Adding keys to the copy
    // leaves the original dictionary, which other pages may share, unchanged.
    return pdf_is_dict(ctx, old) ? pdf_copy_dict(ctx, pdf_resolve_indirect(ctx, old))
                                 : pdf_new_dict(ctx, doc, 1);
}

} // namespace quillery::fitz
