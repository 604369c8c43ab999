#pragma once
// Names the file system accepts: a name longer than its limit of 255 bytes is shortened
// the same way every time, so that whoever looks for the file finds it under the same name.

#include <QString>

namespace quillery {

// The longest name of one folder entry, in bytes of its encoded (UTF-8) form.
inline constexpr int kMaxNameBytes = 255;

// What is added to the name of a file the program keeps, beside it, over its life: the
// temporary name a whole-file write goes through ("{name}.XXXXXX"), the lock and its owner
// file ("{name}.lock", "{name}.lock.owner", and the temporary of the latter), QLockFile's own
// "{name}.lock.rmlock", and the names a file is kept aside under
// ("{name}.conflict-yyyyMMddTHHmmss-N", "{name}.unreadable-yyyyMMdd-HHmmss-N"). The longest
// of them, with room for the counter, is under 40 bytes.
inline constexpr int kKeptNameRoom = 40;
// The longest name the program gives a file it keeps, so that every name above still fits.
inline constexpr int kMaxKeptNameBytes = kMaxNameBytes - kKeptNameRoom;
// The longest name of a file that is written whole, so that its temporary name still fits.
inline constexpr int kMaxWrittenNameBytes = kMaxNameBytes - 7;

// `text` cut at the last character boundary (a whole grapheme cluster) that keeps it
// within `max_bytes` bytes of UTF-8.
QString cut_to_bytes(const QString& text, int max_bytes);

// "~" followed by eight hexadecimal digits of the SHA-1 of `base`'s UTF-8 bytes: the mark
// that stands for the part of a base name that was cut off.
QString name_hash_mark(const QString& base);

// The name "{base}{tail}" when it fits in `max_bytes`, otherwise `base` cut at a character
// boundary, then name_hash_mark(base), then `tail`, as long as fits. `tail` (an extension,
// or a reference and an extension) is kept whole; it must leave room for the mark. Does not
// throw.
QString fit_file_name(const QString& base, const QString& tail, int max_bytes = kMaxNameBytes);

// `path` with `tail` added to its last component, which is shortened as fit_file_name does
// to stay within `max_bytes`; the folder part stays as it is. Does not throw.
QString path_with_tail(const QString& path, const QString& tail, int max_bytes = kMaxNameBytes);

} // namespace quillery
