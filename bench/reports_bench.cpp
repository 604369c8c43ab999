// Reports benchmark: a project of 20 documents (10 A4 pages each) with 1,000 review
// points in all, made at start in a temporary folder. Times, as medians of RUNS runs,
// the document review report (PDF and TXT) and the marked PDF of every document, and the
// customer response report (PDF and TXT) of the project. Prints one
// "FIGURE NAME DOCUMENT VALUE" line per figure (milliseconds), with the cost of one
// whole-file write for comparison; nothing is asserted.
//
//   reports_bench [RUNS]

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include "core/files.h"
#include "core/naming.h"
#include "core/records.h"
#include "pdf/writer.h"
#include "reports/customer_report.h"
#include "reports/marked_pdf.h"
#include "reports/review_report.h"

using namespace quillery;

namespace {

constexpr int kDocuments = 20;
constexpr int kPages = 10;
// Spread round-robin over the pages by make_store, so 50 points on 10 pages give five per page; 20
// documents of 50 give the 1,000 points in all.
constexpr int kPointsPerDocument = 50;

// Milliseconds on a monotonic clock, which setting the system time does not disturb. The starting
// point is arbitrary, so only the difference of two calls means anything.
double now_ms()
{
    return std::chrono::duration<double, std::milli>(
        std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Takes its own copy, so sorting leaves the caller's runs in order. Needs at least one value. With
// an even count it gives the upper of the two middle values: for 10 values, v[5], the sixth
// smallest.
double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

void make_document(const QString& path, int number)
{
    fitz::PdfWriter writer;
    for (int p = 0; p < kPages; ++p) {
        // The last argument cycles through 0, 90, 180 and 270, so ten pages cover each of the four
        // at least twice.
        writer.begin_page(fitz::kA4Width, fitz::kA4Height, (p % 4) * 90);
        writer.set_font(QStringLiteral("Helvetica"), 11);
        for (int line = 0; line < 50; ++line)
            writer.draw_text(56, 800 - line * 15,
                QStringLiteral(
                    "Specification %1, page %2, clause %3: the contractor shall provide ...")
                    .arg(number)
                    .arg(p + 1)
                    .arg(line + 1));
    }
    writer.save(path);
}

// Builds one document's points as JSON: page index, then point id, then fields. The text varies
// with `i` and `number`, everything else with `i` alone, so each run of the program times the same
// input.
Json make_store(int number)
{
    Json db = Json::object();
    // Every page gets its key first, whether or not points follow. Keys count pages from 0, while
    // the ids below count from 1.
    for (int p = 0; p < kPages; ++p)
        db[std::to_string(p)] = Json::object();
    for (int i = 0; i < kPointsPerDocument; ++i) {
        const int page = i % kPages;
        // For i = 37, page is 7 and n is 4, so the point is stored under key "7" with id "8.4".
        // Ids stay unique because n grows by one each time the pages have been gone through.
        const int n = i / kPages + 1;
        const std::string id = std::to_string(page + 1) + "." + std::to_string(n);
        db[std::to_string(page)][id] = Json { { kInternal,
                                                  "Check clause " + std::to_string(i)
                                                      + " of document " + std::to_string(number)
                                                      + "\nwith the supplier." },
            { kResponse,
                "Accepted with remark " + std::to_string(i) + ".\nSee the datasheet, rev. B.\n" },
            { kNormX, 0.1 + 0.8 * ((i * 37) % 100) / 100.0 },
            { kNormY, 0.1 + 0.8 * ((i * 53) % 100) / 100.0 } };
    }
    return db;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // An argument that is not a number reads as 0 and is raised to 1, so each median has at least
    // one value.
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    // The folder and everything written below it are removed when `tmp` goes out of scope at the
    // end of main.
    QTemporaryDir tmp;
    const QString project = tmp.path();
    const QString review = join_path(project, kReviewFolderName);
    const QString out = join_path(project, QStringLiteral("out"));
    QDir().mkpath(review);
    QDir().mkpath(out);

    ProjectInfo info;
    info.set(kProjectName, QStringLiteral("Bench project"));
    info.set(kInternalRef, QStringLiteral("B-1"));
    info.set(kSpecs, QStringLiteral("General notes\nline two"));

    std::vector<QString> documents;
    std::vector<Json> stores;
    std::vector<PointStore> points;
    // Preparation, outside all timings. The three vectors grow together, so index d means the same
    // document in each.
    for (int d = 0; d < kDocuments; ++d) {
        const QString name = QStringLiteral("spec%1.pdf").arg(d + 1, 2, 10, QLatin1Char('0'));
        const QString path = join_path(project, name);
        make_document(path, d + 1);
        stores.push_back(make_store(d + 1));
        // The customer report is given only folders and the reference, so it depends on these
        // files, while the per-document reports use the points in memory. The "_B-1" suffix
        // repeats the reference set in `info`; change both together.
        write_json_file(join_path(review, document_base_name(name) + QStringLiteral("_B-1.json")),
            stores.back(), JsonForm::Plain);
        points.push_back(PointStore::from_json(stores.back()));
        documents.push_back(path);
    }

    std::vector<std::vector<double>> review_ms(kDocuments), marked_ms(kDocuments);
    std::vector<double> customer_ms, total_ms;
    for (int r = 0; r < runs; ++r) {
        const double run_start = now_ms();
        for (int d = 0; d < kDocuments; ++d) {
            const QString name = file_name_of(documents[size_t(d)]);
            const QString pdf
                = join_path(out, document_base_name(name) + QStringLiteral("_B-1.pdf"));
            // Building the layout and the text counts towards the figure, not just writing the two
            // files.
            double t = now_ms();
            reports::write_layout_pdf(
                reports::review_report_layout(name, points[size_t(d)], info), pdf);
            write_text_file(reports::text_report_path(pdf),
                reports::review_report_text(name, points[size_t(d)], info));
            review_ms[size_t(d)].push_back(now_ms() - t);

            t = now_ms();
            reports::write_marked_pdf(documents[size_t(d)], points[size_t(d)],
                join_path(out, document_base_name(name) + QStringLiteral("_B-1_marked.pdf")));
            marked_ms[size_t(d)].push_back(now_ms() - t);
        }
        const double t = now_ms();
        const QString project_name = reports::customer_project_name(info);
        const auto files
            = reports::gather_customer_responses(project, review, info.value(kInternalRef));
        reports::write_layout_pdf(reports::customer_report_layout(project_name, files),
            join_path(
                review, reports::customer_report_file_name(project_name, QStringLiteral(".pdf"))));
        // Gathered a second time for the text report, so the customer figure includes two
        // gatherings, one for each format.
        const auto text_files
            = reports::gather_customer_responses(project, review, info.value(kInternalRef));
        write_text_file(
            join_path(
                review, reports::customer_report_file_name(project_name, QStringLiteral(".txt"))),
            reports::customer_report_text(project_name, text_files));
        customer_ms.push_back(now_ms() - t);
        // Spans the document loop and the customer report of this run.
        total_ms.push_back(now_ms() - run_start);
    }

    // The floor under every written file: one whole-file write (temporary file, flush to
    // disk, rename) of a small file. A run writes 2 files per review report, 1 per marked
    // PDF and 2 for the customer report.
    std::vector<double> save_ms;
    for (int i = 0; i < 10; ++i) {
        const double t = now_ms();
        // Rewrites the same 20,000-byte file, so from the second pass on an existing file is
        // replaced.
        save_file_whole(join_path(out, QStringLiteral("floor.bin")), QByteArray(20000, 'x'));
        save_ms.push_back(now_ms() - t);
    }

    auto figure = [](const char* name, const QString& document, double value) {
        std::printf("FIGURE %s %s %.3f\n", name, qPrintable(document), value);
    };
    double review_sum = 0, marked_sum = 0;
    for (int d = 0; d < kDocuments; ++d) {
        const QString name = file_name_of(documents[size_t(d)]);
        figure("review_report_ms", name, median(review_ms[size_t(d)]));
        figure("marked_pdf_ms", name, median(marked_ms[size_t(d)]));
        // The project figures add up the medians of the documents, which need not equal the median
        // of whole runs; all_reports_ms is the latter.
        review_sum += median(review_ms[size_t(d)]);
        marked_sum += median(marked_ms[size_t(d)]);
    }
    figure("review_reports_all_ms", QStringLiteral("project"), review_sum);
    figure("marked_pdfs_all_ms", QStringLiteral("project"), marked_sum);
    figure("customer_report_ms", QStringLiteral("project"), median(customer_ms));
    figure("all_reports_ms", QStringLiteral("project"), median(total_ms));
    // A count, not a time: 3 * 20 + 2 = 62, printed as 62.000. Multiplied by the floor below, it
    // estimates the share of a run spent on saving.
    figure("files_written_per_run", QStringLiteral("project"), 3 * kDocuments + 2);
    figure("save_file_whole_floor_ms", QStringLiteral("project"), median(save_ms));
    return 0;
}
