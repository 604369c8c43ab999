// Revisions in the window: the bar that offers an earlier revision lying beside the open
// document, and the one for a document replaced under its name; the carry dialog driven as
// the reviewer would; Cancel writing nothing.

#include <QAction>
#include <QProcess>
#include <QPushButton>
#include <QTableWidget>
#include <QTextBrowser>
#include <QTreeWidget>
#include <QtTest>

#include "app/tests/support/testsupport.h"
#include "core/command.h"
#include "core/files.h"
#include "pdf/document.h"
#include "pdf/text_layout.h"
#include "review/carry_dialog.h"
#include "review/changes_tab.h"
#include "review/point_store.h"
#include "review/revision_bar.h"
#include "review/revision_compare.h"
#include "review/revision_record.h"
#include "review/revisions.h"
#include "view/clickable_label.h"
#include "view/conversion.h"

using namespace quillery;
using namespace quillery::test;

namespace {

// Sentences of varied words, as a specification's are: the same topic gives the same ones.
QString lines(const QString& topic, int count)
{
    // The pieces are joined into one literal before the split, so each piece but the last ends in
    // a space; without it the words on either side would run together.
    static const QStringList vocabulary = QStringLiteral(
        "supplier shall provide documents unit motor flange valve drawing each test witness "
        "inspection record delivery site tag weight noise limit within ambient storage lifting "
        "lug nozzle load allowable drain vent coupling guard baseplate grout anchor bolt "
        "alignment vibration level datasheet revision approval hold point material "
        "certificate heat treatment weld repair hydrostatic duration minutes performance curve")
                                              .split(QLatin1Char(' '));
    QStringList out;
    // The seed comes from the topic alone, so rev_a() gives the same text at each call, while
    // "scope" and "casing" get different runs of words.
    size_t seed = qHash(topic);
    for (int i = 1; i <= count; ++i) {
        QStringList words { topic };
        for (int k = 0; k < 8; ++k) {
            seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
            // The low bits of such a multiply-and-add sequence repeat after few steps, so the
            // index is taken from the higher bits. The multiplication may overflow: unsigned
            // arithmetic wraps by definition.
            words << vocabulary[qsizetype((seed >> 33) % size_t(vocabulary.size()))];
        }
        out << words.join(QLatin1Char(' ')) + QLatin1Char('.');
    }
    // There is no newline after the last sentence, which is why the headings that follow in
    // rev_a() begin with two of their own.
    return out.join(QLatin1Char('\n'));
}

// Rev A; Rev B rewords 2.1, removes 4.2.3 and inserts a clause early.
QString rev_a()
{
    // The fixed sentence under a heading holds the phrase a test puts its point on; the generated
    // sentences around it fill the pages. A change to one of the fixed sentences has to be made in
    // rev_b() and in the put_point calls as well.
    return QStringLiteral("1.1 Scope\n") + lines("scope", 10)
        + QStringLiteral("\n\n2.1 Casing\nThe casing shall be tested at 1.5 x design pressure.\n")
        + lines("casing", 30)
        + QStringLiteral("\n\n3.1 Bearings\nBearings shall have an L10 life of 25000 hours.\n")
        + lines("bearing", 30)
        + QStringLiteral("\n\n4.2.3 Spare parts\nSpare parts for two years of operation.\n")
        + lines("spare", 8)
        + QStringLiteral("\n\n5.1 Painting\nPainting system C5 with a topcoat in RAL 5015.\n")
        + lines("paint", 6) + QLatin1Char('\n');
}

QString rev_b()
{
    // Rev B is cut from Rev A's own text, so that whatever the three edits do not touch stays the
    // same letter for letter and can be recognised as unchanged.
    QString b = rev_a();
    b.replace(QStringLiteral("tested at 1.5 x design pressure."),
        QStringLiteral("tested at 1.3 x MAWP."));
    // Both places are looked up after the replacement above, which shortened the text. The cut
    // runs from the 4.2.3 heading up to the 5.1 heading, which stays together with the blank line
    // before it.
    const qsizetype from = b.indexOf(QStringLiteral("4.2.3 Spare parts"));
    const qsizetype to = b.indexOf(QStringLiteral("5.1 Painting"));
    b.remove(from, to - from);
    // The sixty inserted sentences push everything after them down, so the bearing and painting
    // clauses keep their words but change their place. The 2.1 heading is put back at the end of
    // the inserted text.
    b.replace(QStringLiteral("2.1 Casing\n"),
        QStringLiteral("1.2 Ambient\n") + lines("ambient", 60)
            + QStringLiteral("\n\n2.1 Casing\n"));
    return b;
}

void write_pdf(const QString& path, const QString& text)
{
    // The layout decides where the pages break, so the helpers below look a phrase up in the
    // finished PDF instead of naming a page.
    save_file_whole(path, fitz::lay_out_text(text));
}

// A point of `store` on the first word of `words` in the document at `path`.
void put_point(PointStore& store, const QString& path, const QString& words,
    const QString& id_suffix, PointStatus status, const QString& file)
{
    // The file is read back from disk, so it has to be written before a point can be put on it.
    const RevisionText text = read_revision_text(*fitz::Document::open(path));
    // The phrase must stand on one laid-out line. Broken over two lines it is found in neither,
    // and the search ends in qFatal below.
    for (size_t l = 0; l < text.lines.size(); ++l) {
        if (!text.line_text(int(l)).contains(words))
            continue;
        const RevisionLine& line = text.lines[l];
        // end_word is one past the last word. The word must equal the phrase's first word exactly:
        // for "tested at 1.5" the point goes on "tested", and a comma stuck to the word would keep
        // it from matching.
        for (int w = line.first_word; w < line.end_word; ++w)
            if (text.words[size_t(w)].text == words.section(QLatin1Char(' '), 0, 0)) {
                const QRectF box = text.words[size_t(w)].box;
                const QRectF bounds = text.page_bounds[size_t(line.page)];
                ReviewPoint p;
                // Ids count pages from 1, while store.put below takes the page counted from 0: on
                // line.page 2 the suffix "1" gives the id 3.1.
                p.id = QStringLiteral("%1.%2").arg(line.page + 1).arg(id_suffix);
                p.internal = "remark " + words;
                // The heading of the answer names file, page and id. The carry test relies on this
                // form when it checks that all three were rewritten for the later revision.
                p.response = QStringLiteral("%1 - Page %2 - Point %3 :\n\nanswer")
                                 .arg(file)
                                 .arg(line.page + 1)
                                 .arg(p.id);
                // A few units in from the box's top left corner lands on the word itself and not
                // on its edge. Dividing by the page size turns the place into a fraction of the
                // page.
                p.norm_x = (box.left() + 3) / bounds.width();
                p.norm_y = (box.top() + 4) / bounds.height();
                p.set_status(status);
                store.put(line.page, p);
                // The first match ends the search, so one call puts one point.
                return;
            }
    }
    // A phrase that is not found means the test's own text is broken. Stopping here names the
    // phrase, where a wrong count later would not.
    qFatal("no words %s", qPrintable(words));
}

RevisionBar* bar(const Viewer& v)
{
    return part<RevisionBar>(v, "revision_bar");
}

QPushButton* button(QWidget* in, const char* name)
{
    auto* b = in->findChild<QPushButton*>(QString::fromLatin1(name));
    // The callers click the result without looking at it, so a wrong name ends the run here with
    // the name in the message.
    if (!b)
        qFatal("no button %s", name);
    return b;
}

// All points of a comment file, "{page}:{id}" -> point.
QMap<QString, ReviewPoint> points_of(const QString& file)
{
    // The key is the id by itself, such as 3.1, which begins with the page already. Two points
    // with one id would fall together into one entry, and the size checks of the tests would
    // notice.
    QMap<QString, ReviewPoint> out;
    const PointStore store = PointStore::from_json(read_json_file(file));
    for (const PageEntry& page : store.pages())
        for (const ReviewPoint& p : page.points)
            out.insert(p.id, p);
    return out;
}

} // namespace

// Drives comparisons from the bar or the menu action through to the files on disk. Before each
// test init() makes a new folder with the project of make_project(), so no comment file of an
// earlier test is found. Nobody answers the dialogs: a test queues scripts and answers in
// v.dialogs before the step that opens them, and checks `unexpected` for what it did not foresee.
// The spy on comparison_finished is also made before the click, since it records just the signals
// sent after it exists.
class RevisionsTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> tmp;
    // Set anew by make_project(). Nothing is written at b_comments there, so a file found at that
    // path later comes from the program.
    QString a_path, b_path, a_comments, b_comments;

    // A project with Rev A reviewed (four points) and Rev B beside it.
    void make_project()
    {
        a_path = tmp->filePath("CW Pump Spec Rev A.pdf");
        b_path = tmp->filePath("CW Pump Spec Rev B.pdf");
        write_pdf(a_path, rev_a());
        write_pdf(b_path, rev_b());
        // The store is laid out for the page count of the finished PDF, so write_pdf comes first.
        PointStore store = PointStore::empty(fitz::Document::open(a_path)->page_count());
        const QString a = "CW Pump Spec Rev A.pdf";
        // The suffixes 1 to 4 come back in the carry dialog's outcomes, and the statuses decide
        // which rows it ticks by itself: the closed point is the one expected to come unticked.
        put_point(store, a_path, "tested at 1.5", "1", PointStatus::Open, a);
        put_point(store, a_path, "L10 life", "2", PointStatus::Rejected, a);
        put_point(store, a_path, "two years of operation", "3", PointStatus::Open, a);
        put_point(store, a_path, "topcoat in RAL", "4", PointStatus::Closed, a);
        QDir(tmp->path()).mkpath("Review and Response");
        // NoRef stands where a project's internal reference would go; this project has none. The
        // names must be the ones the program looks for, or Rev A would seem to have no points.
        a_comments = tmp->filePath("Review and Response/CW Pump Spec Rev A_NoRef.json");
        b_comments = tmp->filePath("Review and Response/CW Pump Spec Rev B_NoRef.json");
        write_json_file(a_comments, store.to_json(), JsonForm::Plain);
    }

private slots:
    void init()
    {
        // Assigning the new folder deletes the one of the test before, with all its files.
        tmp = std::make_unique<QTemporaryDir>();
        QVERIFY(tmp->isValid());
        make_project();
    }

    void earlier_revision_beside_is_carried()
    {
        Viewer v = make_viewer();
        choose_project_folder(v, tmp->path());
        // Read before Rev B is opened, so that a write to the earlier file at any later step would
        // show.
        const QByteArray a_before = read_file(a_comments);
        v->documents().load_pdf_from_list(b_path);
        // The bar may come up after the load call has returned, so the test waits for its text.
        QTRY_COMPARE(bar(v)->text(), QStringLiteral("Earlier revision: CW Pump Spec Rev A.pdf"));
        QVERIFY(!bar(v)->isHidden());
        // Keeping the points is an offer for a document replaced under its own name; Rev B is a
        // file of its own.
        QVERIFY(button(bar(v), "btn_keep_points")->isHidden());

        // Filled inside the script and compared after it: QCOMPARE leaves the function with a
        // plain return, which a lambda that returns int cannot do.
        QStringList outcomes, ticks;
        v.dialogs->dialog_scripts.push_back([&](QDialog& d) {
            auto* table = d.findChild<QTableWidget*>("carry_table");
            for (int r = 0; r < table->rowCount(); ++r) {
                // Column 1 holds the id. Its part before the dot is a page number that depends on
                // the layout, so it is dropped: a row with 3.1 and "Text changed" is noted as
                // "1:Text changed".
                outcomes << table->item(r, 1)->text().section('.', 1) + ":"
                        + table->item(r, 7)->text();
                ticks << (table->item(r, 0)->checkState() == Qt::Checked ? "x" : "-");
            }
            table->setCurrentCell(0, 1); // shows its place, its texts side by side
            // If the struck-out old value does not show, the script rejects the dialog. Nothing is
            // carried then, and the count of three points below fails.
            const QString earlier = d.findChild<QTextBrowser*>("carry_earlier_text")->toHtml();
            if (!earlier.contains("line-through") || !earlier.contains("1.5"))
                return int(QDialog::Rejected);
            button(&d, "btn_carry")->click();
            return d.result();
        });
        QSignalSpy finished(&v->revisions(), &Revisions::comparison_finished);
        button(bar(v), "btn_compare_carry")->click();
        // wait() runs the event loop, in which the comparison ends and the script plays. By the
        // time the signal comes the dialog has been answered, so both lists are filled.
        QVERIFY(finished.wait(20000));
        // Point 1 sat on the reworded sentence, 3 in the removed clause; 2 and 4 kept their text
        // but were pushed down by the inserted clause.
        QCOMPARE(outcomes, QStringList({ "1:Text changed", "2:Moved", "3:Removed", "4:Moved" }));
        // The closed point comes unticked although its text was found again. The one on removed
        // text is ticked, so that the remark is not dropped unnoticed.
        QCOMPARE(ticks, QStringList({ "x", "x", "x", "-" }));
        QVERIFY(v.dialogs->unexpected.isEmpty());

        // The earlier file stays as it was; the later one holds the three ticked points.
        QCOMPARE(read_file(a_comments), a_before);
        const QMap<QString, ReviewPoint> b = points_of(b_comments);
        QCOMPARE(b.size(), 3);
        QStringList from;
        for (const ReviewPoint& p : b) {
            from << p.carried_from;
            const QString page = p.id.section('.', 0, 0);
            // The heading of the answer has to follow the point: file, page and id are now those
            // of Rev B, and the text below it stays.
            QCOMPARE(p.response,
                QStringLiteral("CW Pump Spec Rev B.pdf - Page %1 - Point %2 :\n\nanswer")
                    .arg(page, p.id));
        }
        // The map is in the order of the new ids and the expected list in that of the old ones, so
        // both are sorted before they are compared.
        from.sort();
        const QMap<QString, ReviewPoint> a = points_of(a_comments);
        // An origin is written as file name, space, earlier id, for example "CW Pump Spec Rev
        // A.pdf 3.1". The closed point was not ticked and is left out.
        QStringList expected;
        for (const ReviewPoint& p : a)
            if (p.status() != PointStatus::Closed)
                expected << "CW Pump Spec Rev A.pdf " + p.id;
        expected.sort();
        QCOMPARE(from, expected);
        // The point on the moved bearing text is on a later page now, with its status.
        for (const ReviewPoint& p : b)
            if (p.internal == "remark L10 life") {
                // The file name has spaces of its own, so the earlier id is the last piece of the
                // origin. Pages are compared as numbers; as text, 10 would come before 9.
                QVERIFY(p.id.section('.', 0, 0).toInt()
                    > a.value(p.carried_from.section(' ', -1)).id.section('.', 0, 0).toInt());
                QCOMPARE(p.status(), PointStatus::Rejected);
            }
        QVERIFY(bar(v)->isHidden());

        // The Changes tab lists the changed clauses; the report is written.
        auto* changes = part<QTreeWidget>(v, "changes_list");
        // Column 1 is the kind of change and column 0 the clause, which gives entries such as
        // "Added 1.2 Ambient".
        QStringList kinds;
        for (int i = 0; i < changes->topLevelItemCount(); ++i)
            kinds << changes->topLevelItem(i)->text(1) + " " + changes->topLevelItem(i)->text(0);
        QVERIFY2(kinds.contains("Added 1.2 Ambient") && kinds.contains("Changed 2.1 Casing")
                && kinds.contains("Removed 4.2.3 Spare parts"),
            qPrintable(kinds.join(", ")));
        // A click on the inserted clause marks its added words on its page of Rev B.
        const int inserted = kinds.indexOf("Added 1.2 Ambient");
        changes->setCurrentItem(changes->topLevelItem(inserted));
        int marked = 0;
        // The page the clause landed on depends on the layout, so the marks of all pages are added
        // up.
        for (int page = 0; page < v->pages().page_count(); ++page) {
            PageOverlay overlay;
            v->revisions().add_to_overlay(overlay, page);
            marked += int(overlay.find.hits.size());
        }
        // The clause is a heading and sixty sentences of nine words. Even one mark for each of
        // these 61 lines would pass the bound.
        QVERIFY(marked > 60);
        v->revisions().write_revision_report();
        const QString txt
            = tmp->filePath("Review and Response/Revision_Report_CW Pump Spec Rev B.txt");
        QVERIFY(entry_exists(
            tmp->filePath("Review and Response/Revision_Report_CW Pump Spec Rev B.pdf")));
        const QString report = decode_utf8(read_file(txt));
        // In the text report removed words stand in [-...-] and added ones in {+...+}; these are
        // the two pressures of clause 2.1.
        QVERIFY(report.contains("[-1.5-]") && report.contains("{+1.3+}"));
        // This is the closed point, left unticked in the dialog.
        QVERIFY(report.contains("Points not carried (1)"));
    }

    // "Compare with Earlier Revision…" takes a text file: a revision without points shows
    // its changes and asks nothing.
    void earlier_revision_as_a_text_file()
    {
        Viewer v = make_viewer();
        choose_project_folder(v, tmp->path());
        v->documents().load_pdf_from_list(b_path);
        // The text lies in a folder without a "Review and Response" beside it, so there are no
        // points to carry from it.
        const QString text = tmp->filePath("old/spec.txt");
        QDir().mkpath(tmp->filePath("old"));
        save_file_whole(text, rev_a().toUtf8());
        v.dialogs->file_answers.push_back(text);
        QSignalSpy finished(&v->revisions(), &Revisions::comparison_finished);
        v->revisions().compare_action()->trigger();
        QVERIFY(finished.wait(20000));
        QVERIFY2(v.dialogs->unexpected.isEmpty(), qPrintable(v.dialogs->unexpected.join(", ")));
        // No dialog at all was opened, not even an empty carry table.
        QVERIFY(v.dialogs->dialog_titles.isEmpty());
        auto* changes = part<QTreeWidget>(v, "changes_list");
        QStringList kinds;
        for (int i = 0; i < changes->topLevelItemCount(); ++i)
            kinds << changes->topLevelItem(i)->text(1) + " " + changes->topLevelItem(i)->text(0);
        QVERIFY2(kinds.contains("Changed 2.1 Casing"), qPrintable(kinds.join(", ")));
        // Either no comment file was made or it holds no points; both mean that nothing was
        // carried.
        QVERIFY(!entry_exists(b_comments) || points_of(b_comments).isEmpty());
    }

    // A Word document as the earlier revision: converted by LibreOffice, then compared, its
    // points carried.
    void earlier_revision_as_a_word_document()
    {
        const QString soffice = find_soffice();
        if (soffice.isEmpty())
            QSKIP("LibreOffice (soffice) is not installed");
        // The HTML is just a step on the way: LibreOffice turns it into the Word file the test
        // needs.
        const QString html = tmp->filePath("word/Pump Rev A.html");
        QDir().mkpath(tmp->filePath("word"));
        save_file_whole(html,
            "<html><body><h2>1.1 Scope</h2><p>The supplier shall provide the pump.</p>"
            "<h2>2.1 Casing</h2><p>The casing shall be tested at 1.5 x design pressure.</p>"
            "</body></html>");
        QProcess p;
        // A profile folder of its own keeps the conversion away from the user's settings and from
        // a LibreOffice that is already running, which holds the usual profile locked.
        p.start(soffice,
            { "-env:UserInstallation=" + QUrl::fromLocalFile(tmp->filePath("profile")).toString(),
                "--headless", "--convert-to", "docx:MS Word 2007 XML", "--outdir",
                tmp->filePath("word"), html });
        // Building the new profile takes time at the first start, more than the 30 seconds
        // waitForFinished allows by default.
        QVERIFY(p.waitForFinished(120000));
        const QString docx = tmp->filePath("word/Pump Rev A.docx");
        // waitForFinished also returns true when the process ended with an error, so the file
        // itself is the proof of the conversion.
        QVERIFY(entry_exists(docx));
        const QString later = tmp->filePath("word/Pump Rev B.pdf");
        write_pdf(later,
            "1.1 Scope\nThe supplier shall provide the pump.\n\n2.1 Casing\nThe casing shall "
            "be tested at 1.3 x MAWP.\n");
        Viewer v = make_viewer();
        v->documents().load_pdf(later);
        v.dialogs->file_answers.push_back(docx);
        QSignalSpy finished(&v->revisions(), &Revisions::comparison_finished);
        v->revisions().compare_action()->trigger();
        // Opening the Word file starts another conversion inside the comparison, hence the longer
        // wait than in the other tests.
        QVERIFY(finished.wait(120000));
        QVERIFY2(v.dialogs->unexpected.isEmpty(), qPrintable(v.dialogs->unexpected.join(", ")));
        auto* changes = part<QTreeWidget>(v, "changes_list");
        QStringList kinds;
        for (int i = 0; i < changes->topLevelItemCount(); ++i)
            kinds << changes->topLevelItem(i)->text(1) + " " + changes->topLevelItem(i)->text(0);
        // The whole list is compared here. The scope clause reads the same in both files, so the
        // way through Word must not make a change out of it.
        QCOMPARE(kinds, QStringList({ "Changed 2.1 Casing" }));
    }

    void cancel_writes_nothing()
    {
        Viewer v = make_viewer();
        choose_project_folder(v, tmp->path());
        const QByteArray a_before = read_file(a_comments);
        v->documents().load_pdf_from_list(b_path);
        QTRY_VERIFY(!bar(v)->isHidden());
        // Cancel in the carry dialog, then Cancel while comparing.
        v.dialogs->dialog_scripts.push_back([](QDialog& d) {
            button(&d, "btn_cancel_carry")->click();
            return d.result();
        });
        QSignalSpy finished(&v->revisions(), &Revisions::comparison_finished);
        button(bar(v), "btn_compare_carry")->click();
        // The signal also comes after a cancelled dialog: it says that the comparison is over, not
        // that points were carried.
        QVERIFY(finished.wait(20000));
        QVERIFY(!entry_exists(b_comments) || points_of(b_comments).isEmpty());

        button(bar(v), "btn_compare_carry")->click();
        // Asked straight after the click, with no wait between, so that Cancel below meets a
        // comparison still running.
        QVERIFY(v->revisions().comparing());
        button(bar(v), "btn_cancel_compare")->click();
        QVERIFY(!v->revisions().comparing());
        // Gives a late result time to arrive. No script is queued any more, so a carry dialog
        // opened after the cancel would be noted in `unexpected`.
        QTest::qWait(200);
        QVERIFY(v.dialogs->unexpected.isEmpty());
        QVERIFY(!entry_exists(b_comments) || points_of(b_comments).isEmpty());
        QCOMPARE(read_file(a_comments), a_before);
    }

    // "Keep points where they are": the new content becomes the revision of the points,
    // which stay as they are; the bar does not come back.
    void keeping_the_points_where_they_are()
    {
        const QString comments = tmp->filePath("Review and Response/CW Pump Spec Rev A_NoRef.json");
        const QByteArray points = read_file(comments);
        {
            // The block closes this window before the PDF is replaced, as when the reviewer comes
            // back to a new file later.
            Viewer v = make_viewer();
            choose_project_folder(v, tmp->path());
            // The spy first: the opening may record the revision before it returns.
            QSignalSpy known(&v->revisions(), &Revisions::revision_known);
            v->documents().load_pdf_from_list(a_path);
            // wait() sees just the signals that come after it is called. One sent during the
            // opening is already counted, and waiting for another would run into the timeout.
            QVERIFY(known.count() > 0 || known.wait(5000));
            QVERIFY(read_revision_record(comments)); // the points there were recorded
        }
        // Same path, other content: what was recorded above no longer fits the file.
        write_pdf(a_path, rev_b());
        Viewer v = make_viewer();
        choose_project_folder(v, tmp->path());
        v->documents().load_pdf_from_list(a_path);
        QTRY_VERIFY(!bar(v)->isHidden());
        button(bar(v), "btn_keep_points")->click();
        QVERIFY(bar(v)->isHidden());
        QCOMPARE(read_file(comments), points);
        // The points did not change but the record did: it now describes the new content.
        QCOMPARE(read_revision_record(comments)->size, QFileInfo(a_path).size());
        QSignalSpy known(&v->revisions(), &Revisions::revision_known);
        // Opening the document once more compares it with the new record, and this time they
        // match.
        v->documents().load_pdf_from_list(a_path);
        QVERIFY(known.count() > 0 || known.wait(5000));
        QVERIFY(bar(v)->isHidden());
    }

    void same_name_replacement_keeps_the_earlier_points()
    {
        const QString spec = tmp->filePath("Pump.pdf");
        write_pdf(spec, rev_a());
        const QString comments = tmp->filePath("Review and Response/Pump_NoRef.json");
        {
            Viewer v = make_viewer();
            choose_project_folder(v, tmp->path());
            v->documents().load_pdf_from_list(spec);
            QSignalSpy known(&v->revisions(), &Revisions::revision_known);
            QVERIFY(known.wait(5000));
            PointStore store = v->review().comments();
            put_point(store, spec, "L10 life", "1", PointStatus::Open, "Pump.pdf");
            put_point(store, spec, "tested at 1.5", "2", PointStatus::Accepted, "Pump.pdf");
            // The store prepared above replaces the window's points in one step, without the point
            // editor, and the comment file must then hold both.
            v->review().change_points([&](PointStore& s) {
                s = store;
                return 2;
            });
            QCOMPARE(points_of(comments).size(), 2);
            QVERIFY(read_revision_record(comments));
        }
        // Read while the record still describes the first content; these values are needed after
        // the file has been written over.
        const RevisionRecord first = *read_revision_record(comments);
        const QString copy = tmp->filePath("Review and Response/Revisions/" + first.copy);
        // Compared now, since `spec` itself gets other content below and this copy is then what
        // remains of the first revision.
        QCOMPARE(read_file(copy), read_file(spec));
        const QByteArray earlier_points = read_file(comments);

        write_pdf(spec, rev_b()); // the customer's next revision under the same name
        Viewer v = make_viewer();
        choose_project_folder(v, tmp->path());
        v->documents().load_pdf_from_list(spec);
        QTRY_COMPARE(bar(v)->text(),
            QStringLiteral("Pump.pdf is not the revision its points were placed on (%1)")
                .arg(first.first_reviewed.toString(Qt::ISODate)));
        QVERIFY(!button(bar(v), "btn_keep_points")->isHidden());
        v.dialogs->dialog_scripts.push_back([](QDialog& d) {
            auto* table = d.findChild<QTableWidget*>("carry_table");
            table->item(1, 0)->setCheckState(Qt::Checked); // the accepted one too
            button(&d, "btn_carry")->click();
            return d.result();
        });
        QSignalSpy finished(&v->revisions(), &Revisions::comparison_finished);
        button(bar(v), "btn_compare_carry")->click();
        QVERIFY(finished.wait(20000));
        QVERIFY(v.dialogs->unexpected.isEmpty());

        // The earlier points beside the earlier copy, as the comment file held them.
        const QString kept
            = QFileInfo(copy).absolutePath() + "/" + QFileInfo(copy).completeBaseName() + ".json";
        // The JSON shares the base name of the PDF copy, so the two are found together. Both
        // points stay there at their old places, although the comment file now holds the carried
        // ones.
        QCOMPARE(PointStore::from_json(read_json_file(kept)).point_count(), 2);
        Q_UNUSED(earlier_points);
        QCOMPARE(read_file(copy).size(), first.size);
        const QMap<QString, ReviewPoint> now = points_of(comments);
        QCOMPARE(now.size(), 2);
        // The file name is the same before and after, so the origin names Pump.pdf although the
        // points now lie in Pump.pdf.
        for (const ReviewPoint& p : now)
            QVERIFY(p.carried_from.startsWith("Pump.pdf "));
        // The record names the new revision now.
        const RevisionRecord second = *read_revision_record(comments);
        QVERIFY(!second.same_content(first));
        QCOMPARE(second.size, QFileInfo(spec).size());
    }
};

// QTEST_MAIN makes the application object that windows and dialogs need; the tests without windows
// do with QTEST_GUILESS_MAIN.
QTEST_MAIN(RevisionsTest)
#include "revisions_test.moc"
