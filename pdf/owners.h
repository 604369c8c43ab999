#pragma once
// Internal to the MuPDF adapter (pdf/*.cpp): one owner per MuPDF object. An owner drops its
// object on the context it was made on, when it goes out of scope.
//
// MuPDF reports errors with longjmp, which skips C++ destructors: an owner never lives inside
// a guarded() body. owned() makes the object as the last step of a body of its own and hands
// it to an owner after the body has returned, so a failure leaves nothing to drop.

#include <memory>
#include <type_traits>

#include "pdf/context.h"

namespace quillery::fitz {

// Drops a MuPDF object on the context it holds: one overload for each kind the adapter owns.
struct Dropper {
    fz_context* ctx = nullptr;

    void operator()(fz_buffer* p) const { fz_drop_buffer(ctx, p); }
    void operator()(fz_output* p) const { fz_drop_output(ctx, p); }
    void operator()(fz_stream* p) const { fz_drop_stream(ctx, p); }
    void operator()(fz_document* p) const { fz_drop_document(ctx, p); }
    void operator()(pdf_document* p) const { pdf_drop_document(ctx, p); }
    void operator()(fz_page* p) const { fz_drop_page(ctx, p); }
    void operator()(pdf_page* p) const { fz_drop_page(ctx, &p->super); }
    void operator()(pdf_obj* p) const { pdf_drop_obj(ctx, p); }
    void operator()(fz_font* p) const { fz_drop_font(ctx, p); }
    void operator()(fz_device* p) const { fz_drop_device(ctx, p); }
    void operator()(fz_pixmap* p) const { fz_drop_pixmap(ctx, p); }
    void operator()(fz_display_list* p) const { fz_drop_display_list(ctx, p); }
    void operator()(fz_stext_page* p) const { fz_drop_stext_page(ctx, p); }
    void operator()(fz_outline* p) const { fz_drop_outline(ctx, p); }
};

template <typename T> using Owned = std::unique_ptr<T, Dropper>;

// Takes over `p`, a reference made on `ctx` (null is allowed).
template <typename T> Owned<T> own(fz_context* ctx, T* p)
{
    return Owned<T>(p, Dropper { ctx });
}

// Runs `make` inside guarded() on `ctx` and hands the object it returns to an owner. `make`
// holds no C++ object with a destructor and makes its object as its last MuPDF call, so
// that nothing is left to drop when it fails. Throws RenderError.
template <typename Make> auto owned(fz_context* ctx, Make&& make)
{
    using T = std::remove_pointer_t<decltype(make())>;
    T* p = nullptr;
    guarded(ctx, [&] { p = make(); });
    return own(ctx, p);
}

// A MuPDF context of its own (fz_new_context or fz_clone_context), dropped with it.
struct ContextDropper {
    void operator()(fz_context* ctx) const { fz_drop_context(ctx); }
};
using OwnedContext = std::unique_ptr<fz_context, ContextDropper>;

struct Source;

// The MuPDF document of `source` opened on `ctx`: the file it reads, or its laid-out pages
// (a text whose pages are not laid out yet is laid out first, on this thread's context).
// Throws RenderError, or IoError for a text that cannot be read.
Owned<fz_document> open_source(fz_context* ctx, const Source& source);

} // namespace quillery::fitz
