#include "pdf/bounds.h"

#include <unordered_map>
#include <utility>

namespace quillery::fitz {

namespace {

    // A decompressed object stream: its buffer, where its objects start and the
    // (object number, offset) pairs of its header.
    struct ObjectStream {
        fz_buffer* buffer = nullptr;
        int64_t first = 0;
        std::vector<std::pair<int, int64_t>> entries;
    };

    // The page bounds of every page of a PDF, read along its page tree. An object kept in an
    // object stream is parsed alone, not with every other object of its stream as MuPDF's
    // own lookup does: a long document spreads its page objects over hundreds of streams
    // full of fonts and annotations, and parsing all of those is nearly all the time of
    // reading the bounds. Each page's box and rotation, its own or inherited, go through
    // pdf_page_obj_transform exactly as for a loaded page. False, with `bounds` untouched,
    // when the tree is not an ordinary one (the caller then looks up page by page).
    bool read_pdf_page_bounds_fast(
        fz_context* ctx, pdf_document* pdf, int count, std::vector<fz_rect>& bounds)
    {
        struct Node {
            pdf_obj* obj; // owned
            int num;
            int kid;
            pdf_obj* media; // own or inherited, borrowed from a node on the stack
            pdf_obj* crop;
            pdf_obj* rotate;
        };
        std::unordered_map<int, ObjectStream> streams;
        std::vector<Node> stack;
        std::vector<fz_rect> found;
        stack.reserve(64);
        found.reserve(size_t(count));
        pdf_lexbuf lexbuf;
        pdf_lexbuf_init(ctx, &lexbuf, PDF_LEXBUF_SMALL);
        fz_stream* open = nullptr;
        pdf_obj* loose = nullptr; // an object not yet on the stack
        int ok = 0;
        fz_var(open);
        fz_var(loose);
        fz_var(ok);

        // The object stream `num`, decompressed and its header read (once).
        auto stream_of = [&](int num) -> ObjectStream& {
            ObjectStream& s = streams[num];
            if (s.buffer)
                return s;
            s.buffer = pdf_load_stream_number(ctx, pdf, num);
            pdf_xref_entry* e = pdf_get_xref_entry(ctx, pdf, num);
            pdf_obj* dict = e ? e->obj : nullptr;
            const int n = pdf_dict_get_int(ctx, dict, PDF_NAME(N));
            s.first = pdf_dict_get_int(ctx, dict, PDF_NAME(First));
            if (n <= 0 || s.first < 0)
                fz_throw(ctx, FZ_ERROR_GENERIC, "object stream without objects");
            open = fz_open_buffer(ctx, s.buffer);
            s.entries.reserve(size_t(n));
            for (int i = 0; i < n; ++i) {
                if (pdf_lex(ctx, open, &lexbuf) != PDF_TOK_INT)
                    fz_throw(ctx, FZ_ERROR_GENERIC, "damaged object stream");
                const int64_t object = lexbuf.i;
                if (pdf_lex(ctx, open, &lexbuf) != PDF_TOK_INT)
                    fz_throw(ctx, FZ_ERROR_GENERIC, "damaged object stream");
                s.entries.emplace_back(int(object), lexbuf.i);
            }
            fz_drop_stream(ctx, open);
            open = nullptr;
            return s;
        };
        // A new reference to object `num`: the cached one, one parsed alone from its object
        // stream, or one loaded as MuPDF loads it.
        auto object = [&](int num) -> pdf_obj* {
            const int objects = pdf_xref_len(ctx, pdf);
            if (num <= 0 || num >= objects)
                fz_throw(ctx, FZ_ERROR_GENERIC, "object out of range");
            pdf_xref_entry* e = pdf_get_xref_entry(ctx, pdf, num);
            if (!e)
                fz_throw(ctx, FZ_ERROR_GENERIC, "object out of range");
            if (e->obj)
                return pdf_keep_obj(ctx, e->obj);
            if (e->type != 'o')
                return pdf_load_object(ctx, pdf, num);
            // Read before the stream is loaded: a repair while loading it may move the entry.
            const int64_t in_stream = e->ofs;
            const size_t at = e->gen;
            if (in_stream <= 0 || in_stream >= objects)
                fz_throw(ctx, FZ_ERROR_GENERIC, "object stream out of range");
            const ObjectStream& s = stream_of(int(in_stream));
            int64_t offset = -1;
            if (at < s.entries.size() && s.entries[at].first == num)
                offset = s.entries[at].second;
            else
                for (const auto& [n, o] : s.entries)
                    if (n == num)
                        offset = o;
            if (offset < 0)
                fz_throw(ctx, FZ_ERROR_GENERIC, "object missing from its object stream");
            open = fz_open_buffer(ctx, s.buffer);
            fz_seek(ctx, open, s.first + offset, SEEK_SET);
            pdf_obj* obj = pdf_parse_stm_obj(ctx, pdf, open, &lexbuf);
            fz_drop_stream(ctx, open);
            open = nullptr;
            return obj;
        };
        auto is_type = [&](pdf_obj* obj, pdf_obj* type) {
            return pdf_name_eq(ctx, pdf_dict_get(ctx, obj, PDF_NAME(Type)), type);
        };
        // The value of `key` in `obj`, or `inherited` when it has none.
        auto own_or = [&](pdf_obj* obj, pdf_obj* key, pdf_obj* inherited) {
            pdf_obj* v = pdf_dict_get(ctx, obj, key);
            return v ? v : inherited;
        };

        fz_try(ctx)
        {
            pdf_obj* ref = pdf_dict_getp(ctx, pdf_trailer(ctx, pdf), "Root/Pages");
            if (!pdf_is_indirect(ctx, ref))
                fz_throw(ctx, FZ_ERROR_GENERIC, "page tree root is not an object of its own");
            loose = object(pdf_to_num(ctx, ref));
            if (!is_type(loose, PDF_NAME(Pages)) || pdf_dict_get(ctx, loose, PDF_NAME(UserUnit)))
                fz_throw(ctx, FZ_ERROR_GENERIC, "unusual page tree");
            stack.push_back(
                { loose, pdf_to_num(ctx, ref), 0, pdf_dict_get(ctx, loose, PDF_NAME(MediaBox)),
                    pdf_dict_get(ctx, loose, PDF_NAME(CropBox)),
                    pdf_dict_get(ctx, loose, PDF_NAME(Rotate)) });
            loose = nullptr;
            while (!stack.empty()) {
                Node& node = stack.back();
                pdf_obj* kids = pdf_dict_get(ctx, node.obj, PDF_NAME(Kids));
                if (node.kid >= pdf_array_len(ctx, kids)) {
                    pdf_drop_obj(ctx, node.obj);
                    stack.pop_back();
                    continue;
                }
                pdf_obj* kid = pdf_array_get(ctx, kids, node.kid++);
                if (!pdf_is_indirect(ctx, kid))
                    fz_throw(ctx, FZ_ERROR_GENERIC, "page tree entry is not an object of its own");
                const int num = pdf_to_num(ctx, kid);
                loose = object(num);
                pdf_obj* parent = pdf_dict_get(ctx, loose, PDF_NAME(Parent));
                if (!pdf_is_indirect(ctx, parent) || pdf_to_num(ctx, parent) != node.num)
                    fz_throw(ctx, FZ_ERROR_GENERIC, "page tree entry with another parent");
                pdf_obj* media = own_or(loose, PDF_NAME(MediaBox), node.media);
                pdf_obj* crop = own_or(loose, PDF_NAME(CropBox), node.crop);
                pdf_obj* rotate = own_or(loose, PDF_NAME(Rotate), node.rotate);
                if (is_type(loose, PDF_NAME(Page))) {
                    if (int(found.size()) >= count)
                        fz_throw(ctx, FZ_ERROR_GENERIC, "more pages than counted");
                    // The page's own dictionary reduced to what its transform reads, the
                    // inherited entries filled in.
                    pdf_obj* page = pdf_new_dict(ctx, pdf, 4);
                    pdf_obj* own = loose;
                    loose = page;
                    if (media)
                        pdf_dict_put(ctx, page, PDF_NAME(MediaBox), media);
                    if (crop)
                        pdf_dict_put(ctx, page, PDF_NAME(CropBox), crop);
                    if (rotate)
                        pdf_dict_put(ctx, page, PDF_NAME(Rotate), rotate);
                    if (pdf_obj* unit = pdf_dict_get(ctx, own, PDF_NAME(UserUnit)))
                        pdf_dict_put(ctx, page, PDF_NAME(UserUnit), unit);
                    pdf_drop_obj(ctx, own);
                    fz_rect box;
                    fz_matrix ctm;
                    pdf_page_obj_transform(ctx, page, &box, &ctm);
                    found.push_back(fz_transform_rect(box, ctm));
                    pdf_drop_obj(ctx, loose);
                    loose = nullptr;
                } else if (is_type(loose, PDF_NAME(Pages)) && stack.size() < 64
                    && !pdf_dict_get(ctx, loose, PDF_NAME(UserUnit))) {
                    stack.push_back({ loose, num, 0, media, crop, rotate });
                    loose = nullptr;
                } else {
                    fz_throw(ctx, FZ_ERROR_GENERIC, "unusual page tree");
                }
            }
            ok = int(found.size()) == count;
        }
        fz_always(ctx)
        {
            fz_drop_stream(ctx, open);
            pdf_drop_obj(ctx, loose);
            for (const Node& node : stack)
                pdf_drop_obj(ctx, node.obj);
            for (auto& [num, s] : streams)
                fz_drop_buffer(ctx, s.buffer);
            pdf_lexbuf_fin(ctx, &lexbuf);
        }
        fz_catch(ctx)
        {
            ok = 0;
        }
        if (ok)
            bounds = std::move(found);
        return ok != 0;
    }

} // namespace

// The page bounds of every page. For a PDF they come from the page objects alone (the
// box and rotation that fz_bound_page reads), without loading any page's content or
// annotations: along the page tree when it is an ordinary one, else page by page through
// MuPDF's page map; other formats load each page. A page whose box cannot be read gets
// kMissingPageBox and is marked in `missing`.
void read_page_bounds(fz_context* ctx, fz_document* doc, int count, std::vector<fz_rect>& bounds,
    std::vector<char>& missing)
{
    bounds.assign(size_t(count), kMissingPageBox);
    missing.assign(size_t(count), 1);
    pdf_document* pdf = pdf_specifics(ctx, doc);
    if (pdf && read_pdf_page_bounds_fast(ctx, pdf, count, bounds)) {
        missing.assign(size_t(count), 0);
        return;
    }
    int tree = 0;
    if (pdf) {
        fz_try(ctx)
        {
            pdf_load_page_tree(ctx, pdf);
            tree = 1;
        }
        fz_catch(ctx)
        {
            tree = 0;
        }
    }
    for (int i = 0; i < count; ++i) {
        fz_rect r = kMissingPageBox;
        int ok = 0;
        if (pdf) {
            fz_try(ctx)
            {
                fz_rect box;
                fz_matrix ctm;
                pdf_page_obj_transform(ctx, pdf_lookup_page_obj(ctx, pdf, i), &box, &ctm);
                r = fz_transform_rect(box, ctm);
                ok = 1;
            }
            fz_catch(ctx)
            {
                ok = 0;
            }
        }
        if (!ok) {
            fz_page* page = nullptr;
            fz_var(page);
            fz_try(ctx)
            {
                page = fz_load_page(ctx, doc, i);
                r = fz_bound_page(ctx, page);
                ok = 1;
            }
            fz_always(ctx)
            {
                fz_drop_page(ctx, page);
            }
            fz_catch(ctx)
            {
                ok = 0;
            }
        }
        bounds[size_t(i)] = ok ? r : kMissingPageBox;
        missing[size_t(i)] = char(!ok);
    }
    if (tree)
        pdf_drop_page_tree(ctx, pdf);
}

} // namespace quillery::fitz
