#include "view/fitz.h"

#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "app/files.h"
#include "view/fitz_context.h"

namespace quillery::fitz {

namespace {
std::mutex g_locks[FZ_LOCK_MAX];
void lock_fn(void*, int n) { g_locks[n].lock(); }
void unlock_fn(void*, int n) { g_locks[n].unlock(); }
void quiet(void*, const char*) { }
} // namespace

fz_context* base_context()
{
    static fz_context* ctx = [] {
        static fz_locks_context locks { nullptr, lock_fn, unlock_fn };
        fz_context* c = fz_new_context(nullptr, &locks, FZ_STORE_DEFAULT);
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

struct Document::Impl {
    fz_document* doc = nullptr;
    mutable std::vector<std::optional<fz_rect>> bounds;

    ~Impl()
    {
        if (doc)
            fz_drop_document(base_context(), doc);
    }

    fz_rect bound(int index) const
    {
        if (index < 0 || index >= int(bounds.size()))
            throw RenderError(QStringLiteral("page %1 out of range").arg(index));
        if (!bounds[size_t(index)]) {
            fz_context* ctx = base_context();
            fz_page* page = nullptr;
            fz_rect r;
            guarded(ctx, [&] {
                fz_var(page);
                fz_try(ctx)
                {
                    page = fz_load_page(ctx, doc, index);
                    r = fz_bound_page(ctx, page);
                }
                fz_always(ctx) { fz_drop_page(ctx, page); }
                fz_catch(ctx) { fz_rethrow(ctx); }
            });
            bounds[size_t(index)] = r;
        }
        return *bounds[size_t(index)];
    }
};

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
    impl->bounds.resize(size_t(std::max(count, 0)));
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

QRect Document::pixmap_rect(int index, const QTransform& matrix) const
{
    const fz_irect b = fz_round_rect(fz_transform_rect(d_->bound(index), to_fz(matrix)));
    return QRect(b.x0, b.y0, b.x1 - b.x0, b.y1 - b.y0);
}

QImage Document::render(int index, const QTransform& matrix, QPoint* origin) const
{
    fz_context* ctx = base_context();
    if (index < 0 || index >= page_count_)
        throw RenderError(QStringLiteral("page %1 out of range").arg(index));
    fz_page* page = nullptr;
    fz_pixmap* pix = nullptr;
    const fz_matrix ctm = to_fz(matrix);
    guarded(ctx, [&] {
        fz_var(page);
        fz_try(ctx)
        {
            page = fz_load_page(ctx, d_->doc, index);
            pix = fz_new_pixmap_from_page(ctx, page, ctm, fz_device_rgb(ctx), 0);
        }
        fz_always(ctx) { fz_drop_page(ctx, page); }
        fz_catch(ctx) { fz_rethrow(ctx); }
    });
    std::unique_ptr<fz_pixmap, void (*)(fz_pixmap*)> owner(pix, [](fz_pixmap* p) {
        fz_drop_pixmap(base_context(), p);
    });
    if (origin)
        *origin = QPoint(pix->x, pix->y);
    const QImage view(pix->samples, pix->w, pix->h, qsizetype(pix->stride), QImage::Format_RGB888);
    return view.copy();
}

// ---------------------------------------------------------------------------------------

struct PdfWriter::Impl {
    pdf_document* doc = nullptr;
    pdf_obj* resources = nullptr; // indirect reference shared by every page
    pdf_obj* fonts = nullptr;     // the /Font dictionary inside the resources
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

namespace {
std::string num(double v)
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
        fz_always(ctx) { pdf_drop_obj(ctx, dict); }
        fz_catch(ctx) { fz_rethrow(ctx); }
    });
    d_->resources = res;
    d_->fonts = fonts; // borrowed: it lives inside the resources object held by the document
}

PdfWriter::~PdfWriter() = default;

bool PdfWriter::has_page() const { return d_->contents != nullptr; }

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
            fz_catch(ctx) { fz_rethrow(ctx); }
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
    d_->append("BT /F" + std::to_string(d_->font_index) + " " + num(d_->font_size) + " Tf 1 0 0 1 " + num(x) + " "
        + num(y) + " Tm " + winansi_literal(text) + " Tj ET\n");
}

void PdfWriter::fill_rect(const QRectF& r, const QColor& color)
{
    if (!d_->contents)
        throw RenderError(QStringLiteral("fill_rect without a page"));
    d_->append("q " + num(color.redF()) + " " + num(color.greenF()) + " " + num(color.blueF()) + " rg " + num(r.x())
        + " " + num(r.y()) + " " + num(r.width()) + " " + num(r.height()) + " re f Q\n");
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
            page = pdf_add_page(ctx, d_->doc, d_->mediabox, d_->rotate, d_->resources, d_->contents);
            pdf_insert_page(ctx, d_->doc, -1, page);
        }
        fz_always(ctx) { pdf_drop_obj(ctx, page); }
        fz_catch(ctx) { fz_rethrow(ctx); }
    });
    fz_drop_buffer(ctx, d_->contents);
    d_->contents = nullptr;
}

QByteArray PdfWriter::to_bytes()
{
    end_page();
    fz_context* ctx = base_context();
    fz_buffer* buf = nullptr;
    guarded(ctx, [&] {
        fz_output* out = nullptr;
        fz_var(out);
        fz_try(ctx)
        {
            buf = fz_new_buffer(ctx, 8192);
            out = fz_new_output_with_buffer(ctx, buf);
            pdf_write_options opts = pdf_default_write_options;
            opts.do_compress = 1;
            pdf_write_document(ctx, d_->doc, out, &opts);
            fz_close_output(ctx, out);
        }
        fz_always(ctx) { fz_drop_output(ctx, out); }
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

void PdfWriter::save(const QString& path) { save_file_whole(path, to_bytes()); }

} // namespace quillery::fitz
