// Find in the document as the reviewer uses it: the find bar, the count, going through the
// hits with the keys and buttons, the highlights on the pages, and a new document.

#include <QtTest>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>

#include "app/tests/support/testsupport.h"
#include "pdf/writer.h"
#include "view/clickable_label.h"
#include "view/find_bar.h"

using namespace quillery;
using namespace quillery::test;

namespace {

// The find bar under the page column.
FindBar* find_bar(const Viewer& v)
{
    return part<FindBar>(v, "find_bar");
}

// A PDF with one line of text per entry of `pages` (a null text: an empty page), in
// Helvetica 12 at (72, 700) from the page's bottom-left corner.
void write_text_pdf(const QString& path, const QStringList& pages)
{
    fitz::PdfWriter writer;
    for (const QString& text : pages) {
        writer.begin_page(595, 842);
        writer.set_font(QStringLiteral("Helvetica"), 12);
        if (!text.isNull())
            writer.draw_text(72, 700, text);
    }
    writer.save(path);
}

QString count_text(const Viewer& v)
{
    return find_bar(v)->count_label()->text();
}

// The current hit's boxes in the viewport's pixels.
QRect current_in_viewport(const Viewer& v, int page)
{
    QRect area;
    for (const QRect& box : v->overview().page_overlay(page).find.current)
        area |= box;
    return area.isEmpty() ? QRect()
                          : QRect(v->pages().page_widget(page)->mapTo(
                                      v->pages().scroll_area()->viewport(), area.topLeft()),
                              area.size());
}

} // namespace

class FindWindowTest : public QObject {
    Q_OBJECT

    QTemporaryDir tmp;

private slots:
    void find_bar_goes_through_the_hits()
    {
        const QString pdf = tmp.filePath("words.pdf");
        // Four hits: two on page 1, one on page 3 (upper case), one on page 6.
        write_text_pdf(pdf,
            { "flange bolt and flange", QString(), "FLANGE size", "gasket", QString(),
                "the Flange" });
        Viewer v = make_viewer();
        v->show();
        QVERIFY(QTest::qWaitForWindowExposed(v.window.get()));
        v->activateWindow();
        v->documents().load_pdf(pdf);
        QVERIFY(!find_bar(v)->isVisible());

        // "Find" in the "Beeld" menu carries Ctrl+F.
        QMenu* beeld = part<QMenu>(v, "menu_beeld");
        QAction* find = v->findChild<QAction*>("action_find");
        QVERIFY(find && beeld->actions().contains(find));
        QCOMPARE(find->text(), QStringLiteral("Find"));
        QCOMPARE(find->shortcut(), QKeySequence(QKeySequence::Find));
        QTest::keyClick(v.window.get(), Qt::Key_F, Qt::ControlModifier);
        QTRY_VERIFY(find_bar(v)->isVisible());
        QLineEdit* field = find_bar(v)->field();
        QCOMPARE(field->accessibleName(), QStringLiteral("Find in document"));
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(field));

        QTest::keyClicks(field, "flange");
        QTRY_COMPARE(count_text(v), QStringLiteral("1 of 4"));
        QCOMPARE(v->overview().page_overlay(0).find.current.size(), 1);
        QCOMPARE(v->overview().page_overlay(0).find.hits.size(), 1);
        QCOMPARE(v->overview().page_overlay(2).find.hits.size(), 1);
        QVERIFY(v->overview().page_overlay(3).find.hits.isEmpty());

        // Forward with Enter, F3 and "Next", around the end; back with Shift+Enter,
        // Shift+F3 and "Previous", around the start.
        QStringList seen;
        const auto step = [&](std::function<void()> go) {
            go();
            seen << count_text(v);
        };
        const auto enter = [&] { QTest::keyClick(field, Qt::Key_Return); };
        const auto f3 = [&] { QTest::keyClick(field, Qt::Key_F3); };
        const auto next = [&] { find_bar(v)->next_button()->click(); };
        const auto shift_enter = [&] { QTest::keyClick(field, Qt::Key_Return, Qt::ShiftModifier); };
        const auto shift_f3 = [&] { QTest::keyClick(field, Qt::Key_F3, Qt::ShiftModifier); };
        const auto previous = [&] { find_bar(v)->previous_button()->click(); };
        step(enter);
        step(f3);
        step(next);
        QVERIFY(current_in_viewport(v, 5).intersects(v->pages().scroll_area()->viewport()->rect()));
        // The page list shows the hit's page, though the hit lies low in the view.
        QTest::qWait(50);
        QCOMPARE(page_list(v)->currentRow(), 5);
        step(enter);
        step(shift_enter);
        QVERIFY(current_in_viewport(v, 5).intersects(v->pages().scroll_area()->viewport()->rect()));
        step(shift_f3);
        step(previous);
        step(previous);
        step(previous);
        QCOMPARE(seen,
            (QStringList { "2 of 4", "3 of 4", "4 of 4", "1 of 4", "4 of 4", "3 of 4", "2 of 4",
                "1 of 4", "4 of 4" }));
        // F3 works with the focus in the page column too.
        v->pages().scroll_area()->setFocus();
        QTest::keyClick(v->pages().scroll_area(), Qt::Key_F3);
        QCOMPARE(count_text(v), QStringLiteral("1 of 4"));
        QVERIFY(current_in_viewport(v, 0).intersects(v->pages().scroll_area()->viewport()->rect()));

        // On the page: the others yellow, the current one orange, the text still readable.
        ClickableLabel* page1 = v->pages().page_widget(0);
        const QImage shot = page1->grab().toImage();
        const QColor current = shot.pixelColor(
            v->overview().page_overlay(0).find.current[0].topLeft() + QPoint(1, 1));
        const QColor other
            = shot.pixelColor(v->overview().page_overlay(0).find.hits[0].topLeft() + QPoint(1, 1));
        QVERIFY2(other.red() > 200 && other.green() > 200 && other.blue() < 200,
            qPrintable(other.name()));
        QVERIFY2(
            current.red() > 200 && current.green() < other.green() - 30 && current.blue() < 200,
            qPrintable(current.name()));

        // A click on a highlighted word still places a point.
        v.dialogs->dialog_scripts.push_back([](QDialog& d) {
            d.findChild<QPlainTextEdit*>("txt_internal")->setPlainText("about the flange");
            d.accept();
            return int(QDialog::Accepted);
        });
        StatusCapture quiet;
        QTest::mouseClick(
            page1, Qt::LeftButton, {}, v->overview().page_overlay(0).find.hits[0].center());
        QCOMPARE(v.dialogs->dialog_titles.size(), 1);
        QCOMPARE(page1->markers().size(), 1);

        // A word that is not there.
        field->setFocus();
        field->setText("washer");
        QTRY_COMPARE(count_text(v), QStringLiteral("No matches"));
        QVERIFY(v->overview().page_overlay(0).find.hits.isEmpty());
        field->setText("FLANGE");
        QTRY_COMPARE(count_text(v), QStringLiteral("1 of 4"));

        // Escape in the bar closes it and the highlights go; Escape elsewhere is as before.
        QTest::keyClick(field, Qt::Key_Escape);
        QVERIFY(!find_bar(v)->isVisible());
        for (int page = 0; page < 6; ++page) {
            QVERIFY(v->overview().page_overlay(page).find.hits.isEmpty());
            QVERIFY(v->overview().page_overlay(page).find.current.isEmpty());
        }
        QVERIFY(QApplication::focusWidget() != field);
        QVERIFY(v.dialogs->unexpected.isEmpty());
    }

    void new_document_ends_the_search()
    {
        const QString long_pdf = tmp.filePath("long.pdf");
        write_text_pdf(long_pdf, QStringList(300, QStringLiteral("flange flange flange")));
        const QString other = tmp.filePath("other.pdf");
        write_text_pdf(other, { "no such word", "one flange" });
        Viewer v = make_viewer();
        v->show();
        QVERIFY(QTest::qWaitForWindowExposed(v.window.get()));
        v->documents().load_pdf(long_pdf);
        v->find().open_find_bar();
        find_bar(v)->field()->setText("flange");
        QTRY_VERIFY(!count_text(v).isEmpty());
        // Another document while the search runs: its text, count and hits go.
        v->documents().load_pdf(other);
        QCOMPARE(find_bar(v)->field()->text(), QString());
        QCOMPARE(count_text(v), QString());
        // Nothing of the old search arrives later.
        find_bar(v)->field()->setText("flange");
        QTRY_COMPARE(count_text(v), QStringLiteral("1 of 1"));
        QCoreApplication::processEvents();
        QCOMPARE(count_text(v), QStringLiteral("1 of 1"));
        QVERIFY(v->overview().page_overlay(0).find.hits.isEmpty());
        QCOMPARE(v->overview().page_overlay(1).find.current.size(), 1);
    }
};

QTEST_MAIN(FindWindowTest)
#include "find_window_test.moc"
