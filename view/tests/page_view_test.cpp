// The page view driven through the main window: opening, rendering, zoom, wheel, fit,
// rotation, markers staying on their spot, and the painting of markers.

#include <QtTest>

#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include "app/tests/support/testsupport.h"
#include "core/errors.h"
#include "pdf/document.h"
#include "view/clickable_label.h"
#include "view/page_view.h"

using namespace quillery;
using namespace quillery::test;

// Each test builds a viewer of its own, opens a PDF and then acts as a user or caller would:
// through the view commands, wheel and mouse events, the page list or the file dialog. The outcome
// is read back from page widgets, markers, the stored comments and the scroll bars. The tests
// share the temporary folder and the two PDFs written before the first of them, so none may change
// those files. A test that needs real scrolling or layout shows the window and waits for it; the
// others work on a hidden window.
class PageViewTest : public QObject {
    Q_OBJECT

    QTemporaryDir tmp;
    QString a4; // 3 pages: A4 portrait, A4 landscape, a small page with its own /Rotate 90
    QString tall;

    // The sizes come in page order, so comparing the list also checks the number and order of the
    // pages.
    static QList<QSize> widget_sizes(MainWindow* v)
    {
        QList<QSize> sizes;
        for (int i = 0; i < v->pages().page_count(); ++i)
            sizes << v->pages().page_widget(i)->size();
        return sizes;
    }

    // Adds a point by taking the whole store as JSON, changing it and setting it back, so the
    // points already there stay and one with the same id is replaced. Pages count from 0 here,
    // while the ids in use start with the page number from 1. Nothing is redrawn: a test that
    // reads markers calls refresh_view() or another view command afterwards.
    static void put_point(MainWindow* v, int page, const char* id, double x, double y)
    {
        Json store = v->review().comments().to_json();
        // Indexing creates the page's entry when it is missing, so a point can also be stored for
        // a page the document does not have.
        store[std::to_string(page)][id]
            = Json { { "internal", "" }, { "response", "" }, { "norm_x", x }, { "norm_y", y } };
        v->review().set_comments_for_test(PointStore::from_json(store));
    }

    // Sends the event to the main window itself, not to a page under the pointer. The angle delta
    // counts 120 to a wheel notch; the pixel delta stays null. Delivery is synchronous, so the new
    // zoom can be read as soon as this returns.
    static void wheel(MainWindow* v, int delta_y, Qt::KeyboardModifiers mods)
    {
        QWheelEvent event(QPointF(10, 10), QPointF(10, 10), QPoint(), QPoint(0, delta_y),
            Qt::NoButton, mods, Qt::NoScrollPhase, false);
        QApplication::sendEvent(v, &event);
    }

private slots:
    void initTestCase()
    {
        a4 = tmp.filePath("doc.pdf");
        make_pdf(a4,
            { PageFixture { 595, 842, 0 }, PageFixture { 842, 595, 0 },
                PageFixture { 300, 400, 90 } });
        tall = tmp.filePath("tall.pdf");
        make_pdf(tall, QList<PageFixture>(6, PageFixture { 595, 842, 0 }));
    }

    void open_shows_every_page_data()
    {
        // Page widgets may have been made ahead while the file was read: fewer or more than
        // the document needs.
        QTest::addColumn<int>("ahead");
        QTest::newRow("none made ahead") << 0;
        QTest::newRow("fewer made ahead") << 2;
        QTest::newRow("more made ahead") << 5;
    }
    void open_shows_every_page()
    {
        QFETCH(int, ahead);
        Viewer v = make_viewer();
        // This has to come before load_pdf(), which then finds widgets already made. With 5 ahead
        // for 3 pages, the page count below must still be 3.
        if (ahead)
            QVERIFY(v->findChild<PageView*>()->make_widgets_ahead(ahead));
        v->documents().load_pdf(a4);
        QCOMPARE(v->pages().page_count(), 3);
        // At zoom 1.0 a point is a pixel. The third page is 300 x 400 with /Rotate 90, so its
        // sides are swapped.
        QCOMPARE(widget_sizes(v.window.get()),
            (QList<QSize> { { 595, 842 }, { 842, 595 }, { 400, 300 } }));
        QCOMPARE(page_list(v)->count(), 3);
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(page_list(v)->item(i)->text(), QStringLiteral("Pagina %1").arg(i + 1));
            QCOMPARE(v->pages().page_widget(i)->page_index(), i);
            QVERIFY(v->pages().page_widget(i)->markers().isEmpty());
        }
        // No row is current directly after loading into a hidden window. Once the window is shown,
        // the row follows the view, as the_page_list_follows_the_view checks.
        QCOMPARE(page_list(v)->currentRow(), -1);
        QCOMPARE(file_bar(v)->text(), QStringLiteral("Active document: doc.pdf"));
        // Each page gets an empty entry on opening. Comparing the dumped text fixes the keys and
        // their order as well.
        QCOMPARE(QByteArray::fromStdString(v->review().comments().to_json().dump()),
            QByteArray("{\"0\":{},\"1\":{},\"2\":{}}"));
        // The page with its own rotation shows its bounds upright: 400 x 300.
        QCOMPARE(v->documents().document()->page_bounds(2).size(), QSizeF(400, 300));
    }

    void open_dialog_and_cancel()
    {
        Viewer v = make_viewer();
        start_project(v, tmp.path());
        // The answers are used up in order: the empty one stands for a cancelled dialog, the
        // second picks the file.
        v.dialogs->file_answers = { QString(), a4 };
        v->documents().load_pdf();
        QVERIFY(!v->documents().document());
        QCOMPARE(file_bar(v)->text(), QStringLiteral("No open file"));
        // An empty path asks the user just as a call without a path does, which is why two
        // questions are counted below.
        v->documents().load_pdf(QString());
        QVERIFY(v->documents().document());
        QCOMPARE(v.dialogs->file_questions.size(), 2);
        QCOMPARE(v.dialogs->file_questions[0].caption, QStringLiteral("Open PDF"));
        QCOMPARE(v.dialogs->file_questions[0].dir, tmp.path());
        QCOMPARE(v.dialogs->file_questions[0].filter,
            QStringLiteral("Documents (*.pdf *.docx *.odt *.doc *.rtf *.txt);;PDF Files (*.pdf);;"
                           "Word documents (*.docx *.odt *.doc *.rtf);;Text files (*.txt)"));
    }

    void unreadable_file_changes_nothing()
    {
        Viewer v = make_viewer();
        v->documents().load_pdf(a4);
        // Without a stored point, a failed load that reset the comments could leave a store equal
        // to the one before, and the comparison would miss it.
        put_point(v.window.get(), 0, "1.1", 0.5, 0.5);
        const auto before_doc = v->documents().document();
        const Json before_store = v->review().comments().to_json();
        const QString garbage = tmp.filePath("broken.pdf");
        QFile f(garbage);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // A PDF header with no objects behind it: the file exists and can be read, but holds no
        // document. The missing path below covers the other way to fail.
        f.write("%PDF-1.4 this is not a document");
        f.close();
        QVERIFY_THROWS_EXCEPTION(RenderError, v->documents().load_pdf(garbage));
        QVERIFY_THROWS_EXCEPTION(RenderError, v->documents().load_pdf(tmp.filePath("missing.pdf")));
        // Compares the document object itself: reopening the same file would not pass.
        QCOMPARE(v->documents().document(), before_doc);
        QCOMPARE(v->review().comments().to_json(), before_store);
        QCOMPARE(v->pages().page_count(), 3);
        QCOMPARE(page_list(v)->count(), 3);
        QCOMPARE(file_bar(v)->text(), QStringLiteral("Active document: doc.pdf"));
    }

    void second_document_keeps_zoom_and_rotation()
    {
        Viewer v = make_viewer();
        v->documents().load_pdf(a4);
        v->pages().rotate_all();
        v->pages().zoom_in();
        v->documents().load_pdf(tall);
        QCOMPARE(v->pages().rotation(), 90);
        QCOMPARE(v->pages().zoom(), 1.2);
        // The quarter turn swaps the sides: 842 x 1.2 = 1010.4 becomes 1011, and 595 x 1.2 is 714.
        QCOMPARE(v->pages().page_widget(0)->size(),
            QSize(1011, 714)); // 842 x 1.2 by 595 x 1.2, rounded out
        QVERIFY(v->pages().page_widget(0)->markers().isEmpty());
    }

    // The point lies at 0.25 x 595 = 148.75 and 0.1 x 842 = 84.2, cut to (148, 84). At 90 degrees
    // x is 842 - 84.2 = 757.8, cut to 757, and y is 148. At 180 it is 595 - 148.75 = 446.25 and
    // 757.8; at 270 it is 84.2 and 446.25.
    void markers_keep_their_spot_data()
    {
        QTest::addColumn<int>("rotations");
        QTest::addColumn<QPoint>("expected");
        QTest::newRow("0") << 0 << QPoint(148, 84);
        QTest::newRow("90") << 1 << QPoint(757, 148);
        QTest::newRow("180") << 2 << QPoint(446, 757);
        QTest::newRow("270") << 3 << QPoint(84, 446);
        QTest::newRow("360") << 4 << QPoint(148, 84);
    }
    void markers_keep_their_spot()
    {
        QFETCH(int, rotations);
        QFETCH(QPoint, expected);
        Viewer v = make_viewer();
        v->documents().load_pdf(a4);
        put_point(v.window.get(), 0, "1.1", 0.25, 0.1);
        // In the row without a rotation, no other call after put_point() would place the marker.
        v->pages().refresh_view();
        for (int i = 0; i < rotations; ++i)
            v->pages().rotate_all();
        QCOMPARE(v->pages().rotation(), (rotations * 90) % 360);
        const auto& markers = v->pages().page_widget(0)->markers();
        QCOMPARE(markers.size(), 1);
        QCOMPARE(markers[0].pos, expected);
        QCOMPARE(markers[0].id, QStringLiteral("1.1"));
        QCOMPARE(markers[0].id, QStringLiteral("1.1"));
        // A click on the marker's pixel names the same spot of the page at every rotation.
        const QPointF n = v->pages().view_to_norm(0, expected);
        // The marker's position was cut to whole pixels, so the way back cannot hit the fraction
        // exactly: 148 / 595 is 0.2487, not 0.25. Two pixels of the page's width or height are
        // allowed.
        QVERIFY(std::abs(n.x() - 0.25) < 2.0 / 595 && std::abs(n.y() - 0.1) < 2.0 / 842);
    }

    void zoom_in_then_out_returns_to_the_same_pixel()
    {
        Viewer v = make_viewer();
        v->documents().load_pdf(a4);
        put_point(v.window.get(), 1, "2.1", 0.3, 0.7);
        put_point(v.window.get(), 7, "8.1", 0.3, 0.7); // no such page: stays, gives no marker
        v->pages().refresh_view();
        const QPoint before = v->pages().page_widget(1)->markers()[0].pos;
        v->pages().zoom_in();
        // 303.12 and 499.8 are cut to (303, 499).
        QCOMPARE(v->pages().page_widget(1)->markers()[0].pos,
            QPoint(int(0.3 * 842 * 1.2), int(0.7 * 595 * 1.2)));
        v->pages().zoom_out();
        QCOMPARE(v->pages().zoom(), 1.0);
        // The position has to come from the stored fractions each time. Scaling the zoomed pixel
        // back would lose one: 499 / 1.2 is 415.8, cut to 415, while 0.7 x 595 gives 416.
        QCOMPARE(v->pages().page_widget(1)->markers()[0].pos, before);
        QVERIFY(v->review().comments().to_json().contains("7"));
    }

    // This holds for the commands called here; a Ctrl wheel changes the zoom without a document
    // too, as wheel_zoom relies on.
    void without_document_view_commands_do_nothing()
    {
        Viewer v = make_viewer();
        v->pages().zoom_in();
        v->pages().zoom_out();
        v->pages().fit_to_width();
        v->pages().rotate_all();
        QCOMPARE(v->pages().zoom(), 1.0);
        QCOMPARE(v->pages().rotation(), 0);
        QCOMPARE(v->pages().page_count(), 0);
    }

    void wheel_zoom_data()
    {
        // The vertical angle deltas of the wheel events, one after the other.
        using Deltas = QList<int>;
        QTest::addColumn<double>("start");
        QTest::addColumn<Deltas>("deltas");
        QTest::addColumn<int>("mods");
        QTest::addColumn<double>("expected");
        const int ctrl = Qt::ControlModifier;
        QTest::newRow("ctrl up") << 1.0 << Deltas { 120 } << ctrl << 1.1;
        QTest::newRow("ctrl down") << 1.0 << Deltas { -120 } << ctrl << 0.9;
        // Notches add 0.1 each and do not multiply: two give 1.2, not 1.1 x 1.1 = 1.21.
        QTest::newRow("two notches at once") << 1.0 << Deltas { 240 } << ctrl << 1.2;
        // Small deltas are summed until they reach 120: 8 x 15 makes a notch, while 7 x 15 = 105
        // in the next row does not.
        QTest::newRow("touchpad steps add up to a notch") << 1.0 << Deltas(8, 15) << ctrl << 1.1;
        QTest::newRow("touchpad steps short of a notch") << 1.0 << Deltas(7, 15) << ctrl << 1.0;
        QTest::newRow("touchpad steps down") << 1.0 << Deltas(3, -40) << ctrl << 0.9;
        // The sum keeps its sign: 90 - 90 + 90 leaves 90, short of a notch. Adding up the sizes
        // alone would zoom.
        QTest::newRow("steps back and forth") << 1.0 << Deltas { 90, -90, 90 } << ctrl << 1.0;
        QTest::newRow("sideways does not zoom") << 1.0 << Deltas { 0 } << ctrl << 1.0;
        // 0.55 - 0.1 would be 0.45, so the floor of 0.5 holds.
        QTest::newRow("floor") << 0.55 << Deltas { -120 } << ctrl << 0.5;
        // 1 / 1.2^4 is about 0.482, already below the floor. Turning the wheel down therefore
        // makes the zoom larger here.
        QTest::newRow("below floor goes up to it")
            << 1.0 / (1.2 * 1.2 * 1.2 * 1.2) << Deltas { -120 } << ctrl << 0.5;
        // One notch up gives only 0.4, still below the floor, so the result is 0.5 again.
        QTest::newRow("below floor, up") << 0.3 << Deltas { 120 } << ctrl << 0.5;
        QTest::newRow("ctrl shift does not zoom")
            << 1.0 << Deltas { 120 } << int(Qt::ControlModifier | Qt::ShiftModifier) << 1.0;
        QTest::newRow("plain wheel does not zoom")
            << 1.0 << Deltas { 120 } << int(Qt::NoModifier) << 1.0;
    }
    void wheel_zoom()
    {
        QFETCH(double, start);
        QFETCH(QList<int>, deltas);
        QFETCH(int, mods);
        QFETCH(double, expected);
        Viewer v = make_viewer();
        // The start is set directly, which lets a row begin below the wheel's floor. The new
        // viewer for each row also means no part of a notch is left over from the row before.
        v->pages().set_view_for_test(start, v->pages().rotation());
        for (const int delta : deltas)
            wheel(v.window.get(), delta, Qt::KeyboardModifiers(mods));
        // Steps of 0.1 are not exact in binary, hence a tolerance instead of equality; on failure
        // the actual zoom is printed.
        QVERIFY2(std::abs(v->pages().zoom() - expected) < 1e-12,
            qPrintable(QString::number(v->pages().zoom())));
    }

    void wheel_zoom_with_document_rerenders()
    {
        Viewer v = make_viewer();
        v->documents().load_pdf(a4);
        put_point(v.window.get(), 0, "1.1", 0.5, 0.5);
        v->pages().refresh_view();
        wheel(v.window.get(), 120, Qt::ControlModifier);
        QCOMPARE(
            v->pages().page_widget(0)->size(), QSize(655, 927)); // 595 x 1.1, 842 x 1.1 rounded out
        // Sizes are rounded out but markers are cut: 654.5 gives a width of 655, while 327.25 and
        // 463.1 give the marker (327, 463).
        QCOMPARE(v->pages().page_widget(0)->markers()[0].pos,
            QPoint(int(0.5 * 595 * 1.1), int(0.5 * 842 * 1.1)));
    }

    void ctrl_wheel_over_a_page_data()
    {
        QTest::addColumn<int>("mods");
        QTest::addColumn<double>("zoom");
        QTest::addColumn<bool>("scrolls");
        QTest::newRow("ctrl zooms") << int(Qt::ControlModifier) << 0.9 << false;
        QTest::newRow("plain wheel scrolls") << int(Qt::NoModifier) << 1.0 << true;
        QTest::newRow("ctrl shift does not zoom")
            << int(Qt::ControlModifier | Qt::ShiftModifier) << 1.0 << true;
    }
    void ctrl_wheel_over_a_page()
    {
        QFETCH(int, mods);
        QFETCH(double, zoom);
        QFETCH(bool, scrolls);
        Viewer v = make_viewer();
        v->show();
        QVERIFY(QTest::qWaitForWindowExposed(v.window.get()));
        v->documents().load_pdf(tall);
        put_point(v.window.get(), 0, "1.1", 0.5, 0.5);
        v->pages().refresh_view();
        QTest::qWait(50);
        ClickableLabel* page = v->pages().page_widget(0);
        // A wheel turned down over the page, as the window system delivers it (QTest's way).
        const QPoint at(200, 200);
        QWheelEvent event(at, page->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
            Qt::KeyboardModifiers(mods), Qt::NoScrollPhase, false);
        // An event built in code does not count as coming from the window system until this is
        // set. sendEvent() would clear the flag again, so notify() is called directly.
        QSpontaneKeyEvent::setSpontaneous(&event);
        qApp->notify(page, &event);
        QTest::qWait(50);
        QVERIFY(std::abs(v->pages().zoom() - zoom) < 1e-12);
        // With Ctrl alone the wheel must zoom and leave the view at the top; in the other rows the
        // same turn must reach the scroll area.
        QCOMPARE(v->pages().scroll_area()->verticalScrollBar()->value() > 0, scrolls);
        const double z = v->pages().zoom();
        QCOMPARE(v->pages().page_widget(0)->markers()[0].pos,
            QPoint(int(0.5 * 595 * z), int(0.5 * 842 * z)));
    }

    void fit_uses_the_first_page_width_at_every_rotation()
    {
        Viewer v = make_viewer();
        v->resize(1200, 800);
        v->show();
        QVERIFY(QTest::qWaitForWindowExposed(v.window.get()));
        v->documents().load_pdf(a4);
        // The quarter turn comes first so that a fit to the width on screen, now the page's 842
        // side, would give a different zoom from the expected one.
        v->pages().rotate_all();
        const int area = v->pages().scroll_area()->width();
        v->pages().fit_to_width();
        // The width is the scroll area's own, less 20 pixels. For a width of 1000 the zoom is 980
        // / 595, about 1.647, and the turned page is about 1386.8 pixels across; rounding out
        // gives 1387, within the pixel allowed below.
        QCOMPARE(v->pages().zoom(), (area - 20) / 595.0);
        // At 90 degrees the page's height spans (width - 20) x H / W pixels across.
        QVERIFY(std::abs(v->pages().page_widget(0)->width() - (area - 20) * 842.0 / 595.0) <= 1.0);
    }

    void jump_to_page_scrolls_it_into_view()
    {
        Viewer v = make_viewer();
        v->show();
        QVERIFY(QTest::qWaitForWindowExposed(v.window.get()));
        v->resize(1500, 800); // room beside the page, next to the points panel
        v->documents().load_pdf(tall);
        QTest::qWait(100); // the column is laid out before the user picks a row
        QCOMPARE(v->pages().scroll_area()->verticalScrollBar()->value(), 0);
        // A page narrower than the column sits in its middle.
        const QRect page = v->pages().page_widget(0)->geometry();
        // Makes sure there is spare room at the sides; without it the check of the middle below
        // would prove nothing.
        QVERIFY(v->pages().scroll_area()->widget()->width() > page.width() + 100);
        // Centres are whole pixels, so an odd and an even width can differ by one.
        QVERIFY(
            std::abs(page.center().x() - v->pages().scroll_area()->widget()->rect().center().x())
            <= 1);
        QScrollBar* bar = v->pages().scroll_area()->verticalScrollBar();
        // A page taller than the view shows its top.
        page_list(v)->setCurrentRow(3);
        QCOMPARE(bar->value(), v->pages().page_widget(3)->y());
        // -1 is the list's current row when none is chosen, so it can arrive here as a page
        // number.
        v->pages().jump_to_page(-1); // nothing happens
        QCOMPARE(bar->value(), v->pages().page_widget(3)->y());
    }

    // The page list's current row is the page in the middle of the view, wherever the view
    // goes; following it does not move the view, and a click on the current row goes to
    // its page's top all the same.
    void the_page_list_follows_the_view()
    {
        Viewer v = make_viewer();
        v->show();
        QVERIFY(QTest::qWaitForWindowExposed(v.window.get()));
        v->documents().load_pdf(tall);
        QListWidget* list = page_list(v);
        QTRY_COMPARE(list->currentRow(), 0);
        QScrollBar* bar = v->pages().scroll_area()->verticalScrollBar();
        QWidget* page4 = v->pages().page_widget(4);
        // The scroll value that puts the page's middle at the viewport's middle. With a page at y
        // 3400 of height 842 and a viewport of 700, it is 3400 + 421 - 350 = 3471.
        const int middle_of_4
            = page4->y() + page4->height() / 2 - v->pages().scroll_area()->viewport()->height() / 2;
        bar->setValue(middle_of_4);
        QTRY_COMPARE(list->currentRow(), 4);
        // Checked only after the row has changed: a row set by the view must not jump to the
        // page's top as a row picked by the user does.
        QCOMPARE(bar->value(), middle_of_4);
        // Where the view goes to a place of its own (a point, a hit of the search).
        v->pages().center_on(1, 0.5, 0.9);
        QTRY_COMPARE(list->currentRow(), 1);
        // Row 1 is current already, so this click changes no row; the jump has to come from the
        // click itself. The view stands low on the page beforehand, so going to its top is a real
        // move.
        QTest::mouseClick(
            list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(1)).center());
        QCOMPARE(bar->value(), v->pages().page_widget(1)->y());
    }

    void a_new_document_shows_the_page_list_from_its_top()
    {
        const QString many = tmp.filePath("many.pdf");
        make_pdf(many, QList<PageFixture>(80, PageFixture { 200, 200, 0 }));
        Viewer v = make_viewer();
        v->show();
        QVERIFY(QTest::qWaitForWindowExposed(v.window.get()));
        v->documents().load_pdf(many);
        QListWidget* list = page_list(v);
        QScrollBar* rows = list->verticalScrollBar();
        // The rows need their layout before there is a range to scroll; earlier, scrollToBottom()
        // could leave the list at the top.
        QTRY_VERIFY(rows->maximum() > 0);
        list->scrollToBottom();
        QVERIFY(rows->value() > 0);
        v->documents().load_pdf(many);
        // Gives work queued by the load time to run, so that a late scroll of the list would show
        // in the check.
        QTest::qWait(50);
        QCOMPARE(rows->value(), 0);
    }

    void markers_are_painted_over_the_page()
    {
        Viewer v = make_viewer();
        v->documents().load_pdf(a4);
        ClickableLabel* page = v->pages().page_widget(0);
        // Markers as an owner of what is drawn over the page gives them.
        v->pages().add_overlay([](int page_index, PageOverlay& overlay) {
            if (page_index == 0)
                overlay.markers += { Marker { QPoint(300, 300), "1.1" },
                    Marker { QPoint(310, 300), "1.2" }, Marker { QPoint(2, 2), "1.3" } };
        });
        // grab() paints the widget into an image although the window is hidden. The samples below
        // use widget coordinates, which match the image's at one device pixel per widget pixel.
        const QImage img = page->grab().toImage();
        // Ranges and not exact colours, as smoothed edges blend with what lies beside them.
        auto is_red = [](QColor c) { return c.red() > 200 && c.green() < 60 && c.blue() < 60; };
        auto is_teal = [](QColor c) {
            return c.red() < 60 && c.green() > 70 && c.green() < 130 && c.blue() > 70
                && c.blue() < 130;
        };
        // The later dot's outline lies over the earlier dot's red fill.
        QVERIFY(is_teal(img.pixelColor(310 - 15, 300)));
        // (290, 292) is about 12.8 pixels from the first dot's centre and 21.5 from the second's,
        // so it shows the first dot's fill uncovered.
        QVERIFY(is_red(img.pixelColor(300 - 10, 300 - 8)));
        // Its right edge is the later dot's outline; the page shows beyond it.
        QVERIFY(is_teal(img.pixelColor(310 + 14, 300)));
        QVERIFY(!is_red(img.pixelColor(310 + 18, 300)) && !is_teal(img.pixelColor(310 + 18, 300)));
        // The number is drawn in black inside the dot.
        bool black = false;
        // Searches a box around the second dot's centre at (310, 300), since the exact pixels of a
        // digit depend on the font. Both loops stop at the first dark pixel.
        for (int x = 300; x < 320 && !black; ++x)
            for (int y = 293; y < 307 && !black; ++y)
                black = img.pixelColor(x, y).lightness() < 40;
        QVERIFY(black);
        // A dot at the corner is cut by the widget's edge.
        QVERIFY(is_red(img.pixelColor(0, 0)) || is_teal(img.pixelColor(0, 0)));
    }

    void right_click_changes_nothing()
    {
        Viewer v = make_viewer();
        v->documents().load_pdf(a4);
        const Json before = v->review().comments().to_json();
        QTest::mouseClick(v->pages().page_widget(0), Qt::RightButton, {}, QPoint(100, 100));
        QTest::mouseClick(v->pages().page_widget(0), Qt::MiddleButton, {}, QPoint(100, 100));
        QCOMPARE(v->review().comments().to_json(), before);
        // The store would also stay the same if an editor had been opened and cancelled; that no
        // dialog was asked for rules this out.
        QVERIFY(v.dialogs->dialog_titles.isEmpty());
    }
};

// Creates the application object that widgets need and runs the private slots as tests. The
// include after it brings in the class's meta-object code, needed because a Q_OBJECT class is
// defined in a source file.
QTEST_MAIN(PageViewTest)
#include "page_view_test.moc"
