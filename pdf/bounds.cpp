#include "pdf/bounds.h"

#include <algorithm>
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
} // namespace

// The walk along a PDF's page tree. An object kept in an object stream is parsed alone, not
// with every other object of its stream as MuPDF's own lookup does: a long document spreads
// its page objects over hundreds of streams full of fonts and annotations, and parsing all
// of those is nearly all the time of reading the bounds. Each page's box and rotation, its
// own or inherited, go through pdf_page_obj_transform exactly as for a loaded page. The
// nodes on the way down and the object streams read are kept from one run to the next.
struct PageBoundsReader::Walk {
    struct Node {
        pdf_obj* obj; // owned
        int num;
        int kid;
        pdf_obj* media; // own or inherited, borrowed from a node on the stack
        pdf_obj* crop;
        pdf_obj* rotate;
    };

    pdf_document* pdf;
    int count;
    bool started = false;
    // The whole tree was walked without a fault: it holds fewer pages than counted when
    // run() then fails.
    bool walked_whole = false;
    std::unordered_map<int, ObjectStream> streams;
    std::vector<Node> stack;
    pdf_lexbuf lexbuf;

    // The depth of the page tree walked; the stack is reserved for it at once, so that it
    // never allocates inside the walk's fz_try.
    static constexpr size_t kDeepest = 64;

    Walk(fz_context* ctx, pdf_document* document, int page_count)
        : pdf(document)
        , count(page_count)
    {
        stack.reserve(kDeepest);
        pdf_lexbuf_init(ctx, &lexbuf, PDF_LEXBUF_SMALL); // a small buffer allocates nothing
    }

    ~Walk()
    {
        fz_context* ctx = drop_context();
        for (const Node& node : stack)
            pdf_drop_obj(ctx, node.obj);
        for (auto& [num, s] : streams)
            fz_drop_buffer(ctx, s.buffer);
        pdf_lexbuf_fin(ctx, &lexbuf);
    }

    // Reads pages from `done` until `end` into `bounds`, advancing `done`. False when the
    // tree turns out not to be an ordinary one (the pages before `done` are right).
    bool run(fz_context* ctx, int end, std::vector<fz_rect>& bounds, int& done);
};

bool PageBoundsReader::Walk::run(fz_context* ctx, int end, std::vector<fz_rect>& bounds, int& done)
{
    fz_stream* open = nullptr;
    pdf_obj* loose = nullptr; // an object not yet on the stack
    int ok = 0;
    int at = done;
    fz_var(open);
    fz_var(loose);
    fz_var(ok);
    fz_var(at);

    // The C++ containers allocate through as_mupdf_error; the entries are reserved at once.
    auto stream_of = [&](int num) -> ObjectStream& {
        ObjectStream* found = nullptr;
        as_mupdf_error(ctx, [&] { found = &streams[num]; });
        ObjectStream& s = *found;
        if (s.buffer)
            return s;
        s.buffer = pdf_load_stream_number(ctx, pdf, num);
        pdf_xref_entry* e = pdf_get_xref_entry(ctx, pdf, num);
        pdf_obj* dict = e ? e->obj : nullptr;
        const int n = pdf_dict_get_int(ctx, dict, PDF_NAME(N));
        s.first = pdf_dict_get_int(ctx, dict, PDF_NAME(First));
        if (n <= 0 || s.first < 0)
            fz_throw(ctx, FZ_ERROR_GENERIC, "object stream without objects");
        // Each entry takes four bytes of the stream at least ("1 0 ").
        if (size_t(n) > fz_buffer_storage(ctx, s.buffer, nullptr) / 4 + 1)
            fz_throw(ctx, FZ_ERROR_GENERIC, "damaged object stream");
        open = fz_open_buffer(ctx, s.buffer);
        as_mupdf_error(ctx, [&] { s.entries.reserve(size_t(n)); });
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
        const size_t index = e->gen;
        if (in_stream <= 0 || in_stream >= objects)
            fz_throw(ctx, FZ_ERROR_GENERIC, "object stream out of range");
        const ObjectStream& s = stream_of(int(in_stream));
        int64_t offset = -1;
        if (index < s.entries.size() && s.entries[index].first == num)
            offset = s.entries[index].second;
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
        if (!started) {
            started = true;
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
        }
        while (!stack.empty() && (at < end || end == count)) {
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
                if (at >= count)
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
                bounds[size_t(at)] = fz_transform_rect(box, ctm);
                ++at;
                pdf_drop_obj(ctx, loose);
                loose = nullptr;
            } else if (is_type(loose, PDF_NAME(Pages)) && stack.size() < kDeepest
                && !pdf_dict_get(ctx, loose, PDF_NAME(UserUnit))) {
                stack.push_back({ loose, num, 0, media, crop, rotate });
                loose = nullptr;
            } else {
                fz_throw(ctx, FZ_ERROR_GENERIC, "unusual page tree");
            }
        }
        // Paused before `end`, or through the whole tree, which must hold exactly the
        // counted pages.
        walked_whole = stack.empty();
        ok = !stack.empty() || at == count;
    }
    fz_always(ctx)
    {
        fz_drop_stream(ctx, open);
        pdf_drop_obj(ctx, loose);
    }
    fz_catch(ctx)
    {
        ok = 0;
    }
    done = at;
    return ok != 0;
}

PageBoundsReader::PageBoundsReader(fz_document* doc, int count)
    : doc_(doc)
    , count_(std::max(count, 0))
{
}

PageBoundsReader::~PageBoundsReader()
{
    walk_.reset();
    if (tree_loaded_) {
        fz_context* ctx = drop_context();
        fz_try(ctx)
        {
            pdf_drop_page_tree(ctx, pdf_specifics(ctx, doc_));
        }
        fz_catch(ctx) { }
    }
}

bool PageBoundsReader::read(fz_context* ctx, int pages, std::vector<fz_rect>& bounds)
{
    const int end = pages >= count_ - done_ ? count_ : done_ + pages;
    if (!walk_tried_) {
        walk_tried_ = true;
        if (pdf_document* pdf = pdf_specifics(ctx, doc_))
            walk_ = std::make_unique<Walk>(ctx, pdf, count_);
    }
    if (walk_) {
        if (walk_->run(ctx, end, bounds, done_)) {
            if (done_ == count_)
                walk_.reset();
            return done_ == count_;
        }
        if (walk_->walked_whole) {
            // A tree that holds fewer pages than its count says: the pages it lacks are
            // missing. MuPDF's page map would hold no object for them, and its lookup could
            // answer with whatever its memory held (another page's object).
            std::fill(bounds.begin() + done_, bounds.begin() + count_, kMissingPageBox);
            done_ = count_;
            walk_.reset();
            return true;
        }
        // Not an ordinary tree: what the walk found stands, the rest is looked up.
        walk_.reset();
    }
    read_one_by_one(ctx, end, bounds);
    return done_ == count_;
}

void PageBoundsReader::read_one_by_one(fz_context* ctx, int end, std::vector<fz_rect>& bounds)
{
    pdf_document* pdf = pdf_specifics(ctx, doc_);
    if (pdf && !tree_loaded_) {
        int loaded = 0;
        fz_try(ctx)
        {
            pdf_load_page_tree(ctx, pdf);
            loaded = 1;
        }
        fz_catch(ctx)
        {
            loaded = 0;
        }
        tree_loaded_ = loaded != 0;
    }
    for (; done_ < end; ++done_) {
        const int i = done_;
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
                page = fz_load_page(ctx, doc_, i);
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
    }
    if (done_ == count_ && tree_loaded_) {
        fz_try(ctx)
        {
            pdf_drop_page_tree(ctx, pdf);
        }
        fz_catch(ctx) { }
        tree_loaded_ = false;
    }
}

} // namespace quillery::fitz
