// Rendering benchmark: opens real documents in the real PDFViewer (offscreen platform),
// times load_pdf, one zoom_in, one rotate_all and fit_to_width at a 1200 px wide scroll
// area, and sets each step against MuPDF's own rasteriser (mutool draw) and against the
// time this machine takes to fault in as much fresh memory as the step's page images hold
// (the floor M: what they really hold, three bytes a pixel).
//
//   render_bench run DATA_DIR [RUNS [DOC...]]  the benchmark; prints "FIGURE DOCUMENT VALUE"
//   render_bench steps FILE [load]         one viewer run (a child of `run`)
//   render_bench floor BYTES               allocate and first-touch BYTES (a child of `run`)
//
// page_images_mb counts width × height × 4 bytes a page; held_images_mb is what the page
// widgets' images really hold.

#include <sys/mman.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <vector>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QProcess>
#include <QScrollArea>
#include <QVBoxLayout>

#include "app/pdfviewer.h"
#include "view/clickable_label.h"

using namespace quillery;

namespace {

double now()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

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

// Starts a new peak-resident-memory interval (Linux: "5" resets VmHWM to VmRSS).
void reset_peak()
{
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly))
        f.write("5");
}

// Bytes of every page image shown, counted as width × height × 4 (`held` receives what the
// pixmaps' images really hold).
double page_image_bytes(const PDFViewer& viewer, double* held)
{
    double bytes = 0;
    *held = 0;
    for (int i = 0; i < viewer.page_layout->count(); ++i)
        if (auto* label = qobject_cast<QLabel*>(viewer.page_layout->itemAt(i)->widget())) {
            const QPixmap pixmap = label->pixmap();
            bytes += double(pixmap.width()) * pixmap.height() * 4;
            *held += double(pixmap.toImage().sizeInBytes());
        }
    return bytes;
}

void settle()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

int steps(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QString file = QString::fromLocal8Bit(argv[2]);
    const bool load_only = argc > 3 && std::strcmp(argv[3], "load") == 0;

    PDFViewer viewer;
    viewer.show();
    // The scroll area is 1200 px wide, as fit_to_width of the benchmark asks.
    viewer.scroll_area->setFixedWidth(1200);
    viewer.resize(viewer.sizeHint().expandedTo(QSize(1200, 800)));
    settle();
    std::printf("BASE %ld %d\n", status_kb("VmRSS"), viewer.scroll_area->width());

    auto step = [&](const char* name, auto&& op) {
        reset_peak();
        const double t0 = now();
        op();
        settle();
        const double t1 = now();
        double held = 0;
        const double bytes = page_image_bytes(viewer, &held);
        std::printf("STEP %s %.6f %.0f %ld %ld %.9g %d %.0f\n", name, t1 - t0, bytes,
            status_kb("VmRSS"), status_kb("VmHWM"), viewer.zoom_level, viewer.rotation, held);
        std::fflush(stdout);
    };
    step("load_pdf", [&] { viewer.load_pdf(file); });
    if (!load_only) {
        step("zoom_in", [&] { viewer.zoom_in(); });
        step("rotate_all", [&] { viewer.rotate_all(); });
        step("fit_to_width", [&] { viewer.fit_to_width(); });
    }
    return 0;
}

// The time to map `bytes` of fresh anonymous memory and write to each of its pages once,
// as a program does that allocates a buffer and fills it.
int floor_run(const char* arg)
{
    const size_t bytes = size_t(std::strtod(arg, nullptr));
    const double t0 = now();
    void* p = mmap(nullptr, std::max<size_t>(bytes, 1), PROT_READ | PROT_WRITE,
        MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED)
        return 1;
    auto* c = static_cast<volatile char*>(p);
    for (size_t i = 0; i < bytes; i += 4096)
        c[i] = 1;
    const double t1 = now();
    munmap(p, std::max<size_t>(bytes, 1));
    std::printf("FLOOR %.6f\n", t1 - t0);
    return 0;
}

struct Step {
    QString name;
    double seconds = 0, bytes = 0, rss_kb = 0, hwm_kb = 0, zoom = 1, held = 0;
    int rotation = 0;
};

double median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

QByteArray run_child(const QString& program, const QStringList& args, double* seconds, bool* ok)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::SeparateChannels);
    const double t0 = now();
    p.start(program, args);
    p.waitForFinished(-1);
    const double t1 = now();
    if (seconds)
        *seconds = t1 - t0;
    *ok = p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    if (!*ok)
        std::fprintf(
            stderr, "%s failed: %s\n", qPrintable(program), p.readAllStandardError().constData());
    return p.readAllStandardOutput();
}

struct Document {
    const char* name;
    const char* file;
    bool load_only;
};

int run(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QDir data(QString::fromLocal8Bit(argv[2]));
    const int runs = argc > 3 ? std::max(1, std::atoi(argv[3])) : 3;
    const QString self = QCoreApplication::applicationFilePath();
    const Document documents[] = {
        { "debian-reference", "debian-reference.en.pdf", false },
        { "cea-manual", "CEA_User_Manual_(NASA_RP-1311).pdf", false },
        { "circuit-macros", "examples.pdf", false },
        { "refman", "refman.pdf", true },
    };

    std::printf("%-18s %-13s %9s %9s %9s %7s %10s %9s %9s\n", "document", "step", "ours_s",
        "mutool_s", "floor_s", "ratio", "images_mb", "rss_mb", "hwm_mb");
    std::vector<QString> figures;
    auto figure = [&](const QString& name, const char* doc, double value) {
        figures.push_back(
            QStringLiteral("%1 %2 %3").arg(name, QString::fromLatin1(doc)).arg(value, 0, 'f', 3));
    };

    QStringList only; // documents named on the command line, or all
    for (int i = 4; i < argc; ++i)
        only << QString::fromLocal8Bit(argv[i]);
    for (const Document& d : documents) {
        if (!only.isEmpty() && !only.contains(QString::fromLatin1(d.name)))
            continue;
        const QString path = data.filePath(QString::fromLatin1(d.file));
        if (!QFileInfo::exists(path)) {
            std::fprintf(stderr, "missing %s\n", qPrintable(path));
            continue;
        }
        // per step: samples of ours, mutool, floor, and the viewer's figures
        std::map<QString, std::vector<double>> ours, mutool, floor, bytes, held, rss, hwm;
        std::vector<QString> order;
        std::vector<double> peak;
        for (int r = 0; r < runs; ++r) {
            bool ok = false;
            QStringList args { QStringLiteral("steps"), path };
            if (d.load_only)
                args << QStringLiteral("load");
            const QByteArray out = run_child(self, args, nullptr, &ok);
            if (!ok)
                return 1;
            std::vector<Step> steps;
            for (const QByteArray& line : out.split('\n')) {
                const QList<QByteArray> f = line.split(' ');
                if (f.value(0) != "STEP" || f.size() < 9)
                    continue;
                Step s;
                s.name = QString::fromLatin1(f[1]);
                s.seconds = f[2].toDouble();
                s.bytes = f[3].toDouble();
                s.rss_kb = f[4].toDouble();
                s.hwm_kb = f[5].toDouble();
                s.zoom = f[6].toDouble();
                s.rotation = f[7].toInt();
                s.held = f[8].toDouble();
                steps.push_back(s);
            }
            double run_peak = 0;
            for (const Step& s : steps) {
                if (r == 0)
                    order.push_back(s.name);
                ours[s.name].push_back(s.seconds);
                bytes[s.name].push_back(s.bytes);
                held[s.name].push_back(s.held / (1024 * 1024));
                rss[s.name].push_back(s.rss_kb / 1024);
                hwm[s.name].push_back(s.hwm_kb / 1024);
                if (s.name == QLatin1String("load_pdf") || s.name == QLatin1String("zoom_in"))
                    run_peak = std::max(run_peak, s.hwm_kb / 1024);

                double seconds = 0;
                QStringList draw { QStringLiteral("draw"), QStringLiteral("-q"),
                    QStringLiteral("-F"), QStringLiteral("ppm"), QStringLiteral("-o"),
                    QStringLiteral("/dev/null"), QStringLiteral("-r"),
                    QString::number(72 * s.zoom, 'f', 6) };
                if (s.rotation)
                    draw << QStringLiteral("-R") << QString::number(s.rotation);
                draw << path;
                run_child(QStringLiteral("mutool"), draw, &seconds, &ok);
                if (!ok)
                    return 1;
                mutool[s.name].push_back(seconds);

                // The floor for what the images really hold (three bytes a pixel, rows padded).
                const QByteArray f = run_child(self,
                    { QStringLiteral("floor"), QString::number(s.held, 'f', 0) }, nullptr, &ok);
                if (!ok)
                    return 1;
                floor[s.name].push_back(f.trimmed().split(' ').value(1).toDouble());
            }
            peak.push_back(run_peak);
        }
        double images_mb = 0;
        for (const QString& name : order) {
            const double o = median(ours[name]), b = median(mutool[name]), m = median(floor[name]);
            const double ratio = o / (b + m);
            const double mb = median(bytes[name]) / (1024 * 1024);
            if (name == QLatin1String("load_pdf") || name == QLatin1String("zoom_in"))
                images_mb = std::max(images_mb, mb);
            std::printf("%-18s %-13s %9.3f %9.3f %9.3f %7.3f %10.1f %9.1f %9.1f\n", d.name,
                qPrintable(name), o, b, m, ratio, mb, median(rss[name]), median(hwm[name]));
            figure(name + QStringLiteral("_ratio"), d.name, ratio);
            figure(name + QStringLiteral("_seconds"), d.name, o);
            figure(name + QStringLiteral("_mutool_seconds"), d.name, b);
            figure(name + QStringLiteral("_floor_seconds"), d.name, m);
            figure(name + QStringLiteral("_page_images_mb"), d.name, mb);
            figure(name + QStringLiteral("_held_images_mb"), d.name, median(held[name]));
            figure(name + QStringLiteral("_rss_mb"), d.name, median(rss[name]));
            figure(name + QStringLiteral("_peak_rss_mb"), d.name, median(hwm[name]));
        }
        figure(QStringLiteral("peak_rss_mb"), d.name, median(peak));
        figure(QStringLiteral("page_images_mb"), d.name, images_mb);
        figure(QStringLiteral("peak_rss_limit_mb"), d.name, 1.1 * images_mb + 150);
        std::fflush(stdout);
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
    if (argc >= 3 && std::strcmp(argv[1], "floor") == 0)
        return floor_run(argv[2]);
    if (argc >= 3 && std::strcmp(argv[1], "run") == 0)
        return run(argc, argv);
    std::fprintf(stderr,
        "usage: render_bench run DATA_DIR [RUNS [DOC...]] | steps FILE [load] | floor BYTES\n");
    return 2;
}
