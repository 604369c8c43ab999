// "Start Project" end to end: the setup dialog, its folder choice and list, and the
// acceptance that writes the project files and loads the notes; the last project folder
// coming back at the next start. Dialogs are scripted through the window's seam; one case
// runs the dialog's own event loop for real.

#include <QtTest>

#include <QDir>
#include <QFile>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

#include "app/application.h"
#include "app/tests/support/testsupport.h"
#include "core/errors.h"
#include "core/file_guard.h"
#include "notes/notepad.h"
#include "pdf/document.h"
#include "project/project_session.h"
#include "project/project_setup_dialog.h"
#include "project/recent_projects.h"

#include "app/tests/support/test_files.h"

using namespace quillery;
using namespace quillery::test;

namespace {
// The cast is unchecked, so it may be used only in scripts that run on the setup dialog.
ProjectSetupDialog& setup(QDialog& d)
{
    return static_cast<ProjectSetupDialog&>(d);
}
// Null when no row has the name. Most callers use the result directly, so they must name a file
// that make_project or the test itself has put in the folder.
QListWidgetItem* row_named(QListWidget* list, const QString& name)
{
    const auto found = list->findItems(name, Qt::MatchExactly);
    return found.isEmpty() ? nullptr : found.first();
}
// Lacks "Date" and has "Client" beyond the five fields. That lets a test tell a record read whole,
// which keeps Client, from one rebuilt out of the dialog, which gains Date and loses Client.
const QByteArray kConfigWithExtra
    = "{\"Projectname\": \"Proj\", \"Internal ref\": \"R7\", \"Reviewed by\": \"Ann\", "
      "\"Specs\": \"s1\\ns2\", \"Client\": \"ACME\"}";
} // namespace

// Some tests build the dialog directly with their own FileGuard, to look at its widgets and
// methods; others go through open_setup, where scripts stand in for the user and their return
// value is the dialog's result. The temporary folder is shared by all tests of the class, so each
// project needs a name of its own.
class ProjectSetupTest : public QObject {
    Q_OBJECT

    QTemporaryDir tmp;
    QString pdf_a; // a PDF outside any project

    // A project folder holding two PDFs, a text file, a capitalised PDF and the files given.
    QString make_project(
        const QString& name, const QByteArray& config = {}, const QByteArray& ticks = {})
    {
        const QString folder = tmp.filePath(name);
        QDir().mkpath(folder);
        // The two PDFs differ in page count, so a test can tell from the open document which of
        // them was opened.
        make_pdf(folder + "/one.pdf", { PageFixture {} });
        make_pdf(folder + "/two.pdf", { PageFixture {}, PageFixture {} });
        put(folder + "/notes.txt", "plain text");
        // Not a real PDF; it is there to be left out of the list because of its capital ending.
        put(folder + "/CAPS.PDF", "x");
        // Empty content means that no file is made, so a project without a record or ticks file is
        // the default.
        if (!config.isEmpty())
            put(folder + "/project_config.json", config);
        if (!ticks.isEmpty())
            put(folder + "/.spec_status.json", ticks);
        return folder;
    }

private slots:
    // Run once by the test framework before the first test, so pdf_a is ready for the tests that
    // need a document from outside a project.
    void initTestCase()
    {
        pdf_a = tmp.filePath("outside.pdf");
        make_pdf(pdf_a, { PageFixture {} });
    }

    // Checks what the constructor alone sets up: texts, sizes, object names, rows and ticks,
    // before any folder is chosen.
    void dialog_shows_record_folder_and_ticks()
    {
        // Three kinds of entry: a true one, a 0 that counts as unticked, and one for a file that
        // is not in the folder and so must not produce a row.
        const QString folder
            = make_project("show", {}, "{\"one.pdf\": true, \"two.pdf\": 0, \"gone.pdf\": true}");
        Viewer v = make_viewer();
        ProjectInfo info
            = ProjectInfo::from_members({ { "Projectname", "P" }, { "Specs", "a\nb" } });
        FileGuard guard;
        ProjectSetupDialog dialog(v.window.get(), v->dialogs(), guard, folder, info,
            [&](const QString& path) { v->review().open_listed_document(path); });
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Project Setup & Specifications"));
        QCOMPARE(dialog.size(), QSize(600, 700));
        QCOMPARE(dialog.parentWidget(), v.window.get());
        const QStringList names { "project_name", "ref_number", "reviewer", "date" };
        const QStringList labels { "Project Name:", "Ref. Number:", "Reviewer (s):", "Date:" };
        const QStringList values { "P", "", "", "" };
        for (int i = 0; i < names.size(); ++i) {
            auto* edit = dialog.findChild<QLineEdit*>(names[i]);
            QVERIFY(edit);
            QCOMPARE(edit->text(), values[i]);
            // Relies on the form being the first item in the dialog's layout; a widget placed
            // above it would make this cast give null.
            auto* form
                = qobject_cast<QFormLayout*>(edit->parentWidget()->layout()->itemAt(0)->layout());
            QVERIFY(form);
            QCOMPARE(qobject_cast<QLabel*>(form->labelForField(edit))->text(), labels[i]);
        }
        QCOMPARE(dialog.specifications->toPlainText(), QStringLiteral("a\nb"));
        QCOMPARE(dialog.specifications->height(), 100);
        QCOMPARE(dialog.findChild<QPushButton*>("btn_folder")->text(),
            QStringLiteral("Select Project-directory"));
        QCOMPARE(dialog.findChild<QLabel*>("lbl_path")->text(), "Current Directory: " + folder);
        QCOMPARE(dialog.btn_start->text(), QStringLiteral("Save and Start"));

        QListWidget* list = dialog.findChild<QListWidget*>("spec_list");
        // one.pdf, two.pdf and notes.txt. CAPS.PDF is in the folder but not listed.
        QCOMPARE(list->count(), 3);
        QVERIFY(!row_named(list, "CAPS.PDF"));
        QCOMPARE(row_named(list, "one.pdf")->checkState(), Qt::Checked);
        QCOMPARE(row_named(list, "two.pdf")->checkState(), Qt::Unchecked);
        QCOMPARE(row_named(list, "notes.txt")->checkState(), Qt::Unchecked);
        QVERIFY(row_named(list, "one.pdf")->flags() & Qt::ItemIsUserCheckable);

        // The record passed in had two members, yet get_data gives all five, with empty texts for
        // the rest.
        const QList<ProjectInfo::Member> data { { "Projectname", "P" }, { "Internal ref", "" },
            { "Reviewed by", "" }, { "Date", "" }, { "Specs", "a\nb" } };
        dialog.reviewer->setText("  spaced  ");
        auto expected = data;
        // The blanks around the reviewer must come back as typed, since get_data does not trim.
        expected[2].second = "  spaced  ";
        QCOMPARE(dialog.get_data().members(), expected);
    }

    // Shown, the dialog has its size whatever the folder's path and file names: a long path
    // is drawn shortened in the middle, whole in its tooltip.
    void long_path_and_names_keep_the_size()
    {
        // Two nested folders of 180 and 120 letters make a path of over 300 characters while each
        // name stays within the usual limit of 255 for one name.
        const QString folder = make_project(QString(180, 'p') + "/" + QString(120, 'q'));
        put(folder + "/" + QString(200, 'n') + ".pdf", "x");
        Viewer v = make_viewer();
        FileGuard guard;
        // An empty open_document function is allowed: handle_item_click checks it before calling.
        ProjectSetupDialog dialog(v.window.get(), v->dialogs(), guard, folder, ProjectInfo(), {});
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QCOMPARE(dialog.size(), QSize(600, 700));
        // The layout will not let the dialog be narrower than this hint, so a label or list that
        // asked for its full text width would show up here.
        QVERIFY(dialog.minimumSizeHint().width() <= 600);
        // text() still gives the whole path; the shortening affects the drawing alone.
        QCOMPARE(dialog.lbl_path->text(), "Current Directory: " + folder);
        QVERIFY(dialog.lbl_path->width() <= dialog.width());
        QCOMPARE(dialog.lbl_path->toolTip(), dialog.lbl_path->text());
        v.dialogs->file_answers.push_back(folder);
        dialog.select_folder(); // the same again, once shown
        // Changes to the layout are handled through posted events, so the size means something
        // only after these have been processed.
        QCoreApplication::processEvents();
        QCOMPARE(dialog.size(), QSize(600, 700));
    }

    // Tab and Shift+Tab leave the specifications for the next and the previous field, so the
    // file list is reached by keyboard; Ctrl+Tab types a tab.
    void tab_moves_the_focus_out_of_the_specifications()
    {
        const QString folder = make_project("tabs");
        Viewer v = make_viewer();
        FileGuard guard;
        ProjectSetupDialog dialog(v.window.get(), v->dialogs(), guard, folder, ProjectInfo(), {});
        dialog.show();
        dialog.activateWindow();
        // Focus can be checked only in an active window: until then QApplication::focusWidget()
        // would not give the dialog's field.
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        dialog.specifications->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), dialog.specifications);
        dialog.specifications->setPlainText("a");
        // The cursor goes to the end so that a tab typed by mistake would give "a\t", the very
        // text the Ctrl+Tab step expects later.
        dialog.specifications->moveCursor(QTextCursor::End);

        // Each key goes to whichever widget has the focus at that moment, so the steps follow the
        // real order: specifications, folder button, file list.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), dialog.btn_folder);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), dialog.spec_list);
        dialog.specifications->setFocus();
        // Qt delivers Shift+Tab as Key_Backtab with the Shift modifier, so the test has to send
        // that key.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget(), dialog.date);
        // Neither Tab nor Shift+Tab has put a character into the text on the way out.
        QCOMPARE(dialog.specifications->toPlainText(), QStringLiteral("a"));

        dialog.specifications->setFocus();
        dialog.specifications->moveCursor(QTextCursor::End);
        // Goes through the dialog's event filter, which inserts the tab and consumes the key, so
        // the focus stays where it is.
        QTest::keyClick(dialog.specifications, Qt::Key_Tab, Qt::ControlModifier);
        QCOMPARE(QApplication::focusWidget(), dialog.specifications);
        QCOMPARE(dialog.specifications->toPlainText(), QStringLiteral("a\t"));
    }

    // Covers a cancelled choice, a change to another folder and the choice of the same folder
    // again.
    void select_folder_reloads_list_and_fields()
    {
        const QString first = make_project("sel1", kConfigWithExtra);
        const QString second = make_project(
            "sel2", "{\"Projectname\": \"Second\", \"Date\": \"2024\"}", "{\"two.pdf\": true}");
        Viewer v = make_viewer();
        FileGuard guard;
        // The first folder has a record file, but the dialog gets an empty ProjectInfo: the
        // constructor does not read that file itself.
        ProjectSetupDialog dialog(v.window.get(), v->dialogs(), guard, first, ProjectInfo(),
            [&](const QString& path) { v->review().open_listed_document(path); });

        v.dialogs->file_answers.push_back(QString()); // cancelled: nothing changes
        dialog.project_name->setText("typed");
        dialog.select_folder();
        QCOMPARE(
            v.dialogs->file_questions.last().caption, QStringLiteral("Select Project Directory"));
        QCOMPARE(dialog.project_path, first);
        QCOMPARE(dialog.project_name->text(), QStringLiteral("typed"));

        v.dialogs->file_answers.push_back(second);
        dialog.select_folder();
        QCOMPARE(dialog.project_path, second);
        QCOMPARE(dialog.lbl_path->text(), "Current Directory: " + second);
        // "typed" is replaced by the file's name, and the members its file lacks come out as empty
        // texts, as in a field-by-field read without a fault.
        QCOMPARE(dialog.get_data().members(),
            (QList<ProjectInfo::Member> { { "Projectname", "Second" }, { "Internal ref", "" },
                { "Reviewed by", "" }, { "Date", "2024" }, { "Specs", "" } }));
        QCOMPARE(row_named(dialog.spec_list, "two.pdf")->checkState(), Qt::Checked);

        // The same folder again: unsaved edits and ticks give way to its files.
        dialog.date->setText("edited");
        row_named(dialog.spec_list, "two.pdf")->setCheckState(Qt::Unchecked);
        v.dialogs->file_answers.push_back(second);
        dialog.select_folder();
        QCOMPARE(dialog.date->text(), QStringLiteral("2024"));
        QCOMPARE(row_named(dialog.spec_list, "two.pdf")->checkState(), Qt::Checked);
        // Loading and changing folders must leave the disk alone; ticks are written by
        // save_spec_status, which has not been called.
        QVERIFY(!QFile::exists(first + "/.spec_status.json")); // nothing written
        QVERIFY(v.dialogs->unexpected.isEmpty());
    }

    // The dialog shows what load_config_fields leaves after a parse error: the name is emptied,
    // the number keeps the text typed before.
    void broken_config_clears_only_the_name()
    {
        const QString folder = make_project("broken", "{\"Projectname\": \"P\", ");
        Viewer v = make_viewer();
        FileGuard guard;
        // Starts in another folder, so the broken file is first read by select_folder, when the
        // status capture is already in place.
        ProjectSetupDialog dialog(v.window.get(), v->dialogs(), guard, tmp.path(), ProjectInfo(),
            [&](const QString& path) { v->review().open_listed_document(path); });
        dialog.project_name->setText("name");
        dialog.ref_number->setText("ref");
        StatusCapture status;
        v.dialogs->file_answers.push_back(folder);
        dialog.select_folder();
        QCOMPARE(dialog.project_name->text(), QString());
        QCOMPARE(dialog.ref_number->text(), QStringLiteral("ref"));
        QCOMPARE(status.lines.size(), 1);
        QVERIFY(status.lines[0].startsWith("Fault during loading config: "));
    }

    // Opens the setup three times: the folder question cancelled, a folder chosen but the dialog
    // rejected, and then straight into the dialog because a folder is already set.
    void first_start_closed_then_reopened_directly()
    {
        const QString folder = make_project("first", kConfigWithExtra);
        put(folder + "/project_notes.json", "[\"stored note\"]");
        Viewer v = make_viewer();
        v.dialogs->file_answers.push_back(QString());
        v->project_session().open_setup(); // folder dialog cancelled
        QCOMPARE(v->project_session().folder(), QString());
        QCOMPARE(v.dialogs->file_questions.last().caption,
            QStringLiteral("Select a Project directory to start"));
        // With the folder question cancelled, the setup dialog must not appear at all.
        QVERIFY(v.dialogs->dialog_titles.isEmpty());

        v.dialogs->file_answers.push_back(folder);
        QString path_while_open;
        // Starts with a text that no correct run leaves, so the check for an empty date below also
        // proves that the script ran.
        QString date_shown = "unset";
        v.dialogs->dialog_scripts.push_back([&](QDialog& d) {
            path_while_open = v->project_session().folder();
            date_shown = setup(d).date->text();
            setup(d).project_name->setText("dropped");
            return int(QDialog::Rejected);
        });
        v->project_session().open_setup();
        QCOMPARE(path_while_open, folder); // set before the dialog shows
        QCOMPARE(date_shown, QString()); // the file lacks "Date"
        QCOMPARE(v->project_session().folder(), folder);
        const QList<ProjectInfo::Member> from_file { { "Projectname", "Proj" },
            { "Internal ref", "R7" }, { "Reviewed by", "Ann" }, { "Specs", "s1\ns2" },
            { "Client", "ACME" } };
        // The rejected edit "dropped" is not in the record, which is still the file's own: Client
        // is kept and no Date is added.
        QCOMPARE(v->project_session().record().members(), from_file);
        // Compared byte for byte, since even writing the same values again would change the layout
        // of this one-line file.
        QCOMPARE(get(folder + "/project_config.json"), kConfigWithExtra);
        QVERIFY(!QFile::exists(folder + "/.spec_status.json"));
        // The stored note is in the folder but must not be loaded, because the dialog was
        // rejected.
        QCOMPARE(notes_list(v)->count(), 0); // notes not loaded

        QString shown;
        v.dialogs->dialog_scripts.push_back([&](QDialog& d) {
            shown = setup(d).project_name->text();
            return int(QDialog::Rejected);
        });
        v->project_session().open_setup();
        // The count covers the whole test: the cancelled question and the answered one. The third
        // opening asked nothing.
        QCOMPARE(v.dialogs->file_questions.size(), 2); // no new folder question
        QCOMPARE(shown, QStringLiteral("Proj"));
        QVERIFY(v.dialogs->unexpected.isEmpty());
    }

    // With a document open outside any project, the folder question starts in its folder.
    void folder_question_starts_beside_the_open_document()
    {
        Viewer v = make_viewer();
        v.dialogs->file_answers.push_back(QString());
        v->project_session().open_setup();
        // With no document open there is no folder to suggest, so the question starts with an
        // empty one.
        QCOMPARE(v.dialogs->file_questions.last().dir, QString());
        v->documents().load_pdf(pdf_a);
        v.dialogs->file_answers.push_back(QString());
        v->project_session().open_setup();
        QCOMPARE(v.dialogs->file_questions.last().dir, QFileInfo(pdf_a).absolutePath());
    }

    // The whole path of an accepted setup: fields to the record file, rows to the ticks file, then
    // the project's notes in place of those in memory.
    void accepted_writes_both_files_and_loads_notes()
    {
        const QString folder
            = make_project("accept", kConfigWithExtra, "{\"gone.pdf\": true, \"one.pdf\": true}");
        put(folder + "/project_notes.json", "[\"stored note\"]");
        Viewer v = make_viewer();
        v->notepad().set_notes_for_test(Json::array({ "made before any project" }));
        v.dialogs->file_answers.push_back(folder);
        v.dialogs->dialog_scripts.push_back([&](QDialog& d) {
            setup(d).project_name->setText(QStringLiteral("Caf\u00e9"));
            row_named(setup(d).spec_list, "notes.txt")->setCheckState(Qt::Checked);
            return int(QDialog::Accepted);
        });
        v->project_session().open_setup();
        // Built from the dialog's fields, so Date appears as an empty text and Client is gone. The
        // edited name is written with an ASCII escape.
        QCOMPARE(get(folder + "/project_config.json"),
            QByteArray("{\n    \"Projectname\": \"Caf\\u00e9\",\n    \"Internal ref\": \"R7\",\n"
                       "    \"Reviewed by\": \"Ann\",\n    \"Date\": \"\",\n    \"Specs\": "
                       "\"s1\\ns2\"\n}"));
        // One member for each listed row. The entry for gone.pdf disappears because the ticks file
        // has not changed since it was read, so its old entries are not merged in.
        const Json ticks = parse_json(get(folder + "/.spec_status.json"));
        QCOMPARE(ticks.size(), size_t(3));
        QVERIFY(!ticks.contains("gone.pdf"));
        QCOMPARE(ticks["one.pdf"], Json(true));
        QCOMPARE(ticks["two.pdf"], Json(false));
        QCOMPARE(ticks["notes.txt"], Json(true));
        QCOMPARE(v->project_session().record().members().size(), 5);
        // The notes before a project folder give way to the project's own.
        QCOMPARE(notes_list(v)->count(), 1);
        QCOMPARE(notes_list(v)->item(0)->text(), QStringLiteral("stored note"));

        // Accepted without any change: both files are written again.
        QFile::remove(folder + "/project_config.json");
        QFile::remove(folder + "/.spec_status.json");
        v.dialogs->dialog_scripts.push_back([](QDialog&) { return int(QDialog::Accepted); });
        v->project_session().open_setup();
        QVERIFY(QFile::exists(folder + "/project_config.json"));
        QVERIFY(QFile::exists(folder + "/.spec_status.json"));
        QVERIFY(v.dialogs->unexpected.isEmpty());
    }

    // Choosing a folder inside the dialog changes the dialog alone; the session takes it over on
    // acceptance and keeps its own folder on rejection.
    void other_folder_counts_only_when_accepted()
    {
        const QString first = make_project("keep1", kConfigWithExtra);
        const QString second = make_project("keep2", "{\"Projectname\": \"Second\"}");
        Viewer v = make_viewer();
        v.dialogs->file_answers.push_back(first);
        // Answers are used in the order they were added: the first goes to the question open_setup
        // asks, the second to select_folder inside the script.
        v.dialogs->file_answers.push_back(second);
        v.dialogs->dialog_scripts.push_back([&](QDialog& d) {
            setup(d).select_folder();
            return int(QDialog::Rejected);
        });
        v->project_session().open_setup();
        // The dialog was showing the second folder when it was rejected, yet folder and record are
        // still those of the first.
        QCOMPARE(v->project_session().folder(), first);
        QCOMPARE(v->project_session().record().value("Projectname"), QStringLiteral("Proj"));

        v.dialogs->file_answers.push_back(second);
        v.dialogs->dialog_scripts.push_back([&](QDialog& d) {
            setup(d).select_folder();
            return int(QDialog::Accepted);
        });
        v->project_session().open_setup();
        QCOMPARE(v->project_session().folder(), second);
        QCOMPARE(v->project_session().record().value("Projectname"), QStringLiteral("Second"));
        QVERIFY(QFile::exists(second + "/.spec_status.json"));
        // The first project's file is untouched by either round, down to its layout.
        QCOMPARE(get(first + "/project_config.json"), kConfigWithExtra);
    }

    // One row each for a file that does not parse, JSON that is not an object, and an object whose
    // member is not a text.
    void unreadable_config_at_first_choice_gives_the_empty_record_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("syntax") << QByteArray("{\"Projectname\": ");
        QTest::newRow("array") << QByteArray("[]");
        QTest::newRow("member not a text") << QByteArray("{\"Projectname\": {\"a\": 1}}");
    }
    // Here the session reads the record whole, so any of these faults gives an empty record. The
    // chosen folder is still kept, and one status line reports the fault.
    void unreadable_config_at_first_choice_gives_the_empty_record()
    {
        QFETCH(QByteArray, content);
        const QString folder
            = make_project(QString("bad_%1").arg(QTest::currentDataTag()), content);
        Viewer v = make_viewer();
        StatusCapture status;
        v.dialogs->file_answers.push_back(folder);
        v.dialogs->dialog_scripts.push_back([](QDialog&) { return int(QDialog::Rejected); });
        v->project_session().open_setup();
        QCOMPARE(v->project_session().folder(), folder);
        QCOMPARE(v->project_session().record(), ProjectInfo());
        QCOMPARE(status.lines.size(), 1);
        QVERIFY(status.lines[0].startsWith("Fault during loading config: "));
    }

    // The steps after acceptance do not all depend on each other: a failed record write shows a
    // box and keeps the notes from loading, but the ticks are still written.
    void failed_record_write_shows_box_writes_ticks_and_skips_notes()
    {
        const QString folder = make_project("rofail");
        QVERIFY(QDir(folder).mkdir("project_config.json")); // a folder in the way: the write fails
        put(folder + "/project_notes.json", "[\"stored\"]");
        Viewer v = make_viewer();
        v->notepad().set_notes_for_test(Json::array({ "in memory" }));
        StatusCapture status;
        v.dialogs->file_answers.push_back(folder);
        v.dialogs->dialog_scripts.push_back([](QDialog& d) {
            setup(d).ref_number->setText("NEW");
            return int(QDialog::Accepted);
        });
        // Answers the one message box that the failed write brings up; the checks below expect
        // exactly one.
        v.dialogs->message_answers.push_back(0);
        v->project_session().open_setup();
        QCOMPARE(v.dialogs->messages.size(), 1);
        QCOMPARE(v.dialogs->messages[0].icon, QMessageBox::Critical);
        QCOMPARE(v.dialogs->messages[0].title, QStringLiteral("Save file fault"));
        QVERIFY(v.dialogs->messages[0].text.startsWith("Can not save the configuration:\n"));
        // The session's record takes the edited value although it could not be saved.
        QCOMPARE(v->project_session().record().value("Internal ref"), QStringLiteral("NEW"));
        QVERIFY(QFile::exists(folder + "/.spec_status.json"));
        // The folder holds "stored"; finding "in memory" instead shows that the notes were not
        // loaded after the failure.
        QCOMPARE(notes_list(v)->count(), 1);
        QCOMPARE(notes_list(v)->item(0)->text(), QStringLiteral("in memory"));

        // Both writes fail: the box, then the ticks' status line.
        QVERIFY(QFile::remove(folder + "/.spec_status.json"));
        // The same trick for the ticks: the file just written is removed and a folder takes its
        // name. The one in place of the record file is still there, so both writes fail.
        QVERIFY(QDir(folder).mkdir(".spec_status.json"));
        v.dialogs->dialog_scripts.push_back([](QDialog&) { return int(QDialog::Accepted); });
        v.dialogs->message_answers.push_back(0);
        v->project_session().open_setup();
        // Both counts run over the whole test: one box from each round, and a ticks fault from the
        // second alone.
        QCOMPARE(v.dialogs->messages.size(), 2);
        QCOMPARE(status.lines.filter("Fault during saving Status: ").size(), 1);
    }

    void listed_file_opens_with_its_own_bar_text()
    {
        const QString folder = make_project("open");
        Viewer v = make_viewer();
        FileGuard guard;
        ProjectSetupDialog dialog(v.window.get(), v->dialogs(), guard, folder, ProjectInfo(),
            [&](const QString& path) { v->review().open_listed_document(path); });
        // Called directly and not by a mouse click, so the test covers the path join and the
        // callback without the list's signal.
        dialog.handle_item_click(row_named(dialog.spec_list, "two.pdf"));
        QVERIFY(v->documents().document());
        // Two pages identify two.pdf; one.pdf has a single page.
        QCOMPARE(v->documents().document()->page_count(), 2);
        QCOMPARE(file_bar(v)->text(), QStringLiteral("Active file: two.pdf"));
    }

    void unopenable_listed_file_leaves_the_open_document_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("content");
        // Texts and Word documents open (view/tests/word_document_test.cpp).
        QTest::newRow("broken pdf") << "broken.pdf" << QByteArray("not a pdf at all");
    }
    // Opening a listed file must fail before anything changes, so the test compares the document,
    // its comments and the bar text with their state before the attempt.
    void unopenable_listed_file_leaves_the_open_document()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, content);
        const QString folder = make_project("bad_" + name);
        put(folder + "/" + name, content);
        Viewer v = make_viewer();
        v->documents().load_pdf(pdf_a);
        const auto before = v->documents().document();
        // A comment is added first, so that a window which merely reset its comments would not
        // pass the comparison.
        Json changed = v->review().comments().to_json();
        changed["0"]["1.1"] = Json { { "internal", "i" }, { "response", "r" } };
        v->review().set_comments_for_test(PointStore::from_json(changed));
        // Taken after the comments have been set, so both sides of the later comparison come from
        // the same store's own output.
        const Json points = v->review().comments().to_json();
        FileGuard guard;
        ProjectSetupDialog dialog(v.window.get(), v->dialogs(), guard, folder, ProjectInfo(),
            [&](const QString& path) { v->review().open_listed_document(path); });
        // Calls the method directly: the exception reaches the test here, whereas a click would
        // pass it through run_operation.
        QVERIFY_THROWS_EXCEPTION(
            RenderError, dialog.handle_item_click(row_named(dialog.spec_list, name)));
        // Compares the document held before and after, so loading outside.pdf again into a new
        // document would not pass either.
        QCOMPARE(v->documents().document(), before);
        QCOMPARE(v->review().comments().to_json(), points);
        QCOMPARE(file_bar(v)->text(), QStringLiteral("Active document: outside.pdf"));
    }

    // Both rows make two projects; in the second the more recent one is moved away before the next
    // start.
    void last_project_comes_back_at_start_data()
    {
        QTest::addColumn<bool>("gone");
        QTest::newRow("the folder is there") << false;
        QTest::newRow("the folder is gone") << true;
    }
    void last_project_comes_back_at_start()
    {
        QFETCH(bool, gone);
        // The rows use different folder names because the temporary folder lasts from one row to
        // the next.
        const QString earlier = make_project(gone ? "recent-earlier-2" : "recent-earlier");
        const QString last = make_project(gone ? "recent-gone" : "recent-last", kConfigWithExtra);
        put(last + "/project_notes.json", R"(["a stored note"])");
        {
            // The inner block ends before the new start, so the two windows are gone by then and
            // what comes back must have been stored.
            Viewer first = make_viewer();
            start_project(first, earlier);
            Viewer second = make_viewer();
            choose_project_folder(second, last); // the setup closed: still the last one
        }
        // Only the first two entries are compared, as the stored list can also hold folders that
        // other tests opened.
        QCOMPARE(read_recent_projects(recent_projects_file()).mid(0, 2),
            (QStringList { last, earlier }));
        if (gone)
            QVERIFY(QDir().rename(last, last + "-moved"));
        // Taken before the new window exists, to compare with the folder's content after
        // open_last.
        const QStringList entries = QDir(gone ? earlier : last).entryList();

        // The next start: as "Start Project" leaves it, without the dialog.
        Viewer v = make_viewer();
        StatusCapture status;
        v->project_session().open_last();
        QVERIFY(v.dialogs->dialog_titles.isEmpty());
        // When the last folder is gone no project is opened; the earlier one is not taken in its
        // place.
        QCOMPARE(v->project_session().folder(), gone ? QString() : last);
        if (gone) {
            QCOMPARE(status.lines, QStringList { "Project folder not found: " + last });
        } else {
            // Client is not one of the dialog's five fields, so finding it shows that the record
            // came from the file.
            QCOMPARE(v->project_session().record().value("Client"),
                QStringLiteral("ACME")); // read whole
            QCOMPARE(notes_list(v)->count(), 1);
            QCOMPARE(QDir(last).entryList(), entries); // nothing written
        }

        // "Recent Projects" offers the folders that are there, the most recent first.
        auto* menu = part<QMenu>(v, "menu_recent_projects");
        // Emitted by hand because the menu is not really shown here; the actions are read after
        // it.
        emit menu->aboutToShow();
        QStringList offered;
        for (QAction* action : menu->actions())
            offered << action->text();
        // With the last folder gone, the earlier one moves up to first place, since missing
        // folders are not offered.
        QCOMPARE(offered.mid(0, gone ? 1 : 2),
            gone ? QStringList { earlier } : (QStringList { last, earlier }));
        if (!gone) {
            // The second action is the earlier project. Its folder has no notes file, so the note
            // of the last project must go, and opening it moves it to the front of the stored
            // list.
            menu->actions()[1]->trigger();
            QCOMPARE(v->project_session().folder(), earlier);
            QCOMPARE(notes_list(v)->count(), 0);
            QCOMPARE(read_recent_projects(recent_projects_file()).first(), earlier);
        }
    }

    // The click's failure goes to the crash hook through the application object, and the
    // modal dialog's own event loop carries on.
    void failure_inside_the_running_dialog_keeps_it_open()
    {
        const QString folder = make_project("live");
        put(folder + "/broken.pdf", "text");
        Viewer v = make_viewer();
        v.dialogs->file_answers.push_back(folder);
        bool open_after_failure = false;
        bool no_document_after_failure = false;
        QString bar_after_second_click;
        v.dialogs->dialog_scripts.push_back([&](QDialog& d) {
            auto& dialog = setup(d);
            // Clicks the middle of the row in the viewport, which is the widget that receives a
            // list's mouse events. The row must exist, as it is not checked for null.
            const auto click = [&dialog](const QString& name) {
                QListWidgetItem* item = row_named(dialog.spec_list, name);
                QTest::mouseClick(dialog.spec_list->viewport(), Qt::LeftButton, {},
                    dialog.spec_list->visualItemRect(item).center());
            };
            // Queued before exec() is called, so it fires once the dialog's own loop is running.
            // The inner timer then needs that loop to go on after the failed click; `click` is
            // copied because the outer function has returned by then.
            QTimer::singleShot(0, &dialog, [&, click] {
                click("broken.pdf");
                QTimer::singleShot(0, &dialog, [&, click] {
                    open_after_failure = dialog.isVisible();
                    no_document_after_failure = !v->documents().document();
                    // Waits past the double-click interval, since a second press too soon would be
                    // taken as a double click and not as another single one.
                    QTest::qWait(QApplication::doubleClickInterval() + 50); // two single clicks
                    click("one.pdf");
                    // The document is read off the window's thread, the dialog's loop turning.
                    QTRY_VERIFY(!v->documents().opening());
                    bar_after_second_click = file_bar(v)->text();
                    // Ends exec(), which otherwise would go on waiting for the user.
                    dialog.reject();
                });
            });
            return dialog.exec();
        });
        v->project_session().open_setup();
        // Checked out here because a failing QVERIFY only returns from the function it stands in,
        // which inside the timer would be the lambda and not the test.
        QVERIFY(open_after_failure);
        QVERIFY(no_document_after_failure);
        QCOMPARE(bar_after_second_click, QStringLiteral("Active file: one.pdf"));
    }
};

// Takes the place of Qt's ready-made test main, which would create a plain QApplication. The
// result of qExec is the exit code, so it is not zero when a test fails.
int main(int argc, char** argv)
{
    // The program's own application object, which hands escaped failures to the crash hook.
    QuilleryApplication app(argc, argv);
    ProjectSetupTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "project_setup_test.moc"
