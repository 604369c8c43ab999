// The notes a PDF arrives with, in the window: listed under "Document notes" in the points
// panel, their author and text shown where the mouse rests on one, and never a review point.

#include <QtTest>

#include <QHelpEvent>
#include <QLabel>
#include <QListWidget>
#include <QToolTip>

#include "app/tests/support/testsupport.h"
#include "review/overview.h"
#include "review/points_panel.h"
#include "review/points_table.h"
#include "review/review_session.h"
#include "review/tests/text_pdf.h"
#include "view/clickable_label.h"
#include "view/page_column.h"

using namespace quillery;
using namespace quillery::test;

class DocumentNotesTest : public QObject {
    Q_OBJECT

    QTemporaryDir tmp;
    QString with_notes;
    QString without_notes;

    // The middle of the box (x0, top, x1, bottom) of page 0, A4, in its widget's pixels.
    static QPoint at(const Viewer& v, double x, double top)
    {
        return v->pages().page_box_to_view(0, QRectF(x, 842 - top, 1, 1)).center();
    }

private slots:
    void initTestCase()
    {
        TextPageSpec first { { { 72, 700, "4.2 Pumps" } } };
        // A sticky note, with its pop-up; a note without a text is none.
        first.extra = "/Annots [<< /Type /Annot /Subtype /Text /Rect [300 700 320 720] "
                      "/Contents (Is 1.5 mm enough?\\nSee 4.3.) /T (Ann Smith) /Popup "
                      "<< /Type /Annot /Subtype /Popup /Rect [320 600 500 700] >> >> "
                      "<< /Type /Annot /Subtype /Text /Rect [300 400 320 420] /T (Nobody) >>]";
        TextPageSpec second { { { 72, 700, "5 Tests" } } };
        second.extra = "/Annots [<< /Type /Annot /Subtype /FreeText /Rect [72 500 272 530] "
                       "/Contents (Typed on the page) /DA (/Helv 10 Tf 0 g) >>"
                       // A comment as LibreOffice exports one: a rectangle of no width.
                       "<< /Type /Annot /Subtype /Text /Rect [300 400 300.05 414] "
                       "/Contents (Thin) /T (Bob Jones, 01/02/24, ) >>]";
        with_notes = tmp.filePath("noted.pdf");
        put(with_notes, text_pdf({ first, second }));
        without_notes = tmp.filePath("plain.pdf");
        put(without_notes, text_pdf({ TextPageSpec { { { 72, 700, "Plain" } } } }));
    }

    void listed_under_document_notes()
    {
        Viewer v = make_viewer();
        v->documents().load_pdf(with_notes);
        auto* list = part<QListWidget>(*v.window, "document_notes");
        auto* title = part<QLabel>(*v.window, "document_notes_title");
        QCOMPARE(title->text(), QStringLiteral("Document notes"));
        // Read off the window's thread once the document is open.
        QTRY_VERIFY(!list->isHidden() && !title->isHidden());
        QCOMPARE(list->count(), 3);
        QCOMPARE(list->item(0)->text(),
            QStringLiteral("Page 1 \u00b7 Ann Smith: Is 1.5 mm enough? See 4.3."));
        QCOMPARE(list->item(1)->text(), QStringLiteral("Page 2 \u00b7 Typed on the page"));
        QCOMPARE(list->item(2)->text(), QStringLiteral("Page 2 \u00b7 Bob Jones, 01/02/24: Thin"));
        QVERIFY(list->item(0)->toolTip().contains("Is 1.5 mm enough?<br>See 4.3."));
        // They are no review points.
        auto* panel = v->findChild<PointsPanel*>("points_panel");
        QCOMPARE(panel->model()->total(), 0);
        QVERIFY(v->review().comments().to_json().dump().find("1.5 mm") == std::string::npos);

        // Another document without notes: the list and its title go.
        v->documents().load_pdf(without_notes);
        QCOMPARE(list->count(), 0);
        QVERIFY(list->isHidden() && title->isHidden());
    }

    void hovering_shows_author_and_text()
    {
        Viewer v = make_viewer();
        v->show();
        QVERIFY(QTest::qWaitForWindowExposed(v.window.get()));
        v->documents().load_pdf(with_notes);
        QTRY_VERIFY(!v->overview().page_tooltip(0, at(v, 310, 710)).isEmpty());
        const QString tip = v->overview().page_tooltip(0, at(v, 310, 710));
        QVERIFY2(
            tip.contains("<b>Ann Smith</b>") && tip.contains("Is 1.5 mm enough?"), qPrintable(tip));
        // Beside it, on the pop-up's rectangle, on the empty note, on another page: nothing.
        QCOMPARE(v->overview().page_tooltip(0, at(v, 200, 600)), QString());
        QCOMPARE(v->overview().page_tooltip(0, at(v, 400, 650)), QString());
        QCOMPARE(v->overview().page_tooltip(0, at(v, 310, 410)), QString());
        QCOMPARE(v->overview().page_tooltip(1, at(v, 310, 710)), QString());
        // The icon a viewer draws round a rectangle of no width answers on both sides.
        for (const double x : { 292.0, 308.0 })
            QVERIFY(v->overview().page_tooltip(1, at(v, x, 407)).contains("Thin"));
        QCOMPARE(v->overview().page_tooltip(1, at(v, 280, 407)), QString());

        // The page widget asks for it when the mouse rests there.
        ClickableLabel* page = v->pages().page_widget(0);
        QVERIFY(page);
        const QPoint pos = at(v, 310, 710);
        QHelpEvent help(QEvent::ToolTip, pos, page->mapToGlobal(pos));
        QCoreApplication::sendEvent(page, &help);
        QTRY_VERIFY(QToolTip::isVisible());
        QVERIFY(QToolTip::text().contains("Ann Smith"));
    }
};

QTEST_MAIN(DocumentNotesTest)
#include "document_notes_test.moc"
