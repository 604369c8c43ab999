// Another project taken up while a document is open: a document of another folder is closed
// first (its comment file saved, its lock let go, the window emptied), one of the new project
// folder stays open under the new project's reference, and no comment file is ever written
// into a project folder that does not hold its document.

#include <QtTest>

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>

#include "app/application.h"
#include "app/tests/support/test_files.h"
#include "app/tests/support/testsupport.h"
#include "core/files.h"
#include "pdf/document.h"
#include "project/project_session.h"
#include "project/project_setup_dialog.h"
#include "review/comment_store.h"
#include "review/document_lock.h"
#include "review/kept_points.h"
#include "view/conversion_bar.h"

using namespace quillery;
using namespace quillery::test;

namespace {

const QString kDocName = QStringLiteral("Ventil Spezifikation (\u00c4nderungen).pdf");
const QString kReview = QStringLiteral("/Review and Response/");

Json point(const QString& internal)
{
    return Json { { "internal", ustr(internal) }, { "response", "r" }, { "norm_x", 0.5 },
        { "norm_y", 0.5 } };
}

// Adds `internal` as point 1.{n} of the first page, saved as every change is; returns what
// change_points says (not empty once the document is closed).
QString add_point(Viewer& v, const QString& internal)
{
    return v->review().change_points([&](PointStore& store) {
        store.put(0,
            ReviewPoint::from_record(
                QStringLiteral("1.%1").arg(store.point_count() + 1), point(internal)));
        return 1;
    });
}

QStringList internals(const Json& store)
{
    QStringList texts;
    for (const auto& page : store)
        for (const auto& record : page)
            texts << record_text(record, "internal");
    return texts;
}

// The comment files under a project's review folder.
QStringList comment_files(const QString& project)
{
    return QDir(project + kReview).entryList({ "*.json" }, QDir::Files);
}

} // namespace

class ProjectSwitchTest : public QObject {
    Q_OBJECT

    QTemporaryDir tmp;
    int made = 0;

    // A project folder with its record (internal reference `ref`) and the document.
    QString make_project(const QString& ref, bool with_record = true)
    {
        const QString folder = tmp.filePath(QStringLiteral("P%1").arg(++made));
        QDir().mkpath(folder);
        if (with_record)
            put(folder + "/project_config.json",
                QStringLiteral("{\"Projectname\": \"N\", \"Internal ref\": \"%1\"}")
                    .arg(ref)
                    .toUtf8());
        make_pdf(folder + "/" + kDocName, { PageFixture {}, PageFixture {} });
        return folder;
    }

private slots:
    void another_folder_closes_the_document_first_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("Recent Projects") << "recent";
        QTest::newRow("Start Project with another folder") << "setup";
    }
    void another_folder_closes_the_document_first()
    {
        QFETCH(QString, how);
        const QString p1 = make_project("R1");
        const QString p2 = make_project("R2");
        Viewer v = make_viewer();
        v->project_session().open_recent(p2);
        v->documents().load_pdf(p1 + "/" + kDocName); // takes its own project, P1
        QCOMPARE(v->project_session().folder(), p1);
        add_point(v, "first");
        const QString own = p1 + kReview + "Ventil Spezifikation (\u00c4nderungen)_R1.json";
        QVERIFY(QFile::exists(lock_path_for(own)));
        // A change the comment file does not hold yet is saved as the document closes.
        Json store = v->review().comments().to_json();
        store["1"]["2.1"] = point("unsaved");
        v->review().set_comments_for_test(PointStore::from_json(store));

        if (how == "recent") {
            QVERIFY(v->project_session().open_recent(p2));
        } else {
            v.dialogs->file_answers.push_back(p2);
            v.dialogs->dialog_scripts.push_back([](QDialog& d) {
                static_cast<ProjectSetupDialog&>(d).select_folder();
                return int(QDialog::Accepted);
            });
            v->project_session().open_setup();
        }
        QCOMPARE(v->project_session().folder(), p2);
        QVERIFY(!v->documents().document());
        QCOMPARE(file_bar(v)->text(), QStringLiteral("No open file"));
        QCOMPARE(v->pages().page_count(), 0);
        QCOMPARE(page_list(v)->count(), 0);
        QVERIFY(!QFile::exists(lock_path_for(own)));
        QCOMPARE(internals(read_comment_file(own)), (QStringList { "first", "unsaved" }));

        // Nothing more reaches a comment file, in P2 least of all.
        QVERIFY(!add_point(v, "after").isEmpty());
        QCOMPARE(comment_files(p2), QStringList());
        QCOMPARE(internals(read_comment_file(own)), (QStringList { "first", "unsaved" }));
        QVERIFY(v.dialogs->unexpected.isEmpty());
    }

    // A document of the folder taken up stays open, its comment file named by the new
    // project's reference, the points it had coming along.
    void a_document_of_the_new_folder_stays_open()
    {
        const QString folder = make_project(QString(), false);
        Viewer v = make_viewer();
        v->documents().load_pdf(folder + "/" + kDocName); // no project: named NoRef
        add_point(v, "before");
        const QString before
            = folder + kReview + "Ventil Spezifikation (\u00c4nderungen)_NoRef.json";
        QVERIFY(QFile::exists(before));
        const auto doc = v->documents().document();

        start_project(v, folder, ProjectInfo::from_members({ { "Internal ref", "B7" } }));
        QCOMPARE(v->documents().document(), doc);
        const QString after = folder + kReview + "Ventil Spezifikation (\u00c4nderungen)_B7.json";
        QVERIFY(!QFile::exists(lock_path_for(before)));
        QVERIFY(QFile::exists(lock_path_for(after)));
        QCOMPARE(internals(v->review().comments().to_json()), QStringList { "before" });
        add_point(v, "next");
        QCOMPARE(internals(read_comment_file(after)), (QStringList { "before", "next" }));
        QCOMPARE(internals(read_comment_file(before)), QStringList { "before" });
    }

    // Points the comment file lacks go to the file under the new name; a file already there
    // is kept aside, not written over.
    void unsaved_points_go_to_the_new_name()
    {
        const QString folder = make_project(QString(), false);
        Viewer v = make_viewer();
        v->documents().load_pdf(folder + "/" + kDocName);
        Json store = v->review().comments().to_json();
        store["0"]["1.1"] = point("mine");
        v->review().set_comments_for_test(PointStore::from_json(store));
        const QString after = folder + kReview + "Ventil Spezifikation (\u00c4nderungen)_B7.json";
        put(after, R"({"0": {"1.1": {"internal": "theirs", "response": ""}}})");
        v.dialogs->message_answers.push_back(0); // "File changed on disk"
        start_project(v, folder, ProjectInfo::from_members({ { "Internal ref", "B7" } }));
        QVERIFY(v->documents().document());
        QCOMPARE(internals(read_comment_file(after)), QStringList { "mine" });
        const QStringList aside = QDir(folder + kReview).entryList({ "*_B7.json.conflict-*" });
        QCOMPARE(aside.size(), 1);
        QCOMPARE(
            internals(read_comment_file(folder + kReview + aside[0])), QStringList { "theirs" });
        QCOMPARE(v.dialogs->messages.size(), 1);
        QCOMPARE(v.dialogs->messages[0].title, QStringLiteral("File changed on disk"));
    }

    // The first folder chosen at "Start Project" is a change of project too.
    void a_document_outside_the_first_project_is_closed()
    {
        const QString outside = tmp.filePath("outside");
        QDir().mkpath(outside);
        make_pdf(outside + "/" + kDocName, { PageFixture {} });
        const QString project = make_project("R3");
        Viewer v = make_viewer();
        v->documents().load_pdf(outside + "/" + kDocName);
        add_point(v, "outside");
        choose_project_folder(v, project);
        QVERIFY(!v->documents().document());
        QCOMPARE(comment_files(project), QStringList());
        QCOMPARE(internals(read_comment_file(
                     outside + kReview + "Ventil Spezifikation (\u00c4nderungen)_NoRef.json")),
            QStringList { "outside" });
    }

    // A Word document of another folder still being converted is given up: once converted
    // it would open in the new project, or take its own back.
    void a_conversion_of_another_folder_is_given_up()
    {
        QTemporaryDir bin;
        const QString soffice = bin.filePath("soffice");
        put(soffice, "#!/bin/sh\nsleep 30\n");
        QFile::setPermissions(soffice, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        const QByteArray path = qgetenv("PATH");
        qputenv("PATH", QFile::encodeName(bin.path()) + ":" + path);
        const QString p1 = make_project("R1");
        const QString p2 = make_project("R2");
        put(p1 + "/c.docx", "not really a Word document");
        Viewer v = make_viewer();
        v->project_session().open_recent(p1);
        v->documents().load_pdf(p1 + "/c.docx");
        qputenv("PATH", path);
        auto* bar = part<ConversionBar>(v, "conversion_bar");
        QVERIFY(bar->converting());
        QVERIFY(v->project_session().open_recent(p2));
        QVERIFY(!bar->converting());
        QCOMPARE(v->project_session().folder(), p2);
        QVERIFY(!v->documents().document());
    }

    // When the points cannot be saved, the project does not change: they would be lost.
    void unsaved_points_keep_the_project()
    {
        const QString p1 = make_project("R1");
        const QString p2 = make_project("R2");
        Viewer v = make_viewer();
        v->documents().load_pdf(p1 + "/" + kDocName);
        const QString own = p1 + kReview + "Ventil Spezifikation (\u00c4nderungen)_R1.json";
        add_point(v, "kept");
        Json store = v->review().comments().to_json();
        store["0"]["1.2"] = point("not yet stored");
        v->review().set_comments_for_test(PointStore::from_json(store));
        QVERIFY(QFile::remove(own));
        QVERIFY(QDir().mkdir(own)); // a folder in the way: the save fails
        v.dialogs->message_answers.push_back(0);
        QVERIFY(!v->project_session().open_recent(p2));
        QCOMPARE(v->project_session().folder(), p1);
        QVERIFY(v->documents().document());
        QCOMPARE(internals(v->review().comments().to_json()),
            (QStringList { "kept", "not yet stored" }));
        QCOMPARE(v.dialogs->messages.size(), 1);
        QCOMPARE(v.dialogs->messages[0].title, QStringLiteral("Project not changed"));
        QCOMPARE(comment_files(p2), QStringList());
    }
};

int main(int argc, char** argv)
{
    QuilleryApplication app(argc, argv);
    ProjectSwitchTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "project_switch_test.moc"
