// The benchmark of a large project: a project of 40 documents made at run time, one of them
// holding 2,000 points, in the real MainWindow (offscreen platform). It measures the longest
// time the event loop did not turn (the largest gap of a 5 ms timer) through
//
//   open_2000_points_block_ms  opening the document that holds the 2,000 points, until its
//                              pages show and its points are placed
//   customer_report_block_ms   "Generate Customer Report", until its ready box is asked
//   sheet_export_block_ms      "Export Resolution Sheet", until its ready box is asked
//   import_block_ms            "Import Customer Replies" of a sheet answering every point,
//                              from the choice of the sheet until the import has ended
//
// Each figure is the median of RUNS runs; each run is its own process.
//
//   project_bench run [RUNS]   the benchmark; prints a table, then "FIGURE project-2000 VALUE"
//   project_bench steps        one run (a child of `run`)

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <deque>
#include <functional>
#include <vector>

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTimer>

#include "app/main_window.h"
#include "bench/timing.h"
#include "core/dialogs.h"
#include "core/files.h"
#include "core/json.h"
#include "core/records.h"
#include "project/project_files.h"
#include "reports/reply_importer.h"
#include "reports/report_commands.h"
#include "reports/resolution_sheet.h"
#include "review/comment_store.h"
#include "view/document_session.h"
#include "view/page_column.h"
#include "view/page_view.h"

using namespace quillery;

namespace {

using quillery::bench::median;
using quillery::bench::now;

constexpr int kDocuments = 40;
constexpr int kPages = 100; // of the document with the points
constexpr int kOtherPages = 10;
constexpr int kPointsPerPage = 20;

// Answers every question at once: files from a queue, boxes with their first button (the
// ready boxes with their last, "Close"); counts the boxes.
class BenchDialogs : public Dialogs {
public:
    std::deque<QString> files;
    int boxes = 0;
    QString open_file_name(QWidget*, const QString&, const QString&, const QString&) override
    {
        return next();
    }
    QString save_file_name(QWidget*, const QString&, const QString&, const QString&) override
    {
        return next();
    }
    QString existing_directory(QWidget*, const QString&, const QString&) override { return next(); }
    int message(QWidget*, const MessageBoxContent& spec) override
    {
        ++boxes;
        if (spec.title == QStringLiteral("Report Generated"))
            return int(spec.buttons.size()) - 1;
        return 0;
    }
    int exec(QDialog&) override { return 0; }
    QString password(QWidget*, const QString&, const QString&) override { return QString(); }

private:
    QString next()
    {
        if (files.empty())
            return QString();
        QString f = files.front();
        files.pop_front();
        return f;
    }
};

// A PDF of `pages` pages, each with a heading and a few lines of text.
QByteArray make_pdf(int pages, int document)
{
    QByteArray out = "%PDF-1.4\n";
    std::vector<qint64> offsets;
    auto object = [&](const QByteArray& body) {
        offsets.push_back(out.size());
        out += QByteArray::number(qint64(offsets.size())) + " 0 obj\n" + body + "\nendobj\n";
    };
    // 1 catalog, 2 pages, 3 font, then page and content pairs.
    QByteArray kids;
    for (int p = 0; p < pages; ++p)
        kids += QByteArray::number(4 + 2 * p) + " 0 R ";
    object("<< /Type /Catalog /Pages 2 0 R >>");
    object("<< /Type /Pages /Kids [" + kids + "] /Count " + QByteArray::number(pages) + " >>");
    object("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
    for (int p = 0; p < pages; ++p) {
        object("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Resources << /Font << /F1 3 "
               "0 R >> >> /Contents "
            + QByteArray::number(5 + 2 * p) + " 0 R >>");
        QByteArray text = "BT /F1 11 Tf 60 790 Td 14 TL\n";
        for (int line = 0; line < 40; ++line)
            text += "(" + QByteArray::number(p + 1) + "." + QByteArray::number(line + 1)
                + " The supplier shall provide requirement " + QByteArray::number(document) + "-"
                + QByteArray::number(line) + " as specified.) '\n";
        text += "ET";
        object("<< /Length " + QByteArray::number(text.size()) + " >>\nstream\n" + text
            + "\nendstream");
    }
    const qint64 xref = out.size();
    out += "xref\n0 " + QByteArray::number(qint64(offsets.size()) + 1) + "\n0000000000 65535 f \n";
    for (qint64 o : offsets)
        out += QByteArray::number(o).rightJustified(10, '0') + " 00000 n \n";
    out += "trailer\n<< /Size " + QByteArray::number(qint64(offsets.size()) + 1)
        + " /Root 1 0 R >>\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n";
    return out;
}

// The project: "doc01.pdf" holds the points, the 39 others have empty comment files.
void make_project(const QString& folder)
{
    ProjectInfo info;
    info.set(QStringLiteral("Projectname"), QStringLiteral("Bench"));
    info.set(QStringLiteral("Internal ref"), QStringLiteral("R"));
    write_project_record(folder, info);
    const QString review = join_path(folder, QStringLiteral("Review and Response"));
    QDir().mkpath(review);
    for (int d = 1; d <= kDocuments; ++d) {
        const QString stem = QStringLiteral("doc%1").arg(d, 2, 10, QLatin1Char('0'));
        const int pages = d == 1 ? kPages : kOtherPages;
        save_file_whole(join_path(folder, stem + QStringLiteral(".pdf")), make_pdf(pages, d));
        Json store = empty_comment_store(pages);
        if (d == 1)
            for (int p = 0; p < pages; ++p)
                for (int i = 0; i < kPointsPerPage; ++i) {
                    Json record = make_point_record(
                        QStringLiteral("Internal remark %1 on page %2").arg(i + 1).arg(p + 1),
                        QStringLiteral("doc01.pdf - Page %1 - Point %1.%2 :\n\nWe comply with "
                                       "this requirement, see our offer section %2.")
                            .arg(p + 1)
                            .arg(i + 1),
                        0.1 + 0.04 * i, 0.1 + 0.04 * i);
                    record[kQuote] = ustr(QStringLiteral("The supplier shall provide requirement"));
                    record[kClause] = ustr(QStringLiteral("%1.%2").arg(p + 1).arg(i + 1));
                    store[page_key(p)][ustr(QStringLiteral("%1.%2").arg(p + 1).arg(i + 1))]
                        = std::move(record);
                }
        write_comment_file(join_path(review, stem + QStringLiteral("_R.json")), store);
    }
}

void run_for(double seconds)
{
    QEventLoop loop;
    QTimer::singleShot(int(seconds * 1000), &loop, &QEventLoop::quit);
    loop.exec();
}

// Runs the event loop until `done` (at most `limit` seconds).
void run_until(const std::function<bool()>& done, double limit = 120)
{
    const double until = now() + limit;
    while (!done() && now() < until) {
        QEventLoop loop;
        QTimer::singleShot(2, &loop, &QEventLoop::quit);
        loop.exec();
    }
}

int steps(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir tmp;
    const QString folder = tmp.path();
    make_project(folder);

    auto owned = std::make_unique<BenchDialogs>();
    BenchDialogs* dialogs = owned.get();
    MainWindow viewer(std::move(owned));
    viewer.pages().scroll_area()->setFixedWidth(1200);
    viewer.show();
    viewer.resize(viewer.sizeHint().width(), 800);
    run_for(0.2);

    double last_tick = now();
    double gap = 0;
    QTimer ticker;
    ticker.setTimerType(Qt::PreciseTimer);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        const double t = now();
        gap = std::max(gap, t - last_tick);
        last_tick = t;
    });
    ticker.start(5);
    auto measure = [&](const char* figure, const std::function<void()>& start,
                       const std::function<bool()>& done) {
        run_for(0.1);
        gap = 0;
        last_tick = now();
        const double t0 = now();
        start();
        run_until(done);
        run_for(0.2); // what the operation left queued
        std::printf("%s %.3f %.3f\n", figure, gap * 1000, now() - t0 - 0.2);
        std::fflush(stdout);
    };

    measure(
        "open_2000_points_block_ms",
        [&] { viewer.documents().load_pdf(join_path(folder, QStringLiteral("doc01.pdf"))); },
        [&] { return viewer.findChild<PageView*>()->visible_pages_done(); });

    int boxes = dialogs->boxes;
    measure(
        "customer_report_block_ms", [&] { viewer.reports().generate_customer_report(); },
        [&] { return dialogs->boxes > boxes; });

    boxes = dialogs->boxes;
    measure(
        "sheet_export_block_ms", [&] { viewer.reports().export_resolution_sheet(); },
        [&] { return dialogs->boxes > boxes; });

    // The customer's sheet: every point answered.
    const QString review = join_path(folder, QStringLiteral("Review and Response"));
    QList<reports::SheetRow> rows = reports::gather_sheet_rows(folder, review, QStringLiteral("R"));
    for (int i = 0; i < rows.size(); ++i)
        rows[i].customer_reply = QStringLiteral("Accepted, reply %1").arg(i + 1);
    const QString sheet = join_path(folder, QStringLiteral("returned.csv"));
    save_file_whole(sheet, reports::sheet_csv(rows));
    dialogs->files = { sheet };
    boxes = dialogs->boxes;
    measure(
        "import_block_ms", [&] { viewer.reports().import_customer_replies(); },
        [&] {
            const auto* importer = viewer.findChild<reports::ReplyImporter*>();
            return importer && !importer->busy() && dialogs->boxes > boxes;
        });
    ticker.stop();
    return 0;
}

int run(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
    const char* figures[] = { "open_2000_points_block_ms", "customer_report_block_ms",
        "sheet_export_block_ms", "import_block_ms" };
    std::vector<std::vector<double>> values(std::size(figures));
    std::printf("%-27s %-4s %9s %9s\n", "figure", "run", "block_ms", "total_s");
    for (int r = 0; r < runs; ++r) {
        QProcess p;
        p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p.start(QCoreApplication::applicationFilePath(), { QStringLiteral("steps") });
        p.waitForFinished(-1);
        if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
            return 1;
        for (const QByteArray& line : p.readAllStandardOutput().split('\n')) {
            const QList<QByteArray> f = line.split(' ');
            for (size_t i = 0; i < std::size(figures); ++i)
                if (f.value(0) == figures[i] && f.size() >= 3) {
                    values[i].push_back(f[1].toDouble());
                    std::printf("%-27s %-4d %9.1f %9.3f\n", figures[i], r + 1, f[1].toDouble(),
                        f[2].toDouble());
                }
        }
        std::fflush(stdout);
    }
    for (size_t i = 0; i < std::size(figures); ++i)
        std::printf("%s project-2000 %.1f\n", figures[i], median(values[i]));
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc >= 2 && std::strcmp(argv[1], "steps") == 0)
        return steps(argc, argv);
    if (argc >= 2 && std::strcmp(argv[1], "run") == 0)
        return run(argc, argv);
    std::fprintf(stderr, "usage: project_bench run [RUNS] | steps\n");
    return 2;
}
