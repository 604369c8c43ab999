// The main window: its widgets and texts, full screen, and the close question.

#include <QtTest>

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollArea>

#include "app/tests/support/testsupport.h"
#include "pdf/document.h"

using namespace quillery;
using namespace quillery::test;

// Every test builds its own Viewer and finds widgets mostly by object name, so the tests share
// only the temporary folder and the PDF in it. Qt Test runs the private slots in order of
// declaration. A slot whose name ends in _data fills a table, and its namesake then runs once per
// row, each time with a new window.
class WindowTest : public QObject {
    Q_OBJECT

    QTemporaryDir tmp;
    // Path of the two-page PDF inside tmp. It is set once, before the first test, and the file
    // goes with the folder when the test object is destroyed.
    QString pdf;

private slots:
    void initTestCase()
    {
        pdf = tmp.filePath("doc.pdf");
        make_pdf(pdf, { PageFixture {}, PageFixture {} });
    }

    // No document is loaded here, so the texts, the size and the page count of zero describe the
    // window as it starts. The expected texts are exact, Dutch and English alike, so any change of
    // wording has to be made here too.
    void title_and_fixed_texts()
    {
        Viewer v = make_viewer();
        QCOMPARE(v->windowTitle(), QStringLiteral("Quillery --- version E 2.04     by Yxler"));
        QCOMPARE(part<QLabel>(v, "lbl_app_title")->text(), QStringLiteral("Quillery"));
        QCOMPARE(file_bar(v)->text(), QStringLiteral("No open file"));
        QCOMPARE(v->size(), QSize(1200, 800));
        QCOMPARE(part<QPushButton>(v, "btn_new_note")->text(), QStringLiteral("Nieuwe Notitie"));
        QCOMPARE(part<QPushButton>(v, "btn_new_note")->toolTip(),
            QStringLiteral("Maak snel een nieuw geel notitieblaadje aan."));
        QVERIFY(notes_list(v)->styleSheet().contains("QToolTip"));
        QVERIFY(notes_list(v)->styleSheet().contains("border: 1px solid #FBC02D;"));
        QVERIFY(v->pages().scroll_area()->widgetResizable());
        // The page column scrolls the container that holds the page widgets.
        QCOMPARE(v->pages().scroll_area()->widget(), part<QWidget>(v, "page_container"));
        QCOMPARE(
            v->pages().scroll_area()->widget()->layout()->contentsMargins(), QMargins(5, 5, 5, 5));
        QCOMPARE(v->pages().page_count(), 0);
    }

    // In these rows, place counts the buttons alone from the left, starting at 0. A fixed value is
    // a width in pixels, with 0 for a button that has none, and gap_after tells whether a 20 px
    // spacer follows directly. A button inserted in the middle shifts the place of all rows after
    // it.
    void toolbar_data()
    {
        QTest::addColumn<int>("place");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("tip");
        QTest::addColumn<int>("fixed");
        QTest::addColumn<bool>("gap_after");
        QTest::newRow("1") << 0 << "btn_load_project"
                           << "Start Project"
                           << "Open project folder and set project details." << 0 << true;
        QTest::newRow("2") << 1 << "btn_open"
                           << "Open PDF"
                           << "Open an individual PDF file to review. (Ctrl+O)" << 0 << false;
        QTest::newRow("3") << 2 << "btn_load"
                           << "Load Comments"
                           << "Load a previously saved JSON comment file." << 0 << false;
        QTest::newRow("4") << 3 << "btn_save"
                           << "Save Comments"
                           << "Manually save the current comments and dots. (Ctrl+S)" << 0 << false;
        QTest::newRow("5") << 4 << "btn_rotate"
                           << "Rotate 90°"
                           << "Rotate all pages 90 degrees. (Ctrl+R)" << 0 << true;
        QTest::newRow("6") << 5 << "btn_report"
                           << "Generate Customer Report"
                           << "Create a merged PDF and TXT report for the customer." << 0 << false;
        QTest::newRow("7") << 6 << "btn_marked_pdf"
                           << "Printable PDF (with dots)"
                           << "Export the current document including permanently drawn red dots."
                           << 0 << false;
        QTest::newRow("8") << 7 << "btn_pdf"
                           << "Export PDF"
                           << "Generate a report of this document (saves both PDF & TXT)." << 0
                           << true;
        QTest::newRow("9") << 8 << "btn_out"
                           << "-"
                           << "Zoom out page. (Ctrl+-)" << 30 << false;
        QTest::newRow("10") << 9 << "btn_in"
                            << "+"
                            << "Zoom in page. (Ctrl++)" << 30 << false;
        QTest::newRow("11") << 10 << "btn_fit"
                            << "Fit"
                            << "Fit page to window width. (Ctrl+0)" << 0 << true;
        QTest::newRow("12") << 11 << "btn_fs"
                            << "Full Screen"
                            << "Switch to full screen. (F11)" << 0 << false;
    }
    void toolbar()
    {
        QFETCH(int, place);
        QFETCH(QString, name);
        QFETCH(QString, text);
        QFETCH(QString, tip);
        QFETCH(int, fixed);
        QFETCH(bool, gap_after);
        Viewer v = make_viewer();
        auto* bar = v->findChild<QWidget*>("toolbar");
        auto* row = qobject_cast<QHBoxLayout*>(bar->layout());
        QCOMPARE(row->contentsMargins(), QMargins(5, 5, 5, 5));
        // Walk the row: buttons, 20 px spacers and the final stretch.
        QList<QLayoutItem*> items;
        for (int i = 0; i < row->count(); ++i)
            items << row->itemAt(i);
        int seen = -1;
        for (int i = 0; i < items.size(); ++i) {
            // Spacers and the stretch have no widget, and qobject_cast gives null for that as well
            // as for a widget of another kind, such as a QToolButton. So seen counts push buttons
            // only.
            auto* button = qobject_cast<QPushButton*>(items[i]->widget());
            if (!button)
                continue;
            // Starting from -1, the first push button becomes 0. The place differs from the index
            // in the row: Open PDF has place 1 but is item 2, because the spacer after Start
            // Project is item 1.
            if (++seen != place)
                continue;
            QCOMPARE(button->objectName(), name);
            QCOMPARE(button->text(), text);
            QCOMPARE(button->toolTip(), tip);
            if (fixed) {
                // An equal minimum and maximum pin the width, 30 for the two zoom buttons. The
                // other buttons must still have Qt's default maximum, which shows that nobody
                // limited them.
                QCOMPARE(button->minimumWidth(), fixed);
                QCOMPARE(button->maximumWidth(), fixed);
            } else
                QCOMPARE(button->maximumWidth(), QWIDGETSIZE_MAX);
            // Past the end of the list, value() gives a null pointer, so a button that is the last
            // item counts as having no gap and nothing is read out of range.
            QLayoutItem* next = items.value(i + 1);
            const bool spacer
                = next && next->spacerItem() && next->spacerItem()->sizeHint().width() == 20;
            QCOMPARE(spacer, gap_after);
            // The stretch after the last button is a spacer item too, but it is not 20 px wide, so
            // the gap check above yields false for it. It is recognised by its horizontal
            // expansion instead.
            if (place == 11)
                QVERIFY(next && next->spacerItem() && next->expandingDirections() & Qt::Horizontal);
            // The row passes here. Leaving the loop without this return means the toolbar has too
            // few push buttons to reach the wanted place.
            return;
        }
        QFAIL("button not found");
    }

    // Menus are addressed by position. The entries of the first two are gathered into one list
    // each, with "|" for a separator, so an entry or separator that is added, dropped or moved
    // makes the comparison fail.
    void menus()
    {
        Viewer v = make_viewer();
        const auto menus = v->menuBar()->actions();
        QCOMPARE(menus.size(), 3);
        QCOMPARE(menus[0]->text(), QStringLiteral("&Acties"));
        QCOMPARE(menus[2]->text(), QStringLiteral("&Help"));
        QStringList entries;
        for (QAction* a : menus[0]->menu()->actions())
            entries << (a->isSeparator() ? QStringLiteral("|") : a->text());
        QCOMPARE(entries,
            (QStringList { "Start Project", "Recent Projects", "Open PDF", "Load Comments",
                "Save Comments", "|", "New Point", "New Point at Find Hit", "Move Point", "|",
                "Export PDF", "Generate Client Report", "Export PDF with comment dots",
                "Export Resolution Sheet", "Import Customer Replies",
                "Export Resolution Sheet (without closed points)", "Print…",
                "Compare with Earlier Revision…", "Revision Report", "|", "Close" }));
        QStringList view_entries;
        for (QAction* a : menus[1]->menu()->actions())
            view_entries << (a->isSeparator() ? QStringLiteral("|") : a->text());
        QCOMPARE(view_entries,
            (QStringList { "Review Points Panel", "Find", "|", "Zoom In", "Zoom Out", "Fit",
                "Rotate 90°", "Full Screen" }));
        // QCOMPARE leaves the test when it fails, so checking the count first also guards the two
        // reads by index that follow.
        QCOMPARE(menus[2]->menu()->actions().size(), 2);
        QCOMPARE(menus[2]->menu()->actions()[0]->text(), QStringLiteral("User Manual"));
        QCOMPARE(menus[2]->menu()->actions()[1]->text(), QStringLiteral("Language"));
    }

    // The usual keys, each on its menu entry (where the menu shows it), and named in the tips
    // of the toolbar's buttons.
    void shortcuts_data()
    {
        // Rows built from a standard key, such as Open or ZoomIn, expect whatever the platform
        // binds to it, so the keys can differ between systems. The other rows name one fixed
        // combination.
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QKeySequence>("keys");
        QTest::newRow("open") << "Open PDF" << QKeySequence(QKeySequence::Open);
        QTest::newRow("save") << "Save Comments" << QKeySequence(QKeySequence::Save);
        QTest::newRow("new point") << "New Point" << QKeySequence(Qt::Key_Insert);
        QTest::newRow("find hit") << "New Point at Find Hit"
                                  << QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F);
        QTest::newRow("move") << "Move Point" << QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_M);
        QTest::newRow("close") << "Close" << QKeySequence(Qt::CTRL | Qt::Key_Q);
        QTest::newRow("zoom in") << "Zoom In" << QKeySequence(QKeySequence::ZoomIn);
        QTest::newRow("zoom out") << "Zoom Out" << QKeySequence(QKeySequence::ZoomOut);
        QTest::newRow("fit") << "Fit" << QKeySequence(Qt::CTRL | Qt::Key_0);
        QTest::newRow("rotate") << "Rotate 90°" << QKeySequence(Qt::CTRL | Qt::Key_R);
        QTest::newRow("full screen") << "Full Screen" << QKeySequence(Qt::Key_F11);
        QTest::newRow("find") << "Find" << QKeySequence(QKeySequence::Find);
        QTest::newRow("manual") << "User Manual" << QKeySequence(Qt::Key_F1);
        QTest::newRow("print") << "Print…" << QKeySequence(Qt::CTRL | Qt::Key_P);
    }
    void shortcuts()
    {
        QFETCH(QString, entry);
        QFETCH(QKeySequence, keys);
        Viewer v = make_viewer();
        QAction* found = nullptr;
        // The search goes by visible text through the first level of each menu and does not enter
        // submenus. It has no early exit, so if two entries had the same text, the last one would
        // be tested.
        for (QAction* menu : v->menuBar()->actions())
            for (QAction* a : menu->menu()->actions())
                if (a->text() == entry)
                    found = a;
        QVERIFY(found);
        QCOMPARE(found->shortcut(), keys);
        // Each works wherever the focus is in the window, also with the menu bar out of reach.
        QVERIFY(v->actions().contains(found));
        QCOMPARE(found->shortcutContext(), Qt::WindowShortcut);
    }

    void full_screen_and_escape()
    {
        Viewer v = make_viewer();
        v->show();
        // The window has to be on screen before keys are sent to it and its full-screen state is
        // read.
        QVERIFY(QTest::qWaitForWindowExposed(v.window.get()));
        const QSize normal(1200, 800);
        QCOMPARE(v->size(), normal);
        // Escape in a normal window must leave it normal: the key only ends full screen and does
        // not toggle it.
        QTest::keyClick(v.window.get(), Qt::Key_Escape);
        QVERIFY(!v->isFullScreen());
        v->findChild<QPushButton*>("btn_fs")->click();
        QVERIFY(v->isFullScreen());
        QTest::keyClick(v.window.get(), Qt::Key_Escape);
        QVERIFY(!v->isFullScreen());
        QCOMPARE(v->size(), normal);
        // Leaving full screen gives the window its standard size, not the one it had before. From
        // 900 by 700, switching on and off again ends at 1200 by 800.
        v->resize(900, 700);
        v->toggle_fullscreen();
        v->toggle_fullscreen();
        QVERIFY(!v->isFullScreen());
        QCOMPARE(v->size(), normal);
    }

    // The counterpart of close_question(): with no document loaded, close() succeeds without a
    // message box, so no answer is queued.
    void close_without_document_asks_nothing()
    {
        Viewer v = make_viewer();
        v->show();
        QVERIFY(v->close());
        QVERIFY(v.dialogs->messages.isEmpty());
    }

    void close_question_data()
    {
        // The answer is the index of the button pressed, in the order checked below: 0 Save, 1
        // Discard, 2 Cancel. A value of -1 stands for a box dismissed without any button, which
        // must act like Cancel.
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("closed");
        QTest::addColumn<int>("save_dialogs");
        // Choosing Save and then cancelling the file dialog still closes the window, so this row
        // expects one save dialog and a successful close.
        QTest::newRow("save, dialog cancelled") << 0 << true << 1;
        QTest::newRow("discard") << 1 << true << 0;
        QTest::newRow("cancel") << 2 << false << 0;
        QTest::newRow("escape or box closed") << -1 << false << 0;
    }
    void close_question()
    {
        QFETCH(int, answer);
        QFETCH(bool, closed);
        QFETCH(int, save_dialogs);
        Viewer v = make_viewer();
        v->show();
        // Loading a document is enough to bring up the question, even though no point has been
        // placed.
        v->documents().load_pdf(pdf);
        // Both answers are queued before close(), because the question is put and answered inside
        // that call and decides what it returns.
        v.dialogs->message_answers.push_back(answer);
        v.dialogs->file_answers.push_back(QString()); // the save dialog, when asked, is cancelled
        QCOMPARE(v->close(), closed);
        QCOMPARE(v.dialogs->messages.size(), 1);
        const MessageBoxContent& box = v.dialogs->messages[0];
        QCOMPARE(box.title, QStringLiteral("Close"));
        QCOMPARE(box.text,
            QStringLiteral("Do you want to save the changes to the comment before closing?"));
        QCOMPARE(box.buttons.size(), 3);
        QCOMPARE(box.buttons[0].standard, QMessageBox::Save);
        QCOMPARE(box.buttons[1].standard, QMessageBox::Discard);
        QCOMPARE(box.buttons[2].standard, QMessageBox::Cancel);
        QCOMPARE(box.default_button, 0);
        // This counts the file dialogs that were opened, not the answers queued. After Discard or
        // Cancel it stays 0 and the empty answer is left unused.
        QCOMPARE(int(v.dialogs->file_questions.size()), save_dialogs);
        // A refused close must also keep the document loaded, not merely leave the window open.
        if (!closed)
            QVERIFY(v->documents().document());
    }
};

// Supplies main() with a QApplication, which widgets need. The moc file is included below because
// the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(WindowTest)
#include "window_test.moc"
