// Placing, editing and deleting points with clicks on a page, and the point editor.

#include <QtTest>

#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>

#include "app/tests/support/testsupport.h"
#include "core/files.h"
#include "core/records.h"
#include "pdf/document.h"
#include "review/comment_store.h"
#include "view/clickable_label.h"

using namespace quillery;
using namespace quillery::test;

namespace {

// The other replies are button indexes 0 and 1, and -1 for a message box closed without a choice,
// so "no question expected" needs a value outside that range.
constexpr int kNotAsked = -2;

// Filled in before the script changes a box, so it holds what the reviewer would see on opening. A
// cursor still at -1 means that no script filled it, since real positions start at 0.
struct Seen {
    QString title, header, internal, response;
    int cursor = -1;
};

// Fills the editor's boxes (a null text leaves a box as shown) and presses Save;
// `seen` receives what the editor showed.
std::function<int(QDialog&)> answer(
    const QString& internal, const QString& response, Seen* seen = nullptr)
{
    // The script runs later, when the editor opens, so the texts are captured by value. Only the
    // pointer `seen` is copied: the Seen it points to must outlive the dialog.
    return [=](QDialog& d) {
        auto* txt_internal = d.findChild<QPlainTextEdit*>("txt_internal");
        auto* txt_response = d.findChild<QPlainTextEdit*>("txt_response");
        if (seen)
            *seen = { d.windowTitle(), d.findChild<QLabel*>("lbl_header")->text(),
                txt_internal->toPlainText(), txt_response->toPlainText(),
                txt_response->textCursor().position() };
        // Null and empty differ here: QString() leaves the box alone, while "" clears it. A test
        // that wants the header line removed must therefore pass a non-null text.
        if (!internal.isNull())
            txt_internal->setPlainText(internal);
        if (!response.isNull())
            txt_response->setPlainText(response);
        // Pressing the real button runs the editor's own save handling, and the result is read
        // only after that.
        d.findChild<QPushButton*>("btn_save")->click();
        return d.result();
    };
}

// The keys come in the order in which the Json object yields them, so comparing the list checks
// that order as well as the set of keys.
QStringList ids_of(const Json& entry)
{
    QStringList ids;
    for (auto it = entry.begin(); it != entry.end(); ++it)
        ids << qstr(it.key());
    return ids;
}

QStringList marker_ids(ClickableLabel* label)
{
    QStringList ids;
    for (const Marker& m : label->markers())
        ids << m.id;
    return ids;
}

} // namespace

// The tests share the PDF and the temporary folder, but each makes its own viewer. The comment
// file is the only state that could leak from one to the next, which is why init() removes it.
class PointsTest : public QObject {
    Q_OBJECT

    QTemporaryDir tmp;
    QString pdf;

    // Where auto-save puts the points of spec.pdf. If this path no longer matched, init() would
    // silently remove nothing and points would carry over between tests.
    QString comment_file() const { return tmp.filePath("Review and Response/spec_NoRef.json"); }

private slots:
    // Runs once, before all tests. The fourth page is built with its own size and rotation, so the
    // rotation test can compare it with a default page.
    void initTestCase()
    {
        pdf = tmp.filePath("spec.pdf");
        make_pdf(
            pdf, { PageFixture {}, PageFixture {}, PageFixture {}, PageFixture { 400, 600, 90 } });
    }

    // Qt Test calls this before every test function and again before every data row. A file that
    // is not there yet is no error, so the result is ignored.
    void init() { QFile::remove(comment_file()); }

    void ids_are_never_reused()
    {
        Viewer v = make_viewer();
        v->documents().load_pdf(pdf);
        ClickableLabel* page3 = v->pages().page_widget(2);
        StatusCapture status;
        // The spots lie at least 100 apart, far beyond the reach of a marker, so each click makes
        // a new point instead of opening an earlier one.
        const QList<QPoint> spots { { 100, 100 }, { 200, 100 }, { 300, 100 }, { 100, 300 } };
        for (int i = 0; i < 3; ++i) {
            // The click opens the editor before it returns, so its script has to be queued first.
            // The null response leaves the header line in place.
            v.dialogs->dialog_scripts.push_back(
                answer(QStringLiteral("remark %1").arg(i), QString()));
            v->review().handle_pdf_click(spots[i], 2);
        }
        // Clicks take a page index from 0 while ids start with the page number from 1: index 2
        // gives 3.1, 3.2 and 3.3 under key "2".
        QCOMPARE(
            ids_of(v->review().comments().to_json()["2"]), (QStringList { "3.1", "3.2", "3.3" }));
        QCOMPARE(marker_ids(page3), (QStringList { "3.1", "3.2", "3.3" }));
        QCOMPARE(page3->markers()[1].pos, spots[1]);
        QCOMPARE(v.dialogs->dialog_titles,
            (QStringList { "New point: 3.1", "New point: 3.2", "New point: 3.3" }));

        // Emptying both texts (the header line included) deletes 3.2 and its marker.
        Seen seen;
        // Neither text is empty, but both are blank, and that is enough to delete the point.
        v.dialogs->dialog_scripts.push_back(answer("  ", "\n", &seen));
        // About 13.5 from the marker (the root of 100 + 81), so the click opens 3.2 instead of
        // making a fourth point.
        v->review().handle_pdf_click(spots[1] + QPoint(10, 9), 2);
        QCOMPARE(seen.title, QStringLiteral("Bewerken: 3.2"));
        QCOMPARE(ids_of(v->review().comments().to_json()["2"]), (QStringList { "3.1", "3.3" }));
        QCOMPARE(marker_ids(page3), (QStringList { "3.1", "3.3" }));

        // Two points are left, so a number taken from their count would be 3 and collide with the
        // existing 3.3. The next id has to be 3.4, and the freed 3.2 stays unused.
        v.dialogs->dialog_scripts.push_back(answer("next", QString()));
        v->review().handle_pdf_click(spots[3], 2);
        QCOMPARE(
            ids_of(v->review().comments().to_json()["2"]), (QStringList { "3.1", "3.3", "3.4" }));
        QCOMPARE(marker_ids(page3), (QStringList { "3.1", "3.3", "3.4" }));

        // Every click rewrote the file at once.
        QCOMPARE(status.lines.size(), 5);
        QCOMPARE(status.lines.last(), "Auto-save successful: " + comment_file());
        QCOMPARE(read_comment_file(comment_file()), v->review().comments().to_json());
        QVERIFY(v.dialogs->unexpected.isEmpty());
    }

    void new_point_outcomes_data()
    {
        QTest::addColumn<QString>("internal"); // null: left as shown
        QTest::addColumn<QString>("response");
        QTest::addColumn<bool>("save");
        QTest::addColumn<bool>("stored");
        QTest::addColumn<QString>("stored_response");
        // The header line counts as text, so pressing Save in an untouched editor stores a point.
        QTest::newRow("saved without typing")
            << QString() << QString() << true << true << "spec.pdf - Page 2 - Point 2.1 :\n\n";
        QTest::newRow("header cleared, remark blank") << " \n"
                                                      << "" << true << false << "";
        // The remark is stored with its spaces: blanks matter only when deciding whether there is
        // anything to store.
        QTest::newRow("header cleared, remark given") << " a "
                                                      << "" << true << true << "";
        // With save false the test runs the Escape script instead of answer(), so the two texts of
        // this row are not entered.
        QTest::newRow("closed without Save") << "typed"
                                             << "typed" << false << false << "";
    }

    void new_point_outcomes()
    {
        QFETCH(QString, internal);
        QFETCH(QString, response);
        QFETCH(bool, save);
        QFETCH(bool, stored);
        QFETCH(QString, stored_response);
        Viewer v = make_viewer();
        v->documents().load_pdf(pdf);
        v.dialogs->dialog_scripts.push_back(
            save ? answer(internal, response) : escape_point_editor(*v.dialogs));
        StatusCapture status;
        v->review().handle_pdf_click(QPoint(120, 140), 1);
        // The file is rewritten whatever the editor's outcome.
        QCOMPARE(status.lines, QStringList { "Auto-save successful: " + comment_file() });
        QCOMPARE(read_comment_file(comment_file()), v->review().comments().to_json());
        // The entry for the page exists in either case; when nothing was stored it is an empty
        // object of size 0.
        const Json entry = v->review().comments().to_json()["1"];
        QCOMPARE(entry.size(), size_t(stored ? 1 : 0));
        QCOMPARE(v->pages().page_widget(1)->markers().size(), stored ? 1 : 0);
        if (stored) {
            QCOMPARE(
                record_text(entry["2.1"], "internal"), internal.isNull() ? QString() : internal);
            QCOMPARE(record_text(entry["2.1"], "response"), stored_response);
            // Checks the order of the members as well as their names, and that a new record
            // already has "quote" and "clause" although this test supplies neither.
            QCOMPARE(ids_of(entry["2.1"]),
                (QStringList { "internal", "response", "norm_x", "norm_y", "quote", "clause" }));
        }
    }

    void edit_keeps_the_stored_position()
    {
        Viewer v = make_viewer();
        v->documents().load_pdf(pdf);
        v.dialogs->dialog_scripts.push_back(answer("first", "reply"));
        v->review().handle_pdf_click(QPoint(100, 100), 0);
        Json changed = v->review().comments().to_json();
        // A member the editor has no box for. It must still be in the record after the edit, which
        // the check on "by" below confirms.
        changed["0"]["1.1"]["by"] = "A";
        v->review().set_comments_for_test(PointStore::from_json(changed));
        // Read after the store was rebuilt from Json, so the later comparisons start from the very
        // numbers that the edits must leave alone.
        const double stored_x
            = record_number(v->review().comments().to_json()["0"]["1.1"], "norm_x");
        const double stored_y
            = record_number(v->review().comments().to_json()["0"]["1.1"], "norm_y");

        Seen seen;
        v.dialogs->dialog_scripts.push_back(answer("  changed  ", QString(), &seen));
        // About 11.2 from the marker: near enough to open the point, far enough to show up if the
        // edit took over the click's position.
        const QPoint click(110, 105);
        v->review().handle_pdf_click(click, 0);
        QCOMPARE(seen.title, QStringLiteral("Bewerken: 1.1"));
        QCOMPARE(seen.internal, QStringLiteral("first"));
        QCOMPARE(seen.response, QStringLiteral("reply")); // shown unchanged, no header added
        const Json record = v->review().comments().to_json()["0"]["1.1"];
        QCOMPARE(record_text(record, "internal"), QStringLiteral("  changed  "));
        // The click only chose the point: edited again and again, it does not drift.
        QCOMPARE(record_number(record, "norm_x"), stored_x);
        QCOMPARE(record_number(record, "norm_y"), stored_y);
        QCOMPARE(qstr(record["by"].get<std::string>()), QStringLiteral("A"));
        // Each offset is 13.5 to 14 from the original spot. Had the first edit moved the point to
        // (90, 109), the next click at (114, 100) would lie more than 25 away and make a new
        // point.
        for (const QPoint& off : { QPoint(-10, 9), QPoint(14, 0), QPoint(-9, -10) }) {
            v.dialogs->dialog_scripts.push_back(answer("again", QString()));
            v->review().handle_pdf_click(QPoint(100, 100) + off, 0);
        }
        QCOMPARE(v.dialogs->dialog_titles.last(), QStringLiteral("Bewerken: 1.1"));
        QCOMPARE(record_number(v->review().comments().to_json()["0"]["1.1"], "norm_x"), stored_x);
        QCOMPARE(record_number(v->review().comments().to_json()["0"]["1.1"], "norm_y"), stored_y);
        QCOMPARE(read_comment_file(comment_file()), v->review().comments().to_json());
        // Redraws the view, so the marker has to come out at the original pixel again after all
        // the edits.
        v->pages().refresh_view();
        QCOMPARE(v->pages().page_widget(0)->markers()[0].pos, QPoint(100, 100));

        // Closing the editor of an existing point changes nothing.
        const Json before = v->review().comments().to_json();
        // The file was already rewritten by earlier clicks, so this compares the store itself
        // before and after the editor is closed.
        v.dialogs->dialog_scripts.push_back(escape_point_editor(*v.dialogs));
        v->review().handle_pdf_click(click, 0);
        QCOMPARE(v->review().comments().to_json(), before);
    }

    void first_of_two_markers_in_reach_is_edited()
    {
        Viewer v = make_viewer();
        v->documents().load_pdf(pdf);
        v.dialogs->dialog_scripts.push_back(answer("a", QString()));
        v->review().handle_pdf_click(QPoint(100, 100), 0);
        v.dialogs->dialog_scripts.push_back(answer("b", QString()));
        v->review().handle_pdf_click(QPoint(120, 100), 0); // 20 away: a new point
        v.dialogs->dialog_scripts.push_back(escape_point_editor(*v.dialogs));
        // 11 from point 1.1 and 9 from point 1.2. The nearer marker does not win: the first one in
        // reach does.
        v->review().handle_pdf_click(QPoint(111, 100), 0); // within reach of both
        QCOMPARE(v.dialogs->dialog_titles.last(), QStringLiteral("Bewerken: 1.1"));
    }

    void click_inside_a_dot_edits_its_point_data()
    {
        QTest::addColumn<QPoint>("offset");
        QTest::addColumn<QString>("title");
        // The reach is a circle of radius 15, edge included. (10, 10) is about 14.1 away and (-11,
        // -10) about 14.9, both inside; (11, 11) is about 15.6 away and outside, although a square
        // of 15 each way would accept it.
        QTest::newRow("10 across, 10 down: inside the dot") << QPoint(10, 10) << "Bewerken: 1.1";
        QTest::newRow("-11 across, 10 up: inside the dot") << QPoint(-11, -10) << "Bewerken: 1.1";
        QTest::newRow("15 straight across: the dot's edge") << QPoint(15, 0) << "Bewerken: 1.1";
        QTest::newRow("11 across, 11 down: outside") << QPoint(11, 11) << "New point: 1.2";
        QTest::newRow("20 straight across: outside") << QPoint(20, 0) << "New point: 1.2";
    }
    void click_inside_a_dot_edits_its_point()
    {
        QFETCH(QPoint, offset);
        QFETCH(QString, title);
        Viewer v = make_viewer();
        v->documents().load_pdf(pdf);
        v.dialogs->dialog_scripts.push_back(answer("a", QString()));
        v->review().handle_pdf_click(QPoint(200, 200), 0);
        // The title alone tells whether the click chose the point or started a new one, so the
        // editor is closed without saving.
        v.dialogs->dialog_scripts.push_back(escape_point_editor(*v.dialogs));
        v->review().handle_pdf_click(QPoint(200, 200) + offset, 0);
        QCOMPARE(v.dialogs->dialog_titles.last(), title);
    }

    void page_entry_added_even_when_nothing_is_saved()
    {
        Viewer v = make_viewer();
        v->documents().load_pdf(pdf);
        // The store starts with an entry for page 0 only, so the "3" found in the file afterwards
        // can only come from the click.
        v->review().set_comments_for_test(PointStore::from_json(parse_json(R"({"0": {}})")));
        v.dialogs->dialog_scripts.push_back(escape_point_editor(*v.dialogs));
        v->review().handle_pdf_click(QPoint(10, 10), 3);
        QCOMPARE(read_comment_file(comment_file()), parse_json(R"({"0": {}, "3": {}})"));
    }

    void click_stores_the_same_spot_at_every_rotation_data()
    {
        QTest::addColumn<int>("turns");
        QTest::addColumn<int>("page");
        for (int page : { 0, 3 })
            for (int turns = 0; turns < 4; ++turns)
                QTest::addRow("page %d, %d degrees", page, turns * 90) << turns << page;
    }

    void click_stores_the_same_spot_at_every_rotation()
    {
        QFETCH(int, turns);
        QFETCH(int, page);
        Viewer v = make_viewer();
        v->documents().load_pdf(pdf);
        // Moves the zoom off its starting value, so a conversion that ignored the zoom would miss
        // the tolerance below.
        v->pages().zoom_in();
        for (int i = 0; i < turns; ++i)
            v->pages().rotate_all();
        // The view point is worked out after zooming and turning. The two fractions differ and
        // neither is 0.5, so swapped axes (0.1, 0.25) or a mirrored one (0.75 or 0.9) would be
        // noticed.
        const QPoint spot = v->pages().norm_to_view(page, 0.25, 0.1);
        v.dialogs->dialog_scripts.push_back(answer("x", QString()));
        v->review().handle_pdf_click(spot, page);
        // The outer key counts pages from 0 and the id from 1: page 3 is looked up as point 4.1.
        const Json record = v->review().comments().to_json()[page_key(page)][ustr(
            QStringLiteral("%1.1").arg(page + 1))];
        // Within the pixel that the truncation to the widget point may lose.
        const QSizeF size = v->documents().document()->page_bounds(page).size() * v->pages().zoom();
        QVERIFY(qAbs(record_number(record, "norm_x") - 0.25) <= 1.0 / size.width());
        QVERIFY(qAbs(record_number(record, "norm_y") - 0.1) <= 1.0 / size.height());
        QCOMPARE(v->pages().page_widget(page)->markers()[0].pos, spot);
    }

    // ---- the point editor ----------------------------------------------------------

    void editor_for_a_new_point()
    {
        Viewer v = make_viewer();
        Seen seen;
        QFont header_font, internal_font, response_font;
        QSize size;
        QWidget* parent = nullptr;
        QStringList buttons, labels;
        // Captures by reference, which works because the editor runs and closes inside the call
        // below, while these locals still exist.
        v.dialogs->dialog_scripts.push_back([&](QDialog& d) {
            header_font = d.findChild<QLabel*>("lbl_header")->font();
            internal_font = d.findChild<QPlainTextEdit*>("txt_internal")->font();
            response_font = d.findChild<QPlainTextEdit*>("txt_response")->font();
            size = d.size();
            parent = d.parentWidget();
            for (QPushButton* button : d.findChildren<QPushButton*>())
                buttons << button->text();
            for (QLabel* label : d.findChildren<QLabel*>())
                labels << label->text();
            // The measurements are taken first, then a script from answer() is called on the same
            // dialog to fill `seen` and press Save.
            return answer(QString(), QString(), &seen)(d);
        });
        // The last argument is the page number as shown, counted from 1, unlike the index that
        // handle_pdf_click takes. The empty response is what makes the editor fill in the header
        // line.
        const ReviewSession::CommentAnswer got = v->review().ask_for_large_comment(
            QString(), QString(), "New point: 3.4", "3.4", "spec.pdf", 3);
        QCOMPARE(seen.title, QStringLiteral("New point: 3.4"));
        QCOMPARE(seen.header, QStringLiteral("spec.pdf - Pagina 3 - Punt 3.4"));
        QVERIFY(header_font.bold());
        QCOMPARE(seen.response, QStringLiteral("spec.pdf - Page 3 - Point 3.4 :\n\n"));
        // The cursor stands after the header and the blank line, so typing starts under them.
        QCOMPARE(seen.cursor, int(seen.response.size()));
        for (const QFont& font : { internal_font, response_font }) {
            QCOMPARE(font.family(), QStringLiteral("Arial"));
            QCOMPARE(font.pointSize(), 14);
        }
        QCOMPARE(size, QSize(600, 500));
        QCOMPARE(parent, static_cast<QWidget*>(v.window.get()));
        QCOMPARE(buttons, QStringList { "Save" });
        QCOMPARE(labels,
            (QStringList { "spec.pdf - Pagina 3 - Punt 3.4",
                "Internal Remarks:", "Response to Specification:", "Status:" }));
        QVERIFY(got.saved);
        QCOMPARE(got.internal, QString());
        QCOMPARE(got.response, QStringLiteral("spec.pdf - Page 3 - Point 3.4 :\n\n"));
    }

    void editor_returns_texts_untrimmed()
    {
        Viewer v = make_viewer();
        Seen seen;
        v.dialogs->dialog_scripts.push_back(
            answer(QStringLiteral("\n  a\u00a0 \n\n"), QString(), &seen));
        const ReviewSession::CommentAnswer got = v->review().ask_for_large_comment(
            "old", "  kept\n", "Bewerken: 1.1", "1.1", "a.pdf", 1);
        QCOMPARE(seen.internal, QStringLiteral("old"));
        // A response that already has text is shown as it is, without a header line.
        QCOMPARE(seen.response, QStringLiteral("  kept\n"));
        QCOMPARE(seen.cursor, int(seen.response.size()));
        // QPlainTextEdit::toPlainText() turns a no-break space into an ordinary one, so this holds
        // only if the editor reads its text in another way. Outer blanks and line breaks must come
        // through as well.
        QCOMPARE(got.internal, QStringLiteral("\n  a\u00a0 \n\n"));
        QCOMPARE(got.response, QStringLiteral("  kept\n"));
        QVERIFY(got.saved);
    }

    void editor_closed_without_save_data()
    {
        // How the editor is closed, what was changed in it, and the answer to "Discard your
        // changes?" (kNotAsked: the editor must not ask).
        QTest::addColumn<bool>("by_escape");
        // Names the box to change; "undone" sets the remark to the text it already had, so the
        // contents end as they began.
        QTest::addColumn<QString>("change");
        QTest::addColumn<int>("reply");
        for (const bool by_escape : { true, false }) {
            const char* how = by_escape ? "Escape" : "close event";
            QTest::addRow("%s, nothing changed", how) << by_escape << "" << kNotAsked;
            QTest::addRow("%s, remark typed, Discard", how) << by_escape << "internal" << 0;
            QTest::addRow("%s, remark typed, Keep editing", how) << by_escape << "internal" << 1;
        }
        QTest::newRow("Escape, response typed, Discard") << true << "response" << 0;
        // Closing the question without choosing counts as "Keep editing": typed text is dropped
        // only on an explicit Discard.
        QTest::newRow("close event, response typed, box closed") << false << "response" << -1;
        QTest::newRow("Escape, status changed, Keep editing") << true << "status" << 1;
        QTest::newRow("Escape, typed and typed back") << true << "undone" << kNotAsked;
    }

    void editor_closed_without_save()
    {
        QFETCH(bool, by_escape);
        QFETCH(QString, change);
        QFETCH(int, reply);
        Viewer v = make_viewer();
        bool still_open = false;
        bool close_accepted = false;
        v.dialogs->dialog_scripts.push_back([&](QDialog& d) {
            // Shown explicitly, because isVisible() below is how the test tells a refused close
            // from an accepted one.
            d.show();
            auto* internal = d.findChild<QPlainTextEdit*>("txt_internal");
            if (change == "internal") {
                // Without this the keys would go in at the start of the text and give " typeda"
                // instead of the expected "a typed".
                internal->moveCursor(QTextCursor::End);
                QTest::keyClicks(internal, " typed");
            } else if (change == "response")
                d.findChild<QPlainTextEdit*>("txt_response")->appendPlainText("typed");
            else if (change == "status")
                d.findChild<QComboBox*>("cmb_status")->setCurrentIndex(1);
            else if (change == "undone")
                internal->setPlainText("a");
            // Queued before the close, since the question is asked and answered while the key or
            // close event is being handled.
            if (reply != kNotAsked)
                v.dialogs->message_answers.push_back(reply);
            if (by_escape) {
                // Where the key goes: the box with the focus hands it to the dialog.
                QTest::keyClick(internal, Qt::Key_Escape);
            } else {
                // A close event starts out accepted, so a refusal shows only if the editor ignores
                // it.
                QCloseEvent close; // what the window's close button and Alt+F4 send
                QApplication::sendEvent(&d, &close);
                close_accepted = close.isAccepted();
            }
            still_open = d.isVisible();
            if (still_open) // nothing was lost: Save stores what was typed
                d.findChild<QPushButton*>("btn_save")->click();
            return d.result();
        });
        const ReviewSession::CommentAnswer got
            = v->review().ask_for_large_comment("a", "b", "t", "1.1", "a.pdf", 1);

        // Button 1 is "Keep editing" and -1 a closed box; with 0 or kNotAsked the editor is gone.
        const bool kept = reply == 1 || reply == -1;
        QCOMPARE(still_open, kept);
        if (!by_escape)
            QCOMPARE(close_accepted, !kept);
        QCOMPARE(v.dialogs->messages.size(), reply == kNotAsked ? 0 : 1);
        if (reply != kNotAsked) {
            const MessageBoxContent& box = v.dialogs->messages[0];
            QCOMPARE(box.text, QStringLiteral("Discard your changes?"));
            QCOMPARE(box.buttons.size(), 2);
            QCOMPARE(box.buttons[0].text, QStringLiteral("Discard"));
            QCOMPARE(box.buttons[1].text, QStringLiteral("Keep editing"));
            // The preselected button is "Keep editing", so a stray Enter does not throw the text
            // away.
            QCOMPARE(box.default_button, 1);
        }
        QCOMPARE(got.saved, kept);
        // Without Save the answer carries empty texts, not the "a" and "b" passed in, so a caller
        // has to check `saved` before using them. After "Keep editing" it holds the original with
        // the change added; appendPlainText starts a new line, hence "b\ntyped".
        QCOMPARE(got.internal, !kept ? "" : change == "internal" ? "a typed" : "a");
        QCOMPARE(got.response, !kept ? "" : change == "response" ? "b\ntyped" : "b");
        // The status box lists the statuses in the order of point_status::all(), so index 1 chosen
        // in the script comes back as element 1. In the other rows the status stays Open.
        QCOMPARE(
            got.status, kept && change == "status" ? point_status::all()[1] : PointStatus::Open);
        QVERIFY(v.dialogs->unexpected.isEmpty());
    }

    // Opened from a click on the page and from the points panel, the editor keeps the text
    // typed before Escape when the reviewer goes on editing; Save then stores it.
    void typed_text_survives_escape_data()
    {
        QTest::addColumn<bool>("from_panel");
        QTest::newRow("a click on the page") << false;
        QTest::newRow("the points panel") << true;
    }

    void typed_text_survives_escape()
    {
        QFETCH(bool, from_panel);
        Viewer v = make_viewer();
        v->documents().load_pdf(pdf);
        v.dialogs->dialog_scripts.push_back(answer("first", QString()));
        v->review().handle_pdf_click(QPoint(100, 100), 0);
        v.dialogs->dialog_scripts.push_back([&](QDialog& d) {
            d.show();
            auto* internal = d.findChild<QPlainTextEdit*>("txt_internal");
            internal->setPlainText("long remark");
            // Reply 1 refuses the Escape, so the dialog is still open with its text when Save is
            // pressed two lines on.
            v.dialogs->message_answers.push_back(1); // "Keep editing"
            QTest::keyClick(internal, Qt::Key_Escape);
            d.findChild<QPushButton*>("btn_save")->click();
            return d.result();
        });
        if (from_panel)
            v->review().edit_point(0, "1.1");
        else
            v->review().handle_pdf_click(QPoint(100, 100), 0);
        // One question proves that Escape did reach the editor; without it the text could have
        // been stored by Save alone.
        QCOMPARE(v.dialogs->messages.size(), 1);
        QCOMPARE(record_text(v->review().comments().to_json()["0"]["1.1"], "internal"),
            QStringLiteral("long remark"));
        QCOMPARE(read_comment_file(comment_file()), v->review().comments().to_json());
    }

    // The review session is an object of its own: with the document session and the page
    // column, connected as the window connects them, a click on a page stores the point,
    // rewrites the comment file, draws the marker from the store and says the points
    // changed; a zoom moves the marker with the page. No main window takes part.
    void the_review_session_works_without_a_window()
    {
        // Locals are destroyed in reverse order, so each object is declared after the ones it is
        // given: the review session goes first and the window last.
        QWidget window;
        ScriptedDialogs dialogs;
        ProjectSession project(dialogs, &window);
        DocumentSession documents(dialogs, &window, project);
        PageColumn pages(documents, &window);
        ReviewSession review(dialogs, &window, project, documents, pages);
        // The order matters to the objects involved: the comment store is started, then the pages
        // are shown, and only then is the review session told that the document is open.
        connect(&documents, &DocumentSession::document_opened, &review, [&] {
            review.start_comment_store();
            pages.show_document();
            review.after_document_opened();
        });
        connect(&pages, &PageColumn::page_clicked, &review, &ReviewSession::handle_pdf_click);
        connect(&pages, &PageColumn::geometry_changed, &review, &ReviewSession::place_markers);
        QSignalSpy changed(&review, &ReviewSession::points_changed);

        documents.load_pdf(pdf);
        QCOMPARE(pages.page_count(), 4);
        dialogs.dialog_scripts.push_back(answer("remark", "response"));
        // Stands in for a mouse click. The connection is direct, so the editor has run and the
        // point is stored when this line returns.
        emit pages.page_clicked(QPoint(120, 80), 1);

        QCOMPARE(ids_of(review.comments().to_json()["1"]), QStringList { "2.1" });
        QCOMPARE(read_comment_file(comment_file()), review.comments().to_json());
        QVERIFY(changed.count() > 0);
        ClickableLabel* page2 = pages.page_widget(1);
        QCOMPARE(marker_ids(page2), QStringList { "2.1" });
        QCOMPARE(page2->markers()[0].pos, QPoint(120, 80));

        // Taken before the zoom: the record holds fractions of the page, which stay valid at any
        // zoom, so the new marker position can be computed from it.
        const Json record = review.comments().to_json()["1"]["2.1"];
        pages.zoom_in();
        QCOMPARE(page2->markers()[0].pos,
            pages.norm_to_view(1, record_number(record, kNormX), record_number(record, kNormY)));
        // The marker started at x = 120. The comparison above would also pass if the zoom had
        // changed nothing, so this makes sure that it really moved.
        QVERIFY(page2->markers()[0].pos.x() > 130);
    }
};

// Creates the QApplication that the windows and dialogs of these tests need.
QTEST_MAIN(PointsTest)
#include "points_test.moc"
