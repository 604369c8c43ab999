// The find benchmark, run by bench/run.sh (not part of the test suite): the time to find
// every hit of a common word in a whole document, as the find bar searches it, set against
// MuPDF's own text extraction of the whole document (mutool draw -F txt) in the same run.
//
//   find_bench run DATA_DIR [RUNS [DOC...]]  prints a table, then "FIGURE DOCUMENT VALUE"
//   find_bench search FILE WORD [WORKERS]    one search in this process: "SEARCH seconds hits"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <vector>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>

#include "bench/timing.h"
#include "pdf/search.h"

namespace {

using quillery::bench::median;
using quillery::bench::now;
using quillery::bench::run_child;

// Runs one timed search and prints its result line. The callbacks write to locals of this
// function, so it blocks until the finish callback has set `done`, and only then reads the clock
// and the count.
int search(const char* file, const char* word, int workers)
{
    // Declared before the search object, so these locals are destroyed after it and outlive the
    // callbacks that refer to them.
    std::mutex m;
    std::condition_variable cv;
    bool done = false;
    QString error;
    long hits = 0;
    // Taken before the search object is constructed, so its construction counts towards the time.
    const double t0 = now();
    quillery::fitz::TextSearch search(
        QString::fromLocal8Bit(file), QString::fromLocal8Bit(word), 0,
        [&](int, const QList<quillery::fitz::TextHit>& page_hits) {
            std::lock_guard<std::mutex> lock(m);
            hits += long(page_hits.size());
        },
        [&](const QString& why) {
            std::lock_guard<std::mutex> lock(m);
            error = why;
            done = true;
            cv.notify_all();
        },
        workers);
    {
        std::unique_lock<std::mutex> lock(m);
        // The predicate covers a search that finishes before this wait begins: `done` is then
        // already true and the wait returns at once.
        cv.wait(lock, [&] { return done; });
    }
    const double t1 = now();
    if (!error.isEmpty()) {
        std::fprintf(stderr, "search failed: %s\n", qPrintable(error));
        return 1;
    }
    std::printf("SEARCH %.6f %ld\n", t1 - t0, hits);
    return 0;
}

// `name` selects the document on the command line and labels its figures; `file` is relative to
// DATA_DIR.
struct Document {
    const char* name;
    const char* file;
    const char* word; // a common word of the document
};

// Prints one table row per document from medians over the runs, then the figure lines. A missing
// document is skipped, but a failed child or mutool run returns 1 before any figure line is
// printed.
int run(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QDir data(QString::fromLocal8Bit(argv[2]));
    // Text that is not a number gives 0 from atoi, which is raised to 1 so the medians have a
    // value.
    const int runs = argc > 3 ? std::max(1, std::atoi(argv[3])) : 3;
    const QString self = QCoreApplication::applicationFilePath();
    const Document documents[] = {
        { "debian-reference", "debian-reference.en.pdf", "the" },
        { "cea-manual", "CEA_User_Manual_(NASA_RP-1311).pdf", "the" },
        { "circuit-macros", "examples.pdf", "the" },
        { "refman", "refman.pdf", "the" },
    };
    // Compared with the documents' names, not their files; empty means all of them.
    QStringList only;
    for (int i = 4; i < argc; ++i)
        only << QString::fromLocal8Bit(argv[i]);

    std::printf(
        "%-18s %-6s %9s %9s %9s %7s\n", "document", "word", "hits", "find_s", "mutool_s", "ratio");
    QStringList figures;
    for (const Document& d : documents) {
        if (!only.isEmpty() && !only.contains(QString::fromLatin1(d.name)))
            continue;
        const QString path = data.filePath(QString::fromLatin1(d.file));
        if (!QFileInfo::exists(path)) {
            std::fprintf(stderr, "missing %s\n", qPrintable(path));
            continue;
        }
        std::vector<double> ours, mutool;
        long hits = 0;
        for (int r = 0; r < runs; ++r) {
            bool ok = false;
            // Each search gets a fresh process and reports its own time, so process start-up is
            // not in it. No worker count is passed, so the child uses its default of 2.
            const QByteArray out = run_child(self,
                { QStringLiteral("search"), path, QString::fromLatin1(d.word) }, nullptr, &ok);
            if (!ok)
                return 1;
            // "SEARCH 0.250000 1200" splits into three fields: the tag, the seconds and the hits.
            const QList<QByteArray> f = out.trimmed().split(' ');
            if (f.value(0) != "SEARCH" || f.size() < 3)
                return 1;
            ours.push_back(f[1].toDouble());
            // Overwritten by each run, so the last run's count is reported.
            hits = f[2].toLong();
            double seconds = 0;
            run_child(QStringLiteral("mutool"),
                { QStringLiteral("draw"), QStringLiteral("-q"), QStringLiteral("-F"),
                    QStringLiteral("txt"), QStringLiteral("-o"), QStringLiteral("/dev/null"),
                    path },
                &seconds, &ok);
            if (!ok)
                return 1;
            mutool.push_back(seconds);
        }
        const double o = median(ours), b = median(mutool);
        // A ratio of the two medians, not a median of per-run ratios: 0.5 s against 2.0 s gives
        // 0.250. A zero mutool median gives 0 instead of a division by zero.
        const double ratio = b > 0 ? o / b : 0;
        std::printf("%-18s %-6s %9ld %9.3f %9.3f %7.3f\n", d.name, d.word, hits, o, b, ratio);
        const QString doc = QString::fromLatin1(d.name);
        figures << QStringLiteral("find_ratio %1 %2").arg(doc).arg(ratio, 0, 'f', 3)
                << QStringLiteral("find_seconds %1 %2").arg(doc).arg(o, 0, 'f', 3)
                << QStringLiteral("find_mutool_txt_seconds %1 %2").arg(doc).arg(b, 0, 'f', 3)
                << QStringLiteral("find_hits %1 %2").arg(doc).arg(hits);
        std::fflush(stdout);
    }
    // Held back until here so that the figure lines follow the complete table.
    for (const QString& line : figures)
        std::printf("%s\n", qPrintable(line));
    return 0;
}

} // namespace

// Returns 2 for wrong usage, apart from the 1 of a failed search or run.
int main(int argc, char** argv)
{
    if (argc >= 4 && std::strcmp(argv[1], "search") == 0)
        return search(argv[2], argv[3], argc > 4 ? std::max(1, std::atoi(argv[4])) : 2);
    if (argc >= 3 && std::strcmp(argv[1], "run") == 0)
        return run(argc, argv);
    std::fprintf(stderr, "usage: find_bench run DATA_DIR [RUNS [DOC...]] | search FILE WORD\n");
    return 2;
}
