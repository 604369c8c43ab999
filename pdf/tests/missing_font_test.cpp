// A character that no installed font has: drawn as "?", and its script named once in the
// debug log. The test sees only the DejaVu fonts (a fontconfig setup of its own).

#include <QtTest>

#include "core/crash.h"
#include "pdf/tests/support/text.h"
#include "pdf/text_layout.h"
#include "pdf/writer.h"

using namespace quillery;

// Writes Chinese text to a PDF while fontconfig is limited to one font directory, reads it back
// with extract_text, and checks the replaced characters, the measured width and the log. Qt Test
// runs initTestCase before the test slot, which depends on the font setup and the open log it
// leaves behind. The setup, cache, PDF and log share one temporary directory that lives as long as
// the test object.
class MissingFontTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;

private slots:
    void initTestCase()
    {
        // Before the first look-up: fontconfig reads its setup once.
        QFile conf(dir_.filePath("fonts.conf"));
        QVERIFY(conf.open(QIODevice::WriteOnly));
        conf.write("<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n"
                   "<fontconfig><dir>/usr/share/fonts/truetype/dejavu</dir><cachedir>"
            + dir_.filePath("cache").toUtf8() + "</cachedir></fontconfig>\n");
        // Closing flushes QFile's buffer, so the whole setup is on disk before its name goes into
        // the environment.
        conf.close();
        qputenv("FONTCONFIG_FILE", conf.fileName().toUtf8());
        DebugLog::open(dir_.filePath("debug_log.txt"));
    }

    void cleanupTestCase() { DebugLog::close(); }

    void drawn_as_question_mark_and_named_once()
    {
        const QString path = dir_.filePath("report.pdf");
        fitz::PdfWriter writer;
        writer.begin_page(fitz::kA4Width, fitz::kA4Height);
        writer.set_font(QStringLiteral("Helvetica"), 12);
        writer.draw_text(56, 700, QStringLiteral("Project 配管 ok"));
        writer.set_font(QStringLiteral("Helvetica-Bold"), 12);
        // A second font meets the same script, so a record made per font would show up as a second
        // one in the count below.
        writer.draw_text(56, 680, QStringLiteral("仕様"));
        writer.save(path);
        const QList<fitz::TextPage> pages = fitz::extract_text(path);
        QCOMPARE(pages.size(), 1);
        QStringList lines;
        for (const fitz::TextLine& line : pages[0].lines)
            lines << line.text;
        QCOMPARE(lines, (QStringList { "Project ?? ok", "??" }));
        QVERIFY(qAbs(fitz::text_width(QStringLiteral("Helvetica"), 12, QStringLiteral("配"))
                    - fitz::text_width(QStringLiteral("Helvetica"), 12, QStringLiteral("?")))
            < 1e-9);
        // A laid-out text draws its "?" in the cell too.
        const QByteArray laid_out = fitz::lay_out_text(QStringLiteral("配管"));
        QVERIFY(!laid_out.isEmpty());

        // The log is still open for writing until cleanupTestCase, so this relies on the records
        // having reached the file already. Reading after the measuring and the layout means a
        // repeated record from either would be counted too.
        QFile log(dir_.filePath("debug_log.txt"));
        QVERIFY(log.open(QIODevice::ReadOnly));
        const QStringList records = QString::fromUtf8(log.readAll()).split(QLatin1Char('\n'));
        QStringList named;
        for (const QString& record : records)
            if (record.contains(QLatin1String("Han")))
                named << record;
        QCOMPARE(named.size(), 1);
        QVERIFY2(named[0].startsWith(QLatin1String("WARNING:root:")), qPrintable(named[0]));
    }
};

QTEST_GUILESS_MAIN(MissingFontTest)
#include "missing_font_test.moc"
