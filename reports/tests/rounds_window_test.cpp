// Rounds of the resolution sheet in the window: three exports in a row, each answered in a
// sheet made from our own export as a customer fills it in Calc (rows sorted by status, one
// deleted, a free-text row added, a response rewritten, an unknown status word) and saved by
// LibreOffice as .xlsx, .ods or ";" CSV; the rewritten response taken or kept in the summary
// dialog; a late answer to round 1 after round 2; the conversation in the point editor.

#include <QtTest>

#include <QLabel>
#include <QLayout>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTextBrowser>

#include <xlsxwriter.h>

#include "app/tests/support/testsupport.h"
#include "core/files.h"
#include "notes/notes_file.h"
#include "reports/import_summary_dialog.h"
#include "reports/reply_importer.h"
#include "reports/resolution_sheet.h"
#include "reports/sheet_reader.h"
#include "reports/sheet_rounds.h"
#include "review/comment_store.h"
#include "review/point_editor.h"
#include "review/point_store.h"

using namespace quillery;
using namespace quillery::test;

namespace {

const char kOurs[] = "Test pressure 1.5 x design pressure.";
const char kTheirs[] = "Test pressure 1.3 x MAWP.";
const char kRemark[] = "Please also state delivery time for the spare parts.";

// The points as the reviewer left them before the first sheet.
const char kSpecPoints[] = R"({"0": {
    "2.1": {"internal": "i", "response": "Flanges PN40.", "norm_x": 0.2, "norm_y": 0.2,
        "quote": "q", "clause": "c"},
    "2.2": {"internal": "i", "response": "Test pressure 1.5 x design pressure.",
        "norm_x": 0.3, "norm_y": 0.3, "quote": "q", "clause": "c"},
    "2.3": {"internal": "i", "response": "Test pressure basis to follow.", "norm_x": 0.4,
        "norm_y": 0.4, "quote": "q", "clause": "c"}}})";
const char kOtherPoints[] = R"({"0": {"1.1": {"internal": "i", "response": "Other one",
    "norm_x": 0.5, "norm_y": 0.5, "quote": "q", "clause": "c"}}})";

using Table = QList<QStringList>;

// The cells of a workbook's first sheet, row by row, gaps empty.
Table table_of(const QList<reports::SheetLine>& lines)
{
    Table table;
    for (const reports::SheetLine& line : lines) {
        QStringList row;
        const int width = line.cells.isEmpty() ? 0 : line.cells.lastKey() + 1;
        for (int c = 0; c < width; ++c)
            row << line.cells.value(c).text;
        table << row;
    }
    return table;
}

int header_row(const Table& table)
{
    for (int r = 0; r < table.size(); ++r)
        if (table[r].contains("Document") && table[r].contains("Point"))
            return r;
    return -1;
}

// The customer's edits of a returned sheet.
struct Answer {
    QString reply;
    QString status;
    QString response; // empty: as sent
};

// Fills in `table` (our export read back): the answers by "{document} {point}", the rows
// of `deleted` removed, the rows sorted by status, and `remark` added as a row of its own
// under "General" with no point.
void fill_in(Table& table, const QMap<QString, Answer>& answers, const QStringList& deleted,
    const QString& remark)
{
    const int h = header_row(table);
    QVERIFY(h >= 0);
    const QStringList header = table[h];
    const int document = int(header.indexOf("Document")), point = int(header.indexOf("Point"));
    const int response = int(header.indexOf("Response"));
    const int reply = int(header.indexOf("Customer reply")), status = int(header.indexOf("Status"));
    Table rows = table.mid(h + 1);
    rows.removeIf([&](const QStringList& row) {
        return deleted.contains(row.value(document) + " " + row.value(point));
    });
    for (QStringList& row : rows) {
        while (row.size() < header.size())
            row << QString();
        const auto it = answers.constFind(row[document] + " " + row[point]);
        if (it == answers.cend())
            continue;
        row[reply] = it->reply;
        if (!it->status.isEmpty())
            row[status] = it->status;
        if (!it->response.isEmpty())
            row[response] = it->response;
    }
    std::stable_sort(rows.begin(), rows.end(),
        [&](const QStringList& a, const QStringList& b) { return a[status] < b[status]; });
    if (!remark.isEmpty()) {
        QStringList row(header.size());
        row[document] = "General";
        row[reply] = remark;
        rows << row;
    }
    table = table.mid(0, h + 1) + rows;
}

// `table` as a workbook of text cells, as Calc shows our export.
void write_xlsx(const QString& path, const Table& table)
{
    lxw_workbook* book = workbook_new(QFile::encodeName(path).constData());
    lxw_worksheet* sheet = workbook_add_worksheet(book, "Responses");
    for (int r = 0; r < table.size(); ++r)
        for (int c = 0; c < table[r].size(); ++c)
            if (!table[r][c].isEmpty())
                worksheet_write_string(sheet, r, c, table[r][c].toUtf8().constData(), nullptr);
    QCOMPARE(workbook_close(book), LXW_NO_ERROR);
}

// Has LibreOffice Calc open `path` and save it into `folder` as `form` ("xlsx", "ods",
// "csv;"), as the customer's spreadsheet program; empty when Calc is not there.
QString calc_save(const QString& path, const QString& folder, const QString& form)
{
    const QString soffice = QStandardPaths::findExecutable("soffice");
    if (soffice.isEmpty())
        return QString();
    const QString format = form == "xlsx" ? "xlsx:Calc MS Excel 2007 XML"
        : form == "ods"                   ? "ods"
                                          : "csv:Text - txt - csv (StarCalc):59,34,76,1";
    const QString out_folder = folder + "/calc";
    QProcess calc;
    calc.start(soffice,
        { "-env:UserInstallation=file://" + folder + "/profile", "--headless", "--convert-to",
            format, "--outdir", out_folder, path });
    if (!calc.waitForFinished(180000))
        return QString();
    const QString out
        = out_folder + "/" + QFileInfo(path).completeBaseName() + "." + format.section(':', 0, 0);
    return QFile::exists(out) ? out : QString();
}

ReviewPoint point_of(const QString& comment_file, const QString& id)
{
    const Json store = read_comment_file(comment_file);
    return ReviewPoint::from_record(id, store["0"][ustr(id)]);
}

QStringList rounds_of(const ReviewPoint& point)
{
    QStringList out;
    for (const RoundEntry& entry : point.history)
        out << QString::number(entry.round);
    return out;
}

} // namespace

class RoundsWindowTest : public QObject {
    Q_OBJECT

    QTemporaryDir tmp;
    int folders = 0;
    QString project, review, spec_comments, other_comments, xlsx;
    QString today = QDate::currentDate().toString(Qt::ISODate);

    // "Export Resolution Sheet", its ready box closed; `cells`: the sheet's cells.
    void export_round(const Viewer& v, Table& cells)
    {
        v.dialogs->message_answers.push_back(2);
        v->reports().export_resolution_sheet();
        QTRY_VERIFY(!v->reports().busy());
        cells = table_of(reports::read_xlsx_lines(xlsx));
    }

    // The customer's sheet: `table` saved as `form` ("ours csv" without Calc); empty when
    // Calc is not installed.
    QString returned(const Table& table, const QString& form, const QString& name)
    {
        const QString folder = tmp.filePath(QString("returned%1").arg(++folders));
        QDir().mkpath(folder);
        const QString made = folder + "/" + name + ".xlsx";
        write_xlsx(made, table);
        return calc_save(made, folder, form);
    }

    // Imports `path`; the summary is a box answered with `answer`, or, with `dialog`, the
    // summary dialog that script runs.
    void run_import(
        const Viewer& v, const QString& path, int answer, std::function<int(QDialog&)> dialog = {})
    {
        v.dialogs->file_answers.push_back(path);
        if (dialog)
            v.dialogs->dialog_scripts.push_back(std::move(dialog));
        else
            v.dialogs->message_answers.push_back(answer);
        v->reports().import_customer_replies();
        auto* importer = v->findChild<reports::ReplyImporter*>("reply_importer");
        QVERIFY(importer);
        QTRY_VERIFY(!importer->busy());
    }

private slots:
    void init()
    {
        project = tmp.filePath(QString("project%1").arg(++folders));
        review = project + "/Review and Response";
        QDir().mkpath(review);
        make_pdf(project + "/Spec.pdf", { PageFixture {} });
        make_pdf(project + "/Other.pdf", { PageFixture {} });
        spec_comments = review + "/Spec_R7.json";
        other_comments = review + "/Other_R7.json";
        save_file_whole(spec_comments,
            QByteArray::fromStdString(write_json(Json::parse(kSpecPoints), JsonForm::Plain)));
        save_file_whole(other_comments,
            QByteArray::fromStdString(write_json(Json::parse(kOtherPoints), JsonForm::Plain)));
        xlsx = review + "/Resolution_Sheet_Plant.xlsx";
    }

    void three_rounds_data()
    {
        QTest::addColumn<QString>("form");
        QTest::addColumn<bool>("take");
        QTest::newRow("xlsx, their text taken") << "xlsx" << true;
        QTest::newRow("ods, ours kept") << "ods" << false;
        QTest::newRow("csv with ;, ours kept") << "csv;" << false;
    }
    void three_rounds()
    {
        QFETCH(QString, form);
        QFETCH(bool, take);
        Viewer v = make_viewer();
        ProjectInfo info;
        info.set("Projectname", "Plant");
        info.set("Internal ref", "R7");
        start_project(v, project, info);

        // Round 1: the sheet names it above the table; the points keep what it sent.
        Table sent;
        export_round(v, sent);
        QCOMPARE(sent.mid(0, 4),
            (Table {
                { "Project: Plant" }, { "Reference: R7" }, { "Round 1" }, { "Date: " + today } }));
        QCOMPARE(reports::read_xlsx_lines(xlsx)[4].number, 6); // after an empty row
        QCOMPARE(header_row(sent), 4);
        const reports::SheetRounds kept = reports::read_sheet_rounds(review);
        QCOMPARE(kept.rounds.size(), 1);
        QCOMPARE(kept.rounds[0].sheet, QString("Resolution_Sheet_Plant.xlsx"));
        QCOMPARE(kept.rounds[0].points.size(), 4);
        QCOMPARE(point_of(spec_comments, "2.2").history.size(), size_t(1));
        QCOMPARE(point_of(spec_comments, "2.2").history[0].response, QString(kOurs));
        QCOMPARE(point_of(spec_comments, "2.2").history[0].date, today);

        // A copy of round 1 that comes back late, after round 2 was sent.
        Table late = sent;
        fill_in(late, { { "Other.pdf 1.1", { "Round one answer", "", "" } } }, {}, "");

        fill_in(sent,
            { { "Spec.pdf 2.2", { "", "Accepted", kTheirs } },
                { "Spec.pdf 2.3",
                    { "Test pressure basis is 1.5 x DP?", "Clarification needed", "" } },
                { "Other.pdf 1.1", { "", "Akzeptiert", "" } } },
            { "Spec.pdf 2.1" }, kRemark);
        const QString first = returned(sent, form, "round1");
        if (first.isEmpty())
            QSKIP("LibreOffice Calc (soffice) is not installed");

        QString summary, diff;
        bool kept_first = false;
        run_import(v, first, -1, [&](QDialog& dialog) {
            summary = dialog.findChild<QLabel*>("lbl_summary")->text();
            diff = dialog.findChild<QLabel*>("lbl_diff_0")->text();
            kept_first = dialog.findChild<QRadioButton*>("rb_keep_0")->isChecked();
            dialog.findChild<QRadioButton*>(take ? "rb_take_0" : "rb_keep_0")->setChecked(true);
            return int(QDialog::Accepted);
        });
        QVERIFY(v.dialogs->unexpected.isEmpty());
        QVERIFY(kept_first);
        // The difference word by word: ours struck through, theirs underlined.
        QVERIFY2(diff.contains("<s style=\"color:#c00000\">design pressure.</s> <u "
                               "style=\"color:#007a00\">MAWP.</u>"),
            qPrintable(diff));
        for (const QString& expected : { QString("Answers to round 1 (%1).").arg(today),
                 QString("Rows without a point, kept in the notepad as \"Customer remarks — round "
                         "1 (%1)\":")
                     .arg(today),
                 QString("General — ") + kRemark,
                 QString("Points of round 1 not in the returned sheet (left as they are):\n  "
                         "Spec.pdf, point 2.1: not in the returned sheet"),
                 QString("Other.pdf, point 1.1 (row"), QString(": Akzeptiert") })
            QVERIFY2(summary.contains(expected), qPrintable(expected + "\n---\n" + summary));

        ReviewPoint p22 = point_of(spec_comments, "2.2");
        QCOMPARE(p22.status_word, QString("Accepted"));
        QCOMPARE(p22.response, take ? QString(kTheirs) : QString(kOurs));
        QCOMPARE(rounds_of(p22), QStringList { "1" });
        QCOMPARE(p22.history[0].response, QString(kOurs)); // ours stays in the history
        QCOMPARE(p22.history[0].customer_response, QString(kTheirs));
        QCOMPARE(p22.history[0].status, QString("Accepted"));
        // The deleted row's point is as it was.
        QCOMPARE(point_of(spec_comments, "2.1").customer_reply, QString());
        // The free-text row: a to-do note of the notepad.
        const Json& notes = v->notepad().notes();
        QVERIFY(holds_todo_note(notes, reports::remarks_note_title(1, QDate::currentDate()),
            { QString("General — ") + kRemark }));

        // The same sheet again: their text is kept already, the remarks' note is there.
        const qsizetype notes_before = notes.size();
        run_import(v, first, 0);
        QVERIFY2(!v.dialogs->messages.last().text.contains("rewrote"),
            qPrintable(v.dialogs->messages.last().text));
        QCOMPARE(v->notepad().notes().size(), notes_before);

        // Round 2: the reviewer answers 2.3 in its response; the next sheet sends it.
        Json store = read_comment_file(spec_comments);
        store["0"]["2.3"]["response"] = "Test pressure basis is 1.5 x DP per code.";
        write_comment_file(spec_comments, store);
        Table second;
        export_round(v, second);
        QVERIFY(second.contains(QStringList { "Round 2" }));
        fill_in(second,
            { { "Spec.pdf 2.3", { "Agreed.", "Accepted", "" } },
                { "Other.pdf 1.1", { "Round two answer", "", "" } } },
            {}, "");
        run_import(v, returned(second, form, "round2"), 0);
        ReviewPoint p23 = point_of(spec_comments, "2.3");
        QCOMPARE(p23.customer_reply, QString("Agreed."));
        QCOMPARE(rounds_of(p23), (QStringList { "1", "2" }));
        // Round 1's reply is kept, and what each round sent.
        QCOMPARE(p23.history[0].customer_reply, QString("Test pressure basis is 1.5 x DP?"));
        QCOMPARE(p23.history[0].response, QString("Test pressure basis to follow."));
        QCOMPARE(p23.history[1].response, QString("Test pressure basis is 1.5 x DP per code."));
        QCOMPARE(p23.history[1].customer_reply, QString("Agreed."));
        QCOMPARE(p23.history[1].status, QString("Accepted"));

        // The late answer to round 1: filed under round 1, round 2's reply stays.
        run_import(v, returned(late, form, "late"), 0);
        QVERIFY2(v.dialogs->messages.last().text.contains("1 late answer"),
            qPrintable(v.dialogs->messages.last().text));
        const ReviewPoint other = point_of(other_comments, "1.1");
        QCOMPARE(other.customer_reply, QString("Round two answer"));
        QCOMPARE(other.history[0].round, 1);
        QCOMPARE(other.history[0].customer_reply, QString("Round one answer"));
        QCOMPARE(other.history[1].customer_reply, QString("Round two answer"));

        // Round 3: the third round kept, and sent to every point still in the sheet.
        Table third;
        export_round(v, third);
        QVERIFY(third.contains(QStringList { "Round 3" }));
        QCOMPARE(reports::read_sheet_rounds(review).rounds.size(), 3);
        QCOMPARE(rounds_of(point_of(spec_comments, "2.3")), (QStringList { "1", "2", "3" }));
        QVERIFY(v.dialogs->unexpected.isEmpty());
    }

    // The document open in the window takes the round through its own saving; the others
    // directly.
    void round_kept_in_the_open_document()
    {
        Viewer v = make_viewer();
        ProjectInfo info;
        info.set("Internal ref", "R7");
        info.set("Projectname", "Plant");
        start_project(v, project, info);
        v->documents().load_pdf(project + "/Spec.pdf");
        Table cells;
        export_round(v, cells);
        const ReviewPoint* open = v->review().comments().find(0, "2.2");
        QVERIFY(open);
        QCOMPARE(rounds_of(*open), QStringList { "1" });
        QCOMPARE(open->history[0].response, QString(kOurs));
        QCOMPARE(rounds_of(point_of(spec_comments, "2.2")), QStringList { "1" });
        QCOMPARE(rounds_of(point_of(other_comments, "1.1")), QStringList { "1" });
        QVERIFY(v.dialogs->unexpected.isEmpty());
    }

    // The summary dialog's Cancel writes nothing: no point, no note.
    void cancel_in_the_summary_dialog_writes_nothing()
    {
        Viewer v = make_viewer();
        ProjectInfo info;
        info.set("Internal ref", "R7");
        start_project(v, project, info);
        const QByteArray before = read_file(spec_comments);
        const QString sheet = project + "/returned.csv";
        save_file_whole(sheet,
            QByteArray("Round 1\nDocument,Point,Response,Customer reply,Status\n"
                       "Spec.pdf,2.2,Test pressure 1.3 x MAWP.,,Accepted\n"
                       "General,,,")
                + kRemark + "\n");
        bool asked = false;
        run_import(v, sheet, -1, [&](QDialog& dialog) {
            asked = dialog.findChild<QRadioButton*>("rb_keep_0")->isChecked()
                && dialog.findChild<QPushButton*>("btn_import")
                && dialog.findChild<QPushButton*>("btn_cancel");
            return int(QDialog::Rejected);
        });
        QVERIFY(asked);
        QCOMPARE(read_file(spec_comments), before);
        QCOMPARE(v->notepad().notes().size(), size_t(0));
        QVERIFY(v.dialogs->unexpected.isEmpty());
    }

    // The point editor shows the rounds above the texts, newest last, read-only; the
    // reviewer answers in the response as before.
    void editor_shows_the_conversation()
    {
        Json store = Json::parse(kSpecPoints);
        store["0"]["2.3"]["customer_reply"] = "Agreed.";
        store["0"]["2.3"]["status"] = "Accepted";
        store["0"]["2.3"]["history"] = Json::parse(R"([
            {"round": 1, "date": "2027-01-04", "response": "Basis to follow.",
             "customer_reply": "Basis is 1.5 x DP?", "status": "Clarification needed"},
            {"round": 2, "date": "2027-02-01", "response": "1.5 x DP per code.",
             "customer_reply": "Agreed.", "status": "Accepted",
             "customer_response": "1.5 x DP per code, hydrotest."}])");
        write_comment_file(spec_comments, store);
        Viewer v = make_viewer();
        ProjectInfo info;
        info.set("Internal ref", "R7");
        start_project(v, project, info);
        v->documents().load_pdf(project + "/Spec.pdf");
        QString shown;
        bool read_only = false, above = false;
        v.dialogs->dialog_scripts.push_back([&](QDialog& dialog) {
            auto& editor = static_cast<PointEditor&>(dialog);
            if (!editor.txt_conversation)
                return int(QDialog::Rejected);
            shown = editor.txt_conversation->toPlainText();
            read_only = editor.txt_conversation->isReadOnly();
            above = dialog.layout()->indexOf(editor.txt_conversation)
                < dialog.layout()->indexOf(editor.txt_internal);
            editor.txt_response->setPlainText("1.5 x DP per code; hydrotest witnessed.");
            return int(QDialog::Accepted);
        });
        v->review().edit_point(0, "2.3");
        QVERIFY(read_only);
        QVERIFY(above);
        const QStringList expected { "Round 1 (2027-01-04)", "Our response: Basis to follow.",
            "Customer reply: Basis is 1.5 x DP?", "Status: Clarification needed",
            "Round 2 (2027-02-01)", "Our response: 1.5 x DP per code.",
            "Their text of the response: 1.5 x DP per code, hydrotest.", "Customer reply: Agreed.",
            "Status: Accepted" };
        QStringList lines = shown.split('\n');
        lines.removeAll(QString());
        QCOMPARE(lines, expected);
        // The answer is the response; the history stays as it was.
        const ReviewPoint* saved = v->review().comments().find(0, "2.3");
        QVERIFY(saved);
        QCOMPARE(saved->response, QString("1.5 x DP per code; hydrotest witnessed."));
        QCOMPARE(saved->history.size(), size_t(2));

        // A point without a history shows none.
        bool none = false;
        v.dialogs->dialog_scripts.push_back([&](QDialog& dialog) {
            none = !static_cast<PointEditor&>(dialog).txt_conversation
                && !dialog.findChild<QLabel*>("lbl_conversation");
            return int(QDialog::Rejected);
        });
        v->review().edit_point(0, "2.1");
        QVERIFY(none);
        QVERIFY(v.dialogs->unexpected.isEmpty());
    }
};

QTEST_MAIN(RoundsWindowTest)
#include "rounds_window_test.moc"
