// The marked-PDF export when the open document's file has been damaged on disk since it
// was opened: never a crash; either a whole copy is made (it opens, with every page of the
// document) or the "Exporting error" box says why and nothing is written, and the open
// document, its points and the widgets stay as they were.

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <QtTest>

#include "app/tests/support/testsupport.h"
#include "core/errors.h"
#include "core/files.h"
#include "pdf/document.h"
#include "view/clickable_label.h"
#include "view/tests/broken_pdfs.h"

using namespace quillery;
using namespace quillery::test;

class BrokenExportTest : public QObject {
    Q_OBJECT
    QTemporaryDir tmp;
    QByteArray good;

private slots:
    void initTestCase()
    {
        make_pdf(tmp.filePath("good.pdf"), { {}, {} });
        good = read_file(tmp.filePath("good.pdf"));
    }

    void damaged_source_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        for (const auto& [name, bytes] : broken_variants(good))
            QTest::newRow(qPrintable(name)) << bytes;
    }
    void damaged_source()
    {
        QFETCH(QByteArray, bytes);
        static int round = 0;
        const QString folder = tmp.filePath(QString::number(++round));
        QDir().mkpath(folder);
        QFile::copy(tmp.filePath("good.pdf"), folder + "/doc.pdf");

        Viewer v = make_viewer();
        v->documents().load_pdf(folder + "/doc.pdf");
        v.dialogs->dialog_scripts.push_back(save_point_editor("dot"));
        v->review().handle_pdf_click(QPoint(80, 80), 1);
        const Json store = v->review().comments().to_json();
        const QList<Marker> markers = v->pages().page_widget(1)->markers();
        const QString bar = file_bar(v)->text();
        const auto* doc = v->documents().document().get();

        save_file_whole(folder + "/doc.pdf", bytes);
        const QString out = folder + "/marked.pdf";
        v.dialogs->file_answers.push_back(out);
        v->reports().export_marked_pdf();

        QCOMPARE(v.dialogs->messages.size(), 1);
        const MessageBoxContent& box = v.dialogs->messages[0];
        if (box.title == "Exporting error") {
            QCOMPARE(box.icon, QMessageBox::Critical);
            QVERIFY(box.text.startsWith("Could not create the marked PDF:\n"));
            QVERIFY(!QFile::exists(out));
        } else {
            QCOMPARE(box.title, QString("Succes"));
            int pages = 0;
            try {
                pages = fitz::Document::open(out)->page_count();
            } catch (const RenderError& e) {
                QFAIL(qPrintable("the copy reported made does not open: " + e.message()));
            }
            QCOMPARE(pages, 2);
        }
        QCOMPARE(v->documents().document().get(), doc);
        QCOMPARE(v->review().comments().to_json(), store);
        QCOMPARE(v->pages().page_widget(1)->markers(), markers);
        QCOMPARE(file_bar(v)->text(), bar);
        QCOMPARE(v->pages().page_count(), 2);
    }
};

QTEST_MAIN(BrokenExportTest)
#include "broken_export_test.moc"
