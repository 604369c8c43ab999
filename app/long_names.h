#pragma once
// Names the file system accepts: a name longer than its limit of 255 bytes is shortened
// the same way every time, so that whoever looks for the file finds it under the same name.

#include <QString>

namespace quillery {

// The longest name of one folder entry, in bytes of its encoded (UTF-8) form.
inline constexpr int kMaxNameBytes = 255;

// `text` cut at the last character boundary (a whole grapheme cluster) that keeps it
// within `max_bytes` bytes of UTF-8.
QString cut_to_bytes(const QString& text, int max_bytes);

// "~" followed by eight hexadecimal digits of the SHA-1 of `base`'s UTF-8 bytes: the mark
// that stands for the part of a base name that was cut off.
QString name_hash_mark(const QString& base);

// The name "{base}{tail}" when it fits in kMaxNameBytes, otherwise `base` cut at a
// character boundary, then name_hash_mark(base), then `tail`, as long as fits. `tail` (an
// extension, or a reference and an extension) is kept whole; it must leave room for the
// mark. Does not throw.
QString fit_file_name(const QString& base, const QString& tail);

} // namespace quillery
