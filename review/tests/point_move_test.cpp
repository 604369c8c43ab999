// Moving a point on its page: a dot dragged, and "Move point" from the panel followed by a
// click; the point keeps its id, texts, status, reply and history, its anchor taken anew.

#include <QtTest>

#include "app/tests/support/testsupport.h"
#include "core/command.h"
#include "core/files.h"
#include "pdf/text_layout.h"
#include "review/point_mover.h"
#include "review/point_store.h"
#include "view/clickable_label.h"

using namespace quillery;
using namespace quillery::test;

namespace {

// The bearings paragraph has to lie lower on the page than the casing one. Both moves go from
// norm_y 0.13 to 0.2, and check_moved() wants a different quote at the new place.
const char* kText = "1.1 Scope\nThe supplier shall provide the pump.\n\n2.1 Casing\nThe casing "
                    "shall be tested at 1.5 x design pressure.\n\n3.1 Bearings\nBearings shall "
                    "have an L10 life of 25000 hours.\n";

// Returns a copy, so the point outlives a temporary store such as the one from_json() builds in
// the tests. An empty store gives a default-constructed point, so the tests check point_count()
// separately.
ReviewPoint only_point(const PointStore& store)
{
    for (const PageEntry& page : store.pages())
        for (const ReviewPoint& p : page.points)
            return p;
    return {};
}

} // namespace

class PointMoveTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> tmp;
    QString doc, comments;

    // The document with one point on the casing line, answered and with a round behind it.
    Viewer open_with_point()
    {
        Viewer v = make_viewer();
        choose_project_folder(v, tmp->path());
        v->documents().load_pdf(doc);
        ReviewPoint p;
        p.id = "1.1";
        p.internal = "remark";
        p.response = "answer";
        p.norm_x = 0.2;
        p.norm_y = 0.13;
        p.customer_reply = "agreed";
        p.set_status(PointStatus::AcceptedWithComment);
        // Gives the point a history entry, so that check_moved() compares a size of 1 and not 0
        // with 0.
        p.round_entry(1).response = "answer";
        PointStore store = v->review().comments();
        store.put(0, p);
        // The point goes in through change_points() and not through the editor, so dialog_titles
        // is still empty when a test starts counting. No quote is set here; the program works it
        // out afterwards.
        v->review().change_points([&](PointStore& s) {
            s = store;
            return 1;
        });
        return v;
    }

    // `to` is in page fractions, so the tolerance of 0.01 is one hundredth of the page's width or
    // height.
    void check_moved(const ReviewPoint& before, const ReviewPoint& after, const QPointF& to)
    {
        QCOMPARE(after.id, before.id);
        QCOMPARE(after.internal, before.internal);
        QCOMPARE(after.response, before.response);
        QCOMPARE(after.customer_reply, before.customer_reply);
        QCOMPARE(after.status(), before.status());
        QCOMPARE(after.history.size(), before.history.size());
        QVERIFY(std::abs(after.norm_x - to.x()) < 0.01 && std::abs(after.norm_y - to.y()) < 0.01);
        QVERIFY(after.quote && after.quote != before.quote);
    }

private slots:
    void init()
    {
        tmp = std::make_unique<QTemporaryDir>();
        doc = tmp->filePath("spec.pdf");
        save_file_whole(doc, fitz::lay_out_text(QString::fromLatin1(kText)));
        comments = tmp->filePath("Review and Response/spec_NoRef.json");
    }

    void a_dragged_dot_moves()
    {
        Viewer v = open_with_point();
        // Anchored: the anchor is worked out off the window's thread.
        QTRY_VERIFY(only_point(v->review().comments()).quote);
        // Taken after the quote has arrived. An earlier copy would have no quote, and then any
        // quote at the new place would pass as a changed one.
        const ReviewPoint before = only_point(v->review().comments());
        ClickableLabel* page = v->pages().page_widget(0);
        const QPoint from = v->pages().norm_to_view(0, before.norm_x, before.norm_y);
        // The bearings line, further down.
        const QPointF to_norm(0.3, 0.2);
        const QPoint to = v->pages().norm_to_view(0, to_norm.x(), to_norm.y());
        QTest::mousePress(page, Qt::LeftButton, {}, from);
        // A first short move away from the press, still far from the target, so the page sees a
        // drag under way before the pointer arrives.
        QTest::mouseMove(page, from + QPoint(10, 10));
        QTest::mouseMove(page, to);
        QTest::mouseRelease(page, Qt::LeftButton, {}, to);
        QVERIFY2(v.dialogs->dialog_titles.isEmpty(), "no editor opens for a drag");
        // Read from the file and not from the window's store, so the test also shows that the move
        // was saved.
        const PointStore store = PointStore::from_json(read_json_file(comments));
        QCOMPARE(store.point_count(), 1);
        // The target is converted back from the whole pixel `to`, because rounding to pixels can
        // shift it slightly from to_norm.
        check_moved(before, only_point(PointStore::from_json(read_json_file(comments))),
            v->pages().view_to_norm(0, to));

        // A click on the dot (press and release in place) still opens its editor.
        QTest::mouseClick(page, Qt::LeftButton, {}, to);
        // The count covers the whole test, so this one title belongs to the click and none to the
        // drag.
        QCOMPARE(v.dialogs->dialog_titles.size(), 1);
    }

    void move_point_then_a_click()
    {
        Viewer v = open_with_point();
        QTRY_VERIFY(only_point(v->review().comments()).quote); // anchored
        const ReviewPoint before = only_point(v->review().comments());
        // The command works on the selected point, so the selection comes first. Triggering it
        // changes nothing on the page yet: the mover stays pending until the next click gives the
        // place.
        v->point_mover().select(0, "1.1");
        v->point_mover().move_command()->trigger();
        QVERIFY(v->point_mover().pending());
        const QPoint to = v->pages().norm_to_view(0, 0.25, 0.2);
        QTest::mouseClick(v->pages().page_widget(0), Qt::LeftButton, {}, to);
        QVERIFY2(v.dialogs->dialog_titles.isEmpty(), "the click makes no new point");
        QVERIFY(!v->point_mover().pending());
        QCOMPARE(PointStore::from_json(read_json_file(comments)).point_count(), 1);
        check_moved(before, only_point(PointStore::from_json(read_json_file(comments))),
            v->pages().view_to_norm(0, to));
    }
};

QTEST_MAIN(PointMoveTest)
#include "point_move_test.moc"
