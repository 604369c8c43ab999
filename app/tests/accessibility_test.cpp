// What a screen reader finds in the window: the pages and their dots, the named lists, the
// toolbar's buttons and its overflow menu.

#include <QtTest>

#include <QAccessible>
#include <QComboBox>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>

#include "app/tests/support/testsupport.h"
#include "core/files.h"
#include "review/tests/text_pdf.h"
#include "view/clickable_label.h"
#include "view/page_accessible.h"

using namespace quillery;
using namespace quillery::test;

namespace {

// The point editor: writes the response, chooses the status and presses Save.
std::function<int(QDialog&)> save_with_status(const QString& response, const QString& status)
{
    return [=](QDialog& d) {
        d.findChild<QPlainTextEdit*>("txt_internal")->setPlainText("remark");
        d.findChild<QPlainTextEdit*>("txt_response")->setPlainText(response);
        auto* box = d.findChild<QComboBox*>("cmb_status");
        box->setCurrentIndex(box->findText(status));
        d.findChild<QPushButton*>("btn_save")->click();
        return d.result();
    };
}

// The accessibility events the window sent, as a screen reader's bridge would get them.
QList<QPair<QAccessible::Event, QObject*>> events;
void record(QAccessibleEvent* event)
{
    events.append({ event->type(), event->object() });
}

QAccessibleInterface* iface(QObject* object)
{
    QAccessibleInterface* found = QAccessible::queryAccessibleInterface(object);
    if (!found)
        qFatal("No accessible interface");
    return found;
}

QStringList child_names(QAccessibleInterface* parent)
{
    QStringList names;
    for (int i = 0; i < parent->childCount(); ++i)
        names << parent->child(i)->text(QAccessible::Name);
    return names;
}

QStringList child_descriptions(QAccessibleInterface* parent)
{
    QStringList texts;
    for (int i = 0; i < parent->childCount(); ++i)
        texts << parent->child(i)->text(QAccessible::Description);
    return texts;
}

} // namespace

class AccessibilityTest : public QObject {
    Q_OBJECT

    QTemporaryDir tmp;
    QString labelled; // three pages printed "i", "ii", "A-1"

    QAccessibleInterface* pages_of(const Viewer& v)
    {
        return iface(v->pages().scroll_area()->widget());
    }

private slots:
    void initTestCase()
    {
        QAccessible::installUpdateHandler(record);
        labelled = tmp.filePath("labelled.pdf");
        save_file_whole(labelled,
            text_pdf(QList<TextPageSpec>(3), {},
                "/PageLabels << /Nums [0 << /S /r >> 2 << /S /D /P (A-) >>] >>"));
    }

    // Every test starts without points.
    void init() { QDir(tmp.filePath("Review and Response")).removeRecursively(); }

    // The container shows the pages only, each one object named by its number, its
    // printed label and the page count, and described by its points.
    void pages_are_named_and_counted()
    {
        Viewer v = make_viewer();
        v->documents().load_pdf(labelled);
        v.dialogs->dialog_scripts.push_back(save_point_editor("a", "b"));
        v->review().handle_pdf_click(QPoint(100, 100), 1);
        for (const QPoint at : { QPoint(100, 100), QPoint(200, 200) }) {
            v.dialogs->dialog_scripts.push_back(save_point_editor("c", "d"));
            v->review().handle_pdf_click(at, 2);
        }

        QAccessibleInterface* pages = pages_of(v);
        QCOMPARE(pages->role(), QAccessible::Grouping);
        QCOMPARE(iface(v->pages().scroll_area())->text(QAccessible::Name), QStringLiteral("Pages"));
        QCOMPARE(child_names(pages),
            (QStringList { "Page 1 (i) of 3", "Page 2 (ii) of 3", "Page 3 (A-1) of 3" }));
        QCOMPARE(child_descriptions(pages),
            (QStringList { "0 points", "1 point", "2 points. Point 3.2 placed" }));
        for (int i = 0; i < 3; ++i) {
            QAccessibleInterface* page = pages->child(i);
            QCOMPARE(page->role(), QAccessible::Graphic);
            QCOMPARE(page->object(), v->pages().page_widget(i));
            QCOMPARE(page->parent(), pages);
            QCOMPARE(pages->indexOfChild(page), i);
            QVERIFY(!page->state().invisible);
        }
        // Another document: the names follow its page count, no labels printed.
        const QString plain = tmp.filePath("plain.pdf");
        make_pdf(plain, QList<PageFixture>(4));
        v->documents().load_pdf(plain);
        QCOMPARE(child_names(pages_of(v)),
            (QStringList { "Page 1 of 4", "Page 2 of 4", "Page 3 of 4", "Page 4 of 4" }));
    }

    // Each dot is a button of its page, described by its point's status and the first
    // words of its response; pressing it opens the point's editor, as a click on it does.
    void dots_are_buttons_that_open_the_editor()
    {
        Viewer v = make_viewer();
        v->documents().load_pdf(labelled);
        v.dialogs->dialog_scripts.push_back(save_with_status(
            "The pump is rated for ten bar at the inlet flange, not twelve.", "Rejected"));
        v->review().handle_pdf_click(QPoint(100, 100), 2);
        v.dialogs->dialog_scripts.push_back(save_with_status("Agreed.", "Open"));
        v->review().handle_pdf_click(QPoint(300, 400), 2);

        QAccessibleInterface* page = pages_of(v)->child(2);
        QCOMPARE(page->childCount(), 2);
        QCOMPARE(child_names(page), (QStringList { "Point 3.1", "Point 3.2" }));
        QCOMPARE(child_descriptions(page),
            (QStringList { "Rejected: The pump is rated for ten bar at…", "Open: Agreed." }));
        QAccessibleInterface* dot = page->child(1);
        QCOMPARE(dot->role(), QAccessible::Button);
        QCOMPARE(dot->parent(), page);
        QCOMPARE(page->indexOfChild(dot), 1);
        QCOMPARE(page->child(1), dot); // the same object each time it is asked for
        const QPoint centre = v->pages().page_widget(2)->mapToGlobal(QPoint(300, 400));
        QCOMPARE(dot->rect().center(), centre);
        QCOMPARE(page->childAt(centre.x(), centre.y()), dot);

        QAccessibleActionInterface* action = dot->actionInterface();
        QVERIFY(action);
        QCOMPARE(action->actionNames(), QStringList { QAccessibleActionInterface::pressAction() });
        QStringList seen_response;
        v.dialogs->dialog_scripts.push_back([&](QDialog& d) {
            seen_response << d.findChild<QPlainTextEdit*>("txt_response")->toPlainText();
            d.findChild<QPushButton*>("btn_save")->click();
            return d.result();
        });
        action->doAction(QAccessibleActionInterface::pressAction());
        QTRY_COMPARE(v.dialogs->dialog_titles.size(), 3);
        QCOMPARE(v.dialogs->dialog_titles.last(), QStringLiteral("Bewerken: 3.2"));
        QCOMPARE(seen_response, QStringList { "Agreed." });
        QVERIFY(v.dialogs->unexpected.isEmpty());

        // A point deleted: its dot is gone from the page, and its object no longer valid.
        v.dialogs->dialog_scripts.push_back(save_point_editor(" ", " "));
        v->review().handle_pdf_click(QPoint(300, 400), 2);
        QCOMPARE(child_names(page), QStringList { "Point 3.1" });
        QVERIFY(!dot->isValid());
    }

    // A new point is told on its page; the next announcement, on another page, takes the
    // place of the first.
    void a_new_point_is_announced()
    {
        Viewer v = make_viewer();
        v->documents().load_pdf(labelled);
        QAccessibleInterface* pages = pages_of(v);
        v.dialogs->dialog_scripts.push_back(save_point_editor("a", "b"));
        v->review().handle_pdf_click(QPoint(100, 100), 0);
        QCOMPARE(pages->child(0)->text(QAccessible::Description),
            QStringLiteral("1 point. Point 1.1 placed"));
        // An editor closed without a point: nothing is told.
        v.dialogs->dialog_scripts.push_back(save_point_editor(" ", " "));
        v->review().handle_pdf_click(QPoint(100, 100), 1);
        QCOMPARE(pages->child(1)->text(QAccessible::Description), QStringLiteral("0 points"));
        // The hook any other part can call (the crosshair's moves).
        announce_on_page(*v->pages().page_widget(1), QStringLiteral("Crosshair at 40%, 60%"));
        QCOMPARE(pages->child(1)->text(QAccessible::Description),
            QStringLiteral("0 points. Crosshair at 40%, 60%"));
        QCOMPARE(pages->child(0)->text(QAccessible::Description), QStringLiteral("1 point"));
    }

    // While the page list follows the view (QuietFocusNews), focus news of an item view
    // that lacks the keyboard focus does not reach a screen reader; other news, and the
    // focus news of the view that has the focus, does. (Offscreen, Qt has no bridge and
    // hands no news on: the news is given to the handler in place as Qt would give it.)
    void focus_news_follows_the_keyboard_focus()
    {
        Viewer v = make_viewer();
        v->show();
        QVERIFY(QTest::qWaitForWindowExposed(v.window.get()));
        QApplication::setActiveWindow(v.window.get());
        QListWidget* pages = page_list(v);
        QListWidget* notes = notes_list(v);
        notes->setFocus();
        QTRY_VERIFY(notes->hasFocus());
        auto tell = [](QObject* view, QAccessible::Event type) {
            const QAccessible::UpdateHandler handler = QAccessible::installUpdateHandler(nullptr);
            QAccessible::installUpdateHandler(handler);
            QAccessibleEvent event(view, type);
            event.setChild(0);
            handler(&event);
        };
        events.clear();
        {
            const QuietFocusNews quiet;
            tell(pages, QAccessible::Focus);
            tell(pages, QAccessible::Selection);
            tell(notes, QAccessible::Focus);
        }
        tell(pages, QAccessible::Focus); // outside: passed on as before
        const QList<QPair<QAccessible::Event, QObject*>> expected { { QAccessible::Selection,
                                                                        pages },
            { QAccessible::Focus, notes }, { QAccessible::Focus, pages } };
        QCOMPARE(events, expected);
    }

    // The lists and the toolbar's sign buttons read by their names; the overflow button
    // holds its menu, whose entries read by those names too.
    void lists_buttons_and_overflow_menu_are_named()
    {
        Viewer v = make_viewer();
        QCOMPARE(iface(page_list(v))->text(QAccessible::Name), QStringLiteral("Pagina's"));
        QCOMPARE(iface(notes_list(v))->text(QAccessible::Name), QStringLiteral("Notitieblok"));
        QCOMPARE(iface(part<QPushButton>(v, "btn_out"))->text(QAccessible::Name),
            QStringLiteral("Zoom out"));
        QCOMPARE(iface(part<QPushButton>(v, "btn_in"))->text(QAccessible::Name),
            QStringLiteral("Zoom in"));
        // The toolbar's texts stay as they are.
        QCOMPARE(part<QPushButton>(v, "btn_out")->text(), QStringLiteral("-"));

        v->resize(300, 600);
        v->show();
        QVERIFY(QTest::qWaitForWindowExposed(v.window.get()));
        auto* more = part<QToolButton>(v, "btn_overflow");
        QTRY_VERIFY(more->isVisible());
        QAccessibleInterface* button = iface(more);
        QCOMPARE(button->text(QAccessible::Name), QStringLiteral("More commands"));
        QCOMPARE(button->childCount(), 1);
        QAccessibleInterface* menu = button->child(0);
        QCOMPARE(menu->object(), more->menu());
        QCOMPARE(menu->text(QAccessible::Name), QStringLiteral("More commands"));
        const QStringList names = child_names(menu);
        QVERIFY2(
            names.contains("Zoom out") && names.contains("Zoom in"), qPrintable(names.join('|')));
        QVERIFY(!names.contains("-") && !names.contains("+"));
        QVERIFY(names.contains("Fit"));

        // Pressing "Zoom in" through its entry zooms in, as the button does.
        const QString pdf = tmp.filePath("zoom.pdf");
        make_pdf(pdf, { PageFixture {} });
        v->documents().load_pdf(pdf);
        const double zoom = v->pages().zoom();
        QAccessibleInterface* zoom_in = menu->child(int(names.indexOf("Zoom in")));
        QCOMPARE(zoom_in->role(), QAccessible::MenuItem);
        QCOMPARE(zoom_in->text(QAccessible::Description), QStringLiteral("Zoom in page. (Ctrl++)"));
        zoom_in->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QTRY_COMPARE(v->pages().zoom(), zoom * 1.2);
    }
};

QTEST_MAIN(AccessibilityTest)
#include "accessibility_test.moc"
