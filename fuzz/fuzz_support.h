#pragma once
// Shared pieces of the fuzzing harnesses: a scratch folder for readers that take a path,
// and an abort with a message for a broken promise of the code under test.

#include <cstddef>
#include <cstdint>

#include <QByteArray>
#include <QString>

namespace quillery::fuzz {

// A folder that lives as long as the process (under /dev/shm when it exists).
const QString& scratch_folder();

// Replaces `name` in the scratch folder by `bytes` (plain POSIX writes: the harness must
// not go through the code it tests). Returns the file's path.
QString put_file(const QString& name, const uint8_t* data, size_t size);

// Prints `what` and aborts, so libFuzzer records the input as a crash.
[[noreturn]] void fail(const char* what, const QByteArray& detail = QByteArray());

inline QByteArray bytes_of(const uint8_t* data, size_t size)
{
    return QByteArray(reinterpret_cast<const char*>(data), qsizetype(size));
}

} // namespace quillery::fuzz
