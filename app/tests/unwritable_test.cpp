// Writes that cannot happen: a folder standing where the comment file or the notes file
// should be, a full disk, and a project folder that cannot be written. Every write reports
// as its command does (a status line, the "Loading error" box, or an exception for the crash
// hook), the window keeps working, and nothing stored before is lost or cut short; a
// document whose lock cannot be made is read-only and says why. Runs as root, where
// permission bits stop nothing: the places are made unwritable by what stands in the way,
// the full disk is a small tmpfs the test mounts itself, and the unwritable folder a
// read-only bind mount (both skipped where mounting is not allowed).

#include <sys/mount.h>

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QtTest>

#include "app/tests/support/testsupport.h"
#include "core/errors.h"
#include "core/files.h"
#include "notes/notepad.h"
#include "notes/notes_file.h"
#include "notes/yellow_note_dialog.h"
#include "project/project_files.h"
#include "project/project_session.h"
#include "review/comment_store.h"
#include "view/clickable_label.h"

using namespace quillery;
using namespace quillery::test;

namespace {

// The entries of a folder, but for the lock of a document open in a window, which lies
// beside its comment file while the document is open.
QStringList entries(const QString& folder)
{
    QStringList names
        = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    names.removeIf([](const QString& name) {
        return name.endsWith(".json.lock") || name.endsWith(".json.lock.owner");
    });
    return names;
}

} // namespace

class UnwritableTest : public QObject {
    Q_OBJECT
    QTemporaryDir tmp;
    QString pdf;

private slots:
    void initTestCase()
    {
        pdf = tmp.filePath("source.pdf");
        make_pdf(pdf, { {}, {} });
    }

    void comment_file_that_is_a_folder()
    {
        const QString folder = tmp.filePath("folder-in-the-way");
        const QString review = folder + "/Review and Response";
        const QString comments = review + "/doc_NoRef.json";
        QVERIFY(QDir().mkpath(comments));
        save_file_whole(comments + "/inside.txt", "kept");
        QVERIFY(QFile::copy(pdf, folder + "/doc.pdf"));

        Viewer v = make_viewer();
        v->documents().load_pdf(folder + "/doc.pdf");
        StatusCapture status;
        v.dialogs->dialog_scripts.push_back(save_point_editor("first"));
        v->review().handle_pdf_click(QPoint(100, 100), 0);
        QCOMPARE(status.lines.size(), 1);
        QVERIFY(status.lines[0].startsWith("Auto-save failed: "));
        QCOMPARE(record_text(v->review().comments().to_json()["0"]["1.1"], "internal"),
            QString("first"));
        QCOMPARE(v->pages().page_widget(0)->markers().size(), 1);

        // A load finds the entry (a folder counts), cannot read it, and changes nothing.
        const Json store = v->review().comments().to_json();
        v->review().load_comments(true);
        QCOMPARE(v.dialogs->messages.size(), 1);
        QCOMPARE(v.dialogs->messages[0].title, QString("Loading error"));
        QCOMPARE(v->review().comments().to_json(), store);
        QCOMPARE(v->pages().page_widget(0)->markers().size(), 1);

        // Saving to a chosen folder: the failure goes to the crash hook, no success line.
        status.lines.clear();
        v.dialogs->file_answers.push_back(comments);
        QVERIFY_THROWS_EXCEPTION(IoError, v->review().save_comments());
        QVERIFY(status.lines.isEmpty());
        QCOMPARE(v->review().comments().to_json(), store);
        QCOMPARE(read_file(comments + "/inside.txt"), QByteArray("kept"));
        QCOMPARE(entries(review), QStringList { "doc_NoRef.json" });

        // Once the way is clear the window carries on as before, nothing lost.
        QVERIFY(QDir(comments).removeRecursively());
        v.dialogs->dialog_scripts.push_back(save_point_editor("second"));
        v->review().handle_pdf_click(QPoint(300, 300), 0);
        QVERIFY(status.lines.last().startsWith("Auto-save successful: "));
        QCOMPARE(read_comment_file(comments), v->review().comments().to_json());
        QCOMPARE(v->review().comments().to_json()["0"].size(), size_t(2));
    }

    void full_disk()
    {
        const QString disk = tmp.filePath("disk");
        QVERIFY(QDir().mkpath(disk));
        if (::mount("tmpfs", QFile::encodeName(disk).constData(), "tmpfs", 0, "size=200k") != 0)
            QSKIP("mounting a small tmpfs is not allowed here, so a full disk cannot be made");
        struct Unmount {
            QByteArray path;
            ~Unmount() { ::umount2(path.constData(), MNT_DETACH); }
        } unmount { QFile::encodeName(disk) };

        const QString project = disk + "/project";
        QVERIFY(QDir().mkpath(project));
        Viewer v = make_viewer();
        start_project(v, project);
        v->notepad().load();
        // The document lies in the project on the small disk, and its comment file with it.
        QVERIFY(QFile::copy(pdf, project + "/source.pdf"));
        v->documents().load_pdf(project + "/source.pdf");
        write_project_record(project, v->project_session().record());
        write_ticks(project, { { "source.pdf", true } });

        StatusCapture status;
        v.dialogs->dialog_scripts.push_back(save_point_editor("small point"));
        v->review().handle_pdf_click(QPoint(100, 100), 0);
        v.dialogs->dialog_scripts.push_back(save_note_editor("small note"));
        v->notepad().create_new_note();
        QCOMPARE(status.lines.filter("failed").size() + status.lines.filter("Fout").size(), 0);
        const QString comments = project + "/Review and Response/source_NoRef.json";
        const QString notes = project + "/project_notes.json";
        const QByteArray comments_before = read_file(comments);
        const QByteArray notes_before = read_file(notes);
        const QByteArray record_before = read_file(project + "/project_config.json");
        const QByteArray ticks_before = read_file(project + "/.spec_status.json");
        const QStringList project_entries = entries(project);

        // Each of these needs more room than the disk has.
        const QString huge(300 * 1024, QLatin1Char('x'));
        status.lines.clear();
        v.dialogs->dialog_scripts.push_back(save_point_editor(huge));
        v->review().handle_pdf_click(QPoint(300, 300), 1);
        QCOMPARE(status.lines.size(), 1);
        QVERIFY(status.lines[0].startsWith("Auto-save failed: "));
        QCOMPARE(v->review().comments().to_json()["1"].size(), size_t(1)); // kept in memory

        status.lines.clear();
        v.dialogs->dialog_scripts.push_back(save_note_editor(huge));
        v->notepad().create_new_note();
        QCOMPARE(status.lines.size(), 1);
        QVERIFY(status.lines[0].startsWith("Fout bij opslaan notities: "));
        QCOMPARE(notes_list(v)->count(), 2);

        ProjectInfo big = v->project_session().record();
        big.set("Specs", huge);
        QVERIFY_THROWS_EXCEPTION(IoError, write_project_record(project, big));
        QList<TickRow> rows;
        for (int i = 0; i < 8000; ++i)
            rows.append({ QStringLiteral("specification-file-%1.pdf").arg(i), true });
        QVERIFY_THROWS_EXCEPTION(IoError, write_ticks(project, rows));

        // Nothing stored before is lost or cut short, and no partial file is left behind.
        QCOMPARE(read_file(comments), comments_before);
        QCOMPARE(read_file(notes), notes_before);
        QCOMPARE(read_file(project + "/project_config.json"), record_before);
        QCOMPARE(read_file(project + "/.spec_status.json"), ticks_before);
        QCOMPARE(entries(project), project_entries);
        QCOMPARE(entries(project + "/Review and Response"), QStringList { "source_NoRef.json" });

        // With the big texts made small again, the next saves go through whole.
        status.lines.clear();
        v.dialogs->dialog_scripts.push_back(save_point_editor("now small"));
        v->review().handle_pdf_click(QPoint(300, 300), 1);
        QVERIFY(status.lines.last().startsWith("Auto-save successful: "));
        QCOMPARE(read_comment_file(comments), v->review().comments().to_json());
        v.dialogs->dialog_scripts.push_back(save_note_editor("short again"));
        v->notepad().open_existing_note(notes_list(v)->item(1));
        QCOMPARE(read_notes_file(notes), v->notepad().notes());
        QCOMPARE(v->notepad().notes().size(), size_t(2));
    }

    void folder_that_cannot_be_written_makes_the_document_read_only_data()
    {
        QTest::addColumn<bool>("review_folder_there");
        QTest::addColumn<QString>("reason");
        QTest::newRow("the review folder cannot be made")
            << false
            << "Cannot create the review folder \"%1/Review and Response\": "
               "Read-only file system";
        QTest::newRow("the lock cannot be made")
            << true
            << "Cannot lock \"%1/Review and Response/doc_NoRef.json.lock\": the folder "
               "cannot be written (Read-only file system)";
    }
    void folder_that_cannot_be_written_makes_the_document_read_only()
    {
        QFETCH(bool, review_folder_there);
        QFETCH(QString, reason);
        // A project folder on a read-only mount: root, too, cannot write there.
        const QString project
            = tmp.filePath(QStringLiteral("read-only-%1").arg(int(review_folder_there)));
        QVERIFY(QDir().mkpath(project));
        QVERIFY(QFile::copy(pdf, project + "/doc.pdf"));
        write_project_record(project, ProjectInfo());
        if (review_folder_there)
            QVERIFY(QDir().mkpath(project + "/Review and Response"));
        const QByteArray mount_point = QFile::encodeName(project);
        if (::mount(mount_point.constData(), mount_point.constData(), nullptr, MS_BIND, nullptr)
            != 0)
            QSKIP("bind mounts are not allowed here, so a read-only folder cannot be made");
        struct Unmount {
            QByteArray path;
            bool done = false;
            void now()
            {
                if (!std::exchange(done, true))
                    ::umount2(path.constData(), MNT_DETACH);
            }
            ~Unmount() { now(); }
        } unmount { mount_point };
        QCOMPARE(::mount(nullptr, mount_point.constData(), nullptr,
                     MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr),
            0);
        const QStringList before = entries(project);

        Viewer v = make_viewer();
        v->documents().load_pdf(project + "/doc.pdf"); // as "quillery FILE": in its project
        QVERIFY(v->review().read_only());
        const QString bar = v->findChild<QLabel*>("lbl_read_only")->isVisibleTo(v.window.get())
            ? v->findChild<QLabel*>("lbl_read_only")->text()
            : QString();
        QCOMPARE(bar, "Read-only, points cannot be saved: " + reason.arg(project) + ".");
        QVERIFY(!v->findChild<QPushButton*>("btn_take_over")->isVisibleTo(v.window.get()));
        v->review().handle_pdf_click(QPoint(100, 100), 0);
        QCOMPARE(v.dialogs->messages.size(), 1);
        QCOMPARE(v.dialogs->messages[0].title, QString("Read-only"));
        QVERIFY(v.dialogs->messages[0].text.contains(reason.arg(project)));
        QVERIFY(v.dialogs->dialog_titles.isEmpty()); // no editor
        if (!review_folder_there) {
            v->review().load_comments();
            QCOMPARE(v.dialogs->messages.size(), 2);
            QCOMPARE(v.dialogs->messages[1].title, QString("Loading error"));
            QVERIFY(v.dialogs->messages[1].text.contains(reason.arg(project)));
        }
        QCOMPARE(entries(project), before);

        // Writable again: the next click takes the document and places the point.
        unmount.now();
        v.dialogs->dialog_scripts.push_back(save_point_editor("now it can"));
        v->review().handle_pdf_click(QPoint(100, 100), 0);
        QVERIFY(!v->review().read_only());
        QCOMPARE(record_text(
                     read_comment_file(project + "/Review and Response/doc_NoRef.json")["0"]["1.1"],
                     "internal"),
            QString("now it can"));
    }
};

QTEST_MAIN(UnwritableTest)
#include "unwritable_test.moc"
