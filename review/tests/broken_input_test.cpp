// Comment files that the fuzzing of the loader turned up: each is refused with
// FormatError by the reader, and through "Load Comments" gives the "Loading error" box with
// the store and the markers as they were, after which saving goes on as before.

#include <QDir>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include "app/tests/support/testsupport.h"
#include "core/errors.h"
#include "core/files.h"
#include "notes/notes_file.h"
#include "review/comment_store.h"
#include "view/clickable_label.h"

using namespace quillery;
using namespace quillery::test;

namespace {
QByteArray nested(int depth)
{
    return "{\"0\": {\"1.1\": {\"internal\": \"x\", \"extra\": " + QByteArray(depth, '[')
        + QByteArray(depth, ']') + "}}}";
}
} // namespace

class BrokenInputTest : public QObject {
    Q_OBJECT
    QTemporaryDir tmp;

private slots:
    void refused_files_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        // Loaded whole, this once overflowed the stack at the next auto-save.
        QTest::newRow("nested a million deep") << nested(1000000);
        QTest::newRow("nested past the limit") << nested(1001);
        QTest::newRow("cut inside a string") << QByteArray("{\"0\": {\"1.1\": {\"internal\": \"ab");
        QTest::newRow("escape of half a surrogate pair")
            << QByteArray("{\"0\": {\"1.1\": {\"internal\": \"\\ud800\"}}}");
        QTest::newRow("NUL byte") << QByteArray("{\"0\": {}}\0", 10);
        QTest::newRow("overlong UTF-8")
            << QByteArray("{\"0\": {\"1.1\": {\"internal\": \"\xC0\xAF\"}}}");
        QTest::newRow("number out of range")
            << QByteArray("{\"0\": {\"1.1\": {\"norm_x\": 1e999}}}");
    }
    void refused_files()
    {
        QFETCH(QByteArray, bytes);
        QVERIFY_THROWS_EXCEPTION(FormatError, parse_comment_file(bytes));

        static int round = 0;
        const QString folder = tmp.filePath(QString::number(++round));
        QDir().mkpath(folder + "/Review and Response");
        make_pdf(folder + "/doc.pdf", { {} });
        Viewer v = make_viewer();
        v->documents().load_pdf(folder + "/doc.pdf");
        v.dialogs->dialog_scripts.push_back(save_point_editor("mine"));
        v->review().handle_pdf_click(QPoint(50, 50), 0);
        const Json store = v->review().comments().to_json();
        const QString path = folder + "/Review and Response/doc_NoRef.json";
        save_file_whole(path, bytes);

        v->review().load_comments();
        QCOMPARE(v.dialogs->messages.size(), 1);
        QCOMPARE(v.dialogs->messages[0].title, QString("Loading error"));
        QCOMPARE(v->review().comments().to_json(), store);
        QCOMPARE(v->pages().page_widget(0)->markers().size(), 1);
        // The next save keeps what the refused file held aside rather than writing over it.
        v->review().auto_save_comments();
        QCOMPARE(read_comment_file(path), store);
        bool kept = false;
        for (const QString& name : QDir(folder + "/Review and Response").entryList(QDir::Files))
            kept = kept || read_file(folder + "/Review and Response/" + name) == bytes;
        QVERIFY(kept);
    }

    void deeply_nested_notes_file_is_unreadable()
    {
        const QString path = tmp.filePath("project_notes.json");
        save_file_whole(path, "[" + QByteArray(200000, '[') + QByteArray(200000, ']') + "]");
        QVERIFY_THROWS_EXCEPTION(FormatError, read_notes_file(path));
    }
};

QTEST_MAIN(BrokenInputTest)
#include "broken_input_test.moc"
