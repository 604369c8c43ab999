// A whole review with the keyboard alone: the project and its document from the setup
// dialog's list, a point placed with the crosshair and one on a find hit, a point edited,
// moved and deleted from the points panel, and a resolution sheet written, through key
// events only (no mouse event reaches the program).

#include <QtTest>

#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTableView>

#include "app/tests/support/testsupport.h"
#include "core/files.h"
#include "pdf/writer.h"
#include "project/project_setup_dialog.h"
#include "review/point_mover.h"
#include "review/point_store.h"
#include "review/points_panel.h"
#include "view/clickable_label.h"

using namespace quillery;
using namespace quillery::test;

namespace {

// Counts the mouse's button events anywhere in the program.
class MouseWatch : public QObject {
public:
    int presses = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonRelease
            || event->type() == QEvent::MouseButtonDblClick)
            ++presses;
        return false;
    }
};

// A key pressed as the reviewer presses it: to the open menu, else to the focus.
void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QWidget* to = QApplication::activePopupWidget();
    if (!to)
        to = QApplication::focusWidget();
    if (!to)
        to = QApplication::activeWindow();
    QVERIFY(to);
    QTest::keyClick(to, Qt::Key(key), modifiers);
}

// Tab until `target` has the focus; the number of presses (-1: not within 20).
int tab_to(QWidget* target)
{
    for (int presses = 1; presses <= 20; ++presses) {
        press(Qt::Key_Tab);
        if (QApplication::focusWidget() == target)
            return presses;
    }
    return -1;
}

// The point editor answered by keys: `internal` typed into the box that has the focus when
// it opens (replacing what it holds), Space on "Save".
std::function<int(QDialog&)> type_into_editor(const QString& internal)
{
    return [=](QDialog& d) {
        auto* box = d.findChild<QPlainTextEdit*>("txt_internal");
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(box, internal);
        QTest::keyClick(d.findChild<QPushButton*>("btn_save"), Qt::Key_Space);
        return d.result();
    };
}

// The crosshair's place: its page and its middle in that page's pixels.
QWidget* crosshair(const Viewer& v)
{
    return v->findChild<QWidget*>("crosshair");
}
QPoint crosshair_at(const Viewer& v)
{
    return crosshair(v)->geometry().center();
}
int crosshair_page(const Viewer& v)
{
    return static_cast<ClickableLabel*>(crosshair(v)->parentWidget())->page_index();
}

// Moves the crosshair with the arrow keys (Shift for the long way) to within a step of
// `target`.
void walk_to(const Viewer& v, const QPoint& target)
{
    for (int guard = 0; guard < 400; ++guard) {
        const QPoint d = target - crosshair_at(v);
        if (qAbs(d.x()) >= 50)
            press(d.x() > 0 ? Qt::Key_Right : Qt::Key_Left, Qt::ShiftModifier);
        else if (qAbs(d.y()) >= 50)
            press(d.y() > 0 ? Qt::Key_Down : Qt::Key_Up, Qt::ShiftModifier);
        else if (qAbs(d.x()) >= 5)
            press(d.x() > 0 ? Qt::Key_Right : Qt::Key_Left);
        else if (qAbs(d.y()) >= 5)
            press(d.y() > 0 ? Qt::Key_Down : Qt::Key_Up);
        else
            return;
    }
}

// Opens "&Acties" with Alt+A and chooses `entry` with the arrow keys.
void choose_from_actions(const QString& entry)
{
    press(Qt::Key_A, Qt::AltModifier);
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    QVERIFY(menu);
    for (int i = 0; i < 30 && !(menu->activeAction() && menu->activeAction()->text() == entry); ++i)
        press(Qt::Key_Down);
    QVERIFY(menu->activeAction());
    QCOMPARE(menu->activeAction()->text(), entry);
    press(Qt::Key_Return);
}

} // namespace

class KeyboardTest : public QObject {
    Q_OBJECT

    QTemporaryDir tmp;

private slots:
    void whole_review_by_keyboard()
    {
        const QString folder = tmp.filePath("project");
        QDir().mkpath(folder);
        {
            fitz::PdfWriter writer;
            for (const char* line : { "General requirements", "The pressure test of 6 bar" }) {
                writer.begin_page(595, 842);
                writer.set_font(QStringLiteral("Helvetica"), 12);
                writer.draw_text(72, 700, QString::fromLatin1(line));
            }
            writer.save(join_path(folder, "spec.pdf"));
        }
        MouseWatch mouse;
        qApp->installEventFilter(&mouse);
        Viewer v = make_viewer();
        v->show();
        QVERIFY(QTest::qWaitForWindowActive(v.window.get()));
        StatusCapture status;

        // "Start Project": the folder, then the setup dialog's list reached with Tab and
        // the document opened with Enter; Escape closes the dialog.
        v.dialogs->file_answers.push_back(folder);
        int tabs_to_list = -1;
        v.dialogs->dialog_scripts.push_back([&](QDialog& d) {
            auto& setup = static_cast<ProjectSetupDialog&>(d);
            // Shown as exec shows it: the window manager makes it the active window.
            d.show();
            QApplication::setActiveWindow(&d);
            if (!QTest::qWaitForWindowActive(&d))
                return -1;
            tabs_to_list = tab_to(setup.spec_list);
            press(Qt::Key_Return);
            if (!QTest::qWaitFor([&] { return v->documents().document() != nullptr; }))
                return -1;
            press(Qt::Key_Escape);
            return d.result();
        });
        choose_from_actions("Start Project");
        QVERIFY(tabs_to_list > 0);
        QVERIFY(v.dialogs->unexpected.isEmpty());
        QTRY_VERIFY(v->documents().document());
        QCOMPARE(v->pages().page_count(), 2);
        v->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(v.window.get()));
        v->pages().focus_pages();

        // "New Point" (Insert): the crosshair in the middle of the view; Page Down and Page
        // Up carry it between the pages, the arrows onto the line, the status bar names it.
        press(Qt::Key_Insert);
        QVERIFY(crosshair(v) && crosshair(v)->isVisible() && crosshair(v)->hasFocus());
        QCOMPARE(crosshair_page(v), 0);
        press(Qt::Key_PageDown);
        QCOMPARE(crosshair_page(v), 1);
        press(Qt::Key_PageUp);
        QCOMPARE(crosshair_page(v), 0);
        const QPoint line = v->pages().norm_to_view(0, 120.0 / 595, 138.0 / 842);
        walk_to(v, line);
        QVERIFY(status.lines.contains("Page 1: General requirements"));
        const QPoint placed = crosshair_at(v);
        v.dialogs->dialog_scripts.push_back(type_into_editor("first remark"));
        press(Qt::Key_Return);
        QVERIFY(!crosshair(v)->isVisible());
        const ReviewPoint* first = v->review().comments().find(0, "1.1");
        QVERIFY(first);
        QCOMPARE(first->internal, QString("first remark"));
        QCOMPARE(v->review().page_markers(0).first().pos, placed);
        QCOMPARE(first->quote.value_or(QString()), QString("General requirements"));

        // Ctrl+F, the words, and "New Point at Find Hit" (Ctrl+Shift+F): on its first word.
        press(Qt::Key_F, Qt::ControlModifier);
        QTest::keyClicks(QApplication::focusWidget(), "pressure test");
        QTRY_COMPARE(v->find().current_hit().page, 1);
        v.dialogs->dialog_scripts.push_back(type_into_editor("at the hit"));
        press(Qt::Key_F, Qt::ControlModifier | Qt::ShiftModifier);
        const ReviewPoint* hit = v->review().comments().find(1, "2.1");
        QVERIFY(hit);
        QCOMPARE(hit->internal, QString("at the hit"));
        QCOMPARE(hit->quote.value_or(QString()), QString("The pressure test of 6 bar"));
        const QRect hit_box = v->pages().page_box_to_view(1, v->find().current_hit().boxes[0]);
        const QPoint hit_dot = v->review().page_markers(1).first().pos;
        QVERIFY(hit_box.contains(hit_dot));
        QVERIFY(hit_dot.x() < hit_box.left() + hit_box.width() / 2);
        press(Qt::Key_Escape); // the find bar closes, the pages have the focus

        // The points panel: reached with Tab as one control, and left with one more.
        PointsPanel* panel = v->overview().panel();
        QVERIFY(tab_to(panel->table()) > 0);
        press(Qt::Key_Tab);
        QVERIFY(QApplication::focusWidget() != panel->table());
        press(Qt::Key_Tab, Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget(), panel->table());
        press(Qt::Key_Home, Qt::ControlModifier);
        // Enter edits the point of the row.
        v.dialogs->dialog_scripts.push_back(type_into_editor("edited"));
        press(Qt::Key_Return);
        QCOMPARE(v->review().comments().find(0, "1.1")->internal, QString("edited"));

        // "Move Point" (Ctrl+Shift+M) on the second row: the crosshair at its dot, moved,
        // Enter; its id, texts and status stay, its anchor is taken at its new place.
        press(Qt::Key_Down);
        const ReviewPoint before = *v->review().comments().find(1, "2.1");
        const qsizetype dialogs_before = v.dialogs->dialog_titles.size();
        press(Qt::Key_M, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(crosshair_page(v), 1);
        press(Qt::Key_PageUp); // stays on the point's page
        QCOMPARE(crosshair_page(v), 1);
        press(Qt::Key_Down, Qt::ShiftModifier);
        press(Qt::Key_Down, Qt::ShiftModifier);
        press(Qt::Key_Return);
        const ReviewPoint moved = *v->review().comments().find(1, "2.1");
        QCOMPARE(moved.internal, QString("at the hit"));
        QCOMPARE(moved.norm_x, before.norm_x);
        QVERIFY(moved.norm_y > before.norm_y);
        QCOMPARE(moved.quote, std::optional<QString>(QString()));
        QCOMPARE(moved.status_word, before.status_word);
        QCOMPARE(v.dialogs->dialog_titles.size(), dialogs_before); // no editor for the move

        // Delete asks, and removes the point.
        QVERIFY(tab_to(panel->table()) > 0);
        press(Qt::Key_Home, Qt::ControlModifier);
        v.dialogs->message_answers.push_back(0);
        press(Qt::Key_Delete);
        QCOMPARE(v.dialogs->messages.last().text, QString("Delete point 1.1?"));
        QVERIFY(!v->review().comments().find(0, "1.1"));
        QVERIFY(v->review().comments().find(1, "2.1"));

        // The resolution sheet, chosen in the menu with the arrow keys.
        QSignalSpy finished(&v->reports(), &ReportCommands::finished);
        v.dialogs->message_answers.push_back(2);
        choose_from_actions("Export Resolution Sheet");
        QTRY_COMPARE(finished.size(), 1);
        QVERIFY(!QDir(join_path(folder, "Review and Response"))
                     .entryList({ "Resolution_Sheet_*.xlsx" }, QDir::Files)
                     .isEmpty());

        QVERIFY(v.dialogs->unexpected.isEmpty());
        QCOMPARE(mouse.presses, 0);
        qApp->removeEventFilter(&mouse);
    }

    // The crosshair's keys: the arrows move it a step, with Shift ten; Escape and Tab end it
    // without a point, the pages keeping the focus after Escape.
    void crosshair_keys_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QPoint>("moved");
        QTest::addColumn<bool>("shown");
        const int shift = int(Qt::ShiftModifier);
        QTest::newRow("right") << int(Qt::Key_Right) << 0 << QPoint(5, 0) << true;
        QTest::newRow("shift left") << int(Qt::Key_Left) << shift << QPoint(-50, 0) << true;
        QTest::newRow("up") << int(Qt::Key_Up) << 0 << QPoint(0, -5) << true;
        QTest::newRow("shift down") << int(Qt::Key_Down) << shift << QPoint(0, 50) << true;
        QTest::newRow("escape") << int(Qt::Key_Escape) << 0 << QPoint() << false;
        QTest::newRow("tab") << int(Qt::Key_Tab) << 0 << QPoint() << false;
    }
    void crosshair_keys()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QPoint, moved);
        QFETCH(bool, shown);
        const QString pdf = tmp.filePath("plain.pdf");
        make_pdf(pdf, { PageFixture(), PageFixture() });
        Viewer v = make_viewer();
        v->show();
        QVERIFY(QTest::qWaitForWindowActive(v.window.get()));
        v->documents().load_pdf(pdf);
        QTRY_VERIFY(v->documents().document());
        QTRY_COMPARE(v->pages().page_count(), 2);
        v->pages().focus_pages();
        // At once, the pages maybe not shown yet: the crosshair takes the keys when they are.
        press(Qt::Key_Insert);
        QTRY_VERIFY(crosshair(v)->isVisible() && crosshair(v)->hasFocus());
        const QPoint start = crosshair_at(v);
        press(key, Qt::KeyboardModifiers(modifiers));
        QCOMPARE(crosshair(v)->isVisible(), shown);
        if (shown)
            QCOMPARE(crosshair_at(v), start + moved);
        else if (key == Qt::Key_Escape)
            QCOMPARE(QApplication::focusWidget(), v->pages().scroll_area());
        press(Qt::Key_Return);
        QCOMPARE(v.dialogs->dialog_titles.isEmpty(), !shown);
    }

    // Page Down pressed faster than the pages are shown: the crosshair waits on a page not
    // shown yet and takes the keys again once it is.
    void crosshair_reaches_far_pages()
    {
        const QString pdf = tmp.filePath("long.pdf");
        make_pdf(pdf, QList<PageFixture>(12));
        Viewer v = make_viewer();
        v->show();
        QVERIFY(QTest::qWaitForWindowActive(v.window.get()));
        v->documents().load_pdf(pdf);
        QTRY_VERIFY(v->documents().document());
        QTRY_VERIFY(v->pages().page_widget(0)->isVisible());
        v->pages().focus_pages();
        press(Qt::Key_Insert);
        for (int i = 0; i < 8; ++i)
            QTest::keyClick(crosshair(v), Qt::Key_PageDown);
        QCOMPARE(crosshair_page(v), 8);
        QTRY_VERIFY(crosshair(v)->isVisible() && crosshair(v)->hasFocus());
        const QPoint at = crosshair_at(v);
        press(Qt::Key_Right);
        QCOMPARE(crosshair_page(v), 8);
        QCOMPARE(crosshair_at(v), at + QPoint(5, 0));
    }

    // A pending "Move point" takes Enter on the crosshair as it takes a click.
    void crosshair_finishes_a_pending_move()
    {
        const QString pdf = tmp.filePath("move.pdf");
        make_pdf(pdf, { PageFixture() });
        Viewer v = make_viewer();
        v->show();
        QVERIFY(QTest::qWaitForWindowActive(v.window.get()));
        v->documents().load_pdf(pdf);
        QTRY_VERIFY(v->documents().document());
        v->pages().focus_pages();
        press(Qt::Key_Insert);
        QTRY_VERIFY(crosshair(v)->isVisible() && crosshair(v)->hasFocus());
        v.dialogs->dialog_scripts.push_back(type_into_editor("kept"));
        press(Qt::Key_Return);
        const ReviewPoint before = *v->review().comments().find(0, "1.1");
        StatusCapture status;
        v->point_mover().select(0, "1.1");
        v->point_mover().start_move();
        QVERIFY(v->point_mover().pending());
        press(Qt::Key_Insert);
        QTRY_VERIFY(crosshair(v)->isVisible() && crosshair(v)->hasFocus());
        press(Qt::Key_Right, Qt::ShiftModifier);
        press(Qt::Key_Return);
        QVERIFY(!v->point_mover().pending());
        QVERIFY(status.lines.contains("Point 1.1 moved."));
        const ReviewPoint after = *v->review().comments().find(0, "1.1");
        QVERIFY(after.norm_x != before.norm_x);
        QCOMPARE(after.internal, QString("kept"));
        QCOMPARE(v->review().comments().point_count(), 1);
        QCOMPARE(v.dialogs->dialog_titles.size(), 1);
    }
};

QTEST_MAIN(KeyboardTest)
#include "keyboard_test.moc"
