// Opening damaged documents: never a crash. A file MuPDF refuses throws (the crash hook
// takes it) and leaves the open document, its points and every widget as they were; a
// file MuPDF repairs opens, and the points stored for it are not lost at the next save.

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
#include "review/comment_store.h"
#include "view/clickable_label.h"
#include "view/tests/broken_pdfs.h"

using namespace quillery;
using namespace quillery::test;

namespace {

struct Shown {
    const fitz::Document* doc;
    Json store;
    QString file_name;
    int pages;
    int widgets;
    QList<Marker> markers;
    bool operator==(const Shown& o) const
    {
        return doc == o.doc && store == o.store && file_name == o.file_name && pages == o.pages
            && widgets == o.widgets && markers == o.markers;
    }
};

Shown shown(const Viewer& v)
{
    ClickableLabel* first = v->pages().page_widget(0);
    return { v->documents().document().get(), v->review().comments().to_json(), file_bar(v)->text(),
        page_list(v)->count(), v->pages().page_count(),
        first ? first->markers() : QList<Marker>() };
}

// True when some file of `folder` holds `text`.
bool kept_somewhere(const QString& folder, const QByteArray& text)
{
    for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::Hidden)) {
        QFile f(folder + '/' + name);
        if (f.open(QIODevice::ReadOnly) && f.readAll().contains(text))
            return true;
    }
    return false;
}

} // namespace

class BrokenDocumentTest : public QObject {
    Q_OBJECT
    QTemporaryDir tmp;
    QByteArray good;

private slots:
    void initTestCase()
    {
        make_pdf(tmp.filePath("good.pdf"), { {}, {}, {} });
        good = read_file(tmp.filePath("good.pdf"));
    }

    void damaged_files_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("from_list");
        for (const auto& [name, bytes] : broken_variants(good)) {
            QTest::newRow(qPrintable("load_pdf, " + name)) << bytes << false;
            QTest::newRow(qPrintable("project list, " + name)) << bytes << true;
        }
    }
    void damaged_files()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, from_list);
        static int round = 0;
        const QString folder = tmp.filePath(QString::number(++round));
        QDir().mkpath(folder + "/Review and Response");
        QFile::copy(tmp.filePath("good.pdf"), folder + "/current.pdf");
        save_file_whole(folder + "/broken.pdf", bytes);
        // The damaged document already has a stored point.
        save_file_whole(folder + "/Review and Response/broken_NoRef.json",
            "{\"0\": {\"1.1\": {\"internal\": \"stored earlier\"}}}");

        Viewer v = make_viewer();
        v->documents().load_pdf(folder + "/current.pdf");
        v.dialogs->dialog_scripts.push_back(save_point_editor("kept"));
        v->review().handle_pdf_click(QPoint(100, 100), 0);
        const Shown before = shown(v);
        QCOMPARE(before.markers.size(), 1);

        bool threw = false;
        try {
            if (from_list)
                v->documents().load_pdf_from_list(folder + "/broken.pdf");
            else
                v->documents().load_pdf(folder + "/broken.pdf");
        } catch (const std::exception&) {
            threw = true; // what the crash hook receives through the application object
        }
        if (v->documents().document().get() == before.doc) {
            QVERIFY(threw);
            QVERIFY(shown(v) == before);
            QVERIFY(kept_somewhere(folder + "/Review and Response", "kept"));
            return;
        }
        // MuPDF opened the damaged file (it repairs what it can): whatever it could show,
        // the next click saves without losing the point stored for it.
        QCOMPARE(page_list(v)->count(), v->pages().page_count());
        if (v->pages().page_widget(0)) {
            v.dialogs->dialog_scripts.push_back(save_point_editor("added"));
            v->review().handle_pdf_click(QPoint(30, 30), 0);
        }
        QVERIFY(kept_somewhere(folder + "/Review and Response", "stored earlier"));
    }
};

QTEST_MAIN(BrokenDocumentTest)
#include "broken_document_test.moc"
