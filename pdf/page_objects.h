#pragma once
// Internal to the MuPDF adapter (pdf/page_objects.cpp): what the marked copy reads from a
// PDF page object and adds to it.

#include <string>
#include <vector>

#include "pdf/context.h"

namespace quillery::fitz {

// A circle as four Bézier arcs, closed, for a content stream.
std::string circle_path(double cx, double cy, double r);

// The page's visible area, user unit and rotation.
struct Box {
    fz_rect visible {}; // the visible area in PDF user space
    float user_unit = 1;
    int rotate = 0; // snapped the way MuPDF snaps it when it shows the page
};

// Throws a MuPDF error.
Box page_box(fz_context* ctx, pdf_obj* pageobj);

// An annotation's appearance as drawn on its page: the form, and the matrix that puts
// the form's box (its own /Matrix applied) onto the annotation's rectangle.
struct Appearance {
    pdf_obj* annot; // borrowed from the page's /Annots
    pdf_obj* form; // borrowed
    fz_matrix placement;
};

// The appearances of the annotations and form fields a viewer shows on the page, in the
// order they are drawn. Links and pop-ups draw nothing of their own; hidden ones and
// those without an appearance stream are left out. Throws a MuPDF error.
void shown_appearances(fz_context* ctx, pdf_obj* pageobj, std::vector<Appearance>& out);

// A resource name not yet used in `dict`: `prefix` followed by a number, counting on from
// `n`. Throws a MuPDF error.
std::string unused_key(fz_context* ctx, pdf_obj* dict, const char* prefix, int& n);

// A shallow copy of the resources' sub-dictionary `kind`, or a new one. Throws a MuPDF
// error.
pdf_obj* copied_dict(fz_context* ctx, pdf_document* doc, pdf_obj* resources, pdf_obj* kind);

} // namespace quillery::fitz
