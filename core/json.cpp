/*
 * Turns JSON values into the program's text layout and JSON text back into values. write_json
 * starts write_value at level 0, which recurses through objects and arrays and appends everything
 * to one output string. parse_json runs its own checks on the raw bytes before the library's
 * parser sees them, and reports each refusal as a FormatError. Its nesting limit is also what
 * bounds the recursion of write_value for values that came from text.
 */
#include "core/json.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "core/errors.h"

namespace quillery {

namespace {

    // The mask holds the unit to four hexadecimal digits, so the six characters and the closing
    // NUL fit in the eight bytes of buf.
    void append_u_escape(std::string& out, unsigned unit)
    {
        char buf[8];
        std::snprintf(buf, sizeof buf, "\\u%04x", unit & 0xFFFFu);
        out += buf;
    }

    // Decodes one code point of well-formed UTF-8 at s[i]; advances i.
    char32_t next_code_point(const std::string& s, size_t& i)
    {
        const auto b0 = static_cast<unsigned char>(s[i]);
        // The lead byte tells how many continuation bytes follow, each adding six bits. For E2 82
        // AC, extra is 2 and cp goes from 0x2 to 0x82 to 0x20AC. A stray continuation byte would
        // be taken for a lead byte here, hence the need for well-formed input; the size test below
        // only stops a cut-off sequence from running past the end.
        int extra = b0 < 0x80 ? 0 : b0 < 0xE0 ? 1 : b0 < 0xF0 ? 2 : 3;
        char32_t cp = extra == 0 ? b0
            : extra == 1         ? (b0 & 0x1F)
            : extra == 2         ? (b0 & 0x0F)
                                 : (b0 & 0x07);
        ++i;
        for (int k = 0; k < extra && i < s.size(); ++k, ++i)
            cp = (cp << 6) | (static_cast<unsigned char>(s[i]) & 0x3F);
        return cp;
    }

    void write_string(const std::string& s, JsonForm form, std::string& out)
    {
        out += '"';
        // The loop header does not advance i: each branch must do so itself, since next_code_point
        // may consume several bytes.
        for (size_t i = 0; i < s.size();) {
            const auto c = static_cast<unsigned char>(s[i]);
            if (c == '"' || c == '\\') {
                out += '\\';
                out += char(c);
                ++i;
            } else if (c < 0x20) {
                switch (c) {
                case '\b':
                    out += "\\b";
                    break;
                case '\f':
                    out += "\\f";
                    break;
                case '\n':
                    out += "\\n";
                    break;
                case '\r':
                    out += "\\r";
                    break;
                case '\t':
                    out += "\\t";
                    break;
                default:
                    append_u_escape(out, c);
                }
                ++i;
            } else if (c < 0x7F) {
                out += char(c);
                ++i;
            } else if (form == JsonForm::Plain) {
                // Bytes of a longer sequence pass through one at a time and need no decoding,
                // because they come out in the same order.
                out += char(c);
                ++i;
            } else {
                const char32_t cp = next_code_point(s, i);
                if (cp >= 0x10000) {
                    const char32_t v = cp - 0x10000;
                    append_u_escape(out, 0xD800 + (v >> 10));
                    append_u_escape(out, 0xDC00 + (v & 0x3FF));
                } else {
                    append_u_escape(out, cp);
                }
            }
        }
        out += '"';
    }

    // The caller has already indented the line the value starts on, so `level` serves only for the
    // closing bracket, and members or elements go one level deeper. The text ends without a line
    // feed, which lets the caller put a comma straight after it.
    void write_value(const Json& v, JsonForm form, int level, std::string& out)
    {
        const auto indent = [&out](int n) { out.append(size_t(n) * 4, ' '); };
        switch (v.type()) {
        case Json::value_t::object: {
            if (v.empty()) {
                out += "{}";
                return;
            }
            out += "{\n";
            bool first = true;
            for (auto it = v.begin(); it != v.end(); ++it) {
                if (!first)
                    out += ",\n";
                first = false;
                indent(level + 1);
                write_string(it.key(), form, out);
                out += ": ";
                write_value(it.value(), form, level + 1, out);
            }
            out += '\n';
            indent(level);
            out += '}';
            return;
        }
        case Json::value_t::array: {
            if (v.empty()) {
                out += "[]";
                return;
            }
            out += "[\n";
            bool first = true;
            for (const auto& e : v) {
                if (!first)
                    out += ",\n";
                first = false;
                indent(level + 1);
                write_value(e, form, level + 1, out);
            }
            out += '\n';
            indent(level);
            out += ']';
            return;
        }
        case Json::value_t::string:
            write_string(v.get_ref<const std::string&>(), form, out);
            return;
        case Json::value_t::boolean:
            out += v.get<bool>() ? "true" : "false";
            return;
        case Json::value_t::number_integer:
            out += std::to_string(v.get<std::int64_t>());
            return;
        // Kept apart from the signed case so that values above the signed 64-bit maximum are not
        // turned negative.
        case Json::value_t::number_unsigned:
            out += std::to_string(v.get<std::uint64_t>());
            return;
        case Json::value_t::number_float:
            out += format_double(v.get<double>());
            return;
        case Json::value_t::null:
        case Json::value_t::binary:
        case Json::value_t::discarded:
            // Binary and discarded values have no JSON spelling; null keeps the surrounding text
            // parseable.
            out += "null";
            return;
        }
    }

} // namespace

// Takes the digits and the decimal exponent from the shortest scientific form and only moves the
// point, so no rounding happens here. 1234.5 arrives as "1.2345e+03", giving digits "12345" and
// exp 3, hence "1234" and "5".
std::string format_double(double value)
{
    // JSON has no spelling for these; the program never produces them from a page position.
    if (std::isnan(value) || std::isinf(value))
        return "null";
    char buf[64];
    // Without a precision argument, to_chars gives the fewest digits that read back to the same
    // value.
    const auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific);
    std::string s(buf, res.ptr);
    std::string sign;
    if (s[0] == '-') {
        sign = "-";
        s.erase(0, 1);
    }
    const auto epos = s.find('e');
    const int exp = std::stoi(s.substr(epos + 1));
    std::string digits;
    for (char c : s.substr(0, epos))
        if (c != '.')
            digits += c;

    std::string out = sign;
    if (exp >= -4 && exp < 16) {
        if (exp >= 0) {
            std::string int_part = digits.substr(0, std::min(digits.size(), size_t(exp + 1)));
            // Zeros fill the places the digits do not reach: 1500 has digits "15" and exp 3, so
            // two are added and the result is "1500.0". The ".0" keeps the number a float when it
            // is read again.
            int_part.append(size_t(exp + 1) - int_part.size(), '0');
            std::string frac
                = digits.size() > size_t(exp + 1) ? digits.substr(size_t(exp + 1)) : "0";
            out += int_part + "." + frac;
        } else {
            // For 0.00015, exp is -4, so three zeros stand between the point and "15".
            out += "0." + std::string(size_t(-exp - 1), '0') + digits;
        }
    } else {
        out += digits.substr(0, 1);
        if (digits.size() > 1)
            out += "." + digits.substr(1);
        char e[16];
        std::snprintf(e, sizeof e, "e%c%02d", exp < 0 ? '-' : '+', std::abs(exp));
        out += e;
    }
    return out;
}

std::string write_json(const Json& value, JsonForm form)
{
    std::string out;
    write_value(value, form, 0, out);
    return out;
}

namespace {
    // Returns the offset of the first byte that is not part of well-formed UTF-8, or -1.
    qsizetype first_invalid_utf8(const QByteArray& bytes)
    {
        const auto* p = reinterpret_cast<const unsigned char*>(bytes.constData());
        const qsizetype n = bytes.size();
        qsizetype i = 0;
        while (i < n) {
            const unsigned char c = p[i];
            if (c < 0x80) {
                ++i;
                continue;
            }
            int len = 0;
            // Bounds for the second byte alone; later bytes may use the full continuation range.
            // Some lead bytes narrow them: E0 and F0 raise `lo` to refuse overlong forms, ED and
            // F4 lower `hi` to refuse surrogates and code points above U+10FFFF. C0 and C1 could
            // only begin overlong forms and match no branch.
            unsigned char lo = 0x80, hi = 0xBF;
            if (c >= 0xC2 && c <= 0xDF)
                len = 2;
            else if (c == 0xE0) {
                len = 3;
                lo = 0xA0;
            } else if ((c >= 0xE1 && c <= 0xEC) || c == 0xEE || c == 0xEF)
                len = 3;
            else if (c == 0xED) {
                len = 3;
                hi = 0x9F; // no surrogates
            } else if (c == 0xF0) {
                len = 4;
                lo = 0x90;
            } else if (c >= 0xF1 && c <= 0xF3)
                len = 4;
            else if (c == 0xF4) {
                len = 4;
                hi = 0x8F;
            } else
                return i;
            // Must come before the bytes after the lead are read. Here and below, the offset
            // returned is that of the lead byte, even when a later byte is the wrong one.
            if (i + len > n)
                return i;
            if (p[i + 1] < lo || p[i + 1] > hi)
                return i;
            for (int k = 2; k < len; ++k)
                if (p[i + k] < 0x80 || p[i + k] > 0xBF)
                    return i;
            i += len;
        }
        return -1;
    }
} // namespace

bool is_valid_utf8(const QByteArray& bytes)
{
    return first_invalid_utf8(bytes) < 0;
}

namespace {
    // Writing, comparing and copying a value recurse once per level of nesting. No file of the
    // program nests deeper than a few levels; a hand-made one nested far deeper would load and
    // then overflow the stack when written back, so such text is refused when it is read.
    constexpr int kMaxNesting = 1000;

    // Counts open brackets without parsing, skipping those inside strings. Level 1000 still passes
    // and level 1001 is refused. Unbalanced brackets are not judged here, as the parser refuses
    // them afterwards.
    bool nested_too_deep(const QByteArray& bytes)
    {
        int depth = 0;
        bool in_string = false;
        bool escaped = false;
        for (const char c : bytes) {
            if (in_string) {
                if (escaped)
                    escaped = false;
                else if (c == '\\')
                    escaped = true;
                else if (c == '"')
                    in_string = false;
            } else if (c == '"') {
                in_string = true;
            } else if (c == '[' || c == '{') {
                if (++depth > kMaxNesting)
                    return true;
            } else if (c == ']' || c == '}') {
                --depth;
            }
        }
        return false;
    }
} // namespace

Json parse_json(const QByteArray& bytes)
{
    // Tested first because the mark is itself valid UTF-8 and the library's parser would skip it
    // silently.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        throw FormatError(
            QStringLiteral("The text starts with a byte-order mark, which JSON does not allow"));
    const qsizetype bad = first_invalid_utf8(bytes);
    if (bad >= 0)
        throw FormatError(QStringLiteral("The text is not valid UTF-8: byte 0x%1 at position %2")
                              .arg(static_cast<unsigned char>(bytes[bad]), 2, 16, QLatin1Char('0'))
                              .arg(bad));
    // The JSON reader takes a NUL byte for the end of the text and ignores whatever
    // follows it; valid JSON text never holds one.
    if (const qsizetype nul = bytes.indexOf('\0'); nul >= 0)
        throw FormatError(QStringLiteral("JSON text holds a NUL byte at position %1").arg(nul));
    if (nested_too_deep(bytes))
        throw FormatError(QStringLiteral("JSON nested deeper than %1 levels").arg(kMaxNesting));
    try {
        // Empty input passes all the checks above and is refused by the parser.
        return Json::parse(bytes.constData(), bytes.constData() + bytes.size());
    } catch (const Json::exception& e) {
        // Catching the library's base exception also covers numbers too large for a double, such
        // as 1e999, which are not syntax errors.
        throw FormatError(std::string(e.what()));
    }
}

} // namespace quillery
