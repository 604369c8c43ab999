// "Print…": the pages chosen in the print dialog printed with their dots (here into a PDF
// file, as the print dialog's "Print to File" does), and a printer that fails.

#include <QtTest>

#include <QPlainTextEdit>
#include <QPrinter>
#include <QProgressDialog>
#include <QPushButton>

#include "app/tests/support/testsupport.h"
#include "pdf/document.h"
#include "reports/print_run.h"

using namespace quillery;
using namespace quillery::test;

namespace {

// The bounding box of the pixels of `image` that `keep` takes.
template <typename Keep> QRect box_of(const QImage& image, Keep keep)
{
    // Starts as a null rectangle, which the union with the first kept pixel replaces. If no pixel
    // is kept the result stays empty, and that is how the printing test recognises a page without
    // a dot.
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (keep(image.pixelColor(x, y)))
                box |= QRect(x, y, 1, 1);
    return box;
}

bool is_red(const QColor& c)
{
    // Wide enough for colours that shift a little on the way through the printer's PDF, yet white
    // label pixels and the grey frame stay out.
    return c.red() > 200 && c.green() < 60 && c.blue() < 60;
}

// Anything but the white of the paper: the printed page, whose fixture has a grey frame.
bool is_printed(const QColor& c)
{
    // The limit of 250 rather than 255 lets nearly white pixels pass as paper, so they do not
    // widen the box.
    return c.red() < 250 || c.green() < 250 || c.blue() < 250;
}

// Prints into `path` the pages `from` to `to` (1-based; 0 and 0 for every page).
std::function<bool(QPrinter&)> print_to(const QString& path, int from = 0, int to = 0)
{
    // The returned function stands in for the user at the print dialog: it sets up the printer,
    // and true means "print". It runs after print_to has returned, so it must capture its values
    // by copy.
    return [=](QPrinter& printer) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(path);
        // With 0 the printer's range is left as the caller set it. The numbers passed on are
        // 1-based, as QPrinter counts pages.
        if (from > 0) {
            printer.setPrintRange(QPrinter::PageRange);
            printer.setFromTo(from, to);
        }
        return true;
    };
}

} // namespace

class PrintTest : public QObject {
    Q_OBJECT

    QTemporaryDir tmp;
    // Made once in initTestCase and shared by the slots, so a test that alters its document has to
    // work on a copy.
    QString pdf;
    // The point on each page that has one (0-based page, normalized place).
    const QMap<int, QPointF> points { { 1, { 0.6, 0.7 } }, { 3, { 0.3, 0.85 } } };

    // Places the points the way a user does, by clicking on the page and saving the dialog that
    // opens. The script must be queued before the click, one for each point, because the dialog is
    // answered while handle_pdf_click is still running.
    void place_points(const Viewer& v)
    {
        for (auto it = points.begin(); it != points.end(); ++it) {
            v.dialogs->dialog_scripts.push_back([](QDialog& d) {
                d.findChild<QPlainTextEdit*>("txt_internal")->setPlainText("dot");
                d.findChild<QPushButton*>("btn_save")->click();
                return d.result();
            });
            v->review().handle_pdf_click(
                v->pages().norm_to_view(it.key(), it.value().x(), it.value().y()), it.key());
        }
        // Makes sure both points really exist before a test looks for their dots. The count is
        // exact, so the review has to start without points.
        QCOMPARE(v->review().comments().point_count(), int(points.size()));
    }

private slots:
    void initTestCase()
    {
        pdf = tmp.filePath("spec.pdf");
        // Four default pages, the count that the print dialog is later expected to be given.
        make_pdf(pdf, QList<PageFixture>(4));
    }

    // Qt Test runs this before each test function and each data row, so a saved review of spec.pdf
    // does not bring earlier points into the next viewer. A file that is not there does no harm,
    // as the result of remove is ignored.
    void init() { QFile::remove(tmp.filePath("Review and Response/spec_NoRef.json")); }

    void prints_the_chosen_pages_with_their_dots_data()
    {
        // `from` and `to` are 1-based as in the dialog, `printed` is 0-based like the keys of
        // `points`: pages 2 to 3 become 1 and 2, of which just page 1 has a dot.
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<QList<int>>("printed");
        QTest::newRow("every page") << 0 << 0 << QList<int> { 0, 1, 2, 3 };
        QTest::newRow("pages 2 to 3") << 2 << 3 << QList<int> { 1, 2 };
        QTest::newRow("the last page") << 4 << 4 << QList<int> { 3 };
    }
    void prints_the_chosen_pages_with_their_dots()
    {
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(QList<int>, printed);
        Viewer v = make_viewer();
        v->documents().load_pdf(pdf);
        place_points(v);
        const QString out = tmp.filePath(QStringLiteral("printed_%1_%2.pdf").arg(from).arg(to));
        v.dialogs->print_scripts.push_back(print_to(out, from, to));
        StatusCapture status;
        v->reports().print_document();
        QCOMPARE(v.dialogs->print_pages, QList<int> { 4 });
        // The pages are printed while the window goes on.
        QVERIFY(v->reports().print_run());
        // Processes events until the run is gone, for up to a minute. The output may be opened
        // only after this, when the printer has finished writing it.
        QTRY_VERIFY_WITH_TIMEOUT(!v->reports().print_run(), 60000);
        QVERIFY(v.dialogs->messages.isEmpty());
        QVERIFY(v.dialogs->unexpected.isEmpty());
        QVERIFY(status.lines.contains(printed.size() == 1
                ? QStringLiteral("Printed \"spec.pdf\": 1 page")
                : QStringLiteral("Printed \"spec.pdf\": %1 pages").arg(printed.size())));

        const auto doc = fitz::Document::open(out);
        QCOMPARE(doc->page_count(), int(printed.size()));
        for (int i = 0; i < printed.size(); ++i) {
            const QImage image = doc->render(i, QTransform::fromScale(1.5, 1.5));
            // The frame marks the page's edges, so this box is the printed page without the
            // paper's margins.
            const QRect page = box_of(image, is_printed);
            // The page fills the paper's printable width or height.
            QVERIFY(page.width() > image.width() * 3 / 4 || page.height() > image.height() * 3 / 4);
            const QRect dot = box_of(image, is_red);
            // `i` counts the printed sheets, `shown` the document's pages. In the row for pages 2
            // to 3, sheet 0 is page 1 and needs a dot, while sheet 1 is page 2 and must have none.
            const int shown = printed[i];
            QCOMPARE(!dot.isEmpty(), points.contains(shown));
            if (dot.isEmpty())
                continue;
            // Measured relative to the page's box, so margins and print scale cancel out. With a
            // box starting at 100 and 600 wide, a dot centred at 280 gives 0.3.
            const QPointF at((QRectF(dot).center().x() - page.left()) / page.width(),
                (QRectF(dot).center().y() - page.top()) / page.height());
            const QPointF want = points[shown];
            QVERIFY2(qAbs(at.x() - want.x()) < 0.01 && qAbs(at.y() - want.y()) < 0.01,
                qPrintable(
                    QStringLiteral("page %1: dot at %2, %3").arg(shown).arg(at.x()).arg(at.y())));
        }
    }

    void a_printer_that_fails_gives_a_box()
    {
        Viewer v = make_viewer();
        v->documents().load_pdf(pdf);
        // The folder does not exist, so the printer cannot create its output file. The answer for
        // the error box is queued beforehand, since the box appears while the test waits.
        v.dialogs->print_scripts.push_back(print_to(tmp.filePath("no such folder/printed.pdf")));
        v.dialogs->message_answers.push_back(0);
        v->reports().print_document();
        QTRY_VERIFY(!v->reports().print_run());
        QCOMPARE(v.dialogs->messages.size(), 1);
        QCOMPARE(v.dialogs->messages[0].icon, QMessageBox::Critical);
        QCOMPARE(v.dialogs->messages[0].title, QStringLiteral("Printing error"));
        // Only the opening is compared; the reason after the line break is left open.
        QVERIFY(v.dialogs->messages[0].text.startsWith("\"spec.pdf\" could not be printed:\n"));
        // The window goes on: another printing works.
        const QString out = tmp.filePath("after_failure.pdf");
        v.dialogs->print_scripts.push_back(print_to(out, 1, 1));
        v->reports().print_document();
        QTRY_VERIFY_WITH_TIMEOUT(!v->reports().print_run(), 60000);
        QCOMPARE(fitz::Document::open(out)->page_count(), 1);
    }

    void a_document_changed_on_disk_gives_a_box()
    {
        const QString folder = tmp.filePath("changed");
        QDir().mkpath(folder);
        const QString doc = folder + "/spec.pdf";
        // A copy in a folder of its own, because the file is about to be overwritten and the other
        // tests still need the shared one.
        QFile::copy(pdf, doc);
        Viewer v = make_viewer();
        v->documents().load_pdf(doc);
        // Overwritten after loading, so the error has to come from printing and not from opening
        // the document. Closing the file puts the new content on disk before the printing starts.
        QFile file(doc);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write("no longer a PDF");
        file.close();
        const QString out = folder + "/printed.pdf";
        v.dialogs->print_scripts.push_back(print_to(out));
        v.dialogs->message_answers.push_back(0);
        v->reports().print_document();
        QTRY_VERIFY_WITH_TIMEOUT(!v->reports().print_run(), 60000);
        QCOMPARE(v.dialogs->messages.size(), 1);
        QCOMPARE(v.dialogs->messages[0].title, QStringLiteral("Printing error"));
        QCOMPARE(v.dialogs->messages[0].icon, QMessageBox::Critical);
    }

    void cancel_stops_the_printing()
    {
        Viewer v = make_viewer();
        v->documents().load_pdf(pdf);
        v.dialogs->print_scripts.push_back(print_to(tmp.filePath("cancelled.pdf")));
        StatusCapture status;
        v->reports().print_document();
        // The test itself lets no events run between the start and the click below, so the run is
        // still there to be cancelled.
        QVERIFY(v->reports().print_run());
        QProgressDialog* progress = v->reports().print_run()->progress();
        QVERIFY(progress && progress->isVisible());
        // The button found is the progress dialog's cancel button.
        progress->findChild<QPushButton*>()->click();
        // Right after the click the run may be gone already or merely stopped; both are accepted,
        // and the next line waits until it is gone.
        QVERIFY(!v->reports().print_run() || !v->reports().print_run()->running());
        QTRY_VERIFY(!v->reports().print_run());
        // Cancelling is not an error: it is told in the status line, without a message box.
        QVERIFY(v.dialogs->messages.isEmpty());
        QVERIFY(status.lines.contains(QStringLiteral("Printing of \"spec.pdf\" cancelled")));
    }

    void without_a_document_or_a_choice_nothing_is_printed()
    {
        Viewer v = make_viewer();
        v->show();
        // The key press below works as a shortcut only in a window that is shown and active.
        QVERIFY(QTest::qWaitForWindowExposed(v.window.get()));
        v->activateWindow();
        // Ctrl+P is "Print…".
        v.dialogs->message_answers.push_back(0);
        QTest::keyClick(v.window.get(), Qt::Key_P, Qt::ControlModifier);
        QCOMPARE(v.dialogs->messages.size(), 1);
        QCOMPARE(
            v.dialogs->messages[0].text, QStringLiteral("First open a PDF document to print it."));
        // The message comes instead of the print dialog, which would have recorded its page count
        // here.
        QVERIFY(v.dialogs->print_pages.isEmpty());
        // Cleared so that the count of 1 below belongs to the direct call, which must behave like
        // the shortcut.
        v.dialogs->messages.clear();
        v.dialogs->message_answers.push_back(0);
        v->reports().print_document();
        QCOMPARE(v.dialogs->messages.size(), 1);
        QVERIFY(v.dialogs->print_pages.isEmpty());
        v->documents().load_pdf(pdf);
        // False is the dialog closed without a choice: it was shown for four pages, but no run may
        // start.
        v.dialogs->print_scripts.push_back([](QPrinter&) { return false; });
        v->reports().print_document();
        QCOMPARE(v.dialogs->print_pages, QList<int> { 4 });
        QVERIFY(!v->reports().print_run());
    }
};

// Unlike the test of the marked copy, this one opens windows and dialogs and so needs a full
// QApplication.
QTEST_MAIN(PrintTest)
#include "print_test.moc"
