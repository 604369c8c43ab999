/*
 * The scratch folder is made on first use and shared by later calls; put_file writes into it and
 * returns only once all bytes are written. A failure in either ends the process through fail.
 */
#include "fuzz/fuzz_support.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include <QDir>
#include <QFile>

namespace quillery::fuzz {

const QString& scratch_folder()
{
    static const QString folder = [] {
        const char* base = QDir(QStringLiteral("/dev/shm")).exists() ? "/dev/shm" : "/tmp";
        // mkdtemp replaces the X characters in place, so it needs this writable array.
        QByteArray pattern = QByteArray(base) + "/quillery-fuzz-XXXXXX";
        if (!mkdtemp(pattern.data()))
            fail("cannot make the scratch folder");
        return QString::fromLocal8Bit(pattern);
    }();
    return folder;
}

QString put_file(const QString& name, const uint8_t* data, size_t size)
{
    const QString path = scratch_folder() + QLatin1Char('/') + name;
    const QByteArray native = QFile::encodeName(path);
    const int fd = ::open(native.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0)
        fail("cannot write the scratch file", native);
    size_t done = 0;
    while (done < size) {
        // A write may take only part of the data, so the loop continues from the bytes done.
        const ssize_t n = ::write(fd, data + done, size - done);
        if (n <= 0)
            fail("cannot write the scratch file", native);
        done += size_t(n);
    }
    ::close(fd);
    return path;
}

void fail(const char* what, const QByteArray& detail)
{
    std::fprintf(stderr, "FUZZ FAULT: %s\n%s\n", what, detail.constData());
    std::fflush(stderr);
    std::abort();
}

} // namespace quillery::fuzz
