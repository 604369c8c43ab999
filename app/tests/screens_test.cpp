// The window on screens of every size and scale factor (the test runs at QT_SCALE_FACTOR 1,
// 1.5 and 2): how the width is shared between the page column and the points panel at
// open, a page wider than the column fitted to it, and a click that drops its dot where it
// was clicked.

#include <QtTest>

#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QSplitter>
#include <QWindow>

#include "app/content_split.h"
#include "app/tests/support/testsupport.h"
#include "pdf/document.h"
#include "review/points_panel.h"
#include "view/clickable_label.h"

using namespace quillery;
using namespace quillery::test;

namespace {

void show_at(Viewer& v, int width)
{
    v->show();
    QVERIFY(QTest::qWaitForWindowExposed(v.window.get()));
    v->resize(width, 800);
    QTRY_COMPARE(v->width(), width);
}

// The bounding box of the dot's red pixels in `image`, in its own pixels.
QRect red_box(const QImage& image)
{
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.red() > 220 && c.green() < 40 && c.blue() < 40)
                box |= QRect(x, y, 1, 1);
        }
    return box;
}

} // namespace

class ScreensTest : public QObject {
    Q_OBJECT

    QTemporaryDir tmp;
    QString a4;
    QString wide;

private slots:
    void initTestCase()
    {
        a4 = tmp.filePath("a4.pdf");
        make_pdf(a4, QList<PageFixture>(3));
        wide = tmp.filePath("wide.pdf");
        make_pdf(wide, QList<PageFixture>(2, PageFixture { 1684, 1191, 0 }));
    }

    void the_shares_of_the_width()
    {
        // A third at most for the panel, three fifths at least for the page column.
        QCOMPARE(content_widths(1000, 840, 400).panel, 240);
        QCOMPARE(content_widths(1000, 840, 400).pages, 600);
        QCOMPARE(content_widths(1500, 1340, 800).panel, 440);
        QCOMPARE(content_widths(1500, 1340, 300).panel, 300);
        QCOMPARE(content_widths(3000, 2840, 1200).panel, 1000);
        QCOMPARE(content_widths(300, 140, 400).panel, 0);
    }

    void the_layout_at_open_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("wide_page");
        for (const int width : { 1000, 1400, 2560 }) {
            QTest::addRow("%d a4", width) << width << false;
            QTest::addRow("%d wide", width) << width << true;
        }
    }

    void the_layout_at_open()
    {
        QFETCH(int, width);
        QFETCH(bool, wide_page);
        Viewer v = make_viewer();
        show_at(v, width);
        v->documents().load_pdf(wide_page ? wide : a4);
        QWidget* pages = v->pages().widget();
        QWidget* panel = v->overview().panel();
        QTRY_VERIFY(pages->width() > 0 && panel->width() > 0);
        QVERIFY2(panel->width() <= width / 3, qPrintable(QString::number(panel->width())));
        QVERIFY2(pages->width() * 5 >= width * 3, qPrintable(QString::number(pages->width())));
        // Where the window has room, every column title shows whole.
        if (width >= 2560)
            QCOMPARE(panel->width(), qMax(360, v->overview().panel()->width_for_titles()));
        // The first page is seen across its whole width, and a page that fits stays at 100 %.
        QScrollArea* area = v->pages().scroll_area();
        QTRY_VERIFY(v->pages().page_widget(0)->width() <= area->viewport()->width());
        if (!wide_page && width >= 1400)
            QCOMPARE(v->pages().zoom(), 1.0);
        if (wide_page)
            QCOMPARE(v->pages().page_widget(0)->width(), qMin(1684, area->width() - 20));
        // A window made narrower or wider goes on sharing its width so.
        v->resize(width == 1000 ? 1400 : 1000, 800);
        QTRY_VERIFY(panel->width() <= v->width() / 3);
        QTRY_VERIFY(pages->width() * 5 >= v->width() * 3);
    }

    void the_border_dragged_stays()
    {
        Viewer v = make_viewer();
        show_at(v, 1400);
        auto* splitter = part<QSplitter>(v, "content_splitter");
        QTRY_VERIFY(v->overview().panel()->width() > 0);
        const int total = splitter->sizes()[0] + splitter->sizes()[1];
        splitter->setSizes({ total / 2, total - total / 2 });
        emit splitter->splitterMoved(total / 2, 1);
        v->resize(1500, 800);
        QTRY_COMPARE(v->width(), 1500);
        QCoreApplication::processEvents();
        QVERIFY(v->overview().panel()->width() > v->width() / 3);
    }

    void pages_are_drawn_at_the_screens_resolution()
    {
        Viewer v = make_viewer();
        show_at(v, 1400);
        v->documents().load_pdf(a4);
        ClickableLabel* page = v->pages().page_widget(0);
        QTRY_VERIFY(page->isVisible() && !page->tiles().isEmpty());
        const double ratio = page->devicePixelRatioF();
        QCOMPARE(page->tiles()[0].image.devicePixelRatio(), ratio);
        // The page on the screen, pixel for pixel as MuPDF renders it at the screen's
        // resolution.
        QImage shown = page->grab().toImage().convertToFormat(QImage::Format_RGB32);
        shown.setDevicePixelRatio(1);
        const QImage rendered
            = v->documents()
                  .document()
                  ->render(0,
                      QTransform::fromScale(v->pages().zoom() * ratio, v->pages().zoom() * ratio))
                  .convertToFormat(QImage::Format_RGB32);
        QCOMPARE(shown.width(), qCeil(page->width() * ratio));
        const QRect part(QPoint(0, 0), QSize(rendered.width(), rendered.height() / 2));
        QCOMPARE(shown.copy(part), rendered.copy(part));
    }

    // Run with two screens of scale factors 1 and 2 (the test's entry "two screens").
    void pages_follow_the_window_to_another_screen()
    {
        if (QGuiApplication::screens().size() < 2)
            QSKIP("one screen");
        QScreen* first = QGuiApplication::screens()[0];
        QScreen* second = QGuiApplication::screens()[1];
        QVERIFY(first->devicePixelRatio() != second->devicePixelRatio());
        Viewer v = make_viewer();
        show_at(v, 1400);
        v->windowHandle()->setScreen(first);
        v->documents().load_pdf(a4);
        ClickableLabel* page = v->pages().page_widget(0);
        QTRY_VERIFY(page->isVisible() && !page->tiles().isEmpty());
        QCOMPARE(page->tiles()[0].image.devicePixelRatio(), first->devicePixelRatio());
        const QSize size = page->size();
        v->windowHandle()->setScreen(second);
        QTRY_COMPARE(page->devicePixelRatioF(), second->devicePixelRatio());
        page = v->pages().page_widget(0);
        QTRY_VERIFY(!page->tiles().isEmpty()
            && page->tiles()[0].image.devicePixelRatio() == second->devicePixelRatio());
        QCOMPARE(page->size(), size);
        QCOMPARE(page->tiles()[0].image.width(), qCeil(size.width() * second->devicePixelRatio()));
    }

    void a_dot_lands_where_clicked()
    {
        Viewer v = make_viewer();
        show_at(v, 1400);
        v->documents().load_pdf(a4);
        ClickableLabel* page = v->pages().page_widget(0);
        QTRY_VERIFY(page->isVisible());
        QTRY_VERIFY(!page->tiles().isEmpty());
        const QPoint at(page->width() * 3 / 5, page->height() * 7 / 10);
        v.dialogs->dialog_scripts.push_back([](QDialog& d) {
            d.findChild<QPlainTextEdit*>("txt_internal")->setPlainText("here");
            d.findChild<QPushButton*>("btn_save")->click();
            return d.result();
        });
        QTest::mouseClick(page, Qt::LeftButton, {}, at);
        QCOMPARE(v.dialogs->dialog_titles, QStringList { "New point: 1.1" });
        QCOMPARE(page->markers().size(), 1);
        QVERIFY((page->markers()[0].pos - at).manhattanLength() <= 1);
        // The dot on the screen, in device pixels, is centred within two of the click.
        const QPixmap shot = page->grab();
        const double ratio = shot.devicePixelRatio();
        QCOMPARE(ratio, page->devicePixelRatioF());
        const QRect dot = red_box(shot.toImage());
        QVERIFY(!dot.isEmpty());
        const QPointF centre = QRectF(dot).center();
        const QPointF clicked = QPointF(at) * ratio;
        QVERIFY2(qAbs(centre.x() - clicked.x()) <= 2 && qAbs(centre.y() - clicked.y()) <= 2,
            qPrintable(QStringLiteral("dot at %1,%2, click at %3,%4 (ratio %5)")
                           .arg(centre.x())
                           .arg(centre.y())
                           .arg(clicked.x())
                           .arg(clicked.y())
                           .arg(ratio)));
        // After a zoom and back the dot is on the same spot of the page.
        v->pages().zoom_in();
        v->pages().zoom_out();
        page = v->pages().page_widget(0);
        QVERIFY((page->markers()[0].pos - at).manhattanLength() <= 1);
    }
};

QTEST_MAIN(ScreensTest)
#include "screens_test.moc"
