#pragma once
// What every benchmark times with: a steady clock in seconds, the median of runs, and a
// child process run and timed.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>

namespace quillery::bench {

inline double now()
{
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

inline double median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// Runs `program` with `args` to its end and gives its standard output; `seconds`, when
// given, receives how long it ran, and `ok` whether it ended with exit code 0 (its standard
// error is printed otherwise).
inline QByteArray run_child(
    const QString& program, const QStringList& args, double* seconds, bool* ok)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::SeparateChannels);
    const double t0 = now();
    p.start(program, args);
    p.waitForFinished(-1);
    if (seconds)
        *seconds = now() - t0;
    *ok = p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    if (!*ok)
        std::fprintf(
            stderr, "%s failed: %s\n", qPrintable(program), p.readAllStandardError().constData());
    return p.readAllStandardOutput();
}

} // namespace quillery::bench
