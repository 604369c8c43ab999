#pragma once
// JSON as the program reads and writes it: member order is kept (nlohmann's ordered_json),
// and every file is written in the one text layout of the program, in one of two forms.

#include <nlohmann/json.hpp>

#include <QByteArray>
#include <QString>

namespace quillery {

using Json = nlohmann::ordered_json;

enum class JsonForm {
    Ascii, // every character outside space..tilde as a \u escape (surrogate pairs beyond the BMP)
    Plain, // characters from DEL upward written as they are, in UTF-8
};

// The program's JSON text layout: four spaces per level, one member or element per line,
// "{}" and "[]" when empty, no line end after the closing bracket. Does not throw.
std::string write_json(const Json& value, JsonForm form);

// A double in the fewest significant digits that read back to the same value, plain
// notation for decimal exponents -4..15 (with at least one digit after the point),
// exponent notation otherwise (1e-05, 1.5e+16).
std::string format_double(double value);

// Parses UTF-8 JSON text. Throws FormatError for a leading byte-order mark, bytes that
// are not UTF-8, a NUL byte, nesting deeper than 1000 levels (a value that deep could not
// be written back) and JSON syntax errors; the message says which.
Json parse_json(const QByteArray& bytes);

// True when the bytes are well-formed UTF-8.
bool is_valid_utf8(const QByteArray& bytes);

inline QString qstr(const std::string& s)
{
    return QString::fromUtf8(s.data(), qsizetype(s.size()));
}
inline std::string ustr(const QString& s)
{
    return s.toUtf8().toStdString();
}

} // namespace quillery
