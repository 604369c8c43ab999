// The notes a PDF arrives with: its annotations that carry a text, read with their author,
// their page and their place in the page bounds space, from PDFs made at test time with
// MuPDF's own annotation calls.

#include <QtTest>

#include <mupdf/fitz.h>
#include <mupdf/pdf.h>

#include "pdf/document.h"

using namespace quillery;
using namespace quillery::fitz;

namespace {

struct Made {
    enum pdf_annot_type type;
    fz_rect rect; // in the page's space, as page_bounds has it
    const char* contents;
    const char* author;
    int flags = 0;
};

// A PDF of `pages` pages of 200 x 300 points turned by `rotate`, the annotations of
// `made[i]` on page i.
void make_pdf(const QString& path, int rotate, const QList<QList<Made>>& made)
{
    fz_context* ctx = fz_new_context(nullptr, nullptr, FZ_STORE_UNLIMITED);
    QVERIFY(ctx);
    pdf_document* doc = nullptr;
    pdf_page* page = nullptr;
    pdf_annot* annot = nullptr;
    int failed = 0;
    const QByteArray name = path.toUtf8();
    fz_var(doc);
    fz_var(page);
    fz_var(annot);
    fz_try(ctx)
    {
        doc = pdf_create_document(ctx);
        for (int i = 0; i < made.size(); ++i) {
            pdf_obj* obj
                = pdf_add_page(ctx, doc, fz_make_rect(0, 0, 200, 300), rotate, nullptr, nullptr);
            pdf_insert_page(ctx, doc, i, obj);
            pdf_drop_obj(ctx, obj);
            page = pdf_load_page(ctx, doc, i);
            for (const Made& m : made[i]) {
                annot = pdf_create_annot(ctx, page, m.type);
                pdf_set_annot_rect(ctx, annot, m.rect);
                if (m.contents)
                    pdf_set_annot_contents(ctx, annot, m.contents);
                if (m.author)
                    pdf_set_annot_author(ctx, annot, m.author);
                if (m.flags)
                    pdf_set_annot_flags(ctx, annot, m.flags);
                pdf_drop_annot(ctx, annot);
                annot = nullptr;
            }
            fz_drop_page(ctx, &page->super);
            page = nullptr;
        }
        pdf_save_document(ctx, doc, name.constData(), nullptr);
    }
    fz_always(ctx)
    {
        pdf_drop_annot(ctx, annot);
        if (page)
            fz_drop_page(ctx, &page->super);
        pdf_drop_document(ctx, doc);
    }
    fz_catch(ctx)
    {
        failed = 1;
    }
    fz_drop_context(ctx);
    QVERIFY(!failed);
}

} // namespace

class NotesTest : public QObject {
    Q_OBJECT

    QTemporaryDir tmp;

private slots:
    void notes_of_a_pdf_data()
    {
        QTest::addColumn<int>("rotate");
        QTest::newRow("upright") << 0;
        QTest::newRow("turned a quarter") << 90;
        QTest::newRow("upside down") << 180;
    }
    void notes_of_a_pdf()
    {
        QFETCH(int, rotate);
        const QString path = tmp.filePath(QStringLiteral("notes-%1.pdf").arg(rotate));
        const fz_rect sticky = fz_make_rect(20, 30, 40, 50);
        const fz_rect marked = fz_make_rect(10, 100, 150, 112);
        make_pdf(path, rotate,
            { { { PDF_ANNOT_TEXT, sticky, "Is 1.5 mm enough?", "Ann Smith" },
                  // No text, no note; a hidden one is not seen.
                  { PDF_ANNOT_TEXT, fz_make_rect(60, 60, 80, 80), nullptr, "Nobody" },
                  { PDF_ANNOT_TEXT, fz_make_rect(60, 90, 80, 110), "Hidden", "Ann",
                      PDF_ANNOT_IS_HIDDEN } },
                {},
                { // A square with a comment and without a name; a free text.
                    { PDF_ANNOT_SQUARE, marked, "Älteres Maß \u2013 check", nullptr },
                    { PDF_ANNOT_FREE_TEXT, fz_make_rect(30, 200, 120, 230), "Typed on the page",
                        "Bob, 01/02/24, " } } });
        if (QTest::currentTestFailed())
            return;
        const auto doc = Document::open(path);
        const QList<DocumentNote>& notes = doc->notes();
        QCOMPARE(notes.size(), 3);
        QCOMPARE(notes[0].page, 0);
        QCOMPARE(notes[0].author, QStringLiteral("Ann Smith"));
        QCOMPARE(notes[0].text, QStringLiteral("Is 1.5 mm enough?"));
        const QRectF expected(sticky.x0, sticky.y0, sticky.x1 - sticky.x0, sticky.y1 - sticky.y0);
        // The place in the page's bounds, whatever way the page is turned.
        QVERIFY2(qAbs(notes[0].box.left() - expected.left()) < 0.01
                && qAbs(notes[0].box.top() - expected.top()) < 0.01
                && qAbs(notes[0].box.width() - expected.width()) < 0.01
                && qAbs(notes[0].box.height() - expected.height()) < 0.01,
            qPrintable(QStringLiteral("box %1,%2 %3x%4")
                           .arg(notes[0].box.left())
                           .arg(notes[0].box.top())
                           .arg(notes[0].box.width())
                           .arg(notes[0].box.height())));
        QVERIFY(doc->page_bounds(0).contains(notes[0].box));
        QCOMPARE(notes[1].page, 2);
        QCOMPARE(notes[1].author, QString());
        QCOMPARE(notes[1].text, QStringLiteral("Älteres Maß \u2013 check"));
        QCOMPARE(notes[2].page, 2);
        // LibreOffice's date after the author's name is left out.
        QCOMPARE(notes[2].author, QStringLiteral("Bob, 01/02/24"));
        QCOMPARE(notes[2].text, QStringLiteral("Typed on the page"));
    }

    void a_pdf_without_notes_has_none()
    {
        const QString path = tmp.filePath(QStringLiteral("plain.pdf"));
        make_pdf(path, 0, { {}, {} });
        if (QTest::currentTestFailed())
            return;
        QVERIFY(Document::open(path)->notes().isEmpty());
    }
};

QTEST_GUILESS_MAIN(NotesTest)
#include "notes_test.moc"
