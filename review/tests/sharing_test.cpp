// Two windows on one project folder: one writer per document (the second window reads only,
// until the first lets go or it takes over), a lock of an ended process taken over without a
// word, stored files changed on disk kept aside or merged before a write, and lock files
// that no listing ever takes for a document or a comment file.

#include <sys/stat.h>

#include <QtTest>

#include <QAbstractButton>
#include <QDirIterator>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLockFile>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSysInfo>

#include "app/tests/support/test_files.h"
#include "app/tests/support/testsupport.h"
#include "core/files.h"
#include "notes/notepad.h"
#include "notes/notes_file.h"
#include "notes/yellow_note_dialog.h"
#include "project/project_files.h"
#include "project/project_session.h"
#include "reports/customer_report.h"
#include "review/comment_store.h"
#include "review/document_lock.h"
#include "review/points_panel.h"
#include "review/read_only_bar.h"
#include "view/clickable_label.h"

using namespace quillery;
using namespace quillery::test;

namespace {

// Drops page numbers and ids and keeps the remarks in stored order, for checks where the numbering
// does not matter.
QStringList point_texts(const Json& store)
{
    QStringList texts;
    for (const auto& page : store)
        for (const auto& record : page)
            texts << record_text(record, "internal");
    return texts;
}

QString bar_text(MainWindow& v)
{
    // isVisibleTo asks whether the bar would show if the window did, so the answer holds for a
    // window that is not on screen. A hidden bar gives an empty string, which the tests read as
    // "no bar".
    return part<ReadOnlyBar>(v, "read_only_bar")->isVisibleTo(&v)
        ? part<ReadOnlyBar>(v, "read_only_bar")->text()
        : QString();
}

// The point texts of a store by id, "{id} {internal}", in page and id order.
QStringList points_by_id(const Json& store)
{
    QStringList points;
    for (const auto& page : store.items())
        for (const auto& point : page.value().items())
            points << qstr(point.key()) + " " + record_text(point.value(), "internal");
    // Sorted as text, where 1.10 would come before 1.2; the tests here stay far below ten points
    // on a page.
    points.sort();
    return points;
}

QString panel_count(const Viewer& v)
{
    return part<PointsPanel>(v, "points_panel")->count_label()->text();
}

} // namespace

// Two windows of one process play two reviewers on one folder, so most checks are about which
// window may write and what the file holds afterwards. init() gives each test its own folder with
// a two-page spec.pdf. place() goes through the real click and the point editor. Answers and
// scripts are queued per window, before the step that opens the box or dialog; a number in
// message_answers is the index of the button, as 0 for "Take over".
class SharingTest : public QObject {
    Q_OBJECT

    QTemporaryDir tmp;
    // `tmp` serves all the tests, so this count names a new subfolder for each run of init(), the
    // rows of a data table included.
    int folders = 0;
    QString project;
    QString doc;
    QString comments;

    Viewer window_on_project()
    {
        Viewer v = make_viewer();
        start_project(v, project);
        return v;
    }

    // Places a point with `text` at `pos` on the first page.
    void place(Viewer& v, const QPoint& pos, const QString& text)
    {
        // Queued first, because the editor opens during the click.
        v.dialogs->dialog_scripts.push_back(save_point_editor(text));
        v->review().handle_pdf_click(pos, 0);
    }

private slots:
    void init()
    {
        project = tmp.filePath(QString::number(++folders));
        QDir().mkpath(project);
        doc = project + "/spec.pdf";
        make_pdf(doc, { PageFixture {}, PageFixture {} });
        comments = project + "/Review and Response/spec_NoRef.json";
    }

    void second_window_reads_only_until_the_first_lets_go()
    {
        Viewer first = window_on_project();
        first->documents().load_pdf(doc);
        QVERIFY(!first->review().read_only());
        // The lock is there from the opening on, before a single point has been stored.
        QVERIFY(QFile::exists(lock_path_for(comments)));
        place(first, { 100, 100 }, "from the first");

        Viewer second = window_on_project();
        StatusCapture status;
        second->documents().load_pdf(doc);
        QVERIFY(second->review().read_only());
        // Both windows belong to this process, so the owner named in the bar is the test's own
        // user and host, with "someone" where no user name is known.
        const LockOwner me = this_process_owner();
        const QString text = bar_text(*second.window);
        QVERIFY2(text.startsWith(QString("Read-only: %1 on %2 has this document open since ")
                                     .arg(me.user.isEmpty() ? "someone" : me.user, me.host)),
            qPrintable(text));
        // The time of the opening is not known to the test, so its form is checked: the text ends
        // like "since 2026-01-01 09:30."
        QVERIFY(QRegularExpression(R"(since \d{4}-\d\d-\d\d \d\d:\d\d\.$)").match(text).hasMatch());
        QCOMPARE(
            point_texts(second->review().comments().to_json()), QStringList { "from the first" });
        // The state against which all the attempts of the second window are measured further down.
        const QByteArray stored = read_file(comments);

        // A click beside the markers: a box says why, no editor opens.
        second->review().handle_pdf_click({ 300, 400 }, 0);
        QCOMPARE(second.dialogs->messages.size(), 1);
        QCOMPARE(second.dialogs->messages[0].title, QString("Read-only"));
        QVERIFY(second.dialogs->dialog_titles.isEmpty());

        // A click on the marker: the editor shows the point with read-only fields, and
        // whatever happens in it is not stored.
        const QPoint marker = second->pages().page_widget(0)->markers().at(0).pos;
        bool fields_read_only = false;
        second.dialogs->dialog_scripts.push_back([&](QDialog& d) {
            fields_read_only = d.findChild<QPlainTextEdit*>("txt_internal")->isReadOnly()
                && d.findChild<QPlainTextEdit*>("txt_response")->isReadOnly();
            // The script edits and saves regardless, so that the refusal is tested at the store as
            // well and not just at the fields.
            return save_point_editor("changed")(d);
        });
        second->review().handle_pdf_click(marker, 0);
        QVERIFY(fields_read_only);
        second->review().edit_point(0, "1.1"); // from the points panel: the same editor, unscripted
        QCOMPARE(
            point_texts(second->review().comments().to_json()), QStringList { "from the first" });

        // "Save Comments" and the auto-save write nothing and say so.
        status.lines.clear();
        second->review().save_comments();
        second->review().auto_save_comments();
        // No file chooser was opened either: saving is refused before a name is asked for.
        QVERIFY(second.dialogs->file_questions.isEmpty());
        // One line from each of the two calls.
        QCOMPARE(status.lines.size(), 2);
        for (const QString& line : status.lines)
            QVERIFY2(
                line.startsWith("Read-only: the comment file was not written"), qPrintable(line));
        QCOMPARE(read_file(comments), stored);

        // The first window closes: the next click in the second takes the document, reads
        // the file afresh and places the point.
        place(first, { 100, 300 }, "second of the first");
        // Points are written as they are placed, so closing without saving loses nothing: "second
        // of the first" is in the list at the end of the test.
        first.dialogs->message_answers.push_back(1); // close without saving
        QVERIFY(first->close());
        QVERIFY(!QFile::exists(lock_path_for(comments)));
        // A free spot, away from the markers at (100, 100) and (100, 300); on a marker the click
        // would open that point instead.
        place(second, { 300, 500 }, "from the second");
        QVERIFY(!second->review().read_only());
        QVERIFY(bar_text(*second.window).isEmpty());
        QCOMPARE(point_texts(read_comment_file(comments)),
            (QStringList { "from the first", "second of the first", "from the second" }));
    }

    void take_over_asks_then_reads_the_file_afresh()
    {
        Viewer first = window_on_project();
        first->documents().load_pdf(doc);
        Viewer second = window_on_project();
        second->documents().load_pdf(doc);
        QVERIFY(second->review().read_only());
        // Stored after the second window read the file, so the take-over must not go on with what
        // that window loaded at its start.
        place(first, { 100, 100 }, "before the take-over");

        QPushButton* take_over = part<ReadOnlyBar>(second, "read_only_bar")->take_over_button();
        // After Cancel the window stays read-only, and the next click on the button asks again.
        second.dialogs->message_answers.push_back(1); // Cancel
        take_over->click();
        QVERIFY(second->review().read_only());
        second.dialogs->message_answers.push_back(0); // "Take over"
        take_over->click();
        QCOMPARE(second.dialogs->messages.size(), 2);
        QCOMPARE(second.dialogs->messages[1].title, QString("Take over"));
        QCOMPARE(second.dialogs->messages[1].buttons[0].text, QString("Take over"));
        QVERIFY(!second->review().read_only());
        QVERIFY(bar_text(*second.window).isEmpty());
        QCOMPARE(point_texts(second->review().comments().to_json()),
            QStringList { "before the take-over" });

        // The first window learns it at its next save: it writes nothing and reads only.
        place(second, { 100, 300 }, "by the second");
        // Taken after the second window's point, so that a write by the first one would show.
        const QByteArray stored = read_file(comments);
        StatusCapture status;
        place(first, { 300, 500 }, "lost to the first");
        QCOMPARE(read_file(comments), stored);
        QVERIFY(first->review().read_only());
        QVERIFY(!bar_text(*first.window).isEmpty());
        QVERIFY(status.lines.last().startsWith("Read-only: the comment file was not written"));

        // The first window ends: the second's lock stays.
        first.window.reset();
        QVERIFY(QFile::exists(lock_path_for(comments)));
        place(second, { 300, 500 }, "still the second's");
        // The text "lost to the first" is not among them.
        QCOMPARE(point_texts(read_comment_file(comments)),
            (QStringList { "before the take-over", "by the second", "still the second's" }));
    }

    // A window whose document was taken over keeps what it could not write, and offers it
    // again when it takes the document back; ids the file already holds are not given again.
    void taken_over_window_keeps_its_points_data()
    {
        QTest::addColumn<bool>("first_places_first");
        QTest::addColumn<QString>("kept_as"); // the first window's point in its kept copy
        // The kept point takes the next id that is free in the file at that moment: 1.2 while just
        // 1.1 is stored, 1.3 once the second window has stored its own 1.2.
        QTest::newRow("before the new writer saves") << true << "1.2";
        QTest::newRow("after the new writer saved") << false << "1.3";
    }
    void taken_over_window_keeps_its_points()
    {
        QFETCH(bool, first_places_first);
        QFETCH(QString, kept_as);
        Viewer first = window_on_project();
        first->documents().load_pdf(doc);
        place(first, { 100, 100 }, "first's");
        Viewer second = window_on_project();
        second->documents().load_pdf(doc);
        second.dialogs->message_answers.push_back(0); // "Take over"
        second->review().take_over_document();
        QVERIFY(!second->review().read_only());

        if (!first_places_first)
            place(second, { 100, 500 }, "second's");
        // The first window learns at its save that it lost the document: a box names the
        // point it could not write and where it is kept.
        first.dialogs->message_answers.push_back(0);
        place(first, { 300, 300 }, "lost by the first");
        QVERIFY(first->review().read_only());
        const QDir review(project + "/Review and Response");
        // Searched with a wildcard, since the ending of the name differs from copy to copy.
        const QStringList copies = review.entryList({ "spec_NoRef.json.conflict-*" });
        QCOMPARE(copies.size(), 1);
        const QString copy = review.filePath(copies[0]);
        // The copy holds the one point that could not be written, not all the points of the
        // window.
        QCOMPARE(
            points_by_id(read_comment_file(copy)), QStringList { kept_as + " lost by the first" });
        QCOMPARE(first.dialogs->messages.size(), 1);
        const MessageBoxContent& box = first.dialogs->messages[0];
        QVERIFY2(
            box.text.contains(kept_as + " (page 1): lost by the first") && box.text.contains(copy),
            qPrintable(box.text));
        // Its own 1.1 and the kept point. In the other row the second window's point is in the
        // file already, but this window does not show it yet.
        QCOMPARE(first->pages().page_widget(0)->markers().size(), 2);
        QCOMPARE(panel_count(first), "2 of 2 points, 1 not stored");

        // In this row the second window stores its point now, and it gets 1.2 too, the id under
        // which the first window's point was kept.
        if (first_places_first) {
            place(second, { 100, 500 }, "second's");
            // The first window, read-only now, follows the file and still shows its own.
            QTRY_COMPARE(first->review().comments().to_json()["0"].size(), size_t(3));
            QCOMPARE(panel_count(first), "3 of 3 points, 1 not stored");
        }
        // Following the file brings up no further box.
        QCOMPARE(first.dialogs->messages.size(), 1);

        // Taken back: the file is read afresh and the kept point joins it, under another
        // id where its own is taken.
        first.dialogs->message_answers.push_back(0); // "Take over"
        first.dialogs->message_answers.push_back(0); // add the kept points
        first->review().take_over_document();
        QVERIFY(!first->review().read_only());
        // Both rows end alike: in the first the kept point moves from 1.2 to 1.3, in the second it
        // already has 1.3.
        const QStringList all { "1.1 first's", "1.2 second's", "1.3 lost by the first" };
        QCOMPARE(points_by_id(read_comment_file(comments)), all);
        QCOMPARE(points_by_id(first->review().comments().to_json()), all);
        QCOMPARE(panel_count(first), "3 of 3 points");
        QVERIFY(first.dialogs->unexpected.isEmpty());
    }

    void read_only_window_follows_the_file()
    {
        Viewer first = window_on_project();
        first->documents().load_pdf(doc);
        Viewer second = window_on_project();
        second->documents().load_pdf(doc);
        QVERIFY(second->review().read_only());
        place(first, { 100, 100 }, "one");
        // The second window learns of the write through the event loop, which runs while this line
        // retries.
        QTRY_COMPARE(point_texts(second->review().comments().to_json()), QStringList { "one" });
        QCOMPARE(second->pages().page_widget(0)->markers().size(), 1);
        place(first, { 100, 300 }, "two");
        QTRY_COMPARE(
            point_texts(second->review().comments().to_json()), (QStringList { "one", "two" }));
        QCOMPARE(panel_count(second), "2 of 2 points");
        QVERIFY(second.dialogs->unexpected.isEmpty());
    }

    void lock_of_an_ended_process_is_taken_without_a_word()
    {
        // The lock a crashed window left: QLockFile's own form, naming a process that ended.
        QDir().mkpath(project + "/Review and Response");
        QByteArray text;
        {
            // A real lock is taken to get the exact text that QLockFile writes on this machine.
            QLockFile probe(project + "/probe.lock");
            QVERIFY(probe.tryLock(0));
            // Read while the lock is held: QLockFile deletes its file when `probe` goes out of
            // scope.
            text = read_file(project + "/probe.lock");
        }
        // A process that did run and has ended; an invented number could belong to a running one.
        const qint64 pid = ended_process_id();
        QVERIFY(pid > 0);
        // The first line of the file is the process id, and the rest is kept with its newline. The
        // host name in it must stay this machine's, because QLockFile can check a process on its
        // own host alone.
        text = QByteArray::number(pid) + text.mid(text.indexOf('\n'));
        save_file_whole(lock_path_for(comments), text);

        Viewer v = window_on_project();
        StatusCapture status;
        v->documents().load_pdf(doc);
        QVERIFY(!v->review().read_only());
        // No answer was queued, and none was needed.
        QVERIFY(v.dialogs->messages.isEmpty());
        QVERIFY(bar_text(*v.window).isEmpty());
        place(v, { 100, 100 }, "after the crash");
        QCOMPARE(point_texts(read_comment_file(comments)), QStringList { "after the crash" });
    }

    void comment_file_changed_on_disk_is_kept_aside_before_the_next_write()
    {
        Viewer v = window_on_project();
        v->documents().load_pdf(doc);
        place(v, { 100, 100 }, "mine");
        // A readable comment file with the id of the window's own point and other words, so
        // plainly writing over it would lose them.
        const QByteArray other = R"({
    "0": {
        "1.1": {
            "internal": "an editor's"
        }
    }
})";
        save_file_whole(comments, other);
        v.dialogs->message_answers.push_back(0);
        StatusCapture status;
        place(v, { 100, 300 }, "mine too");
        const QDir review(project + "/Review and Response");
        const QStringList asides = review.entryList({ "spec_NoRef.json.conflict-*" });
        QCOMPARE(asides.size(), 1);
        // Kept byte for byte, as the other program wrote it.
        QCOMPARE(read_file(review.filePath(asides[0])), other);
        QVERIFY(status.lines.join('\n').contains(review.filePath(asides[0])));
        QCOMPARE(v.dialogs->messages.size(), 1);
        // The window's own points win in the comment file; the other text lives on in the file
        // beside it.
        QCOMPARE(point_texts(read_comment_file(comments)), (QStringList { "mine", "mine too" }));

        // Changed once more: kept aside again, but the box is not shown twice.
        save_file_whole(comments, other);
        v->review().auto_save_comments();
        QCOMPARE(review.entryList({ "spec_NoRef.json.conflict-*" }).size(), 2);
        QCOMPARE(v.dialogs->messages.size(), 1);
        // Unchanged since this window's own write: written over without anything aside.
        v->review().auto_save_comments();
        QCOMPARE(review.entryList({ "spec_NoRef.json.conflict-*" }).size(), 2);
        QVERIFY(v.dialogs->unexpected.isEmpty());
    }

    void notes_of_two_windows_adding_in_turn_all_stay()
    {
        Viewer a = window_on_project();
        Viewer b = window_on_project();
        // The first letter of a note picks the window. Both windows were opened before any note
        // existed, so at its turn each one has to take in what the other has stored since, or it
        // would write that away.
        for (const QString text : { "a1", "b1", "a2", "b2", "a3" }) {
            Viewer& v = text.startsWith('a') ? a : b;
            v.dialogs->dialog_scripts.push_back(save_note_editor(text));
            v->notepad().create_new_note();
        }
        QStringList stored;
        for (const auto& note : read_notes_file(project + "/project_notes.json"))
            stored << record_text(note, "content");
        QCOMPARE(stored, (QStringList { "a1", "b1", "a2", "b2", "a3" }));
        // The first window wrote last, so its list shows the two notes of the second as well.
        QCOMPARE(notes_list(a)->count(), 5);
    }

    void project_record_kept_aside_and_ticks_joined()
    {
        Viewer a = make_viewer();
        Viewer b = make_viewer();
        // The first window saves its record and ticks while the second's dialog is open.
        a.dialogs->file_answers.push_back(project);
        a.dialogs->dialog_scripts.push_back([](QDialog& d) {
            d.findChild<QLineEdit*>("project_name")->setText("Pump A");
            d.findChild<QListWidget*>("spec_list")->item(0)->setCheckState(Qt::Checked);
            d.findChild<QPushButton*>("btn_start")->click();
            return d.result();
        });
        b.dialogs->file_answers.push_back(project);
        b.dialogs->dialog_scripts.push_back([&](QDialog& d) {
            // The first window's whole setup runs while this dialog is open. The second has
            // therefore read the old state already, and its Start comes after the other's save.
            a->project_session().open_setup();
            d.findChild<QLineEdit*>("project_name")->setText("Pump B");
            d.findChild<QPushButton*>("btn_start")->click();
            return d.result();
        });
        b.dialogs->message_answers.push_back(0);
        b->project_session().open_setup();

        // There can be just one project record, so the earlier one is kept aside and the later one
        // stands. The ticks are joined instead, as the last check shows.
        const QStringList asides = QDir(project).entryList({ "project_config.json.conflict-*" });
        QCOMPARE(asides.size(), 1);
        QCOMPARE(
            read_project_record(project + "/" + asides[0]).value("Projectname"), QString("Pump A"));
        QCOMPARE(read_project_record(project + "/project_config.json").value("Projectname"),
            QString("Pump B"));
        QCOMPARE(b.dialogs->messages.size(), 1);
        QVERIFY(b.dialogs->messages[0].text.contains("project_config.json"));
        // The first window's tick stays though the second never ticked.
        QCOMPARE(read_tick_rows(project), (QList<TickRow> { { "spec.pdf", true } }));
    }

    void lock_files_are_never_taken_for_documents_or_comment_files()
    {
        Viewer v = window_on_project();
        v->documents().load_pdf(doc);
        place(v, { 100, 100 }, "the answer");
        const QString review = project + "/Review and Response";
        QVERIFY(QFile::exists(lock_owner_path_for(comments)));
        // The name has the form of a copy kept aside, which must not pass for a comment file
        // either.
        save_file_whole(comments + ".conflict-20260101T000000", "not a comment file");

        QCOMPARE(list_spec_files(project), QStringList { "spec.pdf" });
        // The review folder now holds a comment file, its lock, the owner file and the copy above,
        // and none of them is a document.
        QCOMPARE(list_spec_files(review), QStringList());
        // Listed first, the lock's files still do not pass for the comment file.
        const auto listing = [&](const QString& folder) {
            QStringList names = reports::list_folder(folder);
            // In falling order a longer name comes before the one it begins with:
            // spec_NoRef.json.lock stands ahead of spec_NoRef.json. A search by the beginning of
            // the name would stop at the lock.
            std::sort(names.begin(), names.end(), std::greater<QString>());
            return names;
        };
        // The function that lists a folder is handed in, which lets the test choose the order of
        // the names.
        const QList<reports::ReportedFile> gathered
            = reports::gather_customer_responses(project, review, QString(), listing);
        QCOMPARE(gathered.size(), 1);
        QCOMPARE(gathered[0].name, QString("spec.pdf"));
        QCOMPARE(gathered[0].responses.size(), 1);
    }

    void document_of_a_project_folder_opened_directly_takes_its_project_data()
    {
        QTest::addColumn<bool>("from_another_project");
        QTest::newRow("quillery FILE") << false;
        QTest::newRow("Open PDF in a window on another project") << true;
    }
    void document_of_a_project_folder_opened_directly_takes_its_project()
    {
        QFETCH(bool, from_another_project);
        // The internal reference becomes part of the comment file's name, so whether the second
        // window found this record can be read off that name.
        const ProjectInfo info = ProjectInfo::from_members({ { "Projectname", "Seven" },
            { "Internal ref", "P-7" }, { "Reviewed by", "" }, { "Date", "" }, { "Specs", "" } });
        Viewer first = make_viewer();
        start_project(first, project, info);
        first->documents().load_pdf(doc);
        place(first, { 100, 100 }, "the first's");
        const QString own = project + "/Review and Response/spec_P-7.json";

        Viewer second = make_viewer();
        if (from_another_project) {
            // The counter keeps the name apart from the numbered project folders and from the
            // other rows.
            const QString other = tmp.filePath(QStringLiteral("other-%1").arg(folders));
            QVERIFY(QDir().mkpath(other));
            start_project(second, other);
            second.dialogs->file_answers.push_back(doc);
            // Without a path the call asks for a file, and the queued answer is the document of
            // the first project.
            second->documents().load_pdf();
        } else {
            second->documents().load_pdf(doc);
        }
        // The window has left its own project, if it had one, for the one the document lies in.
        QCOMPARE(second->project_session().folder(), project);
        QCOMPARE(second->project_session().record().value("Internal ref"), QString("P-7"));
        QVERIFY(second->review().read_only()); // the first window's lock
        QCOMPARE(point_texts(second->review().comments().to_json()), QStringList { "the first's" });
        // A file with NoRef would mean that the document was opened without its record and got a
        // second set of points.
        QVERIFY(!QFile::exists(project + "/Review and Response/spec_NoRef.json"));

        // Once the first lets go, the second's points go into the project's comment file.
        first.dialogs->message_answers.push_back(1); // close without saving
        QVERIFY(first->close());
        place(second, { 300, 500 }, "the second's");
        QVERIFY(!second->review().read_only());
        QCOMPARE(
            point_texts(read_comment_file(own)), (QStringList { "the first's", "the second's" }));
        // The pattern wants .json at the end, so lock and revision files beside it do not count.
        QCOMPARE(QDir(project + "/Review and Response").entryList({ "*.json" }),
            QStringList { "spec_P-7.json" });
    }

    void files_of_a_review_folder_are_not_reviewed_data()
    {
        QTest::addColumn<bool>("with_project_record");
        QTest::newRow("beside a project record") << true;
        QTest::newRow("no project") << false;
    }
    void files_of_a_review_folder_are_not_reviewed()
    {
        QFETCH(bool, with_project_record);
        if (with_project_record)
            write_project_record(project, ProjectInfo());
        const QString review = project + "/Review and Response";
        QVERIFY(QDir().mkpath(review));
        const QString report = review + "/spec_NoRef_marked.pdf";
        make_pdf(report, { PageFixture {} });
        // Hidden entries are listed too, so that a lock or a hidden file left behind would show in
        // the comparison at the end.
        const QStringList before
            = QDir(review).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);

        Viewer v = make_viewer();
        StatusCapture status;
        v->documents().load_pdf(report);
        QVERIFY(v->review().read_only());
        // The reason given is the folder itself, not another user.
        QVERIFY(bar_text(*v.window).contains("\"Review and Response\""));
        // No one else holds the document, so there is nothing to take over.
        QVERIFY(!part<ReadOnlyBar>(v, "read_only_bar")
                     ->take_over_button()
                     ->isVisibleTo(v.window.get()));
        v->review().handle_pdf_click({ 100, 100 }, 0);
        QCOMPARE(v.dialogs->messages.size(), 1);
        QCOMPARE(v.dialogs->messages[0].title, QString("Read-only"));
        QVERIFY(v.dialogs->messages[0].text.contains(bar_text(*v.window)));
        v->review().auto_save_comments();
        QVERIFY(status.lines.last().startsWith("Read-only: the comment file was not written"));
        QVERIFY(v->close());
        // Opening, clicking, auto-saving and closing together have left the folder as it was.
        QCOMPARE(
            QDir(review).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), before);
    }

    void group_shared_project_folder_passes_group_write_on()
    {
        // Mode 2775 with a umask of 022: whatever the program makes there, the group may
        // write (and, for folders, keep setting the group).
        struct Umask {
            // umask sets the new mask and returns the old one. The destructor puts it back even
            // when a failed check leaves the test early, so later tests are not run under 022.
            mode_t before = ::umask(022);
            ~Umask() { ::umask(before); }
        } umask_022;
        // chmod is not subject to the umask, so the folder really gets group write and the
        // set-group bit. A file made with the usual 0666 would come out as 0644 under this mask,
        // without group write.
        QCOMPARE(::chmod(QFile::encodeName(project).constData(), 02775), 0);
        Viewer v = make_viewer();
        start_project(v, project, ProjectInfo::from_members({ { "Projectname", "Shared" } }));
        v->documents().load_pdf(doc);
        place(v, { 100, 100 }, "kept");
        v.dialogs->dialog_scripts.push_back(save_note_editor("a note"));
        v->notepad().create_new_note();
        save_file_whole(comments, R"({"0": {}})"); // another window's version, kept aside
        v.dialogs->message_answers.push_back(0);
        place(v, { 100, 300 }, "kept too");
        v.dialogs->message_answers.push_back(2); // the report-ready box: Close
        v->reports().generate_customer_report();
        // The report is made in the background; the next one starts when this one is done.
        QTRY_VERIFY(!v->reports().busy());
        v.dialogs->message_answers.push_back(2);
        v->reports().export_resolution_sheet();
        QTRY_VERIFY(!v->reports().busy());

        const QString review = project + "/Review and Response";
        // The copy kept aside and the sheet have to exist first, otherwise the walk below would
        // pass without having looked at them.
        QVERIFY(!QDir(review).entryList({ "*.conflict-*" }).isEmpty());
        QVERIFY(!QDir(review).entryList({ "*.xlsx" }).isEmpty());
        QStringList entries;
        // Hidden entries belong to the walk, among them .spec_status.json.
        QDirIterator it(project, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
            QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            if (path == doc)
                continue; // the test's own
            struct stat info { };
            QCOMPARE(::stat(QFile::encodeName(path).constData(), &info), 0);
            // Files must let the group read and write. Folders must also let it enter and carry
            // the set-group bit, through which new entries inherit the group.
            const mode_t wanted = S_ISDIR(info.st_mode) ? (S_ISGID | S_IRWXG) : (S_IRGRP | S_IWGRP);
            // Other bits are free: 0664 and 0660 both pass for a file, 0644 does not. The message
            // shows the mode in octal.
            QVERIFY2((info.st_mode & wanted) == wanted,
                qPrintable(
                    QStringLiteral("%1 has mode %2").arg(path).arg(info.st_mode & 07777, 0, 8)));
            entries << file_name_of(path);
        }
        // Proves that the walk met each of these kinds of file, so a file that was not written
        // cannot go by as one with the right mode.
        for (const QString made :
            { "project_config.json", ".spec_status.json", "project_notes.json",
                "Review and Response", "spec_NoRef.json", "spec_NoRef.json.lock",
                "spec_NoRef.json.lock.owner", "Revisions", "spec_NoRef.json.revision" })
            QVERIFY2(entries.contains(made), qPrintable(made));
        // The customer report, and the copy of the revision the points were placed on.
        QCOMPARE(entries.filter(".pdf").size(), 2);
    }
};

QTEST_MAIN(SharingTest)
#include "sharing_test.moc"
