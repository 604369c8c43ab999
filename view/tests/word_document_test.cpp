// Word documents and plain texts in the page view: a .docx converted by LibreOffice in the
// background, kept in the review folder's "Converted" and opened from there again without
// LibreOffice; a changed source converted again with the bar over the pages; LibreOffice
// missing, a damaged document, a cancelled or overlong conversion; a .txt laid out by the
// program, with its points and its printable copy.

#include <QtTest>

#include <QDirIterator>
#include <QElapsedTimer>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QUrl>

#include "app/tests/support/test_files.h"
#include "app/tests/support/testsupport.h"
#include "core/files.h"
#include "core/json.h"
#include "core/records.h"
#include "pdf/anchor.h"
#include "pdf/document.h"
#include "project/project_files.h"
#include "review/kept_points.h"
#include "review/points.h"
#include "review/review_session.h"
#include "view/conversion.h"
#include "view/conversion_bar.h"
#include "view/page_column.h"

using namespace quillery;
using namespace quillery::test;

namespace {

// In milliseconds, so two and a half minutes. It is only an upper limit: the waits that use it end
// as soon as their condition holds.
constexpr int kConversionWait = 150 * 1000;

// Places a point at `at` on page `page`, its editor answered with `text`.
void place_point(const Viewer& v, int page, const QPoint& at, const QString& text)
{
    // The answer is queued before the click, so that it is there when the click opens the editor.
    // Pages count from 0.
    v.dialogs->dialog_scripts.push_back(save_point_editor(text));
    v->review().handle_pdf_click(at, page);
}

// PATH without LibreOffice while it lives.
class NoLibreOffice {
public:
    // The old PATH is read while the members are set up, before the body replaces it. The change
    // holds for the whole process, so an object of this class belongs in the narrowest scope that
    // needs it, declared before the viewer so that the viewer goes first.
    NoLibreOffice()
        : saved_(qgetenv("PATH"))
    {
        // A single empty folder is the whole search path, so no program can be found through it.
        qputenv("PATH", empty_.path().toUtf8());
    }
    // Runs before the members are destroyed, so PATH is restored before the empty folder is
    // removed.
    ~NoLibreOffice() { qputenv("PATH", saved_); }

private:
    QTemporaryDir empty_;
    QByteArray saved_;
};

} // namespace

class WordDocumentTest : public QObject {
    Q_OBJECT

    QTemporaryDir tmp;
    QTemporaryDir temp_root; // the program's temporary folders go here
    // Empty when LibreOffice was not found, which is what the tests ask before they skip.
    QString soffice;
    QByteArray docx_one; // a .docx of one page with "Alpha requirement"
    QByteArray docx_two; // another one, with "Beta requirement"

    // A .docx made by LibreOffice from a small HTML file.
    QByteArray make_docx(const QString& name, const QString& body)
    {
        // The name picks the folder, the file names and the LibreOffice profile, so it must differ
        // between documents, also from those given to make_docx_from_fodt.
        const QString dir = tmp.filePath("make-" + name);
        QDir().mkpath(dir);
        test::put(dir + "/" + name + ".html",
            ("<html><body><h1>" + name + "</h1><p>" + body + "</p></body></html>").toUtf8());
        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        // A profile of its own keeps the run apart from the user's settings and from a LibreOffice
        // that is already open. The option takes a URL, hence fromLocalFile.
        p.start(soffice,
            { "--headless",
                "-env:UserInstallation=" + QUrl::fromLocalFile(dir + "/profile").toString(),
                "--convert-to", "docx:MS Word 2007 XML", "--outdir", dir,
                dir + "/" + name + ".html" });
        // False on a timeout and also when the program could not be started. qFatal ends the whole
        // run, since the tests have nothing to convert without this document.
        if (!p.waitForFinished(kConversionWait))
            qFatal("LibreOffice did not make the test document");
        return read_file(dir + "/" + name + ".docx");
    }

    // A .docx made by LibreOffice from a flat OpenDocument text of `body` (its text:
    // elements; `changes` the list of its tracked changes).
    QByteArray make_docx_from_fodt(
        const QString& name, const QByteArray& changes, const QByteArray& body)
    {
        // Shares the naming of folders with make_docx, so a name used there would mix the two
        // documents' files.
        const QString dir = tmp.filePath("make-" + name);
        QDir().mkpath(dir);
        // Starting from OpenDocument XML lets a test decide the exact tracked changes and comments
        // that the .docx will hold, which the simple HTML of make_docx does not offer. `changes`
        // and `body` are inserted unescaped.
        test::put(dir + "/" + name + ".fodt",
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?><office:document "
            "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
            "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" "
            "xmlns:dc=\"http://purl.org/dc/elements/1.1/\" office:version=\"1.2\" "
            "office:mimetype=\"application/vnd.oasis.opendocument.text\"><office:body>"
            "<office:text><text:tracked-changes text:track-changes=\"true\">"
                + changes + "</text:tracked-changes>" + body
                + "</office:text></office:body></office:document>");
        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(soffice,
            { "--headless",
                "-env:UserInstallation=" + QUrl::fromLocalFile(dir + "/profile").toString(),
                "--convert-to", "docx:MS Word 2007 XML", "--outdir", dir,
                dir + "/" + name + ".fodt" });
        if (!p.waitForFinished(kConversionWait))
            qFatal("LibreOffice did not make the test document");
        return read_file(dir + "/" + name + ".docx");
    }

    QString project()
    {
        // The counter lives across tests, giving project1, project2 and so on. A fresh folder
        // matters because a conversion kept by one test would otherwise be reused by the next.
        static int n = 0;
        const QString folder = tmp.filePath(QStringLiteral("project%1").arg(++n));
        QDir().mkpath(folder);
        return folder;
    }

private slots:
    void initTestCase()
    {
        // Set before any conversion runs, so that a test can look into temp_root for folders left
        // behind. The two folders of this class already exist by then and stay where they are.
        qputenv("TMPDIR", temp_root.path().toUtf8());
        soffice = find_soffice();
        // Returns without a failure, leaving the two documents empty; the tests that do not need
        // LibreOffice still run.
        if (soffice.isEmpty())
            return;
        docx_one = make_docx("one", "Alpha requirement");
        docx_two = make_docx("two", "Beta requirement");
        // A .docx is a zip archive, and those begin with the letters PK.
        QVERIFY(docx_one.startsWith("PK"));
    }

    void word_document_opens_takes_a_point_and_reopens_from_converted()
    {
        if (soffice.isEmpty())
            QSKIP("LibreOffice (soffice) is not installed");
        const QString folder = project();
        const QString path = folder + "/Spec A.docx";
        test::put(path, docx_one);
        const QString converted = folder + "/Review and Response/Converted";
        {
            Viewer v = make_viewer();
            start_project(v, folder);
            // Returns while the conversion is still running, so the checks on the bar must come
            // before the wait for the document.
            v->documents().load_pdf_from_list(path);
            // Converting in the background: the bar stands in for the file-name bar.
            auto* bar = v->findChild<ConversionBar*>();
            QVERIFY(bar);
            QVERIFY(bar->converting());
            QCOMPARE(bar->label()->text(), QStringLiteral("Converting Spec A.docx …"));
            QVERIFY(!bar->isHidden());
            QVERIFY(file_bar(v)->isHidden());
            QTRY_VERIFY_WITH_TIMEOUT(v->documents().document(), kConversionWait);
            QVERIFY(bar->isHidden());
            QVERIFY(!file_bar(v)->isHidden());
            // The document goes by the path of its Word source, not of the PDF that is displayed;
            // the file name bar and the record of points below are named after the source too.
            QCOMPARE(v->documents().document()->path(), path);
            QCOMPARE(file_bar(v)->text(), QStringLiteral("Active file: Spec A.docx"));
            QVERIFY(v.dialogs->messages.isEmpty());
            QVERIFY(QFileInfo(converted + "/Spec A.docx.pdf").isFile());
            QVERIFY(QFileInfo(converted + "/Spec A.docx.json").isFile());
            const auto pages = fitz::page_lines(*v->documents().document(), 0);
            QVERIFY(!pages.isEmpty());

            // Placing the point is what the second half relies on: it must be found again when a
            // new viewer opens the kept conversion.
            place_point(v, 0, QPoint(100, 100), "check this");
            QCOMPARE(v->review().comments().point_count(), 1);
            QVERIFY(QFileInfo(folder + "/Review and Response/Spec A_NoRef.json").isFile());
        }
        // Nothing in "Converted" is listed as a document.
        QCOMPARE(list_spec_files(folder), QStringList { "Spec A.docx" });

        // Again, without LibreOffice: the kept conversion opens at once.
        const NoLibreOffice none;
        // The first viewer is gone with its scope, so what this one shows can only come from the
        // files.
        Viewer v = make_viewer();
        start_project(v, folder);
        v->documents().load_pdf_from_list(path);
        // Checked without waiting: a kept conversion that fits its source is opened within the
        // call above.
        QVERIFY(v->documents().document());
        // path() names the .docx, while file_read() names the file the pages were really read
        // from.
        QCOMPARE(v->documents().document()->source().file_read(), converted + "/Spec A.docx.pdf");
        QCOMPARE(file_bar(v)->text(), QStringLiteral("Active file: Spec A.docx"));
        QCOMPARE(v->review().comments().point_count(), 1);
        QVERIFY(v.dialogs->messages.isEmpty());
    }

    void comments_become_notes_and_quotes_read_as_accepted()
    {
        if (soffice.isEmpty())
            QSKIP("LibreOffice (soffice) is not installed");
        const QByteArray info = "<office:change-info><dc:creator>Ann Smith</dc:creator>"
                                "<dc:date>2024-01-01T10:00:00</dc:date></office:change-info>";
        // The deletion keeps its "1.5" in the list of changes with a single mark in the text,
        // directly before the inserted "1.3". The second paragraph carries a comment, which must
        // end up as a note.
        const QByteArray docx = make_docx_from_fodt("changed",
            "<text:changed-region text:id=\"d1\"><text:deletion>" + info
                + "<text:p>1.5</text:p></text:deletion></text:changed-region>"
                  "<text:changed-region text:id=\"i1\"><text:insertion>"
                + info + "</text:insertion></text:changed-region>",
            "<text:h text:outline-level=\"1\">4.2 Pumps</text:h>"
            "<text:p>The clearance shall be <text:change text:change-id=\"d1\"/>"
            "<text:change-start text:change-id=\"i1\"/>1.3<text:change-end "
            "text:change-id=\"i1\"/> mm at most.</text:p>"
            "<text:p>Second paragraph<office:annotation><dc:creator>Bob Jones</dc:creator>"
            "<dc:date>2024-01-02T10:00:00</dc:date><text:p>Please check this value</text:p>"
            "</office:annotation> here.</text:p>");
        QVERIFY(docx.startsWith("PK"));
        const QString folder = project();
        const QString path = folder + "/Spec C.docx";
        test::put(path, docx);
        const QString converted = folder + "/Review and Response/Converted";
        {
            Viewer v = make_viewer();
            start_project(v, folder);
            v->documents().load_pdf_from_list(path);
            QTRY_VERIFY_WITH_TIMEOUT(v->documents().document(), kConversionWait);
            // The comment is a note of the document, listed apart from the points.
            const auto doc = v->documents().document();
            QCOMPARE(doc->notes().size(), 1);
            // Only the beginning of the author is compared, so further text after the name does
            // not matter.
            QVERIFY2(
                doc->notes()[0].author.startsWith("Bob Jones"), qPrintable(doc->notes()[0].author));
            QCOMPARE(doc->notes()[0].text, QStringLiteral("Please check this value"));
            auto* notes = v->findChild<QListWidget*>("document_notes");
            QVERIFY(notes && !notes->isHidden());
            QCOMPARE(notes->count(), 1);
            QVERIFY(QFileInfo(converted + "/Spec C.docx.changes.json").isFile());

            // The pages show the change marked; the point quotes it accepted.
            QRectF changed;
            // The page shows the deleted and the inserted value side by side, so "1.5" and "1.3"
            // read as "1.51.3" in the line. That string finds the line to click on.
            for (const auto& line : fitz::page_lines(*doc, 0))
                if (line.text.contains("1.51.3"))
                    changed = line.box;
            QVERIFY(!changed.isEmpty());
            // The box is in page coordinates, but the click is handled in those of the view, so it
            // is converted before its centre is taken.
            place_point(v, 0, v->pages().page_box_to_view(0, changed).center(), "check");
            const ReviewPoint* point = v->review().comments().find(0, "1.1");
            QVERIFY(point);
            // The quote leaves out the deleted "1.5" and keeps "1.3", although the page shows
            // both. The clause comes from the heading above the paragraph.
            QCOMPARE(point->quote.value_or(QString()),
                QStringLiteral("The clearance shall be 1.3 mm at most."));
            QCOMPARE(point->clause.value_or(QString()), QStringLiteral("4.2 Pumps"));
        }

        // A conversion kept by an earlier version (no version in its record, no changes
        // beside it) opens as it is without LibreOffice, and is made again with it.
        const QString record_path = converted + "/Spec C.docx.json";
        // Both steps are needed to imitate the older state: the version is taken out of the
        // record, and the file with the changes is removed.
        Json record = read_json_file(record_path);
        record.erase("conversion_version");
        write_json_file(record_path, record, JsonForm::Plain);
        QFile::remove(converted + "/Spec C.docx.changes.json");
        {
            const NoLibreOffice none;
            Viewer v = make_viewer();
            start_project(v, folder);
            v->documents().load_pdf_from_list(path);
            // No wait here: with no LibreOffice to be found, the old conversion is accepted within
            // the call.
            QVERIFY(v->documents().document());
            QVERIFY(v.dialogs->messages.isEmpty());
        }
        {
            // A LibreOffice that fails: the earlier conversion is shown, without a box.
            QTemporaryDir bin;
            // The script uses only the absolute path of the shell and commands built into it, so
            // it runs although PATH holds nothing but this folder.
            test::put(bin.filePath("soffice"), "#!/bin/sh\necho broken\nexit 1\n");
            // Without the execute permission the script could not be started as a program.
            QFile::setPermissions(
                bin.filePath("soffice"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
            const QByteArray saved = qgetenv("PATH");
            qputenv("PATH", bin.path().toUtf8());
            Viewer v = make_viewer();
            start_project(v, folder);
            v->documents().load_pdf_from_list(path);
            // A wait is needed this time, as the conversion is tried first and the old pages come
            // only after it has failed.
            QTRY_VERIFY_WITH_TIMEOUT(v->documents().document(), kConversionWait);
            // PATH may only be restored once the document is there; earlier, the real LibreOffice
            // might be found. The last part of the test needs the real one again.
            qputenv("PATH", saved);
            QVERIFY(v.dialogs->messages.isEmpty());
            QCOMPARE(
                v->documents().document()->source().file_read(), converted + "/Spec C.docx.pdf");
        }
        Viewer v = make_viewer();
        start_project(v, folder);
        v->documents().load_pdf_from_list(path);
        // No document yet shows that the old conversion was not simply opened: with LibreOffice
        // available, a record without a version leads to a new conversion.
        QVERIFY(!v->documents().document());
        QTRY_VERIFY_WITH_TIMEOUT(v->documents().document(), kConversionWait);
        QVERIFY(QFileInfo(converted + "/Spec C.docx.changes.json").isFile());
        QVERIFY(read_json_file(record_path).contains("conversion_version"));
        // Its source has not changed: no bar says so.
        auto* bar = v->findChild<SourceChangedBar*>();
        // The bar may not exist at all if it was never needed, so a null pointer is as good as a
        // hidden bar.
        QVERIFY(!bar || bar->isHidden());
        // The point placed in the first part is still there after the conversion was made again.
        QCOMPARE(v->review().comments().point_count(), 1);
    }

    void changed_source_is_converted_again_with_the_bar()
    {
        if (soffice.isEmpty())
            QSKIP("LibreOffice (soffice) is not installed");
        const QString folder = project();
        const QString path = folder + "/spec.docx";
        test::put(path, docx_one);
        const QString converted = folder + "/Review and Response/Converted";
        Viewer v = make_viewer();
        start_project(v, folder);
        v->documents().load_pdf(path);
        QTRY_VERIFY_WITH_TIMEOUT(v->documents().document(), kConversionWait);
        place_point(v, 0, QPoint(80, 80), "point");
        // Read before the source changes, to compare with the copy that is set aside later.
        const QByteArray first = read_file(converted + "/spec.docx.pdf");

        test::put(path, docx_two);
        const auto before = v->documents().document();
        v->documents().load_pdf(path);
        // The old document stays open during the new conversion, so waiting for just any document
        // would succeed at once; the wait is for a different one.
        QTRY_VERIFY_WITH_TIMEOUT(v->documents().document() != before, kConversionWait);
        // load_pdf words the bar as "Active document", whereas load_pdf_from_list, used in other
        // tests, gives "Active file".
        QCOMPARE(file_bar(v)->text(), QStringLiteral("Active document: spec.docx"));
        // The earlier PDF is kept byte for byte under a name with "previous" before the new one
        // takes its place.
        QCOMPARE(read_file(converted + "/spec.docx.previous.pdf"), first);
        QVERIFY(read_file(converted + "/spec.docx.pdf") != first);
        auto* changed = v->findChild<SourceChangedBar*>();
        QVERIFY(changed && !changed->isHidden());
        QCOMPARE(changed->text(),
            QStringLiteral(
                "spec.docx changed since its points were placed; check their positions."));
        QCOMPARE(v->review().comments().point_count(), 1);
        // The text of the new source is on the pages.
        QVERIFY(fitz::page_lines(*v->documents().document(), 0).size() > 0);
        bool beta = false;
        // "Beta" occurs only in the second source, so finding it shows that the pages were made
        // from the new file.
        for (const auto& line : fitz::page_lines(*v->documents().document(), 0))
            beta = beta || line.text.contains("Beta");
        QVERIFY(beta);

        // Another document hides the bar.
        const QString text = folder + "/list.txt";
        test::put(text, "plain\n");
        // A text needs no conversion, so the bar can be checked directly after the call.
        v->documents().load_pdf(text);
        QVERIFY(changed->isHidden());
    }

    void without_libreoffice_a_box_and_texts_still_open()
    {
        const QString folder = project();
        const QString path = folder + "/Spec.docx";
        // This test also runs where LibreOffice is not installed and docx_one is empty. A few
        // bytes are enough then, because no conversion can start.
        test::put(path, docx_one.isEmpty() ? QByteArray("PK\x03\x04") : docx_one);
        const QString text = folder + "/list.txt";
        test::put(text, "one\ntwo\n");
        const NoLibreOffice none;
        Viewer v = make_viewer();
        start_project(v, folder);
        // Taken after the project has started, so that files made by starting it do not count as
        // written by the refused document.
        const QStringList entries = entries_under(folder);
        // Answers the one box that is expected; the list of messages records what it showed.
        v.dialogs->message_answers = { 0 };
        v->documents().load_pdf_from_list(path);
        QVERIFY(!v->documents().document());
        QCOMPARE(v.dialogs->messages.size(), 1);
        const MessageBoxContent& box = v.dialogs->messages[0];
        QCOMPARE(box.icon, QMessageBox::Critical);
        QCOMPARE(box.title, QStringLiteral("Cannot open Spec.docx"));
        QVERIFY2(box.text.contains("needs LibreOffice"), qPrintable(box.text));
        QVERIFY2(box.text.contains("libreoffice-writer-nogui"), qPrintable(box.text));
        QCOMPARE(entries_under(folder), entries);

        // The refusal must not get in the way of the next document: a text opens in the same
        // viewer, still without LibreOffice.
        v->documents().load_pdf_from_list(text);
        QVERIFY(v->documents().document());
        QCOMPARE(v->documents().document()->path(), text);
    }

    void failed_or_cancelled_conversion_writes_nothing()
    {
        if (soffice.isEmpty())
            QSKIP("LibreOffice (soffice) is not installed");
        const QString folder = project();
        const QString damaged = folder + "/damaged.docx";
        // Starts like a zip archive but is none, so it is LibreOffice that has to fail on it.
        test::put(damaged, QByteArray("PK\x03\x04 this is no Word document"));
        const QString good = folder + "/good.docx";
        test::put(good, docx_one);
        Viewer v = make_viewer();
        start_project(v, folder);
        const QStringList entries = entries_under(folder);

        v.dialogs->message_answers = { 0 };
        v->documents().load_pdf(damaged);
        auto* bar = v->findChild<ConversionBar*>();
        // Waits for the end of the conversion and not for a document, as none will come.
        QTRY_VERIFY_WITH_TIMEOUT(!bar->converting(), kConversionWait);
        QVERIFY(!v->documents().document());
        QCOMPARE(v.dialogs->messages.size(), 1);
        QCOMPARE(v.dialogs->messages[0].title, QStringLiteral("Cannot open damaged.docx"));
        QVERIFY2(v.dialogs->messages[0].text.contains("LibreOffice"),
            qPrintable(v.dialogs->messages[0].text));

        v->documents().load_pdf(good);
        // The same bar serves the second conversion, so the pointer found earlier is still used.
        QVERIFY(bar->converting());
        bar->cancel_button()->click();
        QVERIFY(!bar->converting());
        QVERIFY(bar->isHidden());
        QVERIFY(!file_bar(v)->isHidden());
        // Gives the event loop time to deliver anything late from the stopped conversion, which
        // must neither open a document nor show a box.
        QTest::qWait(200);
        QVERIFY(!v->documents().document());
        // Still the one box from the damaged document: cancelling shows none.
        QCOMPARE(v.dialogs->messages.size(), 1);
        QCOMPARE(entries_under(folder), entries);
        // The temporary folders of both conversions have to be gone as well, after the failure and
        // after the cancelling.
        QCOMPARE(entries_under(temp_root.path()), QStringList());
    }

    // When LibreOffice cannot give the document's text, or gives one that cannot be read,
    // the pages still come, without a record of tracked changes.
    void pages_come_without_the_text_data()
    {
        QTest::addColumn<QByteArray>("text_step");
        QTest::newRow("text step fails") << QByteArray("exit 1");
        // This step succeeds and writes its file, but the elements are never closed, so the
        // failure comes only on reading it.
        QTest::newRow("text is no XML")
            << QByteArray("printf '<office:document><text:p>' > \"$out/$base.fodt\"");
    }
    void pages_come_without_the_text()
    {
        QFETCH(QByteArray, text_step);
        const QString pdf = tmp.filePath("fixture.pdf");
        make_pdf(pdf, QList<PageFixture>(1));
        const QString script = tmp.filePath("two-step-soffice");
        // The loop remembers the previous argument to pick up the values after --outdir and
        // --convert-to; the last argument is the input. For x.docx, `base` becomes x. A format
        // starting with pdf copies the fixture to x.pdf in the output folder, and any other runs
        // the step of the row.
        test::put(script,
            "#!/bin/sh\nprev=''; fmt=''; out=''; last=''\n"
            "for a in \"$@\"; do\n"
            "  [ \"$prev\" = --outdir ] && out=\"$a\"\n"
            "  [ \"$prev\" = --convert-to ] && fmt=\"$a\"\n"
            "  prev=\"$a\"; last=\"$a\"\ndone\n"
            "base=$(basename \"$last\"); base=${base%.*}\n"
            "case \"$fmt\" in\n  pdf*) cp '"
                + pdf.toUtf8() + "' \"$out/$base.pdf\" ;;\n  *) " + text_step + " ;;\nesac\n");
        QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        DocumentConversion conversion;
        QSignalSpy finished(&conversion, &DocumentConversion::finished);
        QSignalSpy failed(&conversion, &DocumentConversion::failed);
        // x.docx is never created: the script uses only its name.
        conversion.start(tmp.filePath("x.docx"), script);
        QVERIFY(finished.wait(20000));
        // The loss of the text is not reported as a failure, as the pages are there.
        QCOMPARE(failed.size(), 0);
        const QString made = finished[0][1].toString();
        QCOMPARE(read_file(made), read_file(pdf));
        // The missing file is how later readers learn that there is no record of changes.
        QVERIFY(!QFileInfo::exists(tracked_changes_beside(made)));
        QVERIFY(!conversion.running());
    }

    // A conversion that runs too long is killed and said so.
    void overlong_conversion_is_stopped()
    {
        const QString script = tmp.filePath("slow-soffice");
        test::put(script, "#!/bin/sh\nsleep 60\n");
        QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        DocumentConversion conversion;
        QSignalSpy failed(&conversion, &DocumentConversion::failed);
        QElapsedTimer clock;
        clock.start();
        // The last argument is the time limit, far below the 60 seconds the script sleeps, so only
        // stopping it can end the conversion in time.
        conversion.start(tmp.filePath("x.docx"), script, 300);
        QVERIFY(failed.wait(20000));
        // Shows that the signal came from the limit and not from the script reaching its end.
        QVERIFY(clock.elapsed() < 20000);
        QVERIFY2(failed[0][1].toString().contains("did not finish converting x.docx within"),
            qPrintable(failed[0][1].toString()));
        QVERIFY(!conversion.running());
    }

    // A plain text: laid out, a point placed, and its printable copy made from its pages.
    void text_takes_points_and_prints_with_dots()
    {
        const QString folder = project();
        const QString path = folder + "/requirements.txt";
        QByteArray text;
        // A hundred numbered lines with a tab each, enough to need a second page.
        for (int i = 1; i <= 100; ++i)
            text += "REQ-" + QByteArray::number(i) + "\tThe system shall do thing "
                + QByteArray::number(i) + ".\n";
        test::put(path, text);
        Viewer v = make_viewer();
        start_project(v, folder);
        v->documents().load_pdf_from_list(path);
        QVERIFY(v->documents().document());
        QCOMPARE(v->documents().document()->page_count(), 2);
        QCOMPARE(file_bar(v)->text(), QStringLiteral("Active file: requirements.txt"));
        // Page 1 is the second page, so the point also tests a page that exists only through the
        // layout.
        place_point(v, 1, QPoint(60, 60), "a remark");
        QVERIFY(QFileInfo(folder + "/Review and Response/requirements_NoRef.json").isFile());

        const QString target = tmp.filePath("requirements_marked.pdf");
        // Both answers are queued before the export, which asks for the target file and then shows
        // a message.
        v.dialogs->file_answers = { target };
        v.dialogs->message_answers = { 0 };
        v->reports().export_marked_pdf();
        const auto marked = fitz::Document::open(target);
        QCOMPARE(marked->page_count(), 2);
        bool found = false;
        // The line with REQ-61 must be on the second page of the copy. As the numbers end at 100,
        // no other line can match this text.
        for (const auto& line : fitz::page_lines(*marked, 1))
            found = found || line.text.contains("REQ-61");
        QVERIFY(found);
    }
};

// Unlike a test of plain functions, this one creates viewers, so it needs an application object
// with widget support.
QTEST_MAIN(WordDocumentTest)
#include "word_document_test.moc"
