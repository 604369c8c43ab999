// The benchmark of comparing two revisions, run by bench/run.sh (not part of the test
// suite). Two revisions of a benchmark document are made at run time from its text: the
// earlier is its text laid out as the program lays out texts, the later the same text with
// a clause inserted early, sentences reworded, a clause removed and a clause moved. The
// figures:
//   revision_compare_ratio  reading both revisions and comparing them, divided by
//                           `mutool draw -F txt` of both in the same run
//   carry_points_s          placing 500 points of the earlier revision in the later one,
//                           after the comparison
//   revision_gui_block_ms   the longest time the window's event loop did not turn while
//                           the window compared them ("Compare with Earlier Revision…")
//   revision_peak_rss_mb    the peak resident memory of that window
//
//   revision_bench run DATA_DIR [RUNS [DOC...]]  prints a table, then "FIGURE DOCUMENT VALUE"
//   revision_bench make SOURCE EARLIER LATER     writes the two revisions of SOURCE
//   revision_bench compare EARLIER LATER         "COMPARE seconds carry_seconds changes"
//   revision_bench window EARLIER LATER          "WINDOW block_ms peak_kb"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <random>

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include "app/main_window.h"
#include "bench/timing.h"
#include "core/dialogs.h"
#include "core/files.h"
#include "pdf/context.h"
#include "pdf/document.h"
#include "pdf/text_layout.h"
#include "pdf/words.h"
#include "review/carry_points.h"
#include "review/point_store.h"
#include "review/revision_compare.h"
#include "review/revisions.h"
#include "view/document_session.h"

namespace {

using namespace quillery;
using quillery::bench::median;
using quillery::bench::now;
using quillery::bench::run_child;

constexpr int kPoints = 500;

long status_kb(const char* key)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray prefix = QByteArray(key) + ':';
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith(prefix))
            return line.mid(prefix.size()).trimmed().split(' ').value(0).toLong();
    return -1;
}

// The two revisions of the document at `source`.
int make(const char* source, const char* earlier, const char* later)
{
    const fitz::DocumentWords words = fitz::read_document_words(QString::fromLocal8Bit(source));
    QStringList lines;
    for (const QList<fitz::WordLine>& page : words.pages)
        for (const fitz::WordLine& line : page) {
            QStringList w;
            for (const fitz::TextWord& word : line.words)
                w << word.text;
            if (!w.isEmpty())
                lines << w.join(QLatin1Char(' '));
        }
    const qsizetype n = lines.size();
    save_file_whole(QString::fromLocal8Bit(earlier), fitz::lay_out_text(lines.join('\n')));

    QStringList b = lines;
    // A clause moved: a block at 70 % goes to 30 %.
    const qsizetype move_at = n * 7 / 10, move_len = std::min<qsizetype>(40, n / 20);
    const QStringList moved = b.mid(move_at, move_len);
    b.remove(move_at, move_len);
    for (qsizetype i = 0; i < moved.size(); ++i)
        b.insert(n * 3 / 10 + i, moved[i]);
    // A clause removed at 50 %.
    b.remove(n / 2, std::min<qsizetype>(30, n / 30));
    // Sentences reworded: every 97th line gets two words changed.
    for (qsizetype i = 0; i < b.size(); i += 97) {
        QStringList w = b[i].split(QLatin1Char(' '));
        if (w.size() >= 3) {
            w[1] = QStringLiteral("reworded");
            w[w.size() - 1] = QStringLiteral("changed");
            b[i] = w.join(QLatin1Char(' '));
        }
    }
    // A clause inserted early (later pages shift).
    QStringList inserted { QStringLiteral("0.1 Inserted requirements") };
    for (int i = 0; i < 60; ++i)
        inserted << QStringLiteral("The supplier shall state inserted requirement %1 of the new "
                                   "revision in the datasheet.")
                        .arg(i + 1);
    for (qsizetype i = 0; i < inserted.size(); ++i)
        b.insert(std::min<qsizetype>(n / 50, b.size()) + i, inserted[i]);
    save_file_whole(QString::fromLocal8Bit(later), fitz::lay_out_text(b.join('\n')));
    return 0;
}

// 500 points on words of the earlier revision, spread over its pages.
PointStore points_on(const RevisionText& text)
{
    PointStore store = PointStore::empty(int(text.page_bounds.size()));
    std::mt19937 random(7);
    if (text.words.empty())
        return store;
    for (int i = 0; i < kPoints; ++i) {
        const RevisionWord& w = text.words[random() % text.words.size()];
        const QRectF bounds = text.page_bounds[size_t(w.page)];
        ReviewPoint p;
        p.id = QStringLiteral("%1.%2").arg(w.page + 1).arg(i + 1);
        p.response = QStringLiteral("response %1").arg(i);
        p.norm_x = (w.box.left() + 2 - bounds.left()) / bounds.width();
        p.norm_y = (w.box.top() + 3 - bounds.top()) / bounds.height();
        store.put(w.page, p);
    }
    return store;
}

int compare(const char* earlier, const char* later)
{
    const double t0 = now();
    const RevisionText a = read_revision_text(QString::fromLocal8Bit(earlier), QString(), 6);
    const RevisionText b = read_revision_text(QString::fromLocal8Bit(later), QString(), 6);
    const RevisionComparison c = compare_revisions(a, b);
    const double t1 = now();
    const PointStore points = points_on(a);
    const double t2 = now();
    const QList<CarryRow> rows = plan_carry(points, a, b, c);
    const double t3 = now();
    std::printf("COMPARE %.6f %.6f %lld %lld %ld\n", t1 - t0, t3 - t2,
        static_cast<long long>(c.changes.size()), static_cast<long long>(rows.size()),
        status_kb("VmHWM"));
    return 0;
}

// Rejects the carry dialog: the window's work up to it is what is measured.
class Rejecting : public Dialogs {
public:
    int exec(QDialog&) override { return 0; }
    int message(QWidget*, const MessageBoxContent&) override { return -1; }
};

int window(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QString earlier = QString::fromLocal8Bit(argv[2]);
    const QString later = QString::fromLocal8Bit(argv[3]);
    // The earlier revision's points, in its comment file beside it.
    {
        const RevisionText a = read_revision_text(*fitz::Document::open(earlier));
        const QString folder = QFileInfo(earlier).absolutePath() + "/Review and Response";
        QDir().mkpath(folder);
        write_json_file(folder + "/" + QFileInfo(earlier).completeBaseName() + "_NoRef.json",
            points_on(a).to_json(), JsonForm::Plain);
    }
    MainWindow viewer(std::make_unique<Rejecting>());
    viewer.show();
    viewer.documents().load_pdf(later);
    QEventLoop settle;
    QTimer::singleShot(300, &settle, &QEventLoop::quit);
    settle.exec();

    double last_tick = now(), largest_gap = 0;
    QTimer ticker;
    ticker.setTimerType(Qt::PreciseTimer);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        const double t = now();
        largest_gap = std::max(largest_gap, t - last_tick);
        last_tick = t;
    });
    QEventLoop loop;
    QObject::connect(
        &viewer.revisions(), &Revisions::comparison_finished, &loop, &QEventLoop::quit);
    ticker.start(5);
    last_tick = now();
    QTimer::singleShot(0, &viewer, [&] { viewer.revisions().compare_with(earlier); });
    loop.exec();
    ticker.stop();
    std::printf("WINDOW %.3f %ld\n", largest_gap * 1000, status_kb("VmHWM"));
    std::fflush(stdout);
    return 0;
}

int run(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QDir data(QString::fromLocal8Bit(argv[2]));
    const int runs = argc > 3 ? std::max(1, std::atoi(argv[3])) : 3;
    const QString self = QCoreApplication::applicationFilePath();
    const std::pair<const char*, const char*> documents[]
        = { { "debian-reference", "debian-reference.en.pdf" }, { "refman", "refman.pdf" } };
    QStringList only;
    for (int i = 4; i < argc; ++i)
        only << QString::fromLocal8Bit(argv[i]);
    std::printf("%-18s %7s %9s %9s %7s %9s %9s %9s\n", "document", "changes", "compare_s",
        "mutool_s", "ratio", "carry_s", "block_ms", "peak_mb");
    QStringList figures;
    for (const auto& [name, file] : documents) {
        if (!only.isEmpty() && !only.contains(QString::fromLatin1(name)))
            continue;
        const QString path = data.filePath(QString::fromLatin1(file));
        if (!QFileInfo::exists(path)) {
            std::fprintf(stderr, "missing %s\n", qPrintable(path));
            continue;
        }
        QTemporaryDir dir;
        const QString a = dir.filePath(QStringLiteral("Spec Rev A.pdf"));
        const QString b = dir.filePath(QStringLiteral("Spec Rev B.pdf"));
        bool ok = false;
        run_child(self, { QStringLiteral("make"), path, a, b }, nullptr, &ok);
        if (!ok)
            return 1;
        std::vector<double> ours, mutool, carry, block, peak;
        long long changes = 0;
        for (int r = 0; r < runs; ++r) {
            const QList<QByteArray> f
                = run_child(self, { QStringLiteral("compare"), a, b }, nullptr, &ok)
                      .trimmed()
                      .split(' ');
            if (!ok || f.value(0) != "COMPARE" || f.size() < 6)
                return 1;
            ours.push_back(f[1].toDouble());
            carry.push_back(f[2].toDouble());
            changes = f[3].toLongLong();
            double both = 0;
            for (const QString& doc : { a, b }) {
                double seconds = 0;
                run_child(QStringLiteral("mutool"),
                    { QStringLiteral("draw"), QStringLiteral("-q"), QStringLiteral("-F"),
                        QStringLiteral("txt"), QStringLiteral("-o"), QStringLiteral("/dev/null"),
                        doc },
                    &seconds, &ok);
                if (!ok)
                    return 1;
                both += seconds;
            }
            mutool.push_back(both);
            const QList<QByteArray> w
                = run_child(self, { QStringLiteral("window"), a, b }, nullptr, &ok)
                      .trimmed()
                      .split('\n')
                      .last()
                      .split(' ');
            if (!ok || w.value(0) != "WINDOW" || w.size() < 3)
                return 1;
            block.push_back(w[1].toDouble());
            peak.push_back(std::max(w[2].toDouble(), f[5].toDouble()) / 1024.0);
        }
        const double o = median(ours), m = median(mutool);
        const double ratio = m > 0 ? o / m : 0;
        std::printf("%-18s %7lld %9.3f %9.3f %7.3f %9.3f %9.1f %9.1f\n", name, changes, o, m, ratio,
            median(carry), median(block), median(peak));
        const QString doc = QString::fromLatin1(name);
        figures
            << QStringLiteral("revision_compare_ratio %1 %2").arg(doc).arg(ratio, 0, 'f', 3)
            << QStringLiteral("carry_points_s %1 %2").arg(doc).arg(median(carry), 0, 'f', 3)
            << QStringLiteral("revision_gui_block_ms %1 %2").arg(doc).arg(median(block), 0, 'f', 1)
            << QStringLiteral("revision_peak_rss_mb %1 %2").arg(doc).arg(median(peak), 0, 'f', 1);
        std::fflush(stdout);
    }
    for (const QString& line : figures)
        std::printf("%s\n", qPrintable(line));
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc >= 5 && std::strcmp(argv[1], "make") == 0) {
        QCoreApplication app(argc, argv);
        return make(argv[2], argv[3], argv[4]);
    }
    if (argc >= 4 && std::strcmp(argv[1], "compare") == 0) {
        QCoreApplication app(argc, argv);
        return compare(argv[2], argv[3]);
    }
    if (argc >= 4 && std::strcmp(argv[1], "window") == 0)
        return window(argc, argv);
    if (argc >= 3 && std::strcmp(argv[1], "run") == 0)
        return run(argc, argv);
    std::fprintf(stderr,
        "usage: revision_bench run DATA_DIR [RUNS [DOC...]] | make SOURCE EARLIER LATER | "
        "compare EARLIER LATER | window EARLIER LATER\n");
    return 2;
}
