// Clause anchors in the window: a new point stores its anchor after "norm_y", the editor
// shows it under its header, the panel has a "Clause" column, and a stored record keeps its
// form through load, edit and save while one without an anchor gets one at the next save
// only.

#include <QtTest>

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

#include "app/tests/support/testsupport.h"
#include "core/files.h"
#include "review/comment_store.h"
#include "review/points_panel.h"
#include "review/points_table.h"
#include "review/tests/text_pdf.h"

using namespace quillery;
using namespace quillery::test;

namespace {

// What the point editor displayed, copied out because the dialog may be gone when the test checks
// it. The texts include their "Clause: " and "Quote: " prefixes.
struct Shown {
    QString header, clause, quote;
    bool clause_visible = false, quote_visible = false;
};

// Presses Save after putting `response` into the response box; `shown` receives what the
// editor showed under its header.
std::function<int(QDialog&)> save_with(const QString& response, Shown* shown)
{
    // The pointer is captured by value, so the Shown it points to must live until the dialog has
    // run.
    return [=](QDialog& d) {
        // A missing label is allowed and reads as empty and not visible. The flags use isHidden,
        // which tells whether the label itself was hidden, whatever the state of its parents.
        auto* clause = d.findChild<QLabel*>("lbl_clause");
        auto* quote = d.findChild<QLabel*>("lbl_quote");
        *shown = { d.findChild<QLabel*>("lbl_header")->text(), clause ? clause->text() : "",
            quote ? quote->text() : "", clause && !clause->isHidden(),
            quote && !quote->isHidden() };
        d.findChild<QPlainTextEdit*>("txt_response")->setPlainText(response);
        // click runs the save handler before it returns, so the response must be in place first
        // and the result can be read right after.
        d.findChild<QPushButton*>("btn_save")->click();
        return d.result();
    };
}

// The order is kept, so a comparison also checks where new members are placed.
QStringList keys_of(const Json& record)
{
    QStringList keys;
    for (auto it = record.begin(); it != record.end(); ++it)
        keys << qstr(it.key());
    return keys;
}

// A spot 8 points into the line "Flanges are PN16." and 3 above its baseline at 680, as fractions
// with y downward.
const double kBodyX = 80.0 / 595, kBodyY = (842.0 - 683) / 842;

} // namespace

class AnchorWindowTest : public QObject {
    Q_OBJECT

    QTemporaryDir tmp;
    QString pdf;

    QString comment_file() const { return tmp.filePath("Review and Response/spec_NoRef.json"); }

private slots:
    void initTestCase()
    {
        pdf = tmp.filePath("spec.pdf");
        save_file_whole(pdf,
            text_pdf({ TextPageSpec {
                { { 72, 700, "3.1 Flanges" }, { 72, 680, "Flanges are PN16." } } } }));
    }

    // Runs before each test. The tests share one folder and document, so a comment file left by
    // one would be loaded by the next.
    void init() { QFile::remove(comment_file()); }

    void new_point_stores_and_shows_its_anchor()
    {
        Viewer v = make_viewer();
        v->documents().load_pdf(pdf);
        Shown shown;
        // The script must be queued before the click, because the editor opens while the click is
        // being handled.
        v.dialogs->dialog_scripts.push_back(save_with("Agreed", &shown));
        v->review().handle_pdf_click(v->pages().norm_to_view(0, kBodyX, kBodyY), 0);

        QCOMPARE(shown.header, QStringLiteral("spec.pdf - Pagina 1 - Punt 1.1"));
        QCOMPARE(shown.clause, QStringLiteral("Clause: 3.1 Flanges"));
        QCOMPARE(shown.quote, QStringLiteral("Quote: \u201CFlanges are PN16.\u201D"));
        QVERIFY(shown.clause_visible && shown.quote_visible);
        // Read back from disk, which shows that saving the point in the editor also wrote the
        // file.
        const Json record = read_comment_file(comment_file())["0"]["1.1"];
        QCOMPARE(keys_of(record),
            QStringList({ "internal", "response", "norm_x", "norm_y", "quote", "clause" }));
        QCOMPARE(record_text(record, "quote"), QStringLiteral("Flanges are PN16."));
        QCOMPARE(record_text(record, "clause"), QStringLiteral("3.1 Flanges"));

        const PointsModel* model = part<PointsPanel>(v, "points_panel")->model();
        QCOMPARE(model->headerData(6, Qt::Horizontal).toString(), QStringLiteral("Clause"));
        QCOMPARE(model->data(model->index(0, 6)).toString(), QStringLiteral("3.1 Flanges"));
    }

    void stored_anchor_keeps_its_form_and_missing_one_waits_for_a_save()
    {
        // The anchor of 1.1 is not what the page would give, so working it out again would show.
        // "by" is a member outside the usual set that must survive the save, and 1.2 lacks an
        // anchor.
        Json stored = Json::parse(R"({
            "0": {
                "1.1": {"internal": "i", "response": "r", "norm_x": 0.5, "norm_y": 0.5,
                        "quote": "typed by hand", "clause": "Annex Z", "by": "A"},
                "1.2": {"internal": "", "response": "old", "norm_x": 0, "norm_y": 0}
            }
        })");
        stored["0"]["1.2"]["norm_x"] = kBodyX;
        stored["0"]["1.2"]["norm_y"] = kBodyY;
        QVERIFY(QDir().mkpath(tmp.filePath("Review and Response")));
        // The bytes are kept to prove later that loading alone does not write the file.
        const QByteArray before = QByteArray::fromStdString(comment_file_text(stored));
        save_file_whole(comment_file(), before);

        Viewer v = make_viewer();
        v->documents().load_pdf(pdf);
        // Loaded and shown with an anchor, but the file is not written for that alone.
        QCOMPARE(read_file(comment_file()), before);
        const PointsModel* model = part<PointsPanel>(v, "points_panel")->model();
        // The second row is 1.2: the panel already shows the anchor that the file does not have
        // yet.
        QCOMPARE(model->data(model->index(1, 6)).toString(), QStringLiteral("3.1 Flanges"));

        Shown shown;
        v.dialogs->dialog_scripts.push_back(save_with("changed", &shown));
        v->review().edit_point(0, "1.1");
        QCOMPARE(shown.clause, QStringLiteral("Clause: Annex Z"));
        QCOMPARE(shown.quote, QStringLiteral("Quote: \u201Ctyped by hand\u201D"));

        // Editing 1.1 saves the whole store, so the anchor of 1.2 reaches the file with it.
        // Comparing the full text also fixes the key order and the layout.
        Json expected = stored;
        expected["0"]["1.1"]["response"] = "changed";
        expected["0"]["1.2"]["quote"] = "Flanges are PN16.";
        expected["0"]["1.2"]["clause"] = "3.1 Flanges";
        QCOMPARE(QString::fromUtf8(read_file(comment_file())), qstr(comment_file_text(expected)));
    }

    void page_without_text_shows_no_anchor()
    {
        const QString blank = tmp.filePath("blank.pdf");
        save_file_whole(blank, text_pdf({ TextPageSpec {} }));
        Viewer v = make_viewer();
        v->documents().load_pdf(blank);
        Shown shown;
        v.dialogs->dialog_scripts.push_back(save_with("x", &shown));
        v->review().handle_pdf_click(QPoint(50, 50), 0);
        QVERIFY(!shown.clause_visible && !shown.quote_visible);
        const Json record = v->review().comments().to_json()["0"]["1.1"];
        QCOMPARE(stored_anchor(record), ClauseAnchor());
        // The anchor is empty but present, so a record whose page gave nothing differs from one
        // whose anchor was never worked out.
        QVERIFY(has_anchor(record));
    }
};

// The viewer and its dialogs are widgets, so this test needs a full QApplication.
QTEST_MAIN(AnchorWindowTest)
#include "anchor_window_test.moc"
