// Opening documents that cannot be opened as they are: files this build cannot read and
// damaged files without pages are named in a "Cannot open" box (and still reach the crash
// hook) and leave no trace in the project folder; a PDF protected by a password opens once
// the reviewer gives it, the search's own workers included; what is clicked or typed while
// a file is read is dropped; the MuPDF adapter refuses a thread without a context of its own.

#include <QtTest>

#include <QAbstractButton>
#include <QCryptographicHash>
#include <QDirIterator>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QVBoxLayout>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <thread>

#include "app/tests/support/test_files.h"
#include "app/tests/support/testsupport.h"
#include "core/files.h"
#include "pdf/document.h"
#include "pdf/writer.h"
#include "view/clickable_label.h"
#include "view/find_bar.h"
#include "view/tests/broken_pdfs.h"

using namespace quillery;
using namespace quillery::test;

namespace {

QByteArray rc4(const QByteArray& key, const QByteArray& data)
{
    unsigned char s[256];
    for (int i = 0; i < 256; ++i)
        s[i] = static_cast<unsigned char>(i);
    for (int i = 0, j = 0; i < 256; ++i) {
        j = (j + s[i] + static_cast<unsigned char>(key[i % key.size()])) & 0xFF;
        std::swap(s[i], s[j]);
    }
    QByteArray out = data;
    for (int n = 0, i = 0, j = 0; n < out.size(); ++n) {
        i = (i + 1) & 0xFF;
        j = (j + s[i]) & 0xFF;
        std::swap(s[i], s[j]);
        out[n] = char(out[n] ^ s[(s[i] + s[j]) & 0xFF]);
    }
    return out;
}

QByteArray md5(const QByteArray& bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Md5);
}

// A one-page PDF with the text "Hello Secret", encrypted with the standard security
// handler (40-bit RC4, revision 2) so that it opens only with `password`.
QByteArray protected_pdf(const QByteArray& password)
{
    const QByteArray pad
        = QByteArray::fromHex("28BF4E5E4E758A4164004E56FFFA01082E2E00B6D0683E802F0CA9FE6453697A");
    const auto padded = [&](const QByteArray& pw) { return (pw + pad).left(32); };
    const QByteArray id = QByteArray::fromHex("0123456789abcdef0123456789abcdef");
    const qint32 permissions = -44;
    const QByteArray owner = rc4(md5(padded("owner")).left(5), padded(password));
    QByteArray p(4, 0);
    for (int i = 0; i < 4; ++i)
        p[i] = char((quint32(permissions) >> (8 * i)) & 0xFF);
    const QByteArray key = md5(padded(password) + owner + p + id).left(5);
    const QByteArray user = rc4(key, pad);
    const auto object_key = [&](int num) {
        QByteArray extra(5, 0);
        for (int i = 0; i < 3; ++i)
            extra[i] = char((num >> (8 * i)) & 0xFF);
        return md5(key + extra).left(10);
    };
    const QByteArray content = rc4(object_key(4), "BT /F1 24 Tf 40 150 Td (Hello Secret) Tj ET");

    QList<QByteArray> objects {
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 300] /Contents 4 0 R "
        "/Resources << /Font << /F1 5 0 R >> >> >>",
        "<< /Length " + QByteArray::number(content.size()) + " >>\nstream\n" + content
            + "\nendstream",
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
        "<< /Filter /Standard /V 1 /R 2 /O <" + owner.toHex() + "> /U <" + user.toHex() + "> /P "
            + QByteArray::number(permissions) + " >>",
    };
    return test::pdf_from_objects(
        objects, " /Encrypt 6 0 R /ID [<" + id.toHex() + "> <" + id.toHex() + ">]");
}

} // namespace

class OpeningTest : public QObject {
    Q_OBJECT
    QTemporaryDir tmp;
    QString current;

private slots:
    void initTestCase()
    {
        current = tmp.filePath("current.pdf");
        make_pdf(current, { {}, {} });
    }

    void cannot_open_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("reason"); // a part of the box's text
        QTest::addColumn<bool>("from_list");
        QTest::newRow("odp, Open PDF") << "Slides 1.odp" << QByteArray("PK\x03\x04 not a pdf")
                                       << "cannot open .odp files" << false;
        QTest::newRow("missing txt, project list")
            << "gone.txt" << QByteArray() << "gone.txt" << true;
        QTest::newRow("broken pdf, project list")
            << "broken.pdf" << QByteArray("%PDF-1.4\n%%EOF garbage") << "" << true;
        QTest::newRow("missing file") << "gone.pdf" << QByteArray() << "" << false;
        // MuPDF opens it as a document of no pages.
        QTest::newRow("page tree cut off, project list")
            << "cut.pdf" << page_tree_cut_off() << "no page can be read (" << true;
        QTest::newRow("page tree cut off, Open PDF")
            << "cut.pdf" << page_tree_cut_off() << "no page can be read (" << false;
    }
    void cannot_open()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, reason);
        QFETCH(bool, from_list);
        const QString folder = tmp.filePath("project");
        QDir().mkpath(folder);
        const QString path = folder + '/' + name;
        QFile::remove(path);
        if (!bytes.isEmpty())
            test::put(path, bytes);
        Viewer v = make_viewer();
        start_project(v, folder);
        v->documents().load_pdf(current);
        const auto* before = v->documents().document().get();
        // No lock, comment file or review folder is made for a file that is not opened.
        const QStringList entries = entries_under(folder);
        v.dialogs->message_answers.push_back(0);
        bool threw = false;
        try {
            if (from_list)
                v->documents().load_pdf_from_list(path);
            else
                v->documents().load_pdf(path);
        } catch (const std::exception&) {
            threw = true; // what the crash hook receives through the application object
        }
        QVERIFY(threw);
        QCOMPARE(v->documents().document().get(), before);
        QCOMPARE(v.dialogs->messages.size(), 1);
        const MessageBoxContent& box = v.dialogs->messages[0];
        QCOMPARE(box.icon, QMessageBox::Critical);
        QCOMPARE(box.title, "Cannot open " + name);
        QVERIFY(box.text.startsWith("Cannot open " + name + ":\n"));
        QVERIFY(box.text.size() > name.size() + 14); // a reason follows
        QVERIFY2(box.text.contains(reason), qPrintable(box.text));
        QCOMPARE(file_bar(v)->text(), QStringLiteral("Active document: current.pdf"));
        QCOMPARE(entries_under(folder), entries);
    }

    // Clicks and keys that arrive while a file is read were meant for the document shown
    // before: they are dropped, neither run meanwhile nor replayed on the new document.
    void input_while_a_file_is_read_is_dropped()
    {
        const QString other = tmp.filePath("other.pdf");
        make_pdf(other, { {}, {} });
        Viewer v = make_viewer();
        v->show();
        QVERIFY(QTest::qWaitForWindowExposed(v.window.get()));
        v->documents().load_pdf(current);
        QWidget* page = v->pages().page_widget(0);
        QTRY_VERIFY(page->isVisible());
        // Posted now, they arrive while the next file is read: a click on the page, which
        // would place a point, and Ctrl+F, which would open the find bar.
        const QPointF at(50, 50);
        QCoreApplication::postEvent(page,
            new QMouseEvent(QEvent::MouseButtonPress, at, page->mapToGlobal(at), Qt::LeftButton,
                Qt::LeftButton, Qt::NoModifier));
        QCoreApplication::postEvent(page,
            new QMouseEvent(QEvent::MouseButtonRelease, at, page->mapToGlobal(at), Qt::LeftButton,
                Qt::NoButton, Qt::NoModifier));
        QCoreApplication::postEvent(v->pages().scroll_area(),
            new QKeyEvent(QEvent::KeyPress, Qt::Key_F, Qt::ControlModifier));
        v->documents().load_pdf(other);
        QTest::qWait(50);
        QVERIFY(v.dialogs->dialog_titles.isEmpty());
        QVERIFY(v.dialogs->unexpected.isEmpty());
        QCOMPARE(QByteArray::fromStdString(v->review().comments().to_json().dump()),
            QByteArray(R"({"0":{},"1":{}})"));
        QVERIFY(!part<FindBar>(v, "find_bar")->isVisible());
    }

    // Asked from the event loop, the opening returns at once, no loop of its own turning, and
    // goes on once the file is read; what is clicked or typed meanwhile is dropped. The file
    // is a pipe that keeps the reading waiting until the test lets it go on.
    void an_opening_asked_from_the_event_loop_goes_on_once_the_file_is_read()
    {
        const QString pipe = tmp.filePath("slow_from_loop.pdf");
        QCOMPARE(mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
        Viewer v = make_viewer();
        v->show();
        QVERIFY(QTest::qWaitForWindowExposed(v.window.get()));
        v->documents().load_pdf(current);
        QWidget* page = v->pages().page_widget(0);
        QTRY_VERIFY(page->isVisible());
        bool opening_on_return = false;
        QEventLoop loop;
        QTimer::singleShot(0, v.window.get(), [&] {
            v->documents().load_pdf(pipe);
            opening_on_return = v->documents().opening();
            loop.quit();
        });
        loop.exec();
        QVERIFY(opening_on_return);
        const QPointF at(50, 50);
        QTest::mouseClick(page, Qt::LeftButton, {}, at.toPoint());
        QTest::keyClick(v->pages().scroll_area(), Qt::Key_F, Qt::ControlModifier);
        QTest::qWait(50);
        QVERIFY(v->documents().opening());
        QVERIFY(v.dialogs->dialog_titles.isEmpty());
        QVERIFY(!part<FindBar>(v, "find_bar")->isVisible());
        // Lets the reading go on: it finds nothing in the pipe.
        v.dialogs->message_answers = { 0 };
        int fd = -1;
        for (int tries = 0; fd < 0 && tries < 5000; ++tries) {
            fd = ::open(QFile::encodeName(pipe).constData(), O_WRONLY | O_NONBLOCK);
            if (fd < 0)
                QThread::msleep(1);
        }
        QVERIFY(fd >= 0);
        ::close(fd);
        QTRY_VERIFY(!v->documents().opening());
        QCOMPARE(v.dialogs->messages.size(), 1);
        QCOMPARE(v.dialogs->messages[0].title, QStringLiteral("Cannot open slow_from_loop.pdf"));
        QCOMPARE(file_bar(v)->text(), QStringLiteral("Active document: current.pdf"));
        QCOMPARE(QByteArray::fromStdString(v->review().comments().to_json().dump()),
            QByteArray(R"({"0":{},"1":{}})"));
    }

    // MuPDF's base context belongs to the window's thread; a thread without a context of its
    // own is refused rather than let it use that one at the same time.
    void a_thread_without_a_context_of_its_own_is_refused_data()
    {
        QTest::addColumn<int>("work");
        QTest::newRow("opening a document") << 0;
        QTest::newRow("writing a PDF") << 1;
    }
    void a_thread_without_a_context_of_its_own_is_refused()
    {
        QFETCH(int, work);
        QVERIFY(fitz::Document::open(current)); // the window's thread works on the base context
        QString refused;
        std::thread([&] {
            try {
                if (work == 0) {
                    fitz::Document::open(current);
                } else {
                    fitz::PdfWriter writer;
                    writer.begin_page(100, 100);
                    writer.draw_text(10, 10, "text");
                    writer.to_bytes();
                }
            } catch (const RenderError& e) {
                refused = e.message();
            }
        }).join();
        QCOMPARE(refused, QStringLiteral("a thread without a MuPDF context of its own"));
    }

    // The window goes on while a file is read, and a close asked for meanwhile comes once
    // the reading is over. The file is a pipe that keeps the reading waiting until the
    // window's own timer has run, and holds no document then.
    void the_window_turns_while_a_file_is_read_and_a_close_waits_for_it()
    {
        const QString pipe = tmp.filePath("slow.pdf");
        QCOMPARE(mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
        Viewer v = make_viewer();
        v->show();
        QVERIFY(QTest::qWaitForWindowExposed(v.window.get()));
        v->documents().load_pdf(current);
        bool turned = false;
        bool shown_after_close = false;
        QTimer::singleShot(0, v.window.get(), [&] {
            turned = true;
            v->close();
            shown_after_close = v->isVisible();
            // Lets the reading go on, once the reader is at the pipe: it finds nothing there.
            int fd = -1;
            for (int tries = 0; fd < 0 && tries < 5000; ++tries) {
                fd = ::open(QFile::encodeName(pipe).constData(), O_WRONLY | O_NONBLOCK);
                if (fd < 0)
                    QThread::msleep(1);
            }
            QVERIFY(fd >= 0);
            ::close(fd);
        });
        v.dialogs->message_answers = { 0, 1 }; // "Cannot open": OK; "Close": Discard
        QVERIFY_THROWS_EXCEPTION(RenderError, v->documents().load_pdf(pipe));
        QVERIFY(turned);
        QVERIFY(shown_after_close);
        QVERIFY(v->isVisible());
        QTRY_VERIFY(!v->isVisible());
        QCOMPARE(v.dialogs->messages.size(), 2);
        QCOMPARE(v.dialogs->messages[0].title, QStringLiteral("Cannot open slow.pdf"));
        QCOMPARE(v.dialogs->messages[1].title, QStringLiteral("Close"));
    }

    void password_pdf_opens_with_its_password_data()
    {
        QTest::addColumn<QStringList>("answers"); // "<cancel>" cancels
        QTest::addColumn<bool>("opened");
        QTest::addColumn<bool>("box");
        QTest::addColumn<bool>("from_list");
        QTest::newRow("right at once") << QStringList { "secret" } << true << false << false;
        QTest::newRow("right at the third try")
            << QStringList { "Secret", "", "secret" } << true << false << false;
        QTest::newRow("three wrong") << QStringList { "a", "b", "c" } << false << true << false;
        QTest::newRow("cancelled") << QStringList { "x", "<cancel>" } << false << false << false;
        QTest::newRow("cancelled, project list")
            << QStringList { "<cancel>" } << false << false << true;
    }
    void password_pdf_opens_with_its_password()
    {
        QFETCH(QStringList, answers);
        QFETCH(bool, opened);
        QFETCH(bool, box);
        QFETCH(bool, from_list);
        const QString path = tmp.filePath("locked.pdf");
        test::put(path, protected_pdf("secret"));
        Viewer v = make_viewer();
        v->documents().load_pdf(current);
        for (const QString& a : answers)
            v.dialogs->password_answers.push_back(a == "<cancel>" ? QString() : a);
        v.dialogs->message_answers.push_back(0);
        bool threw = false;
        try {
            if (from_list)
                v->documents().load_pdf_from_list(path);
            else
                v->documents().load_pdf(path);
        } catch (const fitz::PasswordError&) {
            threw = true;
        }
        QCOMPARE(v.dialogs->password_labels.size(), answers.size());
        QVERIFY(v.dialogs->password_labels[0].startsWith("locked.pdf is protected by a password"));
        if (answers.size() > 1)
            QVERIFY(v.dialogs->password_labels[1].contains("not right"));
        QCOMPARE(threw, box);
        QCOMPARE(v.dialogs->messages.size(), box ? 1 : 0);
        QCOMPARE(v->documents().document()->path() == path, opened);
        if (!opened) {
            // The bar names the document still open.
            QCOMPARE(file_bar(v)->text(), QStringLiteral("Active document: current.pdf"));
            return;
        }
        QCOMPARE(v->documents().document()->page_count(), 1);
        QCOMPARE(v->pages().page_count(), 1);
        QVERIFY(!v->documents().document()->render(0, QTransform()).isNull());
        // The search's workers open the file anew, with the same password.
        v->find().open_find_bar();
        v->find().start_search("hello secret");
        QTRY_COMPARE(part<FindBar>(v, "find_bar")->count_label()->text(), QStringLiteral("1 of 1"));
        // The printable copy with its dots is made from it too, protected as the document is.
        v.dialogs->dialog_scripts.push_back(save_point_editor(QString(), "dot"));
        v->review().handle_pdf_click(QPoint(40, 40), 0);
        const QString marked = tmp.filePath("locked_marked.pdf");
        v.dialogs->file_answers.push_back(marked);
        const int boxes = v.dialogs->messages.size();
        v->reports().export_marked_pdf();
        QCOMPARE(v.dialogs->messages.size(), boxes + 1);
        QCOMPARE(v.dialogs->messages.back().title, QStringLiteral("Succes"));
        QVERIFY_THROWS_EXCEPTION(fitz::PasswordError, fitz::Document::open(marked));
        const QColor dot
            = fitz::Document::open(marked, "secret")->render(0, QTransform()).pixelColor(40, 47);
        QVERIFY2(dot.red() > 200 && dot.green() < 80, qPrintable(dot.name()));
    }
};

QTEST_MAIN(OpeningTest)
#include "opening_test.moc"
