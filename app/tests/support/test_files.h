#pragma once
// Raw file bytes for test fixtures: header-only, so tests of the widget-free libraries
// can use it without linking the test support library.

#include <QFile>
#include <QTest>

namespace quillery::test {

// Writes `bytes` as the file's whole content (a fixture, not a program write).
inline void put(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// The file's bytes, or empty when it cannot be read.
inline QByteArray get(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

} // namespace quillery::test
