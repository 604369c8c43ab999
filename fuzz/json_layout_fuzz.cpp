// The JSON layout writer: parse, write, parse again gives an equal value, in both forms,
// and the written text is exactly what an independent writer of the layout below makes.
//
// The reference writer here follows the layout from its description alone: four spaces per
// level, one member or element per line, ": " after a key, "{}"/"[]" when empty, no line
// end at the end; doubles in the fewest significant digits that read back (plain notation
// with a digit after the point for decimal exponents -4..15, otherwise d.ddde+XX); short
// escapes for \b \f \n \r \t, \u00xx for other control characters, lowercase hex; in the
// ASCII form every character outside space..tilde escaped (surrogate pairs beyond U+FFFF).

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/errors.h"
#include "core/json.h"
#include "fuzz/fuzz_support.h"

using namespace quillery;

namespace {

std::string reference_double(double v)
{
    if (v == 0)
        return std::signbit(v) ? "-0.0" : "0.0";
    char buf[64];
    int precision = 1;
    for (; precision <= 17; ++precision) {
        std::snprintf(buf, sizeof buf, "%.*e", precision - 1, v);
        if (std::strtod(buf, nullptr) == v)
            break;
    }
    // buf: [-]d[.ddd]e[+-]XX
    std::string s(buf);
    std::string sign;
    if (s[0] == '-') {
        sign = "-";
        s.erase(0, 1);
    }
    const size_t e = s.find('e');
    const int exp = std::atoi(s.c_str() + e + 1);
    std::string digits;
    for (size_t i = 0; i < e; ++i)
        if (s[i] != '.')
            digits += s[i];
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();
    std::string out = sign;
    if (exp >= -4 && exp <= 15) {
        if (exp < 0) {
            out += "0." + std::string(size_t(-exp - 1), '0') + digits;
        } else {
            std::string whole = digits;
            if (whole.size() < size_t(exp + 1))
                whole.append(size_t(exp + 1) - whole.size(), '0');
            std::string frac = whole.substr(size_t(exp + 1));
            out += whole.substr(0, size_t(exp + 1)) + "." + (frac.empty() ? "0" : frac);
        }
    } else {
        out += digits.substr(0, 1);
        if (digits.size() > 1)
            out += "." + digits.substr(1);
        char tail[16];
        std::snprintf(tail, sizeof tail, "e%c%02d", exp < 0 ? '-' : '+', std::abs(exp));
        out += tail;
    }
    return out;
}

void escape(std::string& out, unsigned unit)
{
    char buf[8];
    std::snprintf(buf, sizeof buf, "\\u%04x", unit);
    out += buf;
}

std::string reference_string(const std::string& s, bool ascii)
{
    // The input is valid UTF-8 (the parser made it).
    std::u32string points;
    for (size_t i = 0; i < s.size();) {
        const unsigned char b = static_cast<unsigned char>(s[i]);
        const int n = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
        char32_t cp = n == 1 ? b : n == 2 ? b & 0x1F : n == 3 ? b & 0x0F : b & 0x07;
        for (int k = 1; k < n; ++k)
            cp = (cp << 6) | (static_cast<unsigned char>(s[i + size_t(k)]) & 0x3F);
        points.push_back(cp);
        i += size_t(n);
    }
    std::string out = "\"";
    size_t byte = 0;
    for (char32_t cp : points) {
        const unsigned char b = static_cast<unsigned char>(s[byte]);
        const size_t n = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
        if (cp == '"')
            out += "\\\"";
        else if (cp == '\\')
            out += "\\\\";
        else if (cp == '\b')
            out += "\\b";
        else if (cp == '\f')
            out += "\\f";
        else if (cp == '\n')
            out += "\\n";
        else if (cp == '\r')
            out += "\\r";
        else if (cp == '\t')
            out += "\\t";
        else if (cp < 0x20)
            escape(out, unsigned(cp));
        else if (cp < 0x7F || !ascii)
            out += s.substr(byte, n);
        else if (cp < 0x10000)
            escape(out, unsigned(cp));
        else {
            escape(out, unsigned(0xD800 + ((cp - 0x10000) >> 10)));
            escape(out, unsigned(0xDC00 + ((cp - 0x10000) & 0x3FF)));
        }
        byte += n;
    }
    return out + "\"";
}

void reference(const Json& v, bool ascii, int level, std::string& out)
{
    const std::string inner(size_t(level + 1) * 4, ' ');
    const std::string outer(size_t(level) * 4, ' ');
    if (v.is_object() || v.is_array()) {
        const bool obj = v.is_object();
        if (v.empty()) {
            out += obj ? "{}" : "[]";
            return;
        }
        out += obj ? "{\n" : "[\n";
        size_t i = 0;
        for (auto it = v.begin(); it != v.end(); ++it, ++i) {
            out += inner;
            if (obj)
                out += reference_string(it.key(), ascii) + ": ";
            reference(it.value(), ascii, level + 1, out);
            out += i + 1 < v.size() ? ",\n" : "\n";
        }
        out += outer + (obj ? "}" : "]");
    } else if (v.is_string()) {
        out += reference_string(v.get_ref<const std::string&>(), ascii);
    } else if (v.is_boolean()) {
        out += v.get<bool>() ? "true" : "false";
    } else if (v.is_number_float()) {
        out += reference_double(v.get<double>());
    } else if (v.is_number_unsigned()) {
        out += std::to_string(v.get<std::uint64_t>());
    } else if (v.is_number_integer()) {
        out += std::to_string(v.get<std::int64_t>());
    } else {
        out += "null";
    }
}

// Nesting depth, without recursion; the reference writer recurses, so very deep values
// are only round-tripped, not compared.
size_t depth_of(const QByteArray& bytes)
{
    size_t depth = 0, deepest = 0;
    bool in_string = false, escaped = false;
    for (char c : bytes) {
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
            deepest = std::max(deepest, ++depth);
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        }
    }
    return deepest;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes = fuzz::bytes_of(data, size);
    Json value;
    try {
        value = parse_json(bytes);
    } catch (const FormatError&) {
        return 0;
    }
    for (const JsonForm form : { JsonForm::Ascii, JsonForm::Plain }) {
        const bool ascii = form == JsonForm::Ascii;
        const std::string text = write_json(value, form);
        Json again;
        try {
            again = parse_json(QByteArray::fromStdString(text));
        } catch (const FormatError& e) {
            fuzz::fail(
                "written JSON does not parse", QByteArray::fromStdString(text) + "\n" + e.what());
        }
        if (again != value)
            fuzz::fail("written JSON parses to another value", QByteArray::fromStdString(text));
        if (write_json(again, form) != text)
            fuzz::fail("writing is not stable", QByteArray::fromStdString(text));
        if (depth_of(bytes) < 200) {
            std::string expected;
            reference(value, ascii, 0, expected);
            if (expected != text)
                fuzz::fail("layout differs from the reference writer",
                    QByteArray::fromStdString("written:\n" + text + "\nexpected:\n" + expected));
        }
        if (ascii)
            for (unsigned char c : text)
                if (c > 126 || (c < 32 && c != '\n'))
                    fuzz::fail("ASCII form holds a byte outside space..tilde",
                        QByteArray::fromStdString(text));
    }
    return 0;
}
