// The review points panel in the main window: its rows follow the store, a row takes the
// view to its point, and a row opens the point editor as a click on the marker does.

#include <QtTest>

#include <QComboBox>
#include <QDockWidget>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTableView>

#include "app/tests/support/test_files.h"
#include "app/tests/support/testsupport.h"
#include "core/files.h"
#include "review/comment_store.h"
#include "review/point_status.h"
#include "review/points_panel.h"
#include "review/points_table.h"
#include "review/tests/text_pdf.h"
#include "view/clickable_label.h"

using namespace quillery;
using namespace quillery::test;

namespace {

// The review points panel.
PointsPanel* points_panel(const Viewer& v)
{
    return part<PointsPanel>(v, "points_panel");
}

// The panel's rows as "id|page|internal|response", as the table shows them.
QStringList table_rows(const Viewer& v)
{
    // The view's own model, so rows the filter hides are left out here too.
    QAbstractItemModel* model = points_panel(v)->table()->model();
    // Filled in the order of the titles, not of the table. The joined strings therefore keep their
    // layout if columns are moved, and a title that is not found leaves its cell out.
    QList<int> columns;
    for (const char* title : { "Point", "Page", "Internal remark", "Response" })
        for (int c = 0; c < model->columnCount(); ++c)
            if (model->headerData(c, Qt::Horizontal).toString() == QLatin1String(title))
                columns << c;
    QStringList rows;
    for (int r = 0; r < model->rowCount(); ++r) {
        QStringList cells;
        for (int c : columns)
            cells << model->index(r, c).data().toString();
        rows << cells.join('|');
    }
    return rows;
}

void write_file_bytes(const QString& path, const QByteArray& bytes)
{
    // A fresh temporary folder has no "Review and Response" folder yet, and the file cannot be
    // written without it.
    QDir().mkpath(QFileInfo(path).path());
    put(path, bytes);
}

// The paths a Step may need: two documents, and the comment file that belongs to `spec`.
struct Files {
    QString spec, other, comments;
};

using Step = std::function<void(Viewer&, const Files&)>;

// Goes through the click handler, so what happens depends on the place. On an empty spot a point
// is made; on an existing dot that point is edited, or deleted when both texts are empty. `at` is
// in pixels of the page widget.
void add(Viewer& v, int page, QPoint at, const QString& internal, const QString& response)
{
    // Queued before the click, because the editor opens within handle_pdf_click() and needs its
    // answer ready by then.
    v.dialogs->dialog_scripts.push_back(save_point_editor(internal, response));
    v->review().handle_pdf_click(at, page);
}

// The panel's cells of the columns with these titles, row by row, joined by "|".
QStringList table_cells(const Viewer& v, const QStringList& titles)
{
    // As in table_rows(), cells follow the order of the titles asked for and filtered rows are
    // missing.
    QAbstractItemModel* model = points_panel(v)->table()->model();
    QStringList rows;
    for (int r = 0; r < model->rowCount(); ++r) {
        QStringList cells;
        for (const QString& title : titles)
            for (int c = 0; c < model->columnCount(); ++c)
                if (model->headerData(c, Qt::Horizontal).toString() == title)
                    cells << model->index(r, c).data().toString();
        rows << cells.join('|');
    }
    return rows;
}

// What the editor showed of the customer's side.
struct EditorSeen {
    // Stays false when the editor has no reply box, which is how a test tells a missing box from
    // an empty one.
    bool reply_box = false;
    bool reply_read_only = false;
    QString reply;
    QString status;
    int statuses = 0;
};

// Notes what the editor shows of the customer's side, chooses `status` and presses Save.
std::function<int(QDialog&)> set_status(EditorSeen* seen, const QString& status)
{
    // The pointer `seen` is copied into the script, so the EditorSeen has to live until the dialog
    // has closed. The tests keep it on the stack and read it after edit_point() returns.
    return [=](QDialog& d) {
        // The box is there only for a point with a reply, so its absence is a result to note and
        // not an error.
        if (auto* reply = d.findChild<QPlainTextEdit*>("txt_reply")) {
            seen->reply_box = true;
            seen->reply_read_only = reply->isReadOnly();
            seen->reply = reply->toPlainText();
        }
        auto* list = d.findChild<QComboBox*>("cmb_status");
        seen->statuses = list->count();
        // Read before the new choice is made; afterwards it would give `status` back and not what
        // the editor opened with.
        seen->status = list->currentText();
        list->setCurrentText(status);
        d.findChild<QPushButton*>("btn_save")->click();
        // The click on Save has already set the result, which is handed on as the answer of the
        // dialog.
        return d.result();
    };
}

// Two pages; on the first an accepted point with the customer's reply and a rejected one,
// on the second one without a status.
const char* kAnsweredPoints = R"({
    "0": {"1.1": {"internal": "a", "response": "r1", "norm_x": 0.2, "norm_y": 0.2,
                  "customer_reply": "Fine by us.\nSecond line", "status": "Accepted"},
          "1.2": {"internal": "b", "response": "r2", "norm_x": 0.6, "norm_y": 0.2,
                  "status": "Rejected"},
          "1.3": {"internal": "c", "response": "r3", "norm_x": 0.2, "norm_y": 0.6,
                  "status": "Clarification needed"},
          "1.4": {"internal": "d", "response": "r4", "norm_x": 0.6, "norm_y": 0.6,
                  "status": "Closed"}},
    "1": {"2.1": {"internal": "e", "response": "r5", "norm_x": 0.2, "norm_y": 0.2}}
})";

} // namespace

// Lets a Step be a column of test data and be fetched with QFETCH. The macro has to stand at
// global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(Step)

class PointsPanelTest : public QObject {
    Q_OBJECT

private slots:
    void rows_follow_the_store_data()
    {
        QTest::addColumn<Step>("steps");
        QTest::addColumn<QStringList>("rows");
        // Page index 1 is the second sheet, so the first point on it is 2.1 with page 2. The table
        // shows only the first line of the remark.
        QTest::newRow("added") << Step([](Viewer& v, const Files&) {
            add(v, 1, { 100, 100 }, "flange\nsecond line", "agreed");
        }) << QStringList { "2.1|2|flange|agreed" };
        // The point on the third page is made first, yet its row has to come second.
        QTest::newRow("added on two pages: page order") << Step([](Viewer& v, const Files&) {
            add(v, 2, { 100, 100 }, "c", "");
            add(v, 0, { 100, 100 }, "a", "");
        }) << QStringList { "1.1|1|a|", "3.1|3|c|" };
        // The second click is 5 pixels beside the first and still hits the dot, so it edits 1.1
        // and makes no 1.2.
        QTest::newRow("edited") << Step([](Viewer& v, const Files&) {
            add(v, 0, { 100, 100 }, "old", "");
            add(v, 0, { 105, 100 }, "new", "reply");
        }) << QStringList { "1.1|1|new|reply" };
        // Saving two empty texts deletes 1.1. The other point keeps its id 1.2 and does not move
        // up.
        QTest::newRow("deleted") << Step([](Viewer& v, const Files&) {
            add(v, 0, { 100, 100 }, "a", "");
            add(v, 0, { 300, 300 }, "b", "");
            add(v, 0, { 100, 100 }, "", "");
        }) << QStringList { "1.2|1|b|" };
        // As text "3.10" would sort before "3.2"; the rows need the numbers compared, 2 before 10.
        // Texts missing from the file show as empty cells.
        QTest::newRow("loaded: number order") << Step([](Viewer& v, const Files& f) {
            write_file_bytes(f.comments,
                R"({"2": {"3.10": {"internal": "j"}, "3.2": {"internal": "b"}},
                    "0": {"1.1": {"response": "r"}}, "1": {}})");
            v->review().load_comments(false);
        }) << QStringList { "1.1|1||r", "3.2|3|b|", "3.10|3|j|" };
        QTest::newRow("unreadable file keeps the rows") << Step([](Viewer& v, const Files& f) {
            add(v, 0, { 100, 100 }, "kept", "");
            write_file_bytes(f.comments, "{ broken");
            // The answer to the message about the broken file has to be queued before the load
            // that brings it up.
            v.dialogs->message_answers.push_back(0);
            v->review().load_comments(false);
        }) << QStringList { "1.1|1|kept|" };
        QTest::newRow("another document") << Step([](Viewer& v, const Files& f) {
            add(v, 0, { 100, 100 }, "a", "");
            v->documents().load_pdf(f.other);
        }) << QStringList {};
        // The rows belong to the document: they go when the other one opens and come back with the
        // first.
        QTest::newRow("document opened again") << Step([](Viewer& v, const Files& f) {
            add(v, 0, { 100, 100 }, "a", "");
            v->documents().load_pdf(f.other);
            v->documents().load_pdf(f.spec);
        }) << QStringList { "1.1|1|a|" };
    }
    void rows_follow_the_store()
    {
        QFETCH(Step, steps);
        QFETCH(QStringList, rows);
        QTemporaryDir tmp;
        const Files files { tmp.filePath("spec.pdf"), tmp.filePath("other.pdf"),
            tmp.filePath("Review and Response/spec_NoRef.json") };
        // Three pages, because a step above clicks on page index 2.
        make_pdf(files.spec, { PageFixture {}, PageFixture {}, PageFixture {} });
        make_pdf(files.other, { PageFixture {}, PageFixture {} });
        Viewer v = make_viewer();
        v->documents().load_pdf(files.spec);
        QCOMPARE(table_rows(v), QStringList {});
        StatusCapture quiet;
        steps(v, files);
        QCOMPARE(table_rows(v), rows);
        // arg() fills in both %1 places with the same number: without a filter the shown and total
        // counts are equal.
        QCOMPARE(points_panel(v)->count_label()->text(),
            QStringLiteral("%1 of %1 points").arg(rows.size()));
        QVERIFY(v.dialogs->unexpected.isEmpty());
    }

    void selecting_a_row_centres_its_point()
    {
        QTemporaryDir tmp;
        const QString pdf = tmp.filePath("spec.pdf");
        // Eight pages leave enough to scroll above and below both points, without which neither
        // could reach the middle of the view.
        make_pdf(pdf, QList<PageFixture>(8));
        Viewer v = make_viewer();
        v->show();
        QVERIFY(QTest::qWaitForWindowExposed(v.window.get()));
        v->documents().load_pdf(pdf);
        StatusCapture quiet;
        add(v, 1, { 200, 300 }, "early", "");
        add(v, 5, { 300, 700 }, "late", "");
        // The scroll range becomes known only once the pages are laid out, and centring depends on
        // it.
        QTRY_VERIFY(v->pages().scroll_area()->verticalScrollBar()->maximum() > 0);
        // Kept to show at the end that going to points does not change them.
        const Json before = v->review().comments().to_json();
        QTableView* table = points_panel(v)->table();
        QWidget* viewport = v->pages().scroll_area()->viewport();

        // Looks at the height only. One pixel of difference is allowed, as halving the viewport's
        // height rounds. The page in the middle must be right as well, so that a point on another
        // page cannot pass.
        const auto centred = [&](int page, QPoint pos) {
            const QPoint at = v->pages().page_widget(page)->mapTo(viewport, pos);
            return qAbs(at.y() - viewport->height() / 2) <= 1
                && v->pages().page_at_view_middle() == page;
        };
        // Rows are in page order, so row 1 is the point on page index 5, with id 6.1.
        table->setCurrentIndex(table->model()->index(1, 0));
        QVERIFY(centred(5, { 300, 700 }));
        // Its marker is ringed for a moment, then no longer.
        QVERIFY(v->overview().page_overlay(5).ringed);
        QCOMPARE(v->overview().page_overlay(5).ringed_point, QStringLiteral("6.1"));
        // Samples the drawn page 22 pixels to the right of the dot's centre, where the ring
        // passes. This checks the painting itself, where the lines before check the overlay's
        // data.
        const QColor ring = v->pages().page_widget(5)->grab().toImage().pixelColor(300 + 22, 700);
        QVERIFY2(ring.blue() > 150 && ring.red() < 100, qPrintable(ring.name()));
        // The ring goes by itself after a while, so the test waits for it, for ten seconds at
        // most.
        QTRY_VERIFY_WITH_TIMEOUT(!v->overview().page_overlay(5).ringed, 10000);
        for (int i = 0; i < v->pages().page_count(); ++i)
            QVERIFY(!v->overview().page_overlay(i).ringed);
        table->setCurrentIndex(table->model()->index(0, 0));
        QVERIFY(centred(1, { 200, 300 }));

        // A click on the row already selected goes there again.
        v->pages().scroll_area()->verticalScrollBar()->setValue(0);
        // The row is current already, so the table reports no change of current row; the click
        // itself has to move the view. Scrolling to the top first makes sure the point is not
        // still centred from before.
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {},
            table->visualRect(table->currentIndex()).center());
        QVERIFY(centred(1, { 200, 300 }));

        QCOMPARE(v->review().comments().to_json(), before);
        // Both titles come from the two add() calls: selecting a row opens no editor.
        QVERIFY(v.dialogs->dialog_titles.size() == 2);
    }

    void row_opens_the_editor_data()
    {
        QTest::addColumn<bool>("enter"); // Enter on the row, else a double-click
        QTest::addColumn<QString>("internal"); // null: Escape
        QTest::addColumn<QStringList>("ids_after");
        QTest::addColumn<QString>("internal_after");
        // The spaces around the text are expected back: the editor's text is stored untrimmed.
        QTest::newRow("double-click, edited")
            << false << "  changed  " << QStringList { "1.1", "1.2" } << "  changed  ";
        QTest::newRow("Enter, edited")
            << true << "changed" << QStringList { "1.1", "1.2" } << "changed";
        // An empty text is not a null one, so this row does press Save. With both texts empty the
        // point is deleted, and the last column is not looked at.
        QTest::newRow("double-click, emptied") << false << "" << QStringList { "1.2" } << "";
        // The null QString chooses the Escape script, after which the old text "first" must still
        // be there.
        QTest::newRow("Enter, closed without Save")
            << true << QString() << QStringList { "1.1", "1.2" } << "first";
    }
    void row_opens_the_editor()
    {
        QFETCH(bool, enter);
        QFETCH(QString, internal);
        QFETCH(QStringList, ids_after);
        QFETCH(QString, internal_after);
        QTemporaryDir tmp;
        const QString pdf = tmp.filePath("spec.pdf");
        const QString comments = tmp.filePath("Review and Response/spec_NoRef.json");
        make_pdf(pdf, { PageFixture {}, PageFixture {} });
        Viewer v = make_viewer();
        v->show();
        QVERIFY(QTest::qWaitForWindowExposed(v.window.get()));
        v->documents().load_pdf(pdf);
        StatusCapture status;
        add(v, 0, { 100, 100 }, "first", "");
        add(v, 0, { 300, 300 }, "second", "");
        // The point's record before the edit, kept for comparing its place afterwards.
        const Json position = v->review().comments().to_json()["0"]["1.1"];
        // The two add() calls have already saved the file. With it gone, the file read below can
        // only have been written when this editor closed.
        QFile::remove(comments);

        QTableView* table = points_panel(v)->table();
        table->setCurrentIndex(table->model()->index(0, 0));
        // The script is queued before the row is activated, as the editor opens during the key
        // press or the double-click.
        v.dialogs->dialog_scripts.push_back(internal.isNull()
                ? escape_point_editor(*v.dialogs)
                : save_point_editor(internal, QStringLiteral("")));
        if (enter) {
            table->setFocus();
            QTest::keyClick(table, Qt::Key_Return);
        } else {
            // As the platform sends it: a click, then the second press as a double-click.
            const QPoint at = table->visualRect(table->model()->index(0, 2)).center();
            // Mouse events go to the viewport, which is the widget that shows the rows; the key
            // press above goes to the table itself.
            QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, at);
            QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, at);
            QTest::mouseRelease(table->viewport(), Qt::LeftButton, {}, at);
        }
        QCOMPARE(v.dialogs->dialog_titles.last(), QStringLiteral("Bewerken: 1.1"));
        // Two editors from the add() calls and one from the row, so the double-click did not open
        // a second one.
        QCOMPARE(v.dialogs->dialog_titles.size(), 3);

        // The outcome is in the file at once, whatever the answer.
        QCOMPARE(status.lines.last(), "Auto-save successful: " + comments);
        const Json stored = read_comment_file(comments);
        // The file and the store in memory have to agree after each of the outcomes, Escape
        // included.
        QCOMPARE(stored, v->review().comments().to_json());
        QStringList ids;
        for (const auto& [id, record] : stored["0"].items())
            ids << qstr(id);
        QCOMPARE(ids, ids_after);
        QStringList markers;
        // The dots on the page must follow as well: a deleted point leaves no marker behind.
        for (const Marker& m : v->pages().page_widget(0)->markers())
            markers << m.id;
        QCOMPARE(markers, ids_after);
        if (ids_after.contains("1.1")) {
            QCOMPARE(record_text(stored["0"]["1.1"], "internal"), internal_after);
            // The point stays where it is.
            QCOMPARE(stored["0"]["1.1"]["norm_x"], position["norm_x"]);
            QCOMPARE(stored["0"]["1.1"]["norm_y"], position["norm_y"]);
        }
        QCOMPARE(table_rows(v).size(), ids_after.size());
        QVERIFY(v.dialogs->unexpected.isEmpty());
    }

    // The status and the customer's reply in the panel, the status filter, the legend and
    // the status bar's count; the editor shows the reply and sets the status.
    void status_and_reply_at_a_glance()
    {
        QTemporaryDir tmp;
        const QString pdf = tmp.filePath("spec.pdf");
        make_pdf(pdf, { PageFixture {}, PageFixture {} });
        Viewer v = make_viewer();
        v->documents().load_pdf(pdf);
        StatusCapture quiet;
        write_file_bytes(tmp.filePath("Review and Response/spec_NoRef.json"), kAnsweredPoints);
        // The document was loaded before this file was written, so the points have to be read
        // explicitly.
        v->review().load_comments(false);
        const QStringList titles { "Point", "Status", "Customer reply" };
        // Only the first line of the reply is shown, and the point without a status member counts
        // as Open.
        QCOMPARE(table_cells(v, titles),
            (QStringList { "1.1|Accepted|Fine by us.", "1.2|Rejected|", "1.3|Clarification needed|",
                "1.4|Closed|", "2.1|Open|" }));
        QLabel* status_points = part<QLabel>(v, "lbl_status_points");
        // Waited for, as the label may be updated a little later than the store. Only 2.1 is open.
        QTRY_COMPARE(status_points->text(), QStringLiteral("1 open of 5"));

        QComboBox* filter = points_panel(v)->status_filter();
        QStringList items;
        for (int i = 0; i < filter->count(); ++i)
            items << filter->itemText(i);
        QCOMPARE(items,
            (QStringList { "All", "Open", "Accepted", "Accepted with comment", "Rejected",
                "Clarification needed", "Closed" }));
        // The count keeps the total of 5 beside the number of rows the filter leaves.
        filter->setCurrentText("Rejected");
        QCOMPARE(table_cells(v, { "Point" }), QStringList { "1.2" });
        QCOMPARE(points_panel(v)->count_label()->text(), QStringLiteral("1 of 5 points"));
        filter->setCurrentText("Open");
        QCOMPARE(table_cells(v, { "Point" }), QStringList { "2.1" });
        // The text filter searches the customer's reply too, within the status chosen.
        filter->setCurrentText("All");
        // Typed in lower case, and found in the second line of the reply, which the table cell
        // does not show. The search thus covers the whole reply and ignores case.
        QTest::keyClicks(points_panel(v)->filter_field(), "second line");
        QCOMPARE(table_cells(v, { "Point" }), QStringList { "1.1" });
        // Emptied again, or the row of 1.2 would be missing from the check after the edits.
        points_panel(v)->filter_field()->clear();

        const QString legend = points_panel(v)->legend()->text();
        // Statuses with the same ring colour share an entry. Open has no ring, so the legend must
        // not name it.
        for (const char* entry :
            { "Accepted, Closed", "Accepted with comment, Clarification needed", "Rejected" })
            QVERIFY2(legend.contains(entry), qPrintable(legend));
        QVERIFY(!legend.contains("Open"));

        // The editor: the reply read-only, the status chosen is stored.
        EditorSeen first, second;
        // The script runs within edit_point(), so `first` is filled in by the time that call
        // returns.
        v.dialogs->dialog_scripts.push_back(set_status(&first, "Open"));
        v->review().edit_point(0, "1.1");
        v.dialogs->dialog_scripts.push_back(set_status(&second, "Closed"));
        v->review().edit_point(0, "1.2");
        QVERIFY(v.dialogs->unexpected.isEmpty());
        QVERIFY(first.reply_box && first.reply_read_only);
        QCOMPARE(first.reply, QStringLiteral("Fine by us.\nSecond line"));
        QCOMPARE(first.status, QStringLiteral("Accepted"));
        // The six statuses; the filter list above has seven entries because of "All".
        QCOMPARE(first.statuses, 6);
        QVERIFY(!second.reply_box);
        QCOMPARE(second.status, QStringLiteral("Rejected"));
        // Choosing Open removes the member instead of storing the word, while the reply next to it
        // stays.
        QVERIFY(!v->review().comments().to_json()["0"]["1.1"].contains("status"));
        QCOMPARE(v->review().comments().to_json()["0"]["1.1"]["customer_reply"],
            "Fine by us.\nSecond line");
        QCOMPARE(v->review().comments().to_json()["0"]["1.2"]["status"], "Closed");
        const Json stored = Json::parse(
            read_file(tmp.filePath("Review and Response/spec_NoRef.json")).toStdString());
        QCOMPARE(stored["0"]["1.2"]["status"], "Closed");
        QVERIFY(!stored["0"]["1.1"].contains("status"));
        // Only the two edited rows are compared; the others have not been touched.
        QCOMPARE(table_cells(v, { "Point", "Status" }).mid(0, 2),
            (QStringList { "1.1|Open", "1.2|Closed" }));
        // Open are now 1.1 and 2.1. Going from Rejected to Closed does not change the count for
        // 1.2.
        QTRY_COMPARE(status_points->text(), QStringLiteral("2 open of 5"));
    }

    // A point whose status is not "Open" keeps its red dot and gets a ring of its status's
    // colour just outside it; an open point gets none.
    void status_rings_on_the_page()
    {
        QTemporaryDir tmp;
        const QString pdf = tmp.filePath("spec.pdf");
        make_pdf(pdf, { PageFixture {}, PageFixture {} });
        Viewer v = make_viewer();
        v->show();
        QVERIFY(QTest::qWaitForWindowExposed(v.window.get()));
        v->documents().load_pdf(pdf);
        StatusCapture quiet;
        write_file_bytes(tmp.filePath("Review and Response/spec_NoRef.json"), kAnsweredPoints);
        v->review().load_comments(false);
        // One picture of the whole page serves the four points; nothing changes on the page while
        // it is being examined.
        const QImage page = v->pages().page_widget(0)->grab().toImage();
        // The places repeat those of page "0" in kAnsweredPoints and have to change together with
        // them.
        const struct {
            double x, y;
            QColor ring; // invalid: no ring
        } points[] = { { 0.2, 0.2, point_status::ring_colour(PointStatus::Accepted) },
            { 0.6, 0.2, point_status::ring_colour(PointStatus::Rejected) },
            { 0.2, 0.6, point_status::ring_colour(PointStatus::ClarificationNeeded) },
            { 0.6, 0.6, point_status::ring_colour(PointStatus::Closed) } };
        // Accepted and Closed share a colour, which is why the legend lists them in one entry.
        QCOMPARE(points[0].ring, points[3].ring);
        for (const auto& point : points) {
            const QPoint centre = v->pages().norm_to_view(0, point.x, point.y);
            // The dot is still red inside.
            const QColor dot = page.pixelColor(centre + QPoint(0, -11));
            QVERIFY2(dot.red() > 200 && dot.green() < 60, qPrintable(dot.name()));
            for (const QPoint side : { QPoint(kStatusRingRadius, 0), QPoint(0, kStatusRingRadius),
                     QPoint(-kStatusRingRadius, 0) }) {
                // Sampled to the right, below and to the left of the centre. Each colour channel
                // may differ by less than 40, which leaves room for softened edges.
                const QColor seen = page.pixelColor(centre + side);
                QVERIFY2(qAbs(seen.red() - point.ring.red()) < 40
                        && qAbs(seen.green() - point.ring.green()) < 40
                        && qAbs(seen.blue() - point.ring.blue()) < 40,
                    qPrintable(seen.name() + " for " + point.ring.name()));
            }
        }
        // An open point: nothing of a ring's colours where its ring would be.
        const QImage second = v->pages().page_widget(1)->grab().toImage();
        // The open point on the second page, sampled at the same distance from its centre as the
        // rings above.
        const QPoint open = v->pages().norm_to_view(1, 0.2, 0.2) + QPoint(kStatusRingRadius, 0);
        for (const auto& point : points)
            QVERIFY(second.pixelColor(open) != point.ring);
    }

    // A document with page labels: the panel and the status bar show the printed label
    // beside the sheet number where they differ; the ids keep the sheet numbers.
    void page_labels_beside_the_page_numbers()
    {
        QTemporaryDir tmp;
        const QString pdf = tmp.filePath("labelled.pdf");
        // The labels are small roman numerals from sheet index 0, and from index 2 decimals with
        // the prefix "A-". The three sheets are thus i, ii and A-1.
        save_file_whole(pdf,
            text_pdf(QList<TextPageSpec>(3), {},
                "/PageLabels << /Nums [0 << /S /r >> 2 << /S /D /P (A-) >>] >>"));
        Viewer v = make_viewer();
        v->resize(1200, 900);
        v->show();
        QVERIFY(QTest::qWaitForWindowExposed(v.window.get()));
        v->documents().load_pdf(pdf);
        StatusCapture quiet;
        add(v, 1, { 100, 100 }, "roman", "");
        add(v, 2, { 100, 100 }, "annex", "");
        // The id 3.1 comes from the sheet number although the label printed on that sheet is A-1.
        QCOMPARE(table_rows(v), (QStringList { "2.1|2 (ii)|roman|", "3.1|3 (A-1)|annex|" }));
        QTRY_COMPARE(part<QLabel>(v, "lbl_status_page")->text(), QStringLiteral("Page 1 (i) of 3"));
        // A document without labels shows the numbers alone.
        const QString plain = tmp.filePath("plain.pdf");
        make_pdf(plain, { PageFixture {} });
        // Opened in the same window, so the labels of the first document must not linger.
        v->documents().load_pdf(plain);
        add(v, 0, { 100, 100 }, "plain", "");
        QCOMPARE(table_rows(v), (QStringList { "1.1|1|plain|" }));
        QTRY_COMPARE(part<QLabel>(v, "lbl_status_page")->text(), QStringLiteral("Page 1 of 1"));
    }

    void filter_field_and_count()
    {
        QTemporaryDir tmp;
        const QString pdf = tmp.filePath("spec.pdf");
        make_pdf(pdf, { PageFixture {}, PageFixture {} });
        Viewer v = make_viewer();
        v->documents().load_pdf(pdf);
        StatusCapture quiet;
        add(v, 0, { 100, 100 }, "Flange", "");
        add(v, 0, { 300, 300 }, "gasket", "");
        add(v, 1, { 100, 100 }, "", "flanges too");
        QLineEdit* field = points_panel(v)->filter_field();
        QCOMPARE(field->accessibleName(), QStringLiteral("Filter points"));
        QCOMPARE(field->placeholderText(), QStringLiteral("Filter points"));
        QCOMPARE(points_panel(v)->table()->accessibleName(), QStringLiteral("Review points list"));
        QCOMPARE(points_panel(v)->count_label()->text(), QStringLiteral("3 of 3 points"));

        // Typed in capitals, it matches "Flange" in a remark and "flanges" in a response: case is
        // ignored, part of a word is enough, and both texts are searched.
        QTest::keyClicks(field, "FLANGE");
        QCOMPARE(table_rows(v), (QStringList { "1.1|1|Flange|", "2.1|2||flanges too" }));
        QCOMPARE(points_panel(v)->count_label()->text(), QStringLiteral("2 of 3 points"));
        // A new point that the filter does not keep is counted, not shown.
        add(v, 1, { 300, 300 }, "bolt", "");
        // The total rises from 3 to 4 while the shown count stays at 2, so the filter stays in
        // force when a point is added.
        QCOMPARE(points_panel(v)->count_label()->text(), QStringLiteral("2 of 4 points"));
        field->clear();
        QCOMPARE(points_panel(v)->count_label()->text(), QStringLiteral("4 of 4 points"));
    }

    // Every row of the table is as tall as what it shows, a row whose status has a colour
    // mark too, wherever that row lies in a long table.
    void rows_are_as_tall_as_their_cells_data()
    {
        QTest::addColumn<int>("marked");
        // -1 equals no row index, so the loop below gives no record a status.
        QTest::newRow("no marked row") << -1;
        QTest::newRow("the first row marked") << 0;
        // Row 150 lies well below the first rows, so a height measured from those alone would not
        // take its mark into account.
        QTest::newRow("a row far down marked") << 150;
    }
    void rows_are_as_tall_as_their_cells()
    {
        QFETCH(int, marked);
        QTemporaryDir tmp;
        Viewer v = make_viewer();
        const QString pdf = tmp.filePath("spec.pdf");
        make_pdf(pdf, { PageFixture {} });
        v->documents().load_pdf(pdf);
        Json page = Json::object();
        for (int i = 1; i <= 200; ++i) {
            Json record { { "internal", "remark" }, { "response", "reply" } };
            // `i` starts at 1 and rows at 0. With marked 150 the status goes to i = 151, which is
            // point 1.151, and number order puts that in row 150.
            if (i - 1 == marked)
                record["status"] = "Closed";
            page["1." + std::to_string(i)] = std::move(record);
        }
        write_file_bytes(tmp.filePath("Review and Response/spec_NoRef.json"),
            QByteArray::fromStdString(Json { { "0", page } }.dump()));
        v->review().load_comments(false);
        v->show();
        QVERIFY(QTest::qWaitForWindowExposed(v.window.get()));
        // sizeHintForRow() is protected in QTableView; the using-declaration makes it callable
        // from the test.
        struct Measured : QTableView {
            using QTableView::sizeHintForRow;
        };
        auto* table = static_cast<Measured*>(points_panel(v)->table());
        QCOMPARE(table->model()->rowCount(), 200);
        const bool has_mark = marked >= 0;
        // Makes sure the case is what it claims to be. For -1, qMax() turns to row 0, which then
        // must have no mark.
        QCOMPARE(table->model()
                     ->index(qMax(marked, 0), kStatusColumn)
                     .data(Qt::DecorationRole)
                     .isValid(),
            has_mark);
        // Goes through all 200 rows, those outside the visible part included.
        for (int r = 0; r < table->model()->rowCount(); ++r)
            QVERIFY2(table->rowHeight(r) >= table->sizeHintForRow(r),
                qPrintable(QStringLiteral("row %1: %2 < %3")
                               .arg(r)
                               .arg(table->rowHeight(r))
                               .arg(table->sizeHintForRow(r))));
    }

    // At the window's first size every column header shows its whole title, also when the
    // table holds points enough to scroll, in a window that has room for it: the panel
    // starts at a third of the window at most.
    void column_headers_are_whole_at_the_first_size_data()
    {
        QTest::addColumn<int>("points");
        QTest::newRow("no document") << 0;
        QTest::newRow("points enough to scroll") << 60;
    }
    void column_headers_are_whole_at_the_first_size()
    {
        QFETCH(int, points);
        QTemporaryDir tmp;
        Viewer v = make_viewer();
        // With 0 points no document is opened, so the headers are judged on an empty table.
        if (points > 0) {
            const QString pdf = tmp.filePath("spec.pdf");
            make_pdf(pdf, { PageFixture {} });
            v->documents().load_pdf(pdf);
            Json page = Json::object();
            for (int i = 1; i <= points; ++i)
                page["1." + std::to_string(i)]
                    = Json { { "internal", "remark" }, { "response", "reply" } };
            write_file_bytes(tmp.filePath("Review and Response/spec_NoRef.json"),
                QByteArray::fromStdString(Json { { "0", page } }.dump()));
            v->review().load_comments(false);
            QCOMPARE(table_rows(v).size(), points);
        }
        // At 2000 pixels wide, a third of the window is about 666 pixels, the room the column
        // titles have to fit in.
        v->resize(2000, 800);
        v->show();
        QVERIFY(QTest::qWaitForWindowExposed(v.window.get()));
        // The platform may give a window another size than asked for, and the widths below hold
        // for this one.
        QCOMPARE(v->size(), QSize(2000, 800));
        QTableView* table = points_panel(v)->table();
        QHeaderView* header = table->horizontalHeader();
        QTRY_VERIFY(table->isVisible());
        // Lets pending layout events run, so the section sizes read below are final.
        QCoreApplication::processEvents();
        // Confirms the two cases: 60 points make the table scroll, an empty table does not. The
        // scroll bar matters because it takes width from the columns.
        QCOMPARE(table->verticalScrollBar()->isVisible(), points > 0);
        for (int c = 0; c < header->count(); ++c)
            QVERIFY2(header->sectionSize(c) >= header->sectionSizeHint(c),
                qPrintable(QStringLiteral("%1: %2 < %3")
                               .arg(header->model()->headerData(c, Qt::Horizontal).toString())
                               .arg(header->sectionSize(c))
                               .arg(header->sectionSizeHint(c))));
        // Whole titles are not enough: the columns together must also fit in the visible width, or
        // the last ones would be reached only by scrolling sideways.
        QVERIFY(header->length() <= header->viewport()->width());
    }
};

QTEST_MAIN(PointsPanelTest)
#include "points_panel_test.moc"
