// The window around the pages: its size and the toolbar's overflow, the "Beeld" menu, the
// status bar, the keys of the page column and the file-name bar's elision.

#include <QtTest>

#include <QApplication>
#include <QBoxLayout>
#include <QComboBox>
#include <QDockWidget>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>

#include "app/tests/support/testsupport.h"
#include "app/toolbar_fit.h"
#include "app/toolbar_overflow.h"
#include "project/elided_label.h"
#include "review/point_editor.h"
#include "review/points_panel.h"
#include "view/clickable_label.h"

using namespace quillery;
using namespace quillery::test;

namespace {

// Drives the real main window and checks how its parts answer to size, documents and keys. The
// toolbar cases set a width, wait for the layout, and compare the buttons on view with the entries
// of the overflow menu; the sums behind that choice are checked on plain numbers as well. Other
// cases open a PDF and follow the file-name bar, the status bar and the scroll position. Much of
// the window's work is finished by the event loop, so such results are waited for before a
// dependent step is taken. The name list below is in toolbar order, and tests use its positions as
// indexes.
const char* const kButtons[]
    = { "btn_load_project", "btn_open", "btn_load", "btn_save", "btn_rotate", "btn_report",
          "btn_marked_pdf", "btn_pdf", "btn_out", "btn_in", "btn_fit", "btn_fs" };

// Gives the buttons in the order of kButtons, hidden ones included. findChild returns null for an
// unknown name and the tests use the pointers directly, so the names must stay equal to the object
// names in the window.
QList<QPushButton*> toolbar_buttons(const Viewer& v)
{
    QList<QPushButton*> buttons;
    for (const char* name : kButtons)
        buttons << v->findChild<QPushButton*>(name);
    return buttons;
}

// Returns once both the window and the toolbar have the width asked for. The toolbar gets its
// width from the layout, possibly later than the window does, and button positions read before
// that would belong to the old width.
void show_at(Viewer& v, int width)
{
    v->show();
    QVERIFY(QTest::qWaitForWindowExposed(v.window.get()));
    v->resize(width, 800);
    QTRY_COMPARE(v->width(), width);
    QTRY_COMPARE(v->findChild<QWidget*>("toolbar")->width(), width);
}

} // namespace

// The cases share the temporary folder and the PDF in it; windows are not shared, as a case builds
// its own, so sizes, zoom and review points do not carry over from one to another.
class OverviewTest : public QObject {
    Q_OBJECT

    QTemporaryDir tmp;
    // Set in initTestCase, which Qt Test runs before the other cases.
    QString pdf;

private slots:
    void initTestCase()
    {
        pdf = tmp.filePath("doc.pdf");
        // Six pages with default content; the status bar texts such as "Page 1 of 6" and the index
        // of the last page, 5, depend on this number.
        make_pdf(pdf, QList<PageFixture>(6));
    }

    void opens_at_1200_by_800_and_narrows_to_800()
    {
        Viewer v = make_viewer();
        v->show();
        QVERIFY(QTest::qWaitForWindowExposed(v.window.get()));
        QCOMPARE(v->size(), QSize(1200, 800));
        // The least width is checked before and after a document is opened, because opening one
        // fills the file-name bar and other parts that could push the window wider than 800.
        QVERIFY(v->minimumSizeHint().width() <= 800);
        v->documents().load_pdf(pdf);
        QVERIFY(v->minimumSizeHint().width() <= 800);
        v->resize(800, 800);
        QTRY_COMPARE(v->width(), 800);
    }

    void every_operation_reachable_data()
    {
        QTest::addColumn<int>("width");
        // At 800 some buttons must be hidden and at 1600 none may be. For the two widths between,
        // only the agreement between toolbar and menu is checked, not the number shown.
        QTest::newRow("800") << 800;
        QTest::newRow("1000") << 1000;
        QTest::newRow("1200") << 1200;
        QTest::newRow("1600") << 1600;
    }
    void every_operation_reachable()
    {
        QFETCH(int, width);
        Viewer v = make_viewer();
        show_at(v, width);
        auto* toolbar = v->findChild<QWidget*>("toolbar");
        auto* overflow = toolbar->findChild<QToolButton*>("btn_overflow");
        QVERIFY(overflow);
        const QList<QPushButton*> buttons = toolbar_buttons(v);
        QStringList in_menu;
        // Invisible entries are passed over: the menu may hold actions for buttons that are on
        // view at the moment, and only the visible ones are offered to the user.
        for (QAction* a : overflow->menu()->actions())
            if (a->isVisible())
                in_menu << a->text();
        int shown = 0;
        // Counts the visible buttons from the left up to the first hidden one. The next loop
        // requires the rest to be hidden, so a gap in the middle of the row fails there.
        while (shown < buttons.size() && buttons[shown]->isVisible())
            ++shown;
        // The hidden ones are the last ones, and the menu holds exactly them, in order.
        QStringList hidden;
        for (int i = shown; i < buttons.size(); ++i) {
            QVERIFY(!buttons[i]->isVisible());
            hidden << buttons[i]->text();
        }
        // Both lists are compared with their order, so a button that is missing, doubled or out of
        // place in the menu is found.
        QCOMPARE(in_menu, hidden);
        QCOMPARE(overflow->isVisible(), !hidden.isEmpty());
        // Shown buttons lie wholly inside the toolbar, left of "»", in order.
        const int right_end = overflow->isVisible() ? overflow->x() : toolbar->width();
        for (int i = 0; i < shown; ++i) {
            // right() is the last pixel inside the button, x + width - 1. A button at x 100 and 50
            // wide has right() 149 and just fits when right_end is 150, hence the strict
            // comparison.
            QVERIFY(buttons[i]->geometry().right() < right_end);
            if (i > 0)
                QVERIFY(buttons[i]->x() > buttons[i - 1]->geometry().right());
        }
        if (width >= 1600)
            QCOMPARE(shown, buttons.size());
        if (width <= 800)
            QVERIFY(shown < buttons.size());
    }

    void overflow_menu_runs_the_operation()
    {
        Viewer v = make_viewer();
        show_at(v, 800);
        auto* overflow = v->findChild<QToolButton*>("btn_overflow");
        // The entry is looked up by its text, as the menu's actions correspond to buttons by text.
        // "Full Screen" is the last toolbar button, so at 800, where some are hidden, it is among
        // them.
        QAction* full_screen = nullptr;
        for (QAction* a : overflow->menu()->actions())
            if (a->text() == QStringLiteral("Full Screen"))
                full_screen = a;
        QVERIFY(full_screen && full_screen->isVisible());
        QCOMPARE(full_screen->toolTip(), QStringLiteral("Switch to full screen. (F11)"));
        full_screen->trigger();
        QVERIFY(v->isFullScreen());
        // Goes back by the window's own method, which shows that the menu entry changed the same
        // state that toggle_fullscreen works on.
        v->toggle_fullscreen();
        QVERIFY(!v->isFullScreen());
    }

    void gaps_and_widths_stay_while_shown()
    {
        Viewer v = make_viewer();
        show_at(v, 1600);
        const QList<QPushButton*> b = toolbar_buttons(v);
        // Free pixels between button i and the next. With x 10 and width 30, right() is 39; a
        // neighbour at 46 gives 46 - 39 - 1 = 6.
        const auto space = [&](int i) { return b[i + 1]->x() - b[i]->geometry().right() - 1; };
        // The gap between the second and third buttons is an ordinary one and serves as the
        // measure, so the checks do not depend on the spacing of the style in use. The wider gaps
        // close the groups after buttons 0, 4, 7 and 10.
        const int plain = space(1);
        QCOMPARE(space(0), plain + 20);
        QCOMPARE(space(4), plain + 20);
        QCOMPARE(space(7), plain + 20);
        QCOMPARE(space(10), plain + 20);
        QCOMPARE(b[8]->width(), 30);
        QCOMPARE(b[9]->width(), 30);
        QList<int> widths;
        for (QPushButton* button : b)
            widths << button->width();

        // Narrower and wide again: the shown buttons keep their widths and gaps.
        v->resize(900, 800);
        // The last button disappearing is the sign that the toolbar has been fitted to the new
        // width; positions read earlier could still be the old ones.
        QTRY_VERIFY(!b[11]->isVisible());
        // Stops at the first hidden button, because only buttons on view are expected to keep the
        // width noted at 1600.
        for (int i = 0; i < b.size() && b[i]->isVisible(); ++i)
            QCOMPARE(b[i]->width(), widths[i]);
        QCOMPARE(space(0), plain + 20);
        v->resize(1600, 800);
        // Everything must come back after widening: the last button, its gap of 20 extra, and no
        // "»" left over.
        QTRY_VERIFY(b[11]->isVisible());
        QVERIFY(!v->findChild<QToolButton*>("btn_overflow")->isVisible());
        QCOMPARE(space(10), plain + 20);
    }

    void fit_arithmetic()
    {
        // The first number of an item is its width and the second the extra gap after it. In the
        // metrics, 10 is added once, 6 is the spacing between neighbours and 25 the width of "»".
        const QList<ToolbarItem> items { { 100, 20 }, { 50, 0 }, { 30, 0 } };
        const ToolbarMetrics m { 10, 6, 25 };
        QCOMPARE(toolbar_width_needed(items, 3, m), 10 + 100 + 20 + 50 + 30 + 2 * 6);
        // Two shown and "»": the gap after the first counts, none after the last shown.
        QCOMPARE(toolbar_width_needed(items, 2, m), 10 + 100 + 20 + 50 + 25 + 2 * 6);
        // With one item shown, its own gap of 20 falls away because it is the last before "»": 10
        // + 100 + 25 + 6 = 141.
        QCOMPARE(toolbar_width_needed(items, 1, m), 10 + 100 + 25 + 6);
        // A width equal to the need is enough: three items take exactly 222, and no room for "»"
        // is asked when nothing is hidden.
        QCOMPARE(toolbar_items_that_fit(items, 222, m), 3);
        // One pixel less and "»" has to be counted in: two items with it need 217, which fits in
        // 221.
        QCOMPARE(toolbar_items_that_fit(items, 221, m), 2);
        QCOMPARE(toolbar_items_that_fit(items, 141, m), 1);
        // Even one item with "»" needs 141, so at 140 none is shown and the menu has to take them
        // all.
        QCOMPARE(toolbar_items_that_fit(items, 140, m), 0);
    }

    void long_file_name_is_elided_and_never_widens_the_window()
    {
        // 248 characters in all, far too wide for the bar, yet within the 255 that common file
        // systems allow for a name.
        const QString long_name = QString(240, QLatin1Char('n')) + QStringLiteral("_end.pdf");
        const QString long_pdf = tmp.filePath(long_name);
        make_pdf(long_pdf, { PageFixture {} });
        Viewer v = make_viewer();
        v->show();
        QVERIFY(QTest::qWaitForWindowExposed(v.window.get()));
        v->documents().load_pdf(long_pdf);
        // text() keeps the whole name although the bar cannot show it; shown_text(), used below,
        // is the shortened form on the screen.
        QCOMPARE(file_bar(v)->text(), QStringLiteral("Active document: ") + long_name);
        QVERIFY(v->minimumSizeHint().width() <= 800);
        QCOMPARE(v->size(), QSize(1200, 800));
        // The cast gives access to shown_text() and is not checked at run time, so the bar has to
        // be an ElidedLabel.
        auto* bar = static_cast<ElidedLabel*>(file_bar(v));
        QTRY_COMPARE(bar->toolTip(), file_bar(v)->text());
        // The cut falls in the middle, so the label and the start of the name stay readable, as do
        // its end and the extension.
        QVERIFY(bar->shown_text().startsWith(QStringLiteral("Active document: nnn")));
        QVERIFY(bar->shown_text().endsWith(QStringLiteral("nnn_end.pdf")));
        QVERIFY(bar->shown_text().contains(QStringLiteral("…")));

        v->documents().load_pdf(pdf);
        QCOMPARE(bar->shown_text(), QStringLiteral("Active document: doc.pdf"));
        // The tooltip is there only while the text is cut. A short name after a long one must
        // clear it, or the bar would go on telling of the old document.
        QTRY_VERIFY(bar->toolTip().isEmpty());
        QCOMPARE(v->size(), QSize(1200, 800));
    }

    void beeld_menu()
    {
        Viewer v = make_viewer();
        v->show();
        QVERIFY(QTest::qWaitForWindowExposed(v.window.get()));
        QStringList titles;
        for (QAction* m : v->menuBar()->actions())
            titles << m->text();
        QCOMPARE(titles, (QStringList { "&Acties", "&Beeld", "&Help" }));
        QMenu* beeld = v->menuBar()->actions()[1]->menu();
        // value(0) gives null for an empty menu where an index would reach outside the list.
        QAction* panel_entry = beeld->actions().value(0);
        QCOMPARE(panel_entry->text(), QStringLiteral("Review Points Panel"));
        QVERIFY(panel_entry->isCheckable());

        auto* panel = v->findChild<QDockWidget*>("points_panel");
        QVERIFY(panel);
        QCOMPARE(panel->windowTitle(), QStringLiteral("Review points"));
        QVERIFY(panel->isVisible());
        QVERIFY(panel_entry->isChecked());
        // On the right of the page column.
        QVERIFY(panel->mapTo(v.window.get(), QPoint(0, 0)).x()
            > v->pages().scroll_area()->mapTo(v.window.get(), QPoint(0, 0)).x());
        // One entry works both ways: the first trigger hides the panel and clears the mark, the
        // second brings it back.
        panel_entry->trigger();
        QVERIFY(!panel->isVisible());
        QVERIFY(!panel_entry->isChecked());
        panel_entry->trigger();
        QVERIFY(panel->isVisible());
    }

    void status_bar()
    {
        Viewer v = make_viewer();
        v->show();
        QVERIFY(QTest::qWaitForWindowExposed(v.window.get()));
        // Reads the labels anew at each call, which lets QTRY_COMPARE below repeat the call until
        // the texts have changed.
        const auto texts = [&] {
            return QStringList { part<QLabel>(v, "lbl_status_page")->text(),
                part<QLabel>(v, "lbl_status_zoom")->text(),
                part<QLabel>(v, "lbl_status_points")->text() };
        };
        // Work that is still queued is done first, so the empty texts are the settled state
        // without a document and not just a state before the first update.
        QCoreApplication::processEvents();
        QCOMPARE(texts(), (QStringList { "", "", "" }));
        v->documents().load_pdf(pdf);
        QTRY_COMPARE(texts(), (QStringList { "Page 1 of 6", "100%", "0 points" }));
        // The script is laid ready before the click, since the click opens the point editor and
        // the script plays the user in it: it types a text and accepts.
        v.dialogs->dialog_scripts.push_back([](QDialog& d) {
            d.findChild<QPlainTextEdit*>("txt_internal")->setPlainText("x");
            d.accept();
            return int(QDialog::Accepted);
        });
        StatusCapture quiet;
        // A click on the first page, counted from 0, adds one review point, so "0 points" becomes
        // "1 open of 1".
        v->review().handle_pdf_click(QPoint(50, 50), 0);
        QTRY_COMPARE(part<QLabel>(v, "lbl_status_points")->text(), QStringLiteral("1 open of 1"));
        v->pages().zoom_in();
        QTRY_COMPARE(part<QLabel>(v, "lbl_status_zoom")->text(), QStringLiteral("120%"));
        QScrollBar* bar = v->pages().scroll_area()->verticalScrollBar();
        // The new pages are laid out: five pages of 1010 px stand above the last.
        QTRY_VERIFY(v->pages().page_widget(5)->y() > 5 * 1010);
        // maximum() is read at this moment. Before the enlarged pages are laid out it would still
        // be the old range, and the view would stop short of the last page.
        bar->setValue(bar->maximum());
        QTRY_COMPARE(part<QLabel>(v, "lbl_status_page")->text(), QStringLiteral("Page 6 of 6"));
        // The page whose area holds the middle of the view.
        QWidget* page3 = v->pages().page_widget(2);
        // Puts the middle of page 3 in the middle of the view. With a page at y 2000 that is 1000
        // high and a view of 600, the value is 2000 + 500 - 300 = 2200.
        bar->setValue(
            page3->y() + page3->height() / 2 - v->pages().scroll_area()->viewport()->height() / 2);
        QTRY_COMPARE(part<QLabel>(v, "lbl_status_page")->text(), QStringLiteral("Page 3 of 6"));
    }

    void keys_of_the_page_column()
    {
        Viewer v = make_viewer();
        v->show();
        QVERIFY(QTest::qWaitForWindowExposed(v.window.get()));
        // Keyboard focus is given only inside an active window, and the wait for focusWidget below
        // depends on it.
        v->activateWindow();
        v->documents().load_pdf(pdf);
        // Opening a document must hand the focus to the page column by itself; the test never sets
        // it.
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(v->pages().scroll_area()));
        QScrollBar* bar = v->pages().scroll_area()->verticalScrollBar();
        // Until the pages are laid out the range is 0 and the keys would have nothing to move.
        QTRY_VERIFY(bar->maximum() > 0);
        QWidget* target = QApplication::focusWidget();
        QTest::keyClick(target, Qt::Key_PageDown);
        // The document opens at the top, so one Page Down ends exactly one pageStep from 0; Page
        // Up further on is measured in the same way from the bottom.
        QCOMPARE(bar->value(), bar->pageStep());
        QTest::keyClick(target, Qt::Key_End);
        QCOMPARE(bar->value(), bar->maximum());
        QTRY_COMPARE(part<QLabel>(v, "lbl_status_page")->text(), QStringLiteral("Page 6 of 6"));
        QTest::keyClick(target, Qt::Key_PageUp);
        QCOMPARE(bar->value(), bar->maximum() - bar->pageStep());
        QTest::keyClick(target, Qt::Key_Home);
        QCOMPARE(bar->value(), 0);
        QTRY_COMPARE(part<QLabel>(v, "lbl_status_page")->text(), QStringLiteral("Page 1 of 6"));
    }

    void tab_in_the_point_editor_moves_on()
    {
        QWidget parent;
        ScriptedDialogs dialogs;
        PointEditor editor(dialogs, &parent, "a", "b", "t", "1.1", "f.pdf", 1);
        editor.show();
        QVERIFY(QTest::qWaitForWindowExposed(&editor));
        editor.txt_internal->setFocus();
        QTRY_VERIFY(editor.txt_internal->hasFocus());
        // A plain text field takes Tab as a character by default. Here it has to move the focus
        // on, so that the editor can be filled in by keyboard alone.
        QTest::keyClick(editor.txt_internal, Qt::Key_Tab);
        QVERIFY(editor.txt_response->hasFocus());
        // Then the status list, then "Save".
        QTest::keyClick(editor.txt_response, Qt::Key_Tab);
        QVERIFY(editor.cmb_status->hasFocus());
        QTest::keyClick(editor.cmb_status, Qt::Key_Tab);
        QVERIFY(editor.btn_save->hasFocus());
        // Shift and Tab together arrive as Backtab and must lead the same way back.
        QTest::keyClick(editor.btn_save, Qt::Key_Backtab);
        QVERIFY(editor.cmb_status->hasFocus());
        // The texts given to the constructor come back unchanged, so the Tab keys have not left a
        // tab character in either field.
        QCOMPARE(editor.internal_text(), QStringLiteral("a"));
        QCOMPARE(editor.response_text(), QStringLiteral("b"));
    }
};

QTEST_MAIN(OverviewTest)
#include "overview_test.moc"
