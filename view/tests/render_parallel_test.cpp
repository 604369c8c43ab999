// Rendering the page column on worker threads: the pixels are MuPDF's own rendering of each
// page, a failing page stops the column where the single-threaded rendering would, and
// images still held from an earlier rendering survive the next one.

#include <QtTest>

#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

#include "app/errors.h"
#include "app/tests/support/testsupport.h"
#include "view/clickable_label.h"
#include "view/fitz.h"
#include "view/geometry.h"

using namespace quillery;
using namespace quillery::test;

// Compares the page column of a Viewer, pixel by pixel, with what v->doc->render returns for the
// same page and matrix. initTestCase must run first, which Qt Test sees to: it writes doc.pdf and
// the damaged broken.pdf that the tests load. Each test makes its own Viewer, so a zoom or
// rotation set in one can't reach another.
class RenderParallelTest : public QObject {
    Q_OBJECT

    QTemporaryDir tmp;
    QString pdf;
    QString broken;
    static constexpr int kPages = 11;

    static QList<PageSpec> pages()
    {
        QList<PageSpec> list;
        // The numbers differ from page to page, so that a page drawn into another's label shows
        // up. Page 0 gets 300, 420 and 0, page 10 gets 670, 310 and 180.
        for (int i = 0; i < kPages; ++i)
            list << PageSpec { 300.0 + 37 * i, 420.0 - 11 * i, (i % 4) * 90 };
        return list;
    }

private slots:
    void initTestCase()
    {
        pdf = tmp.filePath("doc.pdf");
        make_pdf(pdf, pages());
        // Five pages announced, three present: loading page 4 fails.
        broken = tmp.filePath("broken.pdf");
        make_pdf(broken, { PageSpec {}, PageSpec {}, PageSpec {} });
        QFile f(broken);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QByteArray bytes = f.readAll();
        f.close();
        // Without this check a writer that spaces the entry differently would leave the file
        // intact, and the failure test would have nothing to fail on.
        QVERIFY(bytes.contains("/Count 3"));
        // Both strings have the same length, so the byte offsets in the PDF's cross-reference
        // table still hold and only the page count is wrong.
        bytes.replace("/Count 3", "/Count 5");
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }

    void same_pixels_as_a_single_page_rendering_data()
    {
        QTest::addColumn<double>("zoom");
        QTest::addColumn<int>("rotation");
        QTest::newRow("1.0 at 0") << 1.0 << 0;
        QTest::newRow("1.2 at 90") << 1.2 << 90;
        QTest::newRow("0.7 at 180") << 0.7 << 180;
        QTest::newRow("2.3 at 270") << 2.3 << 270;
    }

    void same_pixels_as_a_single_page_rendering()
    {
        QFETCH(double, zoom);
        QFETCH(int, rotation);
        Viewer v = make_viewer();
        // Set before load_pdf, so that the column's first rendering already uses them.
        v->zoom_level = zoom;
        v->rotation = rotation;
        v->load_pdf(pdf);
        QCOMPARE(v->page_layout->count(), kPages);
        const QTransform matrix = view_matrix(zoom, rotation);
        for (int i = 0; i < kPages; ++i) {
            ClickableLabel* label = v->page_widget(i);
            QVERIFY(label);
            QCOMPARE(label->page_index, i);
            QPoint origin;
            // MuPDF's RGB pixmap, as an RGB888 image over its samples.
            const QImage expected
                = v->doc->render(i, matrix, &origin).convertToFormat(QImage::Format_RGB32);
            // QImage's comparison also takes the format into account, so both sides are brought to
            // RGB32 first.
            const QImage shown = label->pixmap().toImage().convertToFormat(QImage::Format_RGB32);
            QCOMPARE(shown.size(), expected.size());
            QCOMPARE(label->size(), expected.size());
            QCOMPARE(label->image_origin, origin);
            QVERIFY2(shown == expected, qPrintable(QStringLiteral("page %1").arg(i)));
        }
        // One page rendered on its own, outside render_all_pages.
        ClickableLabel alone(v.window.get(), kPages - 1);
        v->render_page_pixmap(&alone, kPages - 1);
        QCOMPARE(alone.pixmap().toImage().convertToFormat(QImage::Format_RGB32),
            v->doc->render(kPages - 1, matrix).convertToFormat(QImage::Format_RGB32));
        QCOMPARE(alone.size(), v->page_widget(kPages - 1)->size());
    }

    void a_failing_page_stops_the_column_before_it()
    {
        Viewer v = make_viewer();
        v->load_pdf(pdf);
        const QString before = v->lbl_filename->text();
        // doc.pdf is already open here, so the file name checked below is the one the failed load
        // must leave in place.
        QVERIFY_THROWS_EXCEPTION(RenderError, v->load_pdf(broken));
        QCOMPARE(v->page_layout->count(), 3);
        QCOMPARE(v->page_list->count(), 3);
        QCOMPARE(v->page_list->item(2)->text(), QStringLiteral("Pagina 3"));
        QCOMPARE(v->lbl_filename->text(), before);
        // Sized by the five announced pages, although only three have a widget.
        QCOMPARE(v->comments_db.size(), size_t(5));
        for (int i = 0; i < 3; ++i) {
            const QImage expected
                = v->doc->render(i, view_matrix(1.0, 0)).convertToFormat(QImage::Format_RGB32);
            QCOMPARE(v->page_widget(i)->pixmap().toImage().convertToFormat(QImage::Format_RGB32),
                expected);
        }
        // The next rendering fails at the same page again.
        QVERIFY_THROWS_EXCEPTION(RenderError, v->rotate_all());
        QCOMPARE(v->page_layout->count(), 3);
    }

    void a_held_image_survives_the_next_rendering()
    {
        Viewer v = make_viewer();
        v->load_pdf(pdf);
        const QPixmap held = v->page_widget(kPages - 1)->pixmap();
        // A deep copy: held may share its pixels with the label's pixmap, so only separate memory
        // can show whether later renderings overwrote them.
        const QImage copy = held.toImage().copy();
        v->rotate_all();
        v->rotate_all();
        v->zoom_in();
        QCOMPARE(held.toImage(), copy);
    }
};

QTEST_MAIN(RenderParallelTest)
#include "render_parallel_test.moc"
