// The user manual viewer: Markdown when the manual is there, the fallback text otherwise,
// checked anew at every call.

#include <QtTest>

#include <QTextBrowser>

#include "app/tests/support/testsupport.h"
#include "core/crash.h"
#include "core/files.h"

using namespace quillery;
using namespace quillery::test;

class ManualTest : public QObject {
    Q_OBJECT

private slots:
    // Both calls go to the same window, so the second one passes only if the manual is looked up
    // again and the first result is not kept.
    void fallback_then_manual()
    {
        QTemporaryDir base;
        set_base_folder(base.path());
        Viewer v = make_viewer();
        QString plain, html, title;
        QSize size;
        // Copies what the test needs while the dialog exists; the comparisons run after show_help
        // has returned.
        auto read = [&](QDialog& d) {
            title = d.windowTitle();
            size = d.size();
            auto* browser = d.findChild<QTextBrowser*>();
            plain = browser->toPlainText();
            html = browser->toHtml();
            return QDialog::Rejected;
        };
        v.dialogs->dialog_scripts.push_back(read);
        v->show_help();
        QCOMPARE(title, QStringLiteral("User Manual"));
        QCOMPARE(size, QSize(1000, 600));
        QCOMPARE(plain, QStringLiteral("Manual (manual_E_***.md) not found."));

        // Put beside the program while it runs: shown at the next call.
        write_text_file(
            base.filePath("manual_E_V2.04.md"), QStringLiteral("# Heading\n\n- item *één*\n"));
        v.dialogs->dialog_scripts.push_back(read);
        v->show_help();
        QVERIFY(plain.contains(QStringLiteral("Heading")));
        // The asterisks are gone, so the emphasis was rendered, and "é" survived the way through
        // the file.
        QVERIFY(plain.contains(QStringLiteral("item één")));
        // Raw Markdown shown as plain text would still hold the heading's "#".
        QVERIFY(!plain.contains('#'));
        QVERIFY(html.contains("<li"));
    }

    void shipped_manual_is_beside_the_program()
    {
        // The manual is expected two folders above the one that holds the test program.
        const QString path = QCoreApplication::applicationDirPath() + "/../../manual_E_V2.04.md";
        QVERIFY(QFileInfo(path).isFile());
        // The size keeps an empty or stub file from passing as the manual.
        QVERIFY(QFileInfo(path).size() > 2000);
    }
};

QTEST_MAIN(ManualTest)
#include "manual_test.moc"
