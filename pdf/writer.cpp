#include "pdf/document.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <mutex>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "app/files.h"
#include "pdf/context.h"
#include "pdf/fonts.h"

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
} // namespace

fz_context* thread_context()
{
    return t_context ? t_context : base_context();
}

void set_thread_context(fz_context* ctx)
{
    t_context = ctx;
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
        for (UsedFallback& used : fallbacks)
            pdf_drop_obj(ctx, used.ref);
        fz_drop_buffer(ctx, contents);
        pdf_drop_obj(ctx, resources);
        pdf_drop_document(ctx, doc);
    }

    void append(const std::string& s)
    {
        fz_context* ctx = base_context();
        guarded(ctx, [&] { fz_append_data(ctx, contents, s.data(), s.size()); });
    }

    UsedFallback& fallback(const FallbackFont* font);
    void write_fallback_fonts();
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

bool in_winansi(char32_t cp)
{
    return cp < 0x80 || fz_windows_1252_from_unicode(int(cp)) >= 0;
}

int winansi_code(char32_t cp)
{
    const int c = cp < 0x80 ? int(cp) : fz_windows_1252_from_unicode(int(cp));
    return c < 0 ? '?' : c;
}

namespace {

    // A PDF literal string of WinAnsi codes.
    std::string winansi_literal(const std::vector<int>& codes)
    {
        std::string out = "(";
        for (const int c : codes) {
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

    // A PDF hex string of two-byte glyph ids (Identity-H).
    std::string glyph_string(const std::vector<int>& glyphs)
    {
        std::string out = "<";
        char buf[8];
        for (const int g : glyphs) {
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
            for (; it != glyphs.end() && n < 100; ++it, ++n) {
                const unsigned u = unsigned(it->second);
                if (u >= 0x10000) {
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
        uint32_t h = 2166136261u;
        for (const auto& entry : glyphs) {
            h = (h ^ uint32_t(entry.first)) * 16777619u;
            h = (h ^ uint32_t(entry.first >> 8)) * 16777619u;
        }
        std::string tag;
        for (int i = 0; i < 6; ++i) {
            tag += char('A' + h % 26);
            h /= 26;
        }
        return tag;
    }
} // namespace

std::string winansi_literal(const QString& text)
{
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
        d_->font_names.append(name);
        index = d_->font_names.size() - 1;
    }
    d_->font_index = int(index) + 1;
    d_->font_size = size;
}

UsedFallback& PdfWriter::Impl::fallback(const FallbackFont* font)
{
    for (UsedFallback& used : fallbacks)
        if (used.font == font)
            return used;
    UsedFallback used;
    used.font = font;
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

void PdfWriter::Impl::write_fallback_fonts()
{
    fz_context* ctx = base_context();
    for (UsedFallback& used : fallbacks) {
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
                pdf_dict_put_int(ctx, file_ref, PDF_NAME(Length1), file.size());
                cmap_buf = fz_new_buffer_from_copied_data(
                    ctx, reinterpret_cast<const unsigned char*>(cmap.data()), cmap.size());
                cmap_ref = pdf_add_stream(ctx, target, cmap_buf, nullptr, 0);

                const fz_rect box = fz_font_bbox(ctx, font);
                descriptor = pdf_add_new_dict(ctx, target, 12);
                pdf_dict_put(ctx, descriptor, PDF_NAME(Type), PDF_NAME(FontDescriptor));
                pdf_dict_put_name(ctx, descriptor, PDF_NAME(FontName), name.c_str());
                pdf_dict_put_int(ctx, descriptor, PDF_NAME(Flags), 4); // symbolic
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
                for (const int g : glyph_ids) {
                    pdf_array_push_int(ctx, widths, g);
                    pdf_obj* one = pdf_array_push_array(ctx, widths, 1);
                    pdf_array_push_real(ctx, one, fz_advance_glyph(ctx, font, g, 0) * 1000.0);
                }
                pdf_dict_put(ctx, cid, PDF_NAME(CIDToGIDMap), PDF_NAME(Identity));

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

void PdfWriter::draw_text(double x, double y, const QString& text)
{
    if (!d_->contents)
        throw RenderError(QStringLiteral("draw_text without a page"));
    if (d_->font_index == 0)
        set_font(QStringLiteral("Helvetica"), 12);
    const WriterFace& face = writer_face(d_->font_names[d_->font_index - 1]);
    const std::string size = pdf_number(d_->font_size);
    const std::string standard = " /F" + std::to_string(d_->font_index) + " " + size + " Tf ";
    std::string s = "BT 1 0 0 1 " + pdf_number(x) + " " + pdf_number(y) + " Tm";
    const std::vector<TextRun> runs = text_runs(face, text);
    if (runs.empty())
        s += standard + "() Tj";
    for (const TextRun& run : runs) {
        if (!run.fallback) {
            s += standard + winansi_literal(run.codes) + " Tj";
            continue;
        }
        UsedFallback& used = d_->fallback(face.fallback);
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
    d_->write_fallback_fonts();
    return pdf_document_bytes(d_->doc);
}

void PdfWriter::save(const QString& path)
{
    save_file_whole(path, to_bytes());
}

} // namespace quillery::fitz
