// Rendering benchmark: opens real documents in the real MainWindow (offscreen platform) with
// a 1200 px wide scroll area in an 800 px high window, and measures
//
//   first_view_ratio  the time from calling load_pdf until every page that intersects the
//                     viewport shows its final image, divided by the time `mutool draw -q
//                     -F ppm -o /dev/null` takes for exactly those pages at that resolution
//   zoom_view_ratio   the same for one zoom_in step from zoom 1
//   gui_block_ms      the longest time the event loop did not turn (the largest gap of a 5 ms
//                     timer) through the open, ten zoom_in steps 100 ms apart, a rotation, a
//                     fit, five wheel notches in a row and a scroll from the first to the
//                     last page in 20 steps
//   peak_rss_mb       the peak resident memory through that same sequence
//
// Each figure is the median of RUNS runs; each run is its own process, and the mutool
// times are taken in the same run.
//
//   render_bench run DATA_DIR [RUNS [DOC...]]  the benchmark; prints a table per run, then
//                                              "FIGURE DOCUMENT VALUE" lines
//   render_bench steps FILE                    one viewer run (a child of `run`)

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <vector>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>
#include <QWheelEvent>

#include "app/main_window.h"
#include "bench/timing.h"
#include "notes/notepad.h"
#include "project/project_session.h"
#include "reports/report_commands.h"
#include "review/overview.h"
#include "review/review_session.h"
#include "view/clickable_label.h"
#include "view/document_session.h"
#include "view/find.h"
#include "view/page_column.h"
#include "view/page_view.h"

using namespace quillery;

namespace {

using quillery::bench::median;
using quillery::bench::now;
using quillery::bench::run_child;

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

// Runs the event loop for `seconds`.
void run_for(double seconds)
{
    QEventLoop loop;
    QTimer::singleShot(int(seconds * 1000), &loop, &QEventLoop::quit);
    loop.exec();
}

// Runs the event loop until every page intersecting the viewport shows its final image
// (at most `limit` seconds); the time it took.
double until_shown(MainWindow& viewer, double since, double limit = 60)
{
    if (!viewer.findChild<PageView*>()->visible_pages_done()) {
        QEventLoop loop;
        const auto connection
            = QObject::connect(viewer.findChild<PageView*>(), &PageView::page_shown, &loop, [&] {
                  if (viewer.findChild<PageView*>()->visible_pages_done())
                      loop.quit();
              });
        QTimer::singleShot(int(limit * 1000), &loop, &QEventLoop::quit);
        loop.exec();
        QObject::disconnect(connection);
    }
    return now() - since;
}

// The 1-based numbers of the pages intersecting the viewport, as mutool takes them.
QString pages_seen(MainWindow& viewer)
{
    const QRect view(-viewer.pages().scroll_area()->widget()->pos(),
        viewer.pages().scroll_area()->viewport()->size());
    QStringList pages;
    for (int i = 0; i < viewer.pages().page_count(); ++i)
        if (viewer.pages().page_widget(i)->geometry().intersects(view))
            pages << QString::number(i + 1);
    return pages.join(QLatin1Char(','));
}

void ctrl_wheel(MainWindow& viewer)
{
    QWidget* viewport = viewer.pages().scroll_area()->viewport();
    const QPointF at(viewport->width() / 2.0, viewport->height() / 2.0);
    QCoreApplication::postEvent(viewport,
        new QWheelEvent(at, viewport->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton,
            Qt::ControlModifier, Qt::NoScrollPhase, false));
}

int steps(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QString file = QString::fromLocal8Bit(argv[2]);

    MainWindow viewer;
    viewer.pages().scroll_area()->setFixedWidth(1200);
    viewer.show();
    viewer.resize(viewer.sizeHint().width(), 800);
    run_for(0.2);

    // The event loop's largest gap, from a timer that wants to run every 5 ms; also per
    // phase of the sequence, to show where the time goes.
    double last_tick = now();
    double largest_gap = 0;
    const char* phase = "open";
    std::vector<std::pair<const char*, double>> phases;
    auto in_phase = [&](const char* name) {
        phase = name;
        phases.emplace_back(name, 0.0);
    };
    in_phase("open");
    QTimer ticker;
    ticker.setTimerType(Qt::PreciseTimer);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        const double t = now();
        largest_gap = std::max(largest_gap, t - last_tick);
        phases.back().second = std::max(phases.back().second, t - last_tick);
        last_tick = t;
    });
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5"); // the peak starts anew here
    clear.close();
    ticker.start(5);
    last_tick = now();

    double t0 = now();
    viewer.documents().load_pdf(file);
    const double opened = now() - t0;
    const double first = until_shown(viewer, t0);
    std::printf("FIRST %.6f %.9g %d %s %.6f\n", first, viewer.pages().zoom(),
        viewer.pages().rotation(), qPrintable(pages_seen(viewer)), opened);
    run_for(0.1);

    in_phase("zoom");
    t0 = now();
    viewer.pages().zoom_in();
    const double zoomed = until_shown(viewer, t0);
    std::printf("ZOOM %.6f %.9g %d %s\n", zoomed, viewer.pages().zoom(), viewer.pages().rotation(),
        qPrintable(pages_seen(viewer)));
    run_for(std::max(0.0, 0.1 - zoomed));
    for (int i = 1; i < 10; ++i) {
        viewer.pages().zoom_in();
        run_for(0.1);
    }
    until_shown(viewer, now());
    in_phase("rotate");
    viewer.pages().rotate_all();
    until_shown(viewer, now());
    in_phase("fit");
    viewer.pages().fit_to_width();
    until_shown(viewer, now());
    in_phase("wheel");
    for (int i = 0; i < 5; ++i)
        ctrl_wheel(viewer);
    run_for(0.02);
    until_shown(viewer, now());
    in_phase("scroll");
    QScrollBar* bar = viewer.pages().scroll_area()->verticalScrollBar();
    for (int i = 1; i <= 20; ++i) {
        bar->setValue(int(qint64(bar->maximum()) * i / 20));
        run_for(0.05);
    }
    until_shown(viewer, now());
    ticker.stop();
    std::printf("BLOCK %.3f\n", largest_gap * 1000);
    for (const auto& [name, gap] : phases)
        std::printf("GAP %s %.3f\n", name, gap * 1000);
    std::printf("PEAK %ld\n", status_kb("VmHWM"));
    std::printf("END %.9g %d %lld\n", viewer.pages().zoom(), viewer.pages().rotation(),
        static_cast<long long>(viewer.findChild<PageView*>()->held_bytes()));
    std::fflush(stdout);
    return 0;
}

// `mutool draw` of `pages` of `path` at `zoom` and `rotation`: its time, or -1.
double mutool_draw(const QString& path, double zoom, int rotation, const QString& pages)
{
    QStringList draw { QStringLiteral("draw"), QStringLiteral("-q"), QStringLiteral("-F"),
        QStringLiteral("ppm"), QStringLiteral("-o"), QStringLiteral("/dev/null"),
        QStringLiteral("-r"), QString::number(72 * zoom, 'f', 6) };
    if (rotation)
        draw << QStringLiteral("-R") << QString::number(rotation);
    draw << path << pages;
    double seconds = 0;
    bool ok = false;
    run_child(QStringLiteral("mutool"), draw, &seconds, &ok);
    return ok ? seconds : -1;
}

struct Document {
    const char* name;
    const char* file;
};

int run(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QDir data(QString::fromLocal8Bit(argv[2]));
    const int runs = argc > 3 ? std::max(1, std::atoi(argv[3])) : 3;
    const QString self = QCoreApplication::applicationFilePath();
    const Document documents[] = {
        { "debian-reference", "debian-reference.en.pdf" },
        { "cea-manual", "CEA_User_Manual_(NASA_RP-1311).pdf" },
        { "circuit-macros", "examples.pdf" },
        { "refman", "refman.pdf" },
    };
    QStringList only; // documents named on the command line, or all
    for (int i = 4; i < argc; ++i)
        only << QString::fromLocal8Bit(argv[i]);

    std::printf("%-17s %-6s %9s %9s %9s %9s %8s %8s %8s %9s %9s\n", "document", "run", "open_s",
        "first_s", "mutool_s", "zoom_s", "mutool_s", "first_r", "zoom_r", "block_ms", "peak_mb");
    std::vector<QString> figures;
    for (const Document& d : documents) {
        if (!only.isEmpty() && !only.contains(QString::fromLatin1(d.name)))
            continue;
        const QString path = data.filePath(QString::fromLatin1(d.file));
        if (!QFileInfo::exists(path)) {
            std::fprintf(stderr, "missing %s\n", qPrintable(path));
            continue;
        }
        std::vector<double> first_ratio, zoom_ratio, block, peak;
        for (int r = 0; r < runs; ++r) {
            bool ok = false;
            const QByteArray out = run_child(self, { QStringLiteral("steps"), path }, nullptr, &ok);
            if (!ok)
                return 1;
            double first = 0, opened = 0, zoomed = 0, first_mutool = 0, zoom_mutool = 0;
            double block_ms = 0, peak_mb = 0;
            QString gaps;
            for (const QByteArray& line : out.split('\n')) {
                const QList<QByteArray> f = line.split(' ');
                if ((f.value(0) == "FIRST" || f.value(0) == "ZOOM") && f.size() >= 5) {
                    const double mutool = mutool_draw(
                        path, f[2].toDouble(), f[3].toInt(), QString::fromLatin1(f[4]));
                    if (mutool <= 0)
                        return 1;
                    if (f[0] == "FIRST") {
                        first = f[1].toDouble();
                        opened = f.value(5).toDouble();
                        first_mutool = mutool;
                    } else {
                        zoomed = f[1].toDouble();
                        zoom_mutool = mutool;
                    }
                } else if (f.value(0) == "GAP") {
                    gaps += QStringLiteral(" %1 %2").arg(QString::fromLatin1(f.value(1)),
                        QString::number(f.value(2).toDouble(), 'f', 1));
                } else if (f.value(0) == "BLOCK") {
                    block_ms = f.value(1).toDouble();
                } else if (f.value(0) == "PEAK") {
                    peak_mb = f.value(1).toDouble() / 1024;
                }
            }
            first_ratio.push_back(first / first_mutool);
            zoom_ratio.push_back(zoomed / zoom_mutool);
            block.push_back(block_ms);
            peak.push_back(peak_mb);
            std::printf("%-17s %-6d %9.3f %9.3f %9.3f %9.3f %8.3f %8.3f %8.3f %9.1f %9.1f\n",
                d.name, r + 1, opened, first, first_mutool, zoomed, zoom_mutool, first_ratio.back(),
                zoom_ratio.back(), block_ms, peak_mb);
            std::fflush(stdout);
        }
        const QString name = QString::fromLatin1(d.name);
        figures.push_back(
            QStringLiteral("first_view_ratio %1 %2").arg(name).arg(median(first_ratio), 0, 'f', 3));
        figures.push_back(
            QStringLiteral("zoom_view_ratio %1 %2").arg(name).arg(median(zoom_ratio), 0, 'f', 3));
        figures.push_back(
            QStringLiteral("gui_block_ms %1 %2").arg(name).arg(median(block), 0, 'f', 1));
        figures.push_back(
            QStringLiteral("peak_rss_mb %1 %2").arg(name).arg(median(peak), 0, 'f', 1));
    }
    for (const QString& line : figures)
        std::printf("%s\n", qPrintable(line));
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc >= 3 && std::strcmp(argv[1], "steps") == 0)
        return steps(argc, argv);
    if (argc >= 3 && std::strcmp(argv[1], "run") == 0)
        return run(argc, argv);
    std::fprintf(stderr, "usage: render_bench run DATA_DIR [RUNS [DOC...]] | steps FILE\n");
    return 2;
}
