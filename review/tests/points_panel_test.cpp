// The review points panel in the main window: its rows follow the store, a row takes the
// view to its point, and a row opens the point editor as a click on the marker does.

#include <QtTest>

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
#include "review/points_panel.h"
#include "review/points_table.h"
#include "view/clickable_label.h"

using namespace quillery;
using namespace quillery::test;

namespace {

// The review points panel.
PointsPanel* points_panel(const Viewer& v)
{
    return part<PointsPanel>(v, "points_panel");
}

// Fills the editor's boxes (a null text leaves a box as shown) and presses Save.
std::function<int(QDialog&)> answer(const QString& internal, const QString& response)
{
    return [=](QDialog& d) {
        if (!internal.isNull())
            d.findChild<QPlainTextEdit*>("txt_internal")->setPlainText(internal);
        if (!response.isNull())
            d.findChild<QPlainTextEdit*>("txt_response")->setPlainText(response);
        d.findChild<QPushButton*>("btn_save")->click();
        return d.result();
    };
}

std::function<int(QDialog&)> escape()
{
    return [](QDialog& d) {
        d.findChild<QPlainTextEdit*>("txt_internal")->setPlainText("typed");
        QTest::keyClick(&d, Qt::Key_Escape);
        return d.result();
    };
}

// The panel's rows as "id|page|internal|response", as the table shows them.
QStringList table_rows(const Viewer& v)
{
    QAbstractItemModel* model = points_panel(v)->table()->model();
    QStringList rows;
    for (int r = 0; r < model->rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < 4; ++c)
            cells << model->index(r, c).data().toString();
        rows << cells.join('|');
    }
    return rows;
}

void write_file_bytes(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    put(path, bytes);
}

struct Files {
    QString spec, other, comments;
};

using Step = std::function<void(Viewer&, const Files&)>;

void add(Viewer& v, int page, QPoint at, const QString& internal, const QString& response)
{
    v.dialogs->dialog_scripts.push_back(answer(internal, response));
    v->handle_pdf_click(at, page);
}

} // namespace

Q_DECLARE_METATYPE(Step)

class PointsPanelTest : public QObject {
    Q_OBJECT

private slots:
    void rows_follow_the_store_data()
    {
        QTest::addColumn<Step>("steps");
        QTest::addColumn<QStringList>("rows");
        QTest::newRow("added") << Step([](Viewer& v, const Files&) {
            add(v, 1, { 100, 100 }, "flange\nsecond line", "agreed");
        }) << QStringList { "2.1|2|flange|agreed" };
        QTest::newRow("added on two pages: page order") << Step([](Viewer& v, const Files&) {
            add(v, 2, { 100, 100 }, "c", "");
            add(v, 0, { 100, 100 }, "a", "");
        }) << QStringList { "1.1|1|a|", "3.1|3|c|" };
        QTest::newRow("edited") << Step([](Viewer& v, const Files&) {
            add(v, 0, { 100, 100 }, "old", "");
            add(v, 0, { 105, 100 }, "new", "reply");
        }) << QStringList { "1.1|1|new|reply" };
        QTest::newRow("deleted") << Step([](Viewer& v, const Files&) {
            add(v, 0, { 100, 100 }, "a", "");
            add(v, 0, { 300, 300 }, "b", "");
            add(v, 0, { 100, 100 }, "", "");
        }) << QStringList { "1.2|1|b|" };
        QTest::newRow("loaded: number order") << Step([](Viewer& v, const Files& f) {
            write_file_bytes(f.comments,
                R"({"2": {"3.10": {"internal": "j"}, "3.2": {"internal": "b"}},
                    "0": {"1.1": {"response": "r"}}, "1": {}})");
            v->load_comments(false);
        }) << QStringList { "1.1|1||r", "3.2|3|b|", "3.10|3|j|" };
        QTest::newRow("unreadable file keeps the rows") << Step([](Viewer& v, const Files& f) {
            add(v, 0, { 100, 100 }, "kept", "");
            write_file_bytes(f.comments, "{ broken");
            v.dialogs->message_answers.push_back(0);
            v->load_comments(false);
        }) << QStringList { "1.1|1|kept|" };
        QTest::newRow("another document") << Step([](Viewer& v, const Files& f) {
            add(v, 0, { 100, 100 }, "a", "");
            v->load_pdf(f.other);
        }) << QStringList {};
        QTest::newRow("document opened again") << Step([](Viewer& v, const Files& f) {
            add(v, 0, { 100, 100 }, "a", "");
            v->load_pdf(f.other);
            v->load_pdf(f.spec);
        }) << QStringList { "1.1|1|a|" };
    }
    void rows_follow_the_store()
    {
        QFETCH(Step, steps);
        QFETCH(QStringList, rows);
        QTemporaryDir tmp;
        const Files files { tmp.filePath("spec.pdf"), tmp.filePath("other.pdf"),
            tmp.filePath("Review and Response/spec_NoRef.json") };
        make_pdf(files.spec, { PageFixture {}, PageFixture {}, PageFixture {} });
        make_pdf(files.other, { PageFixture {}, PageFixture {} });
        Viewer v = make_viewer();
        v->load_pdf(files.spec);
        QCOMPARE(table_rows(v), QStringList {});
        StatusCapture quiet;
        steps(v, files);
        QCOMPARE(table_rows(v), rows);
        QCOMPARE(points_panel(v)->count_label()->text(),
            QStringLiteral("%1 of %1 points").arg(rows.size()));
        QVERIFY(v.dialogs->unexpected.isEmpty());
    }

    void selecting_a_row_centres_its_point()
    {
        QTemporaryDir tmp;
        const QString pdf = tmp.filePath("spec.pdf");
        make_pdf(pdf, QList<PageFixture>(8));
        Viewer v = make_viewer();
        v->show();
        QVERIFY(QTest::qWaitForWindowExposed(v.window.get()));
        v->load_pdf(pdf);
        StatusCapture quiet;
        add(v, 1, { 200, 300 }, "early", "");
        add(v, 5, { 300, 700 }, "late", "");
        QTRY_VERIFY(v->page_area()->verticalScrollBar()->maximum() > 0);
        const Json before = v->comments();
        QTableView* table = points_panel(v)->table();
        QWidget* viewport = v->page_area()->viewport();

        const auto centred = [&](int page, QPoint pos) {
            const QPoint at = v->page_widget(page)->mapTo(viewport, pos);
            return qAbs(at.y() - viewport->height() / 2) <= 1 && v->page_at_view_middle() == page;
        };
        table->setCurrentIndex(table->model()->index(1, 0));
        QVERIFY(centred(5, { 300, 700 }));
        // Its marker is ringed for a moment, then no longer.
        QVERIFY(v->page_overlay(5).ringed);
        QCOMPARE(v->page_overlay(5).ringed_point, QStringLiteral("6.1"));
        const QColor ring = v->page_widget(5)->grab().toImage().pixelColor(300 + 22, 700);
        QVERIFY2(ring.blue() > 150 && ring.red() < 100, qPrintable(ring.name()));
        QTRY_VERIFY_WITH_TIMEOUT(!v->page_overlay(5).ringed, 10000);
        for (int i = 0; i < v->page_count(); ++i)
            QVERIFY(!v->page_overlay(i).ringed);
        table->setCurrentIndex(table->model()->index(0, 0));
        QVERIFY(centred(1, { 200, 300 }));

        // A click on the row already selected goes there again.
        v->page_area()->verticalScrollBar()->setValue(0);
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {},
            table->visualRect(table->currentIndex()).center());
        QVERIFY(centred(1, { 200, 300 }));

        QCOMPARE(v->comments(), before);
        QVERIFY(v.dialogs->dialog_titles.size() == 2);
    }

    void row_opens_the_editor_data()
    {
        QTest::addColumn<bool>("enter"); // Enter on the row, else a double-click
        QTest::addColumn<QString>("internal"); // null: Escape
        QTest::addColumn<QStringList>("ids_after");
        QTest::addColumn<QString>("internal_after");
        QTest::newRow("double-click, edited")
            << false << "  changed  " << QStringList { "1.1", "1.2" } << "  changed  ";
        QTest::newRow("Enter, edited")
            << true << "changed" << QStringList { "1.1", "1.2" } << "changed";
        QTest::newRow("double-click, emptied") << false << "" << QStringList { "1.2" } << "";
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
        v->load_pdf(pdf);
        StatusCapture status;
        add(v, 0, { 100, 100 }, "first", "");
        add(v, 0, { 300, 300 }, "second", "");
        const Json position = v->comments()["0"]["1.1"];
        QFile::remove(comments);

        QTableView* table = points_panel(v)->table();
        table->setCurrentIndex(table->model()->index(0, 0));
        v.dialogs->dialog_scripts.push_back(
            internal.isNull() ? escape() : answer(internal, QStringLiteral("")));
        if (enter) {
            table->setFocus();
            QTest::keyClick(table, Qt::Key_Return);
        } else {
            // As the platform sends it: a click, then the second press as a double-click.
            const QPoint at = table->visualRect(table->model()->index(0, 2)).center();
            QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, at);
            QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, at);
            QTest::mouseRelease(table->viewport(), Qt::LeftButton, {}, at);
        }
        QCOMPARE(v.dialogs->dialog_titles.last(), QStringLiteral("Bewerken: 1.1"));
        QCOMPARE(v.dialogs->dialog_titles.size(), 3);

        // The outcome is in the file at once, whatever the answer.
        QCOMPARE(status.lines.last(), "Auto-save successful: " + comments);
        const Json stored = read_comment_file(comments);
        QCOMPARE(stored, v->comments());
        QStringList ids;
        for (const auto& [id, record] : stored["0"].items())
            ids << qstr(id);
        QCOMPARE(ids, ids_after);
        QStringList markers;
        for (const Marker& m : v->page_widget(0)->comments_on_page)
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

    void filter_field_and_count()
    {
        QTemporaryDir tmp;
        const QString pdf = tmp.filePath("spec.pdf");
        make_pdf(pdf, { PageFixture {}, PageFixture {} });
        Viewer v = make_viewer();
        v->load_pdf(pdf);
        StatusCapture quiet;
        add(v, 0, { 100, 100 }, "Flange", "");
        add(v, 0, { 300, 300 }, "gasket", "");
        add(v, 1, { 100, 100 }, "", "flanges too");
        QLineEdit* field = points_panel(v)->filter_field();
        QCOMPARE(field->accessibleName(), QStringLiteral("Filter points"));
        QCOMPARE(field->placeholderText(), QStringLiteral("Filter points"));
        QCOMPARE(points_panel(v)->table()->accessibleName(), QStringLiteral("Review points list"));
        QCOMPARE(points_panel(v)->count_label()->text(), QStringLiteral("3 of 3 points"));

        QTest::keyClicks(field, "FLANGE");
        QCOMPARE(table_rows(v), (QStringList { "1.1|1|Flange|", "2.1|2||flanges too" }));
        QCOMPARE(points_panel(v)->count_label()->text(), QStringLiteral("2 of 3 points"));
        // A new point that the filter does not keep is counted, not shown.
        add(v, 1, { 300, 300 }, "bolt", "");
        QCOMPARE(points_panel(v)->count_label()->text(), QStringLiteral("2 of 4 points"));
        field->clear();
        QCOMPARE(points_panel(v)->count_label()->text(), QStringLiteral("4 of 4 points"));
    }

    // At the window's first size every column header shows its whole title, also when the
    // table holds points enough to scroll.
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
        if (points > 0) {
            const QString pdf = tmp.filePath("spec.pdf");
            make_pdf(pdf, { PageFixture {} });
            v->load_pdf(pdf);
            Json page = Json::object();
            for (int i = 1; i <= points; ++i)
                page["1." + std::to_string(i)]
                    = Json { { "internal", "remark" }, { "response", "reply" } };
            write_file_bytes(tmp.filePath("Review and Response/spec_NoRef.json"),
                QByteArray::fromStdString(Json { { "0", page } }.dump()));
            v->load_comments(false);
            QCOMPARE(table_rows(v).size(), points);
        }
        v->show();
        QVERIFY(QTest::qWaitForWindowExposed(v.window.get()));
        QCOMPARE(v->size(), QSize(1200, 800));
        QTableView* table = points_panel(v)->table();
        QHeaderView* header = table->horizontalHeader();
        QTRY_VERIFY(table->isVisible());
        QCoreApplication::processEvents();
        QCOMPARE(table->verticalScrollBar()->isVisible(), points > 0);
        for (int c = 0; c < header->count(); ++c)
            QVERIFY2(header->sectionSize(c) >= header->sectionSizeHint(c),
                qPrintable(QStringLiteral("%1: %2 < %3")
                               .arg(header->model()->headerData(c, Qt::Horizontal).toString())
                               .arg(header->sectionSize(c))
                               .arg(header->sectionSizeHint(c))));
        QVERIFY(header->length() <= header->viewport()->width());
    }
};

QTEST_MAIN(PointsPanelTest)
#include "points_panel_test.moc"
