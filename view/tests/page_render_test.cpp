// The page column's rendering: every widget has the size of the page's own rendering from
// the moment the document is open (a long document's later pages as soon as their bounds
// are read, and at once when a page's place is needed); once shown, a page has exactly the pixels
// of a single-page rendering; quick zoom steps end with the last zoom only; the image cache stays
// within its budget; a click does the same on a page not yet rendered; a page that cannot
// be rendered shows so and leaves everything else as it was.

#include <QtTest>

#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <condition_variable>
#include <mutex>

#include "app/tests/support/test_files.h"
#include "app/tests/support/testsupport.h"
#include "core/crash.h"
#include "pdf/document.h"
#include "pdf/raster.h"
#include "review/comment_store.h"
#include "view/clickable_label.h"
#include "view/geometry.h"
#include "view/page_view.h"

using namespace quillery;
using namespace quillery::test;

namespace {

// The page column's rendering.
PageView* page_view(const Viewer& v)
{
    return part<PageView>(v, "page_view");
}

// A PDF written object by object, with a correct cross-reference table.
QByteArray pdf_file(const QList<QByteArray>& objects)
{
    return pdf_from_objects(objects);
}

// The same objects, with those numbered in `packed` (1-based) kept in one object stream and
// a cross-reference stream in place of the table, as larger PDF files are written.
QByteArray pdf_file_with_object_stream(const QList<QByteArray>& objects, const QList<int>& packed)
{
    const int stream_number = int(objects.size()) + 1;
    const int xref_number = stream_number + 1;
    QByteArray header;
    QByteArray body;
    QList<int> index_in_stream(objects.size() + 1, -1);
    for (int i = 0; i < packed.size(); ++i) {
        header += QByteArray::number(packed[i]) + ' ' + QByteArray::number(body.size()) + ' ';
        body += objects[packed[i] - 1] + '\n';
        index_in_stream[packed[i]] = i;
    }
    QByteArray out = "%PDF-1.7\n";
    QList<qsizetype> offsets(xref_number + 1, 0);
    for (int n = 1; n <= int(objects.size()); ++n) {
        if (index_in_stream[n] >= 0)
            continue;
        offsets[n] = out.size();
        out += QByteArray::number(n) + " 0 obj\n" + objects[n - 1] + "\nendobj\n";
    }
    const QByteArray content = header + body;
    offsets[stream_number] = out.size();
    out += QByteArray::number(stream_number) + " 0 obj\n<< /Type /ObjStm /N "
        + QByteArray::number(packed.size()) + " /First " + QByteArray::number(header.size())
        + " /Length " + QByteArray::number(content.size()) + " >>\nstream\n" + content
        + "\nendstream\nendobj\n";
    offsets[xref_number] = out.size();
    // Rows of 1 + 4 + 2 bytes: type, offset or object stream, generation or index.
    QByteArray rows;
    auto row = [&](int type, qint64 field, int second) {
        rows += char(type);
        for (int shift = 24; shift >= 0; shift -= 8)
            rows += char((field >> shift) & 0xff);
        rows += char((second >> 8) & 0xff);
        rows += char(second & 0xff);
    };
    row(0, 0, 0xffff);
    for (int n = 1; n <= xref_number; ++n) {
        if (n <= int(objects.size()) && index_in_stream[n] >= 0)
            row(2, stream_number, index_in_stream[n]);
        else
            row(1, offsets[n], 0);
    }
    out += QByteArray::number(xref_number) + " 0 obj\n<< /Type /XRef /Size "
        + QByteArray::number(xref_number + 1) + " /W [1 4 2] /Root 1 0 R /Length "
        + QByteArray::number(rows.size()) + " >>\nstream\n" + rows + "\nendstream\nendobj\n";
    out += "startxref\n" + QByteArray::number(offsets[xref_number]) + "\n%%EOF\n";
    return out;
}

QByteArray stream(const QByteArray& content)
{
    return "<< /Length " + QByteArray::number(content.size()) + " >>\nstream\n" + content
        + "\nendstream";
}

// Pages of many sizes and rotations, with boxes and rotations inherited through the page
// tree, a crop box, reversed and fractional boxes, odd /Rotate values and a user unit; with
// `packed`, the page tree and the pages are kept in an object stream.
QByteArray mixed_pages_pdf(bool packed = false)
{
    // 1 catalog, 2 root pages node, 3 font, 4 content, 5 inner pages node, 6.. pages
    const QList<QByteArray> page_entries = {
        "/Parent 5 0 R", // 300 x 500 and /Rotate 90 from the inner node
        "/Parent 5 0 R /CropBox [20 30 280 460]",
        "/Parent 2 0 R /Rotate -90", // A4 from the root
        "/Parent 2 0 R /MediaBox [612 792 0 0] /Rotate 450",
        "/Parent 2 0 R /MediaBox [0 0 400 300] /CropBox [-50 -50 200 200] /Rotate 180",
        "/Parent 2 0 R /MediaBox [10.3 20.7 333.33 444.44]",
        "/Parent 2 0 R /MediaBox [0 0 200 100] /UserUnit 1.5",
        "/Parent 2 0 R /Rotate 45",
    };
    QList<QByteArray> objects;
    objects << "<< /Type /Catalog /Pages 2 0 R >>";
    QByteArray root_kids = "[5 0 R";
    for (int i = 2; i < page_entries.size(); ++i)
        root_kids += ' ' + QByteArray::number(6 + i) + " 0 R";
    root_kids += ']';
    objects << "<< /Type /Pages /Kids " + root_kids + " /Count "
            + QByteArray::number(page_entries.size())
            + " /MediaBox [0 0 595 842] /Resources << /Font << /F1 3 0 R >> >> >>";
    objects << "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>";
    objects << stream("0.9 0.9 0.9 rg 0 0 2000 2000 re f 0.1 0.3 0.8 rg 30 40 120 70 re f "
                      "0.8 0.1 0.1 RG 3 w 0 0 m 250 330 l S "
                      "BT 0 0 0 rg /F1 22 Tf 40 160 Td (Quillery) Tj ET");
    objects << "<< /Type /Pages /Parent 2 0 R /Kids [6 0 R 7 0 R] /Count 2 "
               "/MediaBox [0 0 300 500] /Rotate 90 >>";
    for (const QByteArray& entry : page_entries)
        objects << "<< /Type /Page " + entry + " /Contents 4 0 R >>";
    if (!packed)
        return pdf_file(objects);
    // The root node, the inner node and the pages, in an order of their own.
    QList<int> in_stream { 5, 2 };
    for (int i = int(page_entries.size()) - 1; i >= 0; --i)
        in_stream << 6 + i;
    return pdf_file_with_object_stream(objects, in_stream);
}

// A long document: `pages` pages in nodes of 50, of three sizes and two rotations in turn.
// With `stray` >= 0, that page names the catalog as its parent (not an ordinary page tree);
// with `packed`, the nodes and pages are kept in an object stream.
QByteArray long_pdf(int pages, int stray, bool packed)
{
    // 1 catalog, 2 root, 3 content, 4.. inner nodes, then the pages
    const int nodes = (pages + 49) / 50;
    const int first_page = 4 + nodes;
    QList<QByteArray> objects;
    objects << "<< /Type /Catalog /Pages 2 0 R >>";
    QByteArray kids = "[";
    for (int n = 0; n < nodes; ++n)
        kids += QByteArray::number(4 + n) + " 0 R ";
    objects << "<< /Type /Pages /Kids " + kids + "] /Count " + QByteArray::number(pages)
            + " /MediaBox [0 0 595 842] >>";
    objects << stream("0.2 0.5 0.2 rg 20 20 100 60 re f");
    for (int n = 0; n < nodes; ++n) {
        const int count = std::min(50, pages - n * 50);
        QByteArray node_kids = "[";
        for (int k = 0; k < count; ++k)
            node_kids += QByteArray::number(first_page + n * 50 + k) + " 0 R ";
        objects << "<< /Type /Pages /Parent 2 0 R /Kids " + node_kids + "] /Count "
                + QByteArray::number(count) + " >>";
    }
    for (int i = 0; i < pages; ++i) {
        const QByteArray parent = i == stray ? "1" : QByteArray::number(4 + i / 50);
        const QByteArray box = i % 3 == 1 ? " /MediaBox [0 0 842 595]"
            : i % 3 == 2                  ? " /MediaBox [0 0 300 400]"
                                          : "";
        const QByteArray rotate = i % 7 == 3 ? " /Rotate 90" : "";
        objects << "<< /Type /Page /Parent " + parent + " 0 R" + box + rotate
                + " /Contents 3 0 R >>";
    }
    if (!packed)
        return pdf_file(objects);
    QList<int> in_stream;
    for (int n = 2; n <= int(objects.size()); ++n)
        if (n != 3)
            in_stream << n;
    return pdf_file_with_object_stream(objects, in_stream);
}

QImage rgb32(const QImage& image)
{
    return image.convertToFormat(QImage::Format_RGB32);
}

// What the widget shows of its page (no markers are placed in these tests).
QImage shown(ClickableLabel* label)
{
    return rgb32(label->grab().toImage());
}

} // namespace

class PageRenderTest : public QObject {
    Q_OBJECT

    QTemporaryDir tmp;
    QString mixed;
    QString mixed_packed;
    QString a4;

    static void show(Viewer& v)
    {
        v->show();
        QVERIFY(QTest::qWaitForWindowExposed(v.window.get()));
    }

    static void wait_for_pages(Viewer& v)
    {
        QTRY_VERIFY_WITH_TIMEOUT(page_view(v)->visible_pages_done(), 20000);
    }

    static QList<int> pages_seen(Viewer& v)
    {
        QList<int> seen;
        const QRect view(-v->pages().scroll_area()->widget()->pos(),
            v->pages().scroll_area()->viewport()->size());
        for (int i = 0; i < v->pages().page_count(); ++i)
            if (v->pages().page_widget(i)->geometry().intersects(view))
                seen << i;
        return seen;
    }

private slots:
    void initTestCase()
    {
        mixed = tmp.filePath("mixed.pdf");
        put(mixed, mixed_pages_pdf());
        mixed_packed = tmp.filePath("mixed_packed.pdf");
        put(mixed_packed, mixed_pages_pdf(true));
        a4 = tmp.filePath("a4.pdf");
        make_pdf(a4, QList<PageFixture>(14, PageFixture { 595, 842, 0 }));
    }

    void every_page_as_a_single_page_rendering_data()
    {
        QTest::addColumn<double>("zoom");
        QTest::addColumn<int>("rotation");
        QTest::addColumn<bool>("packed");
        QTest::newRow("1.0 at 0") << 1.0 << 0 << false;
        QTest::newRow("1.2 at 90") << 1.2 << 90 << false;
        QTest::newRow("0.7 at 180") << 0.7 << 180 << false;
        QTest::newRow("2.3 at 270") << 2.3 << 270 << false;
        QTest::newRow("object stream, 1.0 at 0") << 1.0 << 0 << true;
        QTest::newRow("object stream, 1.2 at 90") << 1.2 << 90 << true;
    }
    void every_page_as_a_single_page_rendering()
    {
        QFETCH(double, zoom);
        QFETCH(int, rotation);
        QFETCH(bool, packed);
        Viewer v = make_viewer();
        show(v);
        v->pages().set_view_for_test(zoom, rotation);
        v->documents().load_pdf(packed ? mixed_packed : mixed);
        const int pages = v->documents().document()->page_count();
        QCOMPARE(pages, 8);
        QCOMPARE(v->pages().page_count(), pages);
        const QTransform matrix = view_matrix(zoom, rotation);
        QList<QImage> expected;
        // The sizes are there before any page has been rendered.
        for (int i = 0; i < pages; ++i) {
            QPoint origin;
            expected << rgb32(v->documents().document()->render(i, matrix, &origin));
            ClickableLabel* label = v->pages().page_widget(i);
            QCOMPARE(label->page_index(), i);
            QVERIFY(label->tiles().isEmpty());
            QCOMPARE(label->size(), expected[i].size());
            QCOMPARE(label->image_origin(), origin);
        }
        // Visiting every page by scrolling shows each one with the single page's pixels.
        for (int i = 0; i < pages; ++i) {
            v->pages().center_on(i, 0.5, 0.5);
            wait_for_pages(v);
            QVERIFY(pages_seen(v).contains(i));
            QVERIFY2(
                shown(v->pages().page_widget(i)) == expected[i], qPrintable(QString::number(i)));
        }
    }

    void a_long_document_gets_every_page_size_from_its_bounds_data()
    {
        QTest::addColumn<int>("stray");
        QTest::addColumn<bool>("packed");
        QTest::addColumn<bool>("jump");
        QTest::newRow("ordinary, sizes followed") << -1 << false << false;
        QTest::newRow("ordinary, jump to the last page at once") << -1 << false << true;
        QTest::newRow("object stream, sizes followed") << -1 << true << false;
        QTest::newRow("unusual entry among the first pages") << 10 << false << false;
        QTest::newRow("unusual entry among the later pages") << 200 << true << false;
        QTest::newRow("unusual entry, jump at once") << 200 << false << true;
    }
    void a_long_document_gets_every_page_size_from_its_bounds()
    {
        QFETCH(int, stray);
        QFETCH(bool, packed);
        QFETCH(bool, jump);
        // Only the first pages are read at open; the rest follow from the reader thread.
        fitz::Document::set_bounds_time_at_open(std::chrono::milliseconds(0));
        const auto restore = qScopeGuard(
            [] { fitz::Document::set_bounds_time_at_open(std::chrono::milliseconds(5)); });
        const QString path = tmp.filePath(
            QStringLiteral("long_%1_%2.pdf").arg(stray).arg(packed ? "packed" : "plain"));
        put(path, long_pdf(320, stray, packed));
        Viewer v = make_viewer();
        show(v);
        v->pages().set_view_for_test(0.5, 0);
        v->documents().load_pdf(path);
        const int pages = v->documents().document()->page_count();
        QCOMPARE(pages, 320);
        QCOMPARE(v->pages().page_count(), pages);
        const QTransform matrix = view_matrix(0.5, 0);
        auto sizes_right = [&] {
            for (int i = 0; i < pages; ++i) {
                const QRect rect = v->documents().document()->pixmap_rect(i, matrix);
                if (v->pages().page_widget(i)->size() != rect.size()
                    || v->pages().page_widget(i)->image_origin() != rect.topLeft())
                    return false;
            }
            return true;
        };
        if (jump) {
            // Going to a page needs every page's place: the sizes are all right at once.
            v->pages().jump_to_page(pages - 1);
            QVERIFY(sizes_right());
        } else {
            QTRY_VERIFY_WITH_TIMEOUT(sizes_right(), 20000);
        }
        QVERIFY(v->documents().document()->bounds_complete());
        // The bounds are those of each page's own rendering, through every run of the reading.
        for (const int i : { 0, 9, 10, 11, 31, 32, 33, 95, 96, 199, 200, 201, 319 }) {
            QPoint origin;
            const QImage page = rgb32(v->documents().document()->render(i, matrix, &origin));
            QCOMPARE(v->pages().page_widget(i)->size(), page.size());
            QCOMPARE(v->pages().page_widget(i)->image_origin(), origin);
        }
        v->pages().center_on(pages - 1, 0.5, 0.5);
        wait_for_pages(v);
        QVERIFY(shown(v->pages().page_widget(pages - 1))
            == rgb32(v->documents().document()->render(pages - 1, matrix)));
    }

    void quick_zoom_steps_end_at_the_last_zoom_only()
    {
        Viewer v = make_viewer();
        show(v);
        v->documents().load_pdf(a4);
        wait_for_pages(v);
        QList<QSize> placed;
        connect(page_view(v), &PageView::page_shown, v.window.get(),
            [&](int page) { placed << v->pages().page_widget(page)->tiles().last().image.size(); });
        for (int i = 0; i < 5; ++i)
            v->pages().zoom_in();
        const QSize last = v->pages().page_widget(0)->size();
        QCOMPARE(last, QSize(1481, 2096)); // 595 and 842 by 1.2^5, rounded out
        wait_for_pages(v);
        QVERIFY(!placed.isEmpty());
        for (const QSize& size : placed)
            QCOMPARE(size, last);
        for (const int i : pages_seen(v)) {
            const auto& tiles = v->pages().page_widget(i)->tiles();
            QCOMPARE(tiles.size(), 1);
            QCOMPARE(tiles[0].made_for, last);
            QCOMPARE(shown(v->pages().page_widget(i)),
                rgb32(v->documents().document()->render(i, view_matrix(v->pages().zoom(), 0))));
        }
    }

    void images_stay_within_the_budget_data()
    {
        QTest::addColumn<qint64>("tile_limit");
        QTest::newRow("whole pages") << PageView::kDefaultTileLimit;
        QTest::newRow("pieces of pages") << (qint64(2) << 20);
    }
    void images_stay_within_the_budget()
    {
        QFETCH(qint64, tile_limit);
        Viewer v = make_viewer();
        show(v);
        const qint64 budget = qint64(40) << 20;
        page_view(v)->set_limits(budget, tile_limit);
        v->documents().load_pdf(a4);
        v->pages().set_view_for_test(
            3.0, v->pages().rotation()); // 1785 x 2526 pixels, 13.5 MB a page
        v->pages().refresh_view();
        QScrollBar* bar = v->pages().scroll_area()->verticalScrollBar();
        qint64 most = 0;
        for (int value = 0; value <= bar->maximum(); value += bar->pageStep()) {
            bar->setValue(value);
            wait_for_pages(v);
            most = std::max(most, page_view(v)->held_bytes());
            QVERIFY(page_view(v)->held_bytes() <= budget);
        }
        QVERIFY(most > budget / 2);
        // What can be seen is correct, in pieces or whole.
        const QImage page = rgb32(v->documents().document()->render(13, view_matrix(3.0, 0)));
        const QRect view(-v->pages().scroll_area()->widget()->pos(),
            v->pages().scroll_area()->viewport()->size());
        const QRect part = view.translated(-v->pages().page_widget(13)->pos()) & page.rect();
        QVERIFY(!part.isEmpty());
        QCOMPARE(shown(v->pages().page_widget(13)).copy(part), page.copy(part));
        QCOMPARE(v->pages().page_widget(13)->tiles().size() > 1,
            qint64(page.width()) * 3 * page.height() > tile_limit);
        // Pages far from the viewport hold nothing any more.
        QVERIFY(v->pages().page_widget(0)->tiles().isEmpty());
    }

    // A page out of sight is drawn once the visible ones are: a small one does not pass a
    // large visible one, with a thread free for it.
    void pages_out_of_sight_wait_for_the_visible_ones()
    {
        const std::shared_ptr<const fitz::Document> doc = fitz::Document::open(a4);
        std::mutex m;
        std::condition_variable arrived;
        std::vector<quint64> order;
        fitz::RenderPool pool(2, [&](fitz::RenderResult result) {
            const std::lock_guard<std::mutex> lock(m);
            order.push_back(result.ticket);
            arrived.notify_all();
        });
        const QTransform large = view_matrix(4, 0);
        pool.set_jobs({ { doc, 0, large, doc->pixmap_rect(0, large), 1, true },
            { doc, 1, view_matrix(1, 0), QRect(0, 0, 8, 8), 2, false } });
        std::unique_lock<std::mutex> lock(m);
        QVERIFY(
            arrived.wait_for(lock, std::chrono::seconds(20), [&] { return order.size() == 2; }));
        QCOMPARE(order, (std::vector<quint64> { 1, 2 }));
    }

    // The reading of a long document's later page bounds waits while a page that can be seen
    // is drawn, and drawing a page needs its bounds: such a job would wait for ever. The pool
    // refuses it, and draws the next one.
    void a_visible_page_without_its_bounds_is_refused()
    {
        fitz::Document::set_bounds_time_at_open(std::chrono::milliseconds(0));
        const auto restore = qScopeGuard(
            [] { fitz::Document::set_bounds_time_at_open(std::chrono::milliseconds(5)); });
        const QString path = tmp.filePath("very_long.pdf");
        put(path, long_pdf(20000, -1, false));
        const std::shared_ptr<const fitz::Document> doc = fitz::Document::open(path);
        const int last = doc->page_count() - 1;
        std::mutex m;
        std::condition_variable arrived;
        std::vector<quint64> delivered;
        fitz::RenderPool pool(1, [&](fitz::RenderResult result) {
            const std::lock_guard<std::mutex> lock(m);
            delivered.push_back(result.ticket);
            arrived.notify_all();
        });
        const QTransform matrix = view_matrix(0.2, 0);
        pool.set_jobs({ { doc, last, matrix, doc->pixmap_rect_now(last, matrix), 1, true },
            { doc, 0, matrix, doc->pixmap_rect(0, matrix), 2, true } });
        if (doc->pages_with_bounds() > last)
            QSKIP("every page bound was read before the jobs were given");
        doc->wait_for_bounds();
        std::unique_lock<std::mutex> lock(m);
        QVERIFY(
            arrived.wait_for(lock, std::chrono::seconds(20), [&] { return !delivered.empty(); }));
        QCOMPARE(delivered, std::vector<quint64> { 2 });
    }

    // An object stream that claims far more objects than it can hold: reading the page
    // bounds from it fails as MuPDF fails, without asking for the memory of that many, and
    // the document opens with its pages at MuPDF's size for a page without a box.
    void an_object_stream_claiming_too_many_objects()
    {
        const QList<QByteArray> objects { "<< /Type /Catalog /Pages 2 0 R >>",
            "<< /Type /Pages /Kids [4 0 R 5 0 R] /Count 2 /MediaBox [0 0 300 300] >>",
            stream("0 0 1 rg 0 0 50 50 re f"), "<< /Type /Page /Parent 2 0 R /Contents 3 0 R >>",
            "<< /Type /Page /Parent 2 0 R /Contents 3 0 R >>" };
        QByteArray bytes = pdf_file_with_object_stream(objects, { 4, 5 });
        QVERIFY(bytes.contains("/ObjStm /N 2 "));
        bytes.replace("/ObjStm /N 2 ", "/ObjStm /N 2147483647 ");
        const QString path = tmp.filePath("claims.pdf");
        put(path, bytes);
        std::shared_ptr<const fitz::Document> doc;
        try {
            doc = fitz::Document::open(path);
        } catch (const std::exception& e) {
            QFAIL(e.what());
        }
        QCOMPARE(doc->page_count(), 2);
        QCOMPARE(doc->page_bounds(1), QRectF(0, 0, 612, 792));
    }

    void a_click_on_a_page_not_yet_rendered_stores_the_same_position()
    {
        QDir().mkpath(tmp.filePath("click"));
        const QString doc = tmp.filePath("click/doc.pdf");
        QFile::copy(a4, doc);
        Viewer v = make_viewer();
        show(v);
        v->documents().load_pdf(doc);
        const auto answer = save_point_editor("here");
        const QPoint spot(123, 456);
        // Nothing has been rendered yet: the page shows as a blank page.
        QVERIFY(v->pages().page_widget(0)->tiles().isEmpty());
        v.dialogs->dialog_scripts.push_back(answer);
        QTest::mouseClick(v->pages().page_widget(0), Qt::LeftButton, {}, spot);
        QTRY_COMPARE_WITH_TIMEOUT(v->pages().page_widget(1)->tiles().size(), 1, 20000);
        v.dialogs->dialog_scripts.push_back(answer);
        QTest::mouseClick(v->pages().page_widget(1), Qt::LeftButton, {}, spot);
        const Json first = v->review().comments().to_json()["0"]["1.1"];
        const Json second = v->review().comments().to_json()["1"]["2.1"];
        QCOMPARE(first["norm_x"].get<double>(), second["norm_x"].get<double>());
        QCOMPARE(first["norm_y"].get<double>(), second["norm_y"].get<double>());
        QCOMPARE(v->pages().page_widget(0)->markers()[0].pos, spot);
    }

    void a_page_that_cannot_be_rendered()
    {
        // Five pages announced, three present: pages 4 and 5 cannot be loaded.
        const QString folder = tmp.filePath("broken");
        QDir().mkpath(folder + "/Review and Response");
        make_pdf(folder + "/doc.pdf", { PageFixture {}, PageFixture {}, PageFixture {} });
        QByteArray bytes = get(folder + "/doc.pdf");
        QVERIFY(bytes.contains("/Count 3"));
        put(folder + "/doc.pdf", bytes.replace("/Count 3", "/Count 5"));
        const QString stored = folder + "/Review and Response/doc_NoRef.json";
        const QByteArray comments = "{\"4\": {\"5.1\": {\"internal\": \"kept\", \"response\": "
                                    "\"\", \"norm_x\": 0.5, \"norm_y\": 0.5}}}";
        put(stored, comments);
        const QString log = tmp.filePath("debug_log.txt");
        DebugLog::open(log);

        Viewer v = make_viewer();
        show(v);
        v->documents().load_pdf(folder + "/doc.pdf");
        QCOMPARE(v->pages().page_count(), 5);
        QCOMPARE(page_list(v)->count(), 5);
        QCOMPARE(file_bar(v)->text(), QStringLiteral("Active document: doc.pdf"));
        QCOMPARE(v->pages().page_widget(4)->size(), QSize(612, 792));
        QCOMPARE(v->pages().page_widget(4)->markers().size(), 1);
        const Json store = v->review().comments().to_json();
        v->pages().center_on(4, 0.5, 0.5);
        wait_for_pages(v);
        DebugLog::close();

        ClickableLabel* page = v->pages().page_widget(4);
        QVERIFY(page->failed());
        const QImage grey = shown(page);
        QCOMPARE(grey.pixelColor(5, 5), QColor(0xc8, 0xc8, 0xc8));
        QVERIFY(get(log).contains("ERROR:root:Page 5 of doc.pdf could not be shown: "));
        QCOMPARE(v->review().comments().to_json(), store);
        QCOMPARE(get(stored), comments);
        // The pages before it render as ever.
        v->pages().center_on(1, 0.5, 0.5);
        wait_for_pages(v);
        QVERIFY(!v->pages().page_widget(1)->failed());
        QCOMPARE(shown(v->pages().page_widget(1)),
            rgb32(v->documents().document()->render(1, view_matrix(1.0, 0))));
    }
};

QTEST_MAIN(PageRenderTest)
#include "page_render_test.moc"
