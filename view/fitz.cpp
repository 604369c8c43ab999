/*
 * Opens documents with MuPDF, measures and draws their pages, and writes PDFs made of text and
 * rectangles. Document::open checks the password and reads the page boxes once into tables, from
 * which the size queries answer; render and display_list go back to the document under its mutex.
 * Drawing uses the calling thread's context, opening and writing use the base context. PdfWriter
 * collects the content of one page at a time, puts its fonts into a resources dictionary shared by
 * the pages, and fills in the fallback fonts last, when the glyphs in use are known.
 */
#include "view/fitz.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <mutex>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "app/files.h"
#include "view/fitz_context.h"
#include "view/fitz_fonts.h"

namespace quillery::fitz {

namespace {
    // One mutex for each lock number MuPDF may ask for. They must outlive the contexts that use
    // them, hence namespace scope.
    std::mutex g_locks[FZ_LOCK_MAX];
    void lock_fn(void*, int n)
    {
        g_locks[n].lock();
    }
    void unlock_fn(void*, int n)
    {
        g_locks[n].unlock();
    }
    void quiet(void*, const char*) { }

    // MuPDF's cache of decoded images, fonts and the like, shared by every thread's context.
    // What it holds counts against the memory beside the page images.
    constexpr size_t kStoreBytes = size_t(64) << 20;
} // namespace

fz_context* base_context()
{
    // Built on first use; C++ lets one thread run the initialiser while others wait. If it throws,
    // the static stays uninitialised and the next call tries again.
    static fz_context* ctx = [] {
        static fz_locks_context locks { nullptr, lock_fn, unlock_fn };
        fz_context* c = fz_new_context(nullptr, &locks, kStoreBytes);
        if (!c)
            throw RenderError(QStringLiteral("cannot create the MuPDF context"));
        fz_register_document_handlers(c);
        // Failures reach the program as exceptions; MuPDF's own console chatter is not wanted.
        fz_set_warning_callback(c, quiet, nullptr);
        fz_set_error_callback(c, quiet, nullptr);
        return c;
    }();
    return ctx;
}

namespace {
    // Null until set_thread_context is called on this thread. MuPDF does not allow two threads to
    // use one context at the same time.
    thread_local fz_context* t_context = nullptr;

    // MuPDF's own size for a page without a usable box (US Letter), given to a page whose
    // box cannot be read so that it still has a place in the page column.
    constexpr fz_rect kMissingPageBox { 0, 0, 612, 792 };

    // Display lists kept per document: the pages just drawn are drawn again at the next
    // zoom step, and the pieces of a large page share one.
    constexpr size_t kKeptLists = 12;
} // namespace

fz_context* thread_context()
{
    // A thread that was given no context falls back to the base one, so a rendering thread must
    // set its own before it draws.
    return t_context ? t_context : base_context();
}

// Only the pointer is stored: the caller keeps ownership, and must set null or another context
// before dropping this one.
void set_thread_context(fz_context* ctx)
{
    t_context = ctx;
}

Document::Impl::~Impl()
{
    // The last reference may go on a rendering thread: each thread has its own context.
    fz_context* ctx = thread_context();
    // The cached lists go before the document they were recorded from. Each entry holds one
    // reference of its own.
    for (auto& [index, list] : lists)
        fz_drop_display_list(ctx, list);
    if (doc)
        fz_drop_document(ctx, doc);
}

namespace {

    // A decompressed object stream: its buffer, where its objects start and the
    // (object number, offset) pairs of its header.
    struct ObjectStream {
        // Owned by the stream table in read_pdf_page_bounds_fast, which drops it at the end; the
        // struct has no destructor to do so.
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
        // One level of the page tree being walked. kid is the index of the next child to visit.
        // The inherited values are borrowed pointers, valid because an ancestor stays on the
        // stack, with its reference, until its last descendant is done.
        struct Node {
            pdf_obj* obj; // owned
            int num;
            int kid;
            pdf_obj* media; // own or inherited, borrowed from a node on the stack
            pdf_obj* crop;
            pdf_obj* rotate;
        };
        // Keyed by the number of the object stream, so pages that share a stream decompress it
        // once. References to the values stay valid when the table grows.
        std::unordered_map<int, ObjectStream> streams;
        std::vector<Node> stack;
        std::vector<fz_rect> found;
        // The walk lets the stack reach 64 nodes at most, so this room is enough and a push moves
        // no node.
        stack.reserve(64);
        found.reserve(size_t(count));
        pdf_lexbuf lexbuf;
        pdf_lexbuf_init(ctx, &lexbuf, PDF_LEXBUF_SMALL);
        fz_stream* open = nullptr;
        pdf_obj* loose = nullptr; // an object not yet on the stack
        int ok = 0;
        // fz_throw leaves by longjmp, which may lose the values of locals changed inside fz_try.
        // fz_var keeps these three readable in the cleanup.
        fz_var(open);
        fz_var(loose);
        fz_var(ok);

        // The object stream `num`, decompressed and its header read (once).
        auto stream_of = [&](int num) -> ObjectStream& {
            ObjectStream& s = streams[num];
            // An entry with a buffer has been read before. A failure halfway leaves a buffer with
            // a partial header, but it also ends the whole walk, so that entry is not used again.
            if (s.buffer)
                return s;
            s.buffer = pdf_load_stream_number(ctx, pdf, num);
            // Loading the stream has put its dictionary into the xref entry. Without one, N reads
            // as 0 and the check below refuses the stream.
            pdf_xref_entry* e = pdf_get_xref_entry(ctx, pdf, num);
            pdf_obj* dict = e ? e->obj : nullptr;
            const int n = pdf_dict_get_int(ctx, dict, PDF_NAME(N));
            s.first = pdf_dict_get_int(ctx, dict, PDF_NAME(First));
            if (n <= 0 || s.first < 0)
                fz_throw(ctx, FZ_ERROR_GENERIC, "object stream without objects");
            // Held in the outer variable, not a local, so the cleanup can close it when a token is
            // damaged.
            open = fz_open_buffer(ctx, s.buffer);
            s.entries.reserve(size_t(n));
            for (int i = 0; i < n; ++i) {
                if (pdf_lex(ctx, open, &lexbuf) != PDF_TOK_INT)
                    fz_throw(ctx, FZ_ERROR_GENERIC, "damaged object stream");
                const int64_t object = lexbuf.i;
                if (pdf_lex(ctx, open, &lexbuf) != PDF_TOK_INT)
                    fz_throw(ctx, FZ_ERROR_GENERIC, "damaged object stream");
                // The offset counts from First, where the objects begin, not from the start of the
                // buffer.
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
            // Object 0 heads the free list and is no real object, so it is refused with the
            // numbers past the table.
            if (num <= 0 || num >= objects)
                fz_throw(ctx, FZ_ERROR_GENERIC, "object out of range");
            pdf_xref_entry* e = pdf_get_xref_entry(ctx, pdf, num);
            if (!e)
                fz_throw(ctx, FZ_ERROR_GENERIC, "object out of range");
            // Every way out of this function gives the caller a reference to drop, so the cached
            // object gets one more.
            if (e->obj)
                return pdf_keep_obj(ctx, e->obj);
            if (e->type != 'o')
                return pdf_load_object(ctx, pdf, num);
            // Read before the stream is loaded: a repair while loading it may move the entry.
            const int64_t in_stream = e->ofs;
            // For an entry of type 'o', ofs is the number of the object stream and gen the index
            // inside it. If object 57 has ofs 40 and gen 3, the fourth pair in the header of
            // stream 40 should name 57.
            const size_t at = e->gen;
            if (in_stream <= 0 || in_stream >= objects)
                fz_throw(ctx, FZ_ERROR_GENERIC, "object stream out of range");
            const ObjectStream& s = stream_of(int(in_stream));
            // The index is a shortcut and is trusted only if the pair there names this object;
            // otherwise the header is searched. -1 stands for not found, as 0 is a valid offset.
            int64_t offset = -1;
            if (at < s.entries.size() && s.entries[at].first == num)
                offset = s.entries[at].second;
            else
                for (const auto& [n, o] : s.entries)
                    if (n == num)
                        offset = o;
            if (offset < 0)
                fz_throw(ctx, FZ_ERROR_GENERIC, "object missing from its object stream");
            // A new stream over the cached bytes each time: with First 120 and offset 35, parsing
            // starts at byte 155. The result is not put into MuPDF's xref cache.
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
            // The walk needs the object numbers of the tree's nodes to check the Parent links, so
            // a root written directly into the catalog is refused.
            pdf_obj* ref = pdf_dict_getp(ctx, pdf_trailer(ctx, pdf), "Root/Pages");
            if (!pdf_is_indirect(ctx, ref))
                fz_throw(ctx, FZ_ERROR_GENERIC, "page tree root is not an object of its own");
            loose = object(pdf_to_num(ctx, ref));
            // A UserUnit on a tree node is refused here and for deeper nodes, so the unit can come
            // from the page alone.
            if (!is_type(loose, PDF_NAME(Pages)) || pdf_dict_get(ctx, loose, PDF_NAME(UserUnit)))
                fz_throw(ctx, FZ_ERROR_GENERIC, "unusual page tree");
            stack.push_back(
                { loose, pdf_to_num(ctx, ref), 0, pdf_dict_get(ctx, loose, PDF_NAME(MediaBox)),
                    pdf_dict_get(ctx, loose, PDF_NAME(CropBox)),
                    pdf_dict_get(ctx, loose, PDF_NAME(Rotate)) });
            loose = nullptr;
            while (!stack.empty()) {
                // Depth first, in page order: the top node gives its next child, a page is
                // measured at once, and an inner node is pushed and finished before its next
                // sibling. That order makes found[i] the bounds of page i.
                Node& node = stack.back();
                pdf_obj* kids = pdf_dict_get(ctx, node.obj, PDF_NAME(Kids));
                // The node has no children left, which also covers missing or empty Kids; its
                // reference is given back here.
                if (node.kid >= pdf_array_len(ctx, kids)) {
                    pdf_drop_obj(ctx, node.obj);
                    stack.pop_back();
                    continue;
                }
                // The index moves on before the child is handled, so the walk resumes at the next
                // sibling when it returns to this node.
                pdf_obj* kid = pdf_array_get(ctx, kids, node.kid++);
                if (!pdf_is_indirect(ctx, kid))
                    fz_throw(ctx, FZ_ERROR_GENERIC, "page tree entry is not an object of its own");
                const int num = pdf_to_num(ctx, kid);
                loose = object(num);
                // The link back must name the node we came from. This refuses a child shared by
                // two parents, whose inherited values would be ambiguous.
                pdf_obj* parent = pdf_dict_get(ctx, loose, PDF_NAME(Parent));
                if (!pdf_is_indirect(ctx, parent) || pdf_to_num(ctx, parent) != node.num)
                    fz_throw(ctx, FZ_ERROR_GENERIC, "page tree entry with another parent");
                // The nearest value wins: with Rotate 90 on the root and Rotate 0 on the page, the
                // page gets 0; a page without Rotate gets 90.
                pdf_obj* media = own_or(loose, PDF_NAME(MediaBox), node.media);
                pdf_obj* crop = own_or(loose, PDF_NAME(CropBox), node.crop);
                pdf_obj* rotate = own_or(loose, PDF_NAME(Rotate), node.rotate);
                if (is_type(loose, PDF_NAME(Page))) {
                    // Checked before a page is added, so a tree with more pages than MuPDF counted
                    // stops the walk instead of growing the list.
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
                    // Gives the page's box and the matrix to display space. A 612 by 792 box with
                    // Rotate 90 comes out as bounds 792 wide and 612 high.
                    pdf_page_obj_transform(ctx, page, &box, &ctm);
                    found.push_back(fz_transform_rect(box, ctm));
                    pdf_drop_obj(ctx, loose);
                    loose = nullptr;
                } else if (is_type(loose, PDF_NAME(Pages)) && stack.size() < 64
                    && !pdf_dict_get(ctx, loose, PDF_NAME(UserUnit))) {
                    // The node takes over the reference, so loose is cleared or the cleanup would
                    // drop it twice. The depth limit also ends a tree that loops back into itself.
                    stack.push_back({ loose, num, 0, media, crop, rotate });
                    loose = nullptr;
                } else {
                    fz_throw(ctx, FZ_ERROR_GENERIC, "unusual page tree");
                }
            }
            // Too few pages fail as well, since the entries could not be matched to page numbers.
            ok = int(found.size()) == count;
        }
        fz_always(ctx)
        {
            // Runs after success and failure alike. What was released on the way is null or off
            // the stack by now, and MuPDF's drop functions accept null.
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
        // Moved only after the whole tree was read, so the caller does not see half a result.
        if (ok)
            bounds = std::move(found);
        return ok != 0;
    }

    // The page bounds of every page. For a PDF they come from the page objects alone (the
    // box and rotation that fz_bound_page reads), without loading any page's content or
    // annotations: along the page tree when it is an ordinary one, else page by page through
    // MuPDF's page map; other formats load each page. A page whose box cannot be read gets
    // kMissingPageBox and is marked in `missing`.
    void read_page_bounds(fz_context* ctx, fz_document* doc, int count,
        std::vector<fz_rect>& bounds, std::vector<char>& missing)
    {
        // Each page counts as missing until its box is read, and the tables have the right size
        // whichever path fills them.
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
                // Loads the page map once for the lookups in the loop. If this fails, the loop
                // still tries each page by itself.
                pdf_load_page_tree(ctx, pdf);
                tree = 1;
            }
            fz_catch(ctx)
            {
                tree = 0;
            }
        }
        for (int i = 0; i < count; ++i) {
            // Each page has its own fz_try, so one damaged page costs its own box and not those of
            // the pages after it.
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
            // The second attempt, or the first for other formats: the page is loaded and asked for
            // its bounds. If this fails too, the page keeps the default box and its mark.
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
        // Releases the map only if it was loaded above.
        if (tree)
            pdf_drop_page_tree(ctx, pdf);
    }

} // namespace

// Returns a reference that the caller must drop. The mutex is held through the recording, so the
// document is used by one thread at a time, and a second thread asking for the same page waits and
// then finds the finished list.
fz_display_list* Document::Impl::display_list(fz_context* ctx, int index, fz_cookie* cookie)
{
    const std::lock_guard<std::mutex> lock(mutex);
    for (auto it = lists.begin(); it != lists.end(); ++it)
        if (it->first == index) {
            // The front is the most recently used page. splice relinks the node without copying it
            // or touching its reference.
            lists.splice(lists.begin(), lists, it);
            return fz_keep_display_list(ctx, it->second);
        }
    fz_display_list* list = nullptr;
    guarded(ctx, [&] {
        fz_page* page = nullptr;
        fz_device* dev = nullptr;
        fz_var(page);
        fz_var(dev);
        fz_var(list);
        fz_try(ctx)
        {
            page = fz_load_page(ctx, doc, index);
            // The page as it is drawn for display: contents, annotations and form fields.
            list = fz_new_display_list(ctx, fz_bound_page(ctx, page));
            dev = fz_new_list_device(ctx, list);
            fz_run_page(ctx, page, dev, fz_identity, cookie);
            // Closing completes the recording; dropping the device alone does not count as a
            // proper end.
            fz_close_device(ctx, dev);
        }
        fz_always(ctx)
        {
            fz_drop_device(ctx, dev);
            fz_drop_page(ctx, page);
        }
        fz_catch(ctx)
        {
            // A partial list is released before the error goes on, so neither the cache nor the
            // caller gets it.
            fz_drop_display_list(ctx, list);
            list = nullptr;
            fz_rethrow(ctx);
        }
    });
    // A recording cut short by the cookie is used (and dropped) by its caller only.
    if (cookie && cookie->abort)
        return list;
    // Two references from here on: a new one for the cache and the original for the caller.
    // Eviction therefore cannot free a list that is still being drawn.
    lists.emplace_front(index, fz_keep_display_list(ctx, list));
    // With 12 lists kept, recording a thirteenth page drops the one unused for longest, at the
    // back.
    if (lists.size() > kKeptLists) {
        fz_drop_display_list(ctx, lists.back().second);
        lists.pop_back();
    }
    return list;
}

// True when the document can be read. A password given for a document that needs none is ignored,
// and an empty one is refused without asking MuPDF.
bool open_with_password(fz_context* ctx, fz_document* doc, const QByteArray& password)
{
    if (!fz_needs_password(ctx, doc))
        return true;
    return !password.isEmpty() && fz_authenticate_password(ctx, doc, password.constData()) != 0;
}

// Opens, unlocks, counts and measures in that order: a locked document cannot count its pages, and
// the boxes are read for as many pages as were counted.
std::shared_ptr<Document> Document::open(const QString& path, const QString& password)
{
    fz_context* ctx = base_context();
    auto impl = std::make_unique<Impl>();
    const QByteArray name = path.toUtf8();
    const QByteArray key = password.toUtf8();
    int count = 0;
    // A flag and not a throw: a C++ exception leaving fz_try would skip MuPDF's own unwinding of
    // its error stack.
    int refused = 0;
    fz_document* doc = nullptr;
    guarded(ctx, [&] {
        fz_var(doc);
        fz_try(ctx)
        {
            doc = fz_open_document(ctx, name.constData());
            if (open_with_password(ctx, doc, key))
                count = fz_count_pages(ctx, doc);
            else
                refused = 1;
        }
        fz_catch(ctx)
        {
            fz_drop_document(ctx, doc);
            doc = nullptr;
            fz_rethrow(ctx);
        }
    });
    // The document was opened although the password failed, so it is dropped here. The message
    // tells a missing password from a wrong one, so a caller can ask accordingly.
    if (refused) {
        guarded(ctx, [&] { fz_drop_document(ctx, doc); });
        throw PasswordError(key.isEmpty()
                ? QStringLiteral("the document is protected by a password")
                : QStringLiteral("the password is not right"));
    }
    // Ownership passes to impl before the boxes are read, so an exception from here on still drops
    // the document.
    impl->doc = doc;
    read_page_bounds(ctx, doc, std::max(count, 0), impl->bounds, impl->missing);
    std::shared_ptr<Document> result(new Document());
    result->path_ = path;
    result->password_ = password;
    result->page_count_ = count;
    result->d_ = std::move(impl);
    return result;
}

// Asks MuPDF whether it has a handler for this name. The document is not opened, so true does not
// mean that it can be read, and a MuPDF error counts as unknown.
bool Document::known_kind(const QString& path)
{
    fz_context* ctx = base_context();
    const QByteArray name = path.toUtf8();
    int known = 0;
    try {
        guarded(ctx, [&] { known = fz_recognize_document(ctx, name.constData()) != nullptr; });
    } catch (const RenderError&) {
        return false;
    }
    return known != 0;
}

Document::~Document() = default;

QRectF Document::page_bounds(int index) const
{
    const fz_rect r = d_->bound(index);
    // Converted to double before the subtraction, so the width and height do not pick up float
    // rounding. The origin need not be 0,0.
    return QRectF(r.x0, r.y0, double(r.x1) - r.x0, double(r.y1) - r.y0);
}

bool Document::page_box_missing(int index) const
{
    d_->bound(index); // range check
    return d_->missing[size_t(index)] != 0;
}

// Tells the size of a page's image without drawing it. Edges are rounded outwards to whole pixels:
// a page of 595.28 by 841.89 at scale 1 needs 596 by 842.
QRect Document::pixmap_rect(int index, const QTransform& matrix) const
{
    const fz_irect b = fz_round_rect(fz_transform_rect(d_->bound(index), to_fz(matrix)));
    return QRect(b.x0, b.y0, b.x1 - b.x0, b.y1 - b.y0);
}

// Draws a whole page into an image of its own. origin, when given, receives the position of the
// image's top left pixel in the space of the matrix, which need not be 0,0.
QImage Document::render(int index, const QTransform& matrix, QPoint* origin) const
{
    fz_context* ctx = thread_context();
    if (index < 0 || index >= page_count_)
        throw RenderError(QStringLiteral("page %1 out of range").arg(index));
    fz_page* page = nullptr;
    fz_pixmap* pix = nullptr;
    const fz_matrix ctm = to_fz(matrix);
    {
        // The lock covers loading and drawing, which use the shared document, and is released
        // before the pixels are copied.
        const std::lock_guard<std::mutex> lock(d_->mutex);
        guarded(ctx, [&] {
            fz_var(page);
            fz_try(ctx)
            {
                page = fz_load_page(ctx, d_->doc, index);
                // No alpha, so the page gets a white ground and each pixel takes three bytes, as
                // Format_RGB888 below expects.
                pix = fz_new_pixmap_from_page(ctx, page, ctm, fz_device_rgb(ctx), 0);
            }
            fz_always(ctx)
            {
                fz_drop_page(ctx, page);
            }
            fz_catch(ctx)
            {
                fz_rethrow(ctx);
            }
        });
    }
    // Frees the pixmap on every way out, also when making the image throws.
    std::unique_ptr<fz_pixmap, void (*)(fz_pixmap*)> owner(
        pix, [](fz_pixmap* p) { fz_drop_pixmap(thread_context(), p); });
    if (origin)
        *origin = QPoint(pix->x, pix->y);
    // Only wraps the pixmap's memory. The stride is passed because QImage would otherwise assume
    // rows padded to four bytes.
    const QImage view(pix->samples, pix->w, pix->h, qsizetype(pix->stride), QImage::Format_RGB888);
    // A deep copy, as the pixmap is freed when this function returns.
    return view.copy();
}

// ---------------------------------------------------------------------------------------

// A fallback font used by the writer: its resource, filled in when the document is written,
// and the glyphs drawn from it with the character each shows.
struct UsedFallback {
    const FallbackFont* font = nullptr;
    std::string key; // the resource name in /Font
    pdf_obj* ref = nullptr; // the Type0 font dictionary, owned
    std::map<int, int> glyphs; // glyph id -> character
};

// The state of a PDF being written. contents is set while a page is open and null between pages.
// font_index counts from 1, matching the names F1, F2 and so on, and 0 means no font chosen yet.
// fonts is borrowed from resources, so the destructor leaves it alone.
struct PdfWriter::Impl {
    pdf_document* doc = nullptr;
    pdf_obj* resources = nullptr; // indirect reference shared by every page
    pdf_obj* fonts = nullptr; // the /Font dictionary inside the resources
    fz_buffer* contents = nullptr;
    fz_rect mediabox {};
    int rotate = 0;
    int font_index = 0;
    double font_size = 12;
    QStringList font_names;
    std::vector<UsedFallback> fallbacks;

    ~Impl()
    {
        fz_context* ctx = base_context();
        // References into the document are dropped before the document itself.
        for (UsedFallback& used : fallbacks)
            pdf_drop_obj(ctx, used.ref);
        fz_drop_buffer(ctx, contents);
        pdf_drop_obj(ctx, resources);
        pdf_drop_document(ctx, doc);
    }

    // Adds raw content operators to the open page. Callers check first that contents is set.
    void append(const std::string& s)
    {
        fz_context* ctx = base_context();
        guarded(ctx, [&] { fz_append_data(ctx, contents, s.data(), s.size()); });
    }

    UsedFallback& fallback(const FallbackFont* font);
    void write_fallback_fonts();
};

// Writes a number as PDF wants it, without exponent and with at most four decimals: 12 becomes
// 12.0000 and then 12, and 0.5 stays 0.5. The zeros stop at the point, so 100 keeps its own.
std::string pdf_number(double v)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.4f", v);
    std::string s(buf);
    while (!s.empty() && s.back() == '0')
        s.pop_back();
    if (!s.empty() && s.back() == '.')
        s.pop_back();
    // A tiny negative such as -0.00001 rounds to -0.0000 and is trimmed to -0.
    return s == "-0" ? "0" : s;
}

// Tells whether a character has a WinAnsi code, so that winansi_code would not replace it. ASCII
// is passed without a lookup.
bool in_winansi(char32_t cp)
{
    return cp < 0x80 || fz_windows_1252_from_unicode(int(cp)) >= 0;
}

int winansi_code(char32_t cp)
{
    // The euro sign, U+20AC, gives 128; a character without a code gives a question mark, so the
    // text keeps its length.
    const int c = cp < 0x80 ? int(cp) : fz_windows_1252_from_unicode(int(cp));
    return c < 0 ? '?' : c;
}

namespace {

    // A PDF literal string of WinAnsi codes.
    std::string winansi_literal(const std::vector<int>& codes)
    {
        std::string out = "(";
        for (const int c : codes) {
            // An unescaped parenthesis or backslash would change where the string ends or how the
            // next character reads.
            if (c == '(' || c == ')' || c == '\\') {
                out += '\\';
                out += char(c);
            } else if (c < 32) {
                char buf[8];
                // Three octal digits, so that a digit following in the text is not taken into the
                // escape: code 10 becomes \012.
                std::snprintf(buf, sizeof buf, "\\%03o", c);
                out += buf;
            } else {
                out += char(c);
            }
        }
        out += ")";
        return out;
    }

    // A PDF hex string of two-byte glyph ids (Identity-H).
    std::string glyph_string(const std::vector<int>& glyphs)
    {
        std::string out = "<";
        char buf[8];
        for (const int g : glyphs) {
            // Four hex digits for each glyph, as glyph 36 becomes 0024. Identity-H reads the
            // string in pairs of bytes, so a shorter number would shift the rest.
            std::snprintf(buf, sizeof buf, "%04X", unsigned(g) & 0xFFFF);
            out += buf;
        }
        out += ">";
        return out;
    }

    // The ToUnicode CMap of a font drawn by glyph ids.
    std::string to_unicode_cmap(const std::map<int, int>& glyphs)
    {
        std::string out
            = "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
              "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
              "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n"
              "1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n";
        auto it = glyphs.begin();
        while (it != glyphs.end()) {
            std::string block;
            int n = 0;
            char buf[64];
            // A bfchar block may hold 100 entries at most, so 250 glyphs give blocks of 100, 100
            // and 50. Each block is built first because its count has to stand before it.
            for (; it != glyphs.end() && n < 100; ++it, ++n) {
                const unsigned u = unsigned(it->second);
                if (u >= 0x10000) {
                    // Characters above U+FFFF are written as a UTF-16 surrogate pair: U+1F600
                    // leaves 0xF600, whose upper bits give D83D and whose lower ten give DE00.
                    const unsigned v = u - 0x10000;
                    std::snprintf(buf, sizeof buf, "<%04X> <%04X%04X>\n", unsigned(it->first),
                        0xD800 + (v >> 10), 0xDC00 + (v & 0x3FF));
                } else {
                    std::snprintf(buf, sizeof buf, "<%04X> <%04X>\n", unsigned(it->first), u);
                }
                block += buf;
            }
            out += std::to_string(n) + " beginbfchar\n" + block + "endbfchar\n";
        }
        out += "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
        return out;
    }

    // Six capitals naming a subset, the same for the same glyphs.
    std::string subset_tag(const std::map<int, int>& glyphs)
    {
        // Hashes the glyph ids in the map's ascending order, so the order in which they were drawn
        // does not affect the tag.
        uint32_t h = 2166136261u;
        for (const auto& entry : glyphs) {
            h = (h ^ uint32_t(entry.first)) * 16777619u;
            h = (h ^ uint32_t(entry.first >> 8)) * 16777619u;
        }
        std::string tag;
        for (int i = 0; i < 6; ++i) {
            // Takes the hash as six digits in base 26, the lowest first, written A to Z.
            tag += char('A' + h % 26);
            h /= 26;
        }
        return tag;
    }
} // namespace

std::string winansi_literal(const QString& text)
{
    // Goes by code points and not by UTF-16 units, so a character outside the basic plane becomes
    // one question mark instead of two.
    std::vector<int> codes;
    for (const char32_t cp : text.toUcs4())
        codes.push_back(winansi_code(cp));
    return winansi_literal(codes);
}

PdfWriter::PdfWriter()
    : d_(std::make_unique<Impl>())
{
    fz_context* ctx = base_context();
    pdf_document* doc = nullptr;
    guarded(ctx, [&] { doc = pdf_create_document(ctx); });
    d_->doc = doc;
    pdf_obj* res = nullptr;
    pdf_obj* fonts = nullptr;
    guarded(ctx, [&] {
        // Fonts added to this dictionary later also serve pages already finished, since these
        // refer to the same resources object. Dropping dict below gives up only the local
        // reference; the document keeps the object.
        pdf_obj* dict = pdf_new_dict(ctx, doc, 2);
        fz_try(ctx)
        {
            fonts = pdf_dict_put_dict(ctx, dict, PDF_NAME(Font), 4);
            res = pdf_add_object(ctx, doc, dict);
        }
        fz_always(ctx)
        {
            pdf_drop_obj(ctx, dict);
        }
        fz_catch(ctx)
        {
            fz_rethrow(ctx);
        }
    });
    d_->resources = res;
    d_->fonts = fonts; // borrowed: it lives inside the resources object held by the document
}

PdfWriter::~PdfWriter() = default;

void PdfWriter::begin_page(double width, double height, int rotate)
{
    // A page still open is finished first, so end_page between pages is optional.
    if (d_->contents)
        end_page();
    fz_context* ctx = base_context();
    fz_buffer* buf = nullptr;
    guarded(ctx, [&] { buf = fz_new_buffer(ctx, 4096); });
    // Set only once the buffer exists. From here the drawing calls are accepted. 4096 is a
    // starting size, and the buffer grows as needed.
    d_->contents = buf;
    d_->mediabox = fz_make_rect(0, 0, float(width), float(height));
    d_->rotate = rotate;
}

void PdfWriter::set_font(const QString& name, double size)
{
    // Each name is added to the document once; its place in font_names gives its resource key, so
    // the first font is F1.
    qsizetype index = d_->font_names.indexOf(name);
    if (index < 0) {
        fz_context* ctx = base_context();
        fz_font* font = writer_face(name).standard;
        const std::string key = "F" + std::to_string(d_->font_names.size() + 1);
        guarded(ctx, [&] {
            pdf_obj* ref = nullptr;
            fz_var(ref);
            fz_try(ctx)
            {
                ref = pdf_add_simple_font(ctx, d_->doc, font, PDF_SIMPLE_ENCODING_LATIN);
                pdf_dict_puts(ctx, d_->fonts, key.c_str(), ref);
            }
            fz_always(ctx)
            {
                pdf_drop_obj(ctx, ref);
            }
            fz_catch(ctx)
            {
                fz_rethrow(ctx);
            }
        });
        // Recorded after MuPDF has accepted the font. If adding it throws, the name stays unknown
        // and a later call tries again.
        d_->font_names.append(name);
        index = d_->font_names.size() - 1;
    }
    d_->font_index = int(index) + 1;
    d_->font_size = size;
}

// Finds the entry of a fallback font or makes one. The returned reference points into a vector, so
// it holds until the next new font is added.
UsedFallback& PdfWriter::Impl::fallback(const FallbackFont* font)
{
    for (UsedFallback& used : fallbacks)
        if (used.font == font)
            return used;
    UsedFallback used;
    used.font = font;
    // The FB prefix keeps these keys apart from the F1, F2 of the standard fonts in the same
    // dictionary.
    used.key = "FB" + std::to_string(fallbacks.size() + 1);
    fz_context* ctx = base_context();
    pdf_obj* ref = nullptr;
    guarded(ctx, [&] {
        // Filled in when the document is written, once every glyph used is known.
        ref = pdf_add_new_dict(ctx, doc, 8);
        pdf_dict_puts(ctx, fonts, used.key.c_str(), ref);
    });
    used.ref = ref;
    fallbacks.push_back(std::move(used));
    return fallbacks.back();
}

// Completes the dictionaries reserved by fallback(). Each font becomes a Type0 font with one
// descendant, an embedded subset and a map back to Unicode for copying and searching.
void PdfWriter::Impl::write_fallback_fonts()
{
    fz_context* ctx = base_context();
    for (UsedFallback& used : fallbacks) {
        // In ascending order, as the map is sorted by glyph id.
        std::vector<int> glyph_ids;
        for (const auto& entry : used.glyphs)
            glyph_ids.push_back(entry.first);
        const QByteArray file = subset_font(*used.font, glyph_ids);
        const std::string name = subset_tag(used.glyphs) + "+" + used.font->base_name.toStdString();
        const std::string cmap = to_unicode_cmap(used.glyphs);
        fz_font* font = used.font->font;
        pdf_obj* type0 = used.ref;
        pdf_document* target = doc;
        guarded(ctx, [&] {
            // Set to null first, so the cleanup can drop whatever was made before a failure. After
            // success the document holds its own references.
            fz_buffer* file_buf = nullptr;
            fz_buffer* cmap_buf = nullptr;
            pdf_obj* file_ref = nullptr;
            pdf_obj* cmap_ref = nullptr;
            pdf_obj* descriptor = nullptr;
            pdf_obj* cid = nullptr;
            fz_var(file_buf);
            fz_var(cmap_buf);
            fz_var(file_ref);
            fz_var(cmap_ref);
            fz_var(descriptor);
            fz_var(cid);
            fz_try(ctx)
            {
                file_buf = fz_new_buffer_from_copied_data(ctx,
                    reinterpret_cast<const unsigned char*>(file.constData()), size_t(file.size()));
                file_ref = pdf_add_stream(ctx, target, file_buf, nullptr, 0);
                // Length1 is the size of the font file before any compression, which a reader
                // needs when the stream is packed on writing.
                pdf_dict_put_int(ctx, file_ref, PDF_NAME(Length1), file.size());
                cmap_buf = fz_new_buffer_from_copied_data(
                    ctx, reinterpret_cast<const unsigned char*>(cmap.data()), cmap.size());
                cmap_ref = pdf_add_stream(ctx, target, cmap_buf, nullptr, 0);

                const fz_rect box = fz_font_bbox(ctx, font);
                descriptor = pdf_add_new_dict(ctx, target, 12);
                pdf_dict_put(ctx, descriptor, PDF_NAME(Type), PDF_NAME(FontDescriptor));
                pdf_dict_put_name(ctx, descriptor, PDF_NAME(FontName), name.c_str());
                pdf_dict_put_int(ctx, descriptor, PDF_NAME(Flags), 4); // symbolic
                // MuPDF measures glyphs in parts of an em, PDF in thousandths: an ascender of 0.75
                // is written as 750.
                pdf_dict_put_rect(ctx, descriptor, PDF_NAME(FontBBox),
                    fz_make_rect(box.x0 * 1000, box.y0 * 1000, box.x1 * 1000, box.y1 * 1000));
                pdf_dict_put_int(ctx, descriptor, PDF_NAME(ItalicAngle), 0);
                pdf_dict_put_int(
                    ctx, descriptor, PDF_NAME(Ascent), int(fz_font_ascender(ctx, font) * 1000));
                pdf_dict_put_int(
                    ctx, descriptor, PDF_NAME(Descent), int(fz_font_descender(ctx, font) * 1000));
                pdf_dict_put_int(ctx, descriptor, PDF_NAME(CapHeight), 729);
                pdf_dict_put_int(ctx, descriptor, PDF_NAME(StemV), 80);
                pdf_dict_put(ctx, descriptor, PDF_NAME(FontFile2), file_ref);

                cid = pdf_add_new_dict(ctx, target, 8);
                pdf_dict_put(ctx, cid, PDF_NAME(Type), PDF_NAME(Font));
                pdf_dict_put(ctx, cid, PDF_NAME(Subtype), PDF_NAME(CIDFontType2));
                pdf_dict_put_name(ctx, cid, PDF_NAME(BaseFont), name.c_str());
                pdf_obj* info = pdf_dict_put_dict(ctx, cid, PDF_NAME(CIDSystemInfo), 3);
                pdf_dict_put_string(ctx, info, PDF_NAME(Registry), "Adobe", 5);
                pdf_dict_put_string(ctx, info, PDF_NAME(Ordering), "Identity", 8);
                pdf_dict_put_int(ctx, info, PDF_NAME(Supplement), 0);
                pdf_dict_put(ctx, cid, PDF_NAME(FontDescriptor), descriptor);
                pdf_dict_put_int(ctx, cid, PDF_NAME(DW), 1000);
                pdf_obj* widths
                    = pdf_dict_put_array(ctx, cid, PDF_NAME(W), 2 * int(glyph_ids.size()));
                // Each glyph is written as its id and an array with one width, so glyph 36 with an
                // advance of 0.6 reads 36 [600]. These must match the real advances, or the text
                // after the glyph is placed wrongly.
                for (const int g : glyph_ids) {
                    pdf_array_push_int(ctx, widths, g);
                    pdf_obj* one = pdf_array_push_array(ctx, widths, 1);
                    pdf_array_push_real(ctx, one, fz_advance_glyph(ctx, font, g, 0) * 1000.0);
                }
                // The codes in the page content are used directly as glyph numbers in the embedded
                // file, so the subset has to keep the font's original numbering.
                pdf_dict_put(ctx, cid, PDF_NAME(CIDToGIDMap), PDF_NAME(Identity));

                // Filled in place: the pages' resources already refer to this object, so text
                // drawn earlier finds its font.
                pdf_dict_put(ctx, type0, PDF_NAME(Type), PDF_NAME(Font));
                pdf_dict_put(ctx, type0, PDF_NAME(Subtype), PDF_NAME(Type0));
                pdf_dict_put_name(ctx, type0, PDF_NAME(BaseFont), name.c_str());
                pdf_dict_put_name(ctx, type0, PDF_NAME(Encoding), "Identity-H");
                pdf_obj* descendants = pdf_dict_put_array(ctx, type0, PDF_NAME(DescendantFonts), 1);
                pdf_array_push(ctx, descendants, cid);
                pdf_dict_put(ctx, type0, PDF_NAME(ToUnicode), cmap_ref);
            }
            fz_always(ctx)
            {
                pdf_drop_obj(ctx, cid);
                pdf_drop_obj(ctx, descriptor);
                pdf_drop_obj(ctx, cmap_ref);
                pdf_drop_obj(ctx, file_ref);
                fz_drop_buffer(ctx, cmap_buf);
                fz_drop_buffer(ctx, file_buf);
            }
            fz_catch(ctx)
            {
                fz_rethrow(ctx);
            }
        });
    }
}

// Writes one line of text starting at x, y in PDF units. The text is split into runs by font; 72,
// 720 and Hi in the first font at size 12 give BT 1 0 0 1 72 720 Tm /F1 12 Tf (Hi) Tj ET.
void PdfWriter::draw_text(double x, double y, const QString& text)
{
    if (!d_->contents)
        throw RenderError(QStringLiteral("draw_text without a page"));
    if (d_->font_index == 0)
        set_font(QStringLiteral("Helvetica"), 12);
    const WriterFace& face = writer_face(d_->font_names[d_->font_index - 1]);
    const std::string size = pdf_number(d_->font_size);
    const std::string standard = " /F" + std::to_string(d_->font_index) + " " + size + " Tf ";
    // The position is set once. Each Tj moves on by the width of what it showed, so the following
    // run continues there even after a change of font.
    std::string s = "BT 1 0 0 1 " + pdf_number(x) + " " + pdf_number(y) + " Tm";
    const std::vector<TextRun> runs = text_runs(face, text);
    // An empty text still writes a complete, empty text object.
    if (runs.empty())
        s += standard + "() Tj";
    for (const TextRun& run : runs) {
        if (!run.fallback) {
            s += standard + winansi_literal(run.codes) + " Tj";
            continue;
        }
        UsedFallback& used = d_->fallback(face.fallback);
        // Notes the glyphs for the subset and the Unicode map. emplace keeps the first entry, so a
        // glyph that shows two characters is copied back as the first one drawn.
        for (size_t i = 0; i < run.codes.size(); ++i)
            used.glyphs.emplace(run.codes[i], run.unicodes[i]);
        s += " /" + used.key + " " + size + " Tf " + glyph_string(run.codes) + " Tj";
    }
    d_->append(s + " ET\n");
}

void PdfWriter::fill_rect(const QRectF& r, const QColor& color)
{
    if (!d_->contents)
        throw RenderError(QStringLiteral("fill_rect without a page"));
    // q and Q enclose the colour, so text drawn afterwards is not tinted. PDF's y axis points up,
    // so r.y() is the bottom edge for a positive height. The colour's alpha is not written.
    d_->append("q " + pdf_number(color.redF()) + " " + pdf_number(color.greenF()) + " "
        + pdf_number(color.blueF()) + " rg " + pdf_number(r.x()) + " " + pdf_number(r.y()) + " "
        + pdf_number(r.width()) + " " + pdf_number(r.height()) + " re f Q\n");
}

void PdfWriter::end_page()
{
    // Nothing to finish, which lets begin_page and to_bytes call this freely.
    if (!d_->contents)
        return;
    fz_context* ctx = base_context();
    guarded(ctx, [&] {
        pdf_obj* page = nullptr;
        fz_var(page);
        fz_try(ctx)
        {
            page
                = pdf_add_page(ctx, d_->doc, d_->mediabox, d_->rotate, d_->resources, d_->contents);
            // -1 inserts at the end, so the pages keep the order in which they were finished.
            pdf_insert_page(ctx, d_->doc, -1, page);
        }
        fz_always(ctx)
        {
            pdf_drop_obj(ctx, page);
        }
        fz_catch(ctx)
        {
            fz_rethrow(ctx);
        }
    });
    // Reached only when the page was added; if that throws, the content stays and the page is
    // still open.
    fz_drop_buffer(ctx, d_->contents);
    d_->contents = nullptr;
}

// Serialises a document in memory with its streams compressed. The document stays the caller's.
QByteArray pdf_document_bytes(pdf_document* doc)
{
    fz_context* ctx = base_context();
    fz_buffer* buf = nullptr;
    guarded(ctx, [&] {
        fz_output* out = nullptr;
        fz_var(out);
        fz_try(ctx)
        {
            buf = fz_new_buffer(ctx, 65536);
            out = fz_new_output_with_buffer(ctx, buf);
            pdf_write_options opts = pdf_default_write_options;
            opts.do_compress = 1;
            pdf_write_document(ctx, doc, out, &opts);
            // Flushes what the output still holds into the buffer. Dropping an output without
            // closing it may lose the tail.
            fz_close_output(ctx, out);
        }
        fz_always(ctx)
        {
            fz_drop_output(ctx, out);
        }
        fz_catch(ctx)
        {
            fz_drop_buffer(ctx, buf);
            buf = nullptr;
            fz_rethrow(ctx);
        }
    });
    unsigned char* data = nullptr;
    // data points into the buffer and is not a copy, so the bytes are taken before the buffer is
    // dropped.
    const size_t len = fz_buffer_storage(ctx, buf, &data);
    QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(len));
    fz_drop_buffer(ctx, buf);
    return bytes;
}

QByteArray PdfWriter::to_bytes()
{
    // The order matters: the last page must be closed to be included, and the fallback fonts are
    // built from the glyphs noted so far, so drawing has to be finished by now.
    end_page();
    d_->write_fallback_fonts();
    return pdf_document_bytes(d_->doc);
}

void PdfWriter::save(const QString& path)
{
    // The bytes are complete before the file is touched, so a failure while building the PDF
    // leaves an existing file as it was.
    save_file_whole(path, to_bytes());
}

} // namespace quillery::fitz
