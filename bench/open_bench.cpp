// The benchmark of opening documents that are not PDFs, run by bench/run.sh (not part of the
// test suite):
//   open_bench run [RUNS [DOC...]]  prints a table, then "FIGURE DOCUMENT VALUE" lines:
// txt_open_s (text-10000-lines): reading, laying out and opening a text of 10,000 lines;
// docx_convert_s (docx-30-pages): LibreOffice converting a Word document of about 30 pages,
// as the window runs it; docx_reopen_ratio (docx-30-pages): opening that document again from
// its kept conversion (the check of the record included) divided by opening the same PDF
// directly, each timed as the window opens a document: until every page's bounds are known
// and the first page is drawn. Medians of RUNS runs (the reopening: of 50 runs each).

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTransform>
#include <QUrl>

#include "bench/timing.h"
#include "pdf/document.h"
#include "view/conversion.h"
#include "view/converted.h"

using namespace quillery;

namespace {

using quillery::bench::median;
using quillery::bench::now;

void write(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

// Converts `source` as the window does and copies the PDF made to `pdf`; the seconds it
// took, or -1.
double convert(const QString& source, const QString& soffice, const QString& pdf)
{
    DocumentConversion conversion;
    QEventLoop loop;
    bool ok = false;
    QObject::connect(&conversion, &DocumentConversion::finished, &loop,
        [&](const QString&, const QString& made) {
            QFile::remove(pdf);
            ok = QFile::copy(made, pdf);
            loop.quit();
        });
    QObject::connect(
        &conversion, &DocumentConversion::failed, &loop, [&](const QString&, const QString& why) {
            std::fprintf(stderr, "%s\n", qPrintable(why));
            loop.quit();
        });
    const double t0 = now();
    conversion.start(source, soffice);
    loop.exec();
    return ok ? now() - t0 : -1;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2 || std::string(argv[1]) != "run") {
        std::fprintf(stderr, "usage: open_bench run [RUNS [DOC...]]\n");
        return 2;
    }
    QCoreApplication app(argc, argv);
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
    QStringList only;
    for (int i = 3; i < argc; ++i)
        only << QString::fromLocal8Bit(argv[i]);
    const auto wanted = [&](const char* name) {
        return only.isEmpty() || only.contains(QString::fromLatin1(name));
    };
    QTemporaryDir tmp;
    QStringList figures;
    std::printf("%-18s %-18s %9s\n", "document", "figure", "value");

    if (wanted("text-10000-lines")) {
        QByteArray text;
        for (int i = 1; i <= 10000; ++i)
            text += "REQ-" + QByteArray::number(i) + "\tThe system shall keep requirement number "
                + QByteArray::number(i) + " within its limits at all times.\n";
        const QString path = tmp.filePath("requirements.txt");
        write(path, text);
        std::vector<double> times;
        int pages = 0;
        for (int r = 0; r < runs; ++r) {
            const double t0 = now();
            pages = fitz::Document::open(fitz::Source::text_file(path))->page_count();
            times.push_back(now() - t0);
        }
        std::printf("%-18s %-18s %9.3f  (%d pages)\n", "text-10000-lines", "txt_open_s",
            median(times), pages);
        figures << QStringLiteral("txt_open_s text-10000-lines %1").arg(median(times), 0, 'f', 3);
    }

    const QString soffice = find_soffice();
    if (wanted("docx-30-pages") && soffice.isEmpty())
        std::fprintf(stderr, "LibreOffice (soffice) is not installed: no docx figures\n");
    if (wanted("docx-30-pages") && !soffice.isEmpty()) {
        // About 30 pages of headings and paragraphs, made a Word document by LibreOffice.
        QByteArray html = "<html><body>";
        for (int section = 1; section <= 90; ++section) {
            html += "<h2>" + QByteArray::number(section) + " Section " + QByteArray::number(section)
                + "</h2>";
            for (int p = 1; p <= 4; ++p)
                html += "<p>Requirement " + QByteArray::number(section) + "."
                    + QByteArray::number(p)
                    + ": the equipment shall operate within the stated ambient temperature "
                      "range, keep its rated accuracy over the whole range, and report every "
                      "fault it detects to the supervising system within one second.</p>";
        }
        html += "</body></html>";
        write(tmp.filePath("spec.html"), html);
        QProcess make;
        make.start(soffice,
            { "--headless",
                "-env:UserInstallation=" + QUrl::fromLocalFile(tmp.filePath("profile")).toString(),
                "--convert-to", "docx:MS Word 2007 XML", "--outdir", tmp.path(),
                tmp.filePath("spec.html") });
        make.waitForFinished(300000);
        const QString docx = tmp.filePath("spec.docx");
        std::vector<double> converting;
        const QString pdf = tmp.filePath("spec.pdf");
        for (int r = 0; r < runs; ++r) {
            const double seconds = convert(docx, soffice, pdf);
            if (seconds < 0)
                return 1;
            converting.push_back(seconds);
        }
        const QString review = tmp.filePath("Review and Response");
        const ConvertedFiles files = converted_files(review, docx);
        keep_conversion(files, docx, pdf);
        const int pages = fitz::Document::open(files.pdf)->page_count();
        std::vector<double> direct, reopen;
        for (int r = 0; r < 51; ++r) {
            // As the window opens a document: the file read, every page's bounds known for
            // the column's layout, and the first page drawn.
            const auto show = [](const std::shared_ptr<fitz::Document>& doc) {
                doc->wait_for_bounds();
                doc->render(0, QTransform());
            };
            double t0 = now();
            show(fitz::Document::open(pdf));
            if (r > 0)
                direct.push_back(now() - t0);
            t0 = now();
            if (kept_conversion(files, docx) != KeptConversion::Current)
                return 1;
            show(fitz::Document::open(fitz::Source::converted(docx, files.pdf)));
            if (r > 0)
                reopen.push_back(now() - t0);
        }
        const double ratio = median(reopen) / median(direct);
        std::printf("%-18s %-18s %9.3f  (%d pages)\n", "docx-30-pages", "docx_convert_s",
            median(converting), pages);
        std::printf("%-18s %-18s %9.3f  (%.4f s / %.4f s)\n", "docx-30-pages", "docx_reopen_ratio",
            ratio, median(reopen), median(direct));
        figures
            << QStringLiteral("docx_convert_s docx-30-pages %1").arg(median(converting), 0, 'f', 3)
            << QStringLiteral("docx_reopen_ratio docx-30-pages %1").arg(ratio, 0, 'f', 3);
    }
    for (const QString& line : figures)
        std::printf("%s\n", qPrintable(line));
    return 0;
}
