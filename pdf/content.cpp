// Numbers and strings of PDF content streams, and a whole PDF document as bytes.

#include "pdf/content.h"

#include <cstdio>

#include "pdf/owners.h"

namespace quillery::fitz {

// Turns numbers and text into operands for PDF content streams, and a whole document into bytes
// that can be read back and checked. Text passes character by character through winansi_code, and
// the resulting codes are escaped by the other winansi_literal. The two document functions work on
// the calling thread's context, where a MuPDF error comes out as RenderError.
std::string pdf_number(double v)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.4f", v);
    std::string s(buf);
    // The four decimals printed keep this loop off the integer part: 100.0000 stops at "100.", and
    // the point goes next.
    while (!s.empty() && s.back() == '0')
        s.pop_back();
    if (!s.empty() && s.back() == '.')
        s.pop_back();
    // A tiny negative such as -0.00001 prints as -0.0000 and is trimmed to "-0".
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
        // Unescaped, a lone parenthesis or a backslash would change where the string ends or what
        // it says.
        if (c == '(' || c == ')' || c == '\\') {
            out += '\\';
            out += char(c);
        } else if (c < 32) {
            char buf[8];
            // Three digits, zero-padded, so that a digit following in the text is not taken into
            // the escape: code 10 then "1" gives \0121.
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
    fz_context* ctx = thread_context();
    const Owned<fz_buffer> buf = owned(ctx, [&] { return fz_new_buffer(ctx, 65536); });
    {
        const Owned<fz_output> out
            = owned(ctx, [&] { return fz_new_output_with_buffer(ctx, buf.get()); });
        guarded(ctx, [&] {
            pdf_write_options opts = pdf_default_write_options;
            opts.do_compress = 1;
            pdf_write_document(ctx, doc, out.get(), &opts);
            // Closing flushes what the output still holds into the buffer, so it comes before the
            // storage is read.
            fz_close_output(ctx, out.get());
        });
    }
    unsigned char* data = nullptr;
    const size_t len = fz_buffer_storage(ctx, buf.get(), &data);
    // A deep copy, since the buffer is dropped on return.
    return QByteArray(reinterpret_cast<const char*>(data), qsizetype(len));
}

void check_pdf_bytes(const QByteArray& bytes, int pages, const QByteArray& password)
{
    fz_context* ctx = thread_context();
    const QString unreadable = QStringLiteral("the PDF written cannot be read back: %1");
    int count = 0;
    try {
        const Owned<fz_stream> file = owned(ctx, [&] {
            // The stream reads the caller's bytes in place, without a copy.
            return fz_open_memory(ctx, reinterpret_cast<const unsigned char*>(bytes.constData()),
                size_t(bytes.size()));
        });
        const Owned<pdf_document> doc
            = owned(ctx, [&] { return pdf_open_document_with_stream(ctx, file.get()); });
        guarded(ctx, [&] {
            if (!open_with_password(ctx, &doc->super, password))
                fz_throw(ctx, FZ_ERROR_GENERIC, "its password is not the document's");
            // A file MuPDF had to repair is not what was written.
            if (pdf_was_repaired(ctx, doc.get()))
                fz_throw(ctx, FZ_ERROR_GENERIC, "it is damaged");
            count = pdf_count_pages(ctx, doc.get());
        });
    } catch (const RenderError& e) {
        throw RenderError(unreadable.arg(e.message()));
    }
    // Checked apart from the comparison below, which a count of 0 would pass if `pages` were 0.
    if (count <= 0)
        throw RenderError(unreadable.arg(QStringLiteral("it has no pages")));
    if (count != pages)
        throw RenderError(
            QStringLiteral("the PDF written has %1 pages instead of %2").arg(count).arg(pages));
}

} // namespace quillery::fitz
