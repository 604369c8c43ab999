#include "view/fitz.h"

#include <algorithm>
#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

#include "app/files.h"
#include "view/fitz_context.h"

namespace quillery::fitz {

namespace {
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
    return t_context ? t_context : base_context();
}

void set_thread_context(fz_context* ctx)
{
    t_context = ctx;
}

Document::Impl::~Impl()
{
    // The last reference may go on a rendering thread: each thread has its own context.
    fz_context* ctx = thread_context();
    for (auto& [index, list] : lists)
        fz_drop_display_list(ctx, list);
    if (doc)
        fz_drop_document(ctx, doc);
}

namespace {

    // The page bounds of every page. For a PDF they come from the page objects alone (the
    // box and rotation that fz_bound_page reads), without loading any page's content or
    // annotations; other formats load each page. A page whose box cannot be read gets
    // kMissingPageBox and is marked in `missing`.
    void read_page_bounds(fz_context* ctx, fz_document* doc, int count,
        std::vector<fz_rect>& bounds, std::vector<char>& missing)
    {
        bounds.assign(size_t(count), kMissingPageBox);
        missing.assign(size_t(count), 1);
        pdf_document* pdf = pdf_specifics(ctx, doc);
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

} // namespace

fz_display_list* Document::Impl::display_list(fz_context* ctx, int index, fz_cookie* cookie)
{
    const std::lock_guard<std::mutex> lock(mutex);
    for (auto it = lists.begin(); it != lists.end(); ++it)
        if (it->first == index) {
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
            fz_close_device(ctx, dev);
        }
        fz_always(ctx)
        {
            fz_drop_device(ctx, dev);
            fz_drop_page(ctx, page);
        }
        fz_catch(ctx)
        {
            fz_drop_display_list(ctx, list);
            list = nullptr;
            fz_rethrow(ctx);
        }
    });
    // A recording cut short by the cookie is used (and dropped) by its caller only.
    if (cookie && cookie->abort)
        return list;
    lists.emplace_front(index, fz_keep_display_list(ctx, list));
    if (lists.size() > kKeptLists) {
        fz_drop_display_list(ctx, lists.back().second);
        lists.pop_back();
    }
    return list;
}

std::shared_ptr<Document> Document::open(const QString& path)
{
    fz_context* ctx = base_context();
    auto impl = std::make_unique<Impl>();
    const QByteArray name = path.toUtf8();
    int count = 0;
    fz_document* doc = nullptr;
    guarded(ctx, [&] {
        fz_var(doc);
        fz_try(ctx)
        {
            doc = fz_open_document(ctx, name.constData());
            if (fz_needs_password(ctx, doc))
                fz_throw(ctx, FZ_ERROR_GENERIC, "document is password protected");
            count = fz_count_pages(ctx, doc);
        }
        fz_catch(ctx)
        {
            fz_drop_document(ctx, doc);
            doc = nullptr;
            fz_rethrow(ctx);
        }
    });
    impl->doc = doc;
    read_page_bounds(ctx, doc, std::max(count, 0), impl->bounds, impl->missing);
    std::shared_ptr<Document> result(new Document());
    result->path_ = path;
    result->page_count_ = count;
    result->d_ = std::move(impl);
    return result;
}

Document::~Document() = default;

QRectF Document::page_bounds(int index) const
{
    const fz_rect r = d_->bound(index);
    return QRectF(r.x0, r.y0, double(r.x1) - r.x0, double(r.y1) - r.y0);
}

bool Document::page_box_missing(int index) const
{
    d_->bound(index); // range check
    return d_->missing[size_t(index)] != 0;
}

QRect Document::pixmap_rect(int index, const QTransform& matrix) const
{
    const fz_irect b = fz_round_rect(fz_transform_rect(d_->bound(index), to_fz(matrix)));
    return QRect(b.x0, b.y0, b.x1 - b.x0, b.y1 - b.y0);
}

QImage Document::render(int index, const QTransform& matrix, QPoint* origin) const
{
    fz_context* ctx = thread_context();
    if (index < 0 || index >= page_count_)
        throw RenderError(QStringLiteral("page %1 out of range").arg(index));
    fz_page* page = nullptr;
    fz_pixmap* pix = nullptr;
    const fz_matrix ctm = to_fz(matrix);
    {
        const std::lock_guard<std::mutex> lock(d_->mutex);
        guarded(ctx, [&] {
            fz_var(page);
            fz_try(ctx)
            {
                page = fz_load_page(ctx, d_->doc, index);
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
    std::unique_ptr<fz_pixmap, void (*)(fz_pixmap*)> owner(
        pix, [](fz_pixmap* p) { fz_drop_pixmap(thread_context(), p); });
    if (origin)
        *origin = QPoint(pix->x, pix->y);
    const QImage view(pix->samples, pix->w, pix->h, qsizetype(pix->stride), QImage::Format_RGB888);
    return view.copy();
}

// ---------------------------------------------------------------------------------------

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

    ~Impl()
    {
        fz_context* ctx = base_context();
        fz_drop_buffer(ctx, contents);
        pdf_drop_obj(ctx, resources);
        pdf_drop_document(ctx, doc);
    }

    void append(const std::string& s)
    {
        fz_context* ctx = base_context();
        guarded(ctx, [&] { fz_append_data(ctx, contents, s.data(), s.size()); });
    }
};

std::string pdf_number(double v)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.4f", v);
    std::string s(buf);
    while (!s.empty() && s.back() == '0')
        s.pop_back();
    if (!s.empty() && s.back() == '.')
        s.pop_back();
    return s == "-0" ? "0" : s;
}

namespace {

    // A PDF literal string in WinAnsi encoding; characters it cannot carry become "?".
    std::string winansi_literal(const QString& text)
    {
        std::string out = "(";
        for (char32_t cp : text.toUcs4()) {
            int c = cp < 0x80 ? int(cp) : fz_windows_1252_from_unicode(int(cp));
            if (c < 0)
                c = '?';
            if (c == '(' || c == ')' || c == '\\') {
                out += '\\';
                out += char(c);
            } else if (c < 32) {
                char buf[8];
                std::snprintf(buf, sizeof buf, "\\%03o", c);
                out += buf;
            } else {
                out += char(c);
            }
        }
        out += ")";
        return out;
    }
} // namespace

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

bool PdfWriter::has_page() const
{
    return d_->contents != nullptr;
}

void PdfWriter::begin_page(double width, double height, int rotate)
{
    if (d_->contents)
        end_page();
    fz_context* ctx = base_context();
    fz_buffer* buf = nullptr;
    guarded(ctx, [&] { buf = fz_new_buffer(ctx, 4096); });
    d_->contents = buf;
    d_->mediabox = fz_make_rect(0, 0, float(width), float(height));
    d_->rotate = rotate;
}

void PdfWriter::set_font(const QString& name, double size)
{
    qsizetype index = d_->font_names.indexOf(name);
    if (index < 0) {
        fz_context* ctx = base_context();
        const QByteArray base = name.toLatin1();
        const std::string key = "F" + std::to_string(d_->font_names.size() + 1);
        guarded(ctx, [&] {
            fz_font* font = nullptr;
            pdf_obj* ref = nullptr;
            fz_var(font);
            fz_var(ref);
            fz_try(ctx)
            {
                font = fz_new_base14_font(ctx, base.constData());
                ref = pdf_add_simple_font(ctx, d_->doc, font, PDF_SIMPLE_ENCODING_LATIN);
                pdf_dict_puts(ctx, d_->fonts, key.c_str(), ref);
            }
            fz_always(ctx)
            {
                pdf_drop_obj(ctx, ref);
                fz_drop_font(ctx, font);
            }
            fz_catch(ctx)
            {
                fz_rethrow(ctx);
            }
        });
        d_->font_names.append(name);
        index = d_->font_names.size() - 1;
    }
    d_->font_index = int(index) + 1;
    d_->font_size = size;
}

void PdfWriter::draw_text(double x, double y, const QString& text)
{
    if (!d_->contents)
        throw RenderError(QStringLiteral("draw_text without a page"));
    if (d_->font_index == 0)
        set_font(QStringLiteral("Helvetica"), 12);
    d_->append("BT /F" + std::to_string(d_->font_index) + " " + pdf_number(d_->font_size)
        + " Tf 1 0 0 1 " + pdf_number(x) + " " + pdf_number(y) + " Tm " + winansi_literal(text)
        + " Tj ET\n");
}

void PdfWriter::fill_rect(const QRectF& r, const QColor& color)
{
    if (!d_->contents)
        throw RenderError(QStringLiteral("fill_rect without a page"));
    d_->append("q " + pdf_number(color.redF()) + " " + pdf_number(color.greenF()) + " "
        + pdf_number(color.blueF()) + " rg " + pdf_number(r.x()) + " " + pdf_number(r.y()) + " "
        + pdf_number(r.width()) + " " + pdf_number(r.height()) + " re f Q\n");
}

void PdfWriter::end_page()
{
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
    fz_drop_buffer(ctx, d_->contents);
    d_->contents = nullptr;
}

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
    const size_t len = fz_buffer_storage(ctx, buf, &data);
    QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(len));
    fz_drop_buffer(ctx, buf);
    return bytes;
}

QByteArray PdfWriter::to_bytes()
{
    end_page();
    return pdf_document_bytes(d_->doc);
}

void PdfWriter::save(const QString& path)
{
    save_file_whole(path, to_bytes());
}

} // namespace quillery::fitz
