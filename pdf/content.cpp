// Numbers and strings of PDF content streams, and a whole PDF document as bytes.

#include "pdf/content.h"

#include <cstdio>

#include "pdf/owners.h"

namespace quillery::fitz {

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

std::string winansi_literal(const QString& text)
{
    std::vector<int> codes;
    for (const char32_t cp : text.toUcs4())
        codes.push_back(winansi_code(cp));
    return winansi_literal(codes);
}

QByteArray pdf_document_bytes(pdf_document* doc)
{
    fz_context* ctx = base_context();
    const Owned<fz_buffer> buf = owned(ctx, [&] { return fz_new_buffer(ctx, 65536); });
    {
        const Owned<fz_output> out
            = owned(ctx, [&] { return fz_new_output_with_buffer(ctx, buf.get()); });
        guarded(ctx, [&] {
            pdf_write_options opts = pdf_default_write_options;
            opts.do_compress = 1;
            pdf_write_document(ctx, doc, out.get(), &opts);
            fz_close_output(ctx, out.get());
        });
    }
    unsigned char* data = nullptr;
    const size_t len = fz_buffer_storage(ctx, buf.get(), &data);
    return QByteArray(reinterpret_cast<const char*>(data), qsizetype(len));
}

} // namespace quillery::fitz
