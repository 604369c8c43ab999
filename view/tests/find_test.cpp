// Finding a text in the document: the matching rules, the hits as they arrive, and the
// search of a real PDF on worker threads.

#include <QtTest>

#include <condition_variable>
#include <mutex>

#include "pdf/search.h"
#include "pdf/writer.h"
#include "view/search_results.h"

using namespace quillery;

using Ranges = QList<std::pair<int, int>>;
Q_DECLARE_METATYPE(Ranges)

namespace {

// A PDF with one line of text per entry of `pages` (a null text: an empty page), drawn in
// Helvetica 12 at (72, 700) from the bottom-left corner of a 595 x 842 page.
void write_text_pdf(const QString& path, const QStringList& pages)
{
    fitz::PdfWriter writer;
    for (const QString& text : pages) {
        writer.begin_page(595, 842);
        writer.set_font(QStringLiteral("Helvetica"), 12);
        if (!text.isNull())
            writer.draw_text(72, 700, text);
    }
    writer.save(path);
}

// Runs a search to its end and gathers what it reported.
struct Run {
    std::mutex m;
    std::condition_variable cv;
    std::map<int, QList<fitz::TextHit>> pages;
    QList<int> order;
    bool done = false;
    QString error;
    // When set, the workers wait in their first report until `open` turns true.
    bool gated = false;
    bool open = false;
    int waiting = 0;

    std::unique_ptr<fitz::TextSearch> start(const QString& path, const QString& needle, int first)
    {
        return std::make_unique<fitz::TextSearch>(
            path, needle, first,
            [this](int page, const QList<fitz::TextHit>& hits) {
                std::unique_lock<std::mutex> lock(m);
                pages[page] = hits;
                order << page;
                ++waiting;
                cv.notify_all();
                cv.wait(lock, [this] { return !gated || open; });
            },
            [this](const QString& why) {
                std::lock_guard<std::mutex> lock(m);
                error = why;
                done = true;
                cv.notify_all();
            });
    }
    void wait()
    {
        std::unique_lock<std::mutex> lock(m);
        cv.wait(lock, [this] { return done; });
    }
};

} // namespace

class FindTest : public QObject {
    Q_OBJECT

    QTemporaryDir tmp;

private slots:
    void matching_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("needle");
        QTest::addColumn<Ranges>("hits");
        QTest::newRow("any case") << "Flange FLANGE flange"
                                  << "fLaNgE" << Ranges { { 0, 6 }, { 7, 13 }, { 14, 20 } };
        QTest::newRow("white space runs match") << "a  b\nc"
                                                << "b c" << Ranges { { 3, 6 } };
        QTest::newRow("over a line end") << "the\nflange"
                                         << "the flange" << Ranges { { 0, 10 } };
        QTest::newRow("hyphen at a line end joins") << "flan-\nge"
                                                    << "flange" << Ranges { { 0, 8 } };
        QTest::newRow("hyphen inside a line stays") << "flan-ge"
                                                    << "flange" << Ranges {};
        QTest::newRow("hits do not overlap") << "aaaa"
                                             << "aa" << Ranges { { 0, 2 }, { 2, 4 } };
        QTest::newRow("accented letters fold") << "ÉTÉ été"
                                               << "été" << Ranges { { 0, 3 }, { 4, 7 } };
        QTest::newRow("beyond the basic plane")
            << QString::fromUtf8("x\xF0\x9D\x90\x80y") << QString::fromUtf8("\xF0\x9D\x90\x80Y")
            << Ranges { { 1, 4 } };
        QTest::newRow("absent") << "flange"
                                << "gasket" << Ranges {};
        QTest::newRow("blank needle finds nothing") << "a b"
                                                    << " " << Ranges {};
    }
    void matching()
    {
        QFETCH(QString, text);
        QFETCH(QString, needle);
        QFETCH(Ranges, hits);
        QCOMPARE(fitz::find_in_text(text, needle), hits);
    }

    void results_arrive_in_any_order()
    {
        const QList<QList<QRectF>> one { { QRectF(1, 1, 1, 1) } };
        const QList<QList<QRectF>> two { { QRectF(1, 1, 1, 1) }, { QRectF(2, 2, 1, 1) } };
        SearchResults r;
        r.reset(6, 4); // visits 4, 5, 0, 1, 2, 3
        QCOMPARE(r.count_text(), QString());
        // Page 5 is done before page 4: the current hit waits for page 4.
        QVERIFY(!r.add_page(5, one));
        QCOMPARE(r.current_page(), -1);
        QCOMPARE(r.count_text(), QString());
        QVERIFY(r.add_page(4, {}));
        QCOMPARE(r.current_page(), 5);
        QCOMPARE(r.count_text(), QStringLiteral("1 of 1"));
        // Pages before the start page come later and count before it.
        QVERIFY(!r.add_page(1, two));
        QCOMPARE(r.count_text(), QStringLiteral("3 of 3"));
        QVERIFY(!r.add_page(1, two)); // a page is counted once
        QCOMPARE(r.count(), 3);
        r.add_page(0, {});
        r.add_page(2, one);
        r.add_page(3, {});
        r.set_finished();
        QCOMPARE(r.count_text(), QStringLiteral("4 of 4"));
        // Page order, wrapping both ways.
        QStringList seen;
        for (int i = 0; i < 5; ++i) {
            QVERIFY(r.next());
            seen << QStringLiteral("%1/%2").arg(r.current_page()).arg(r.current_on_page());
        }
        QCOMPARE(seen, (QStringList { "1/0", "1/1", "2/0", "5/0", "1/0" }));
        QVERIFY(r.previous());
        QVERIFY(r.previous());
        QCOMPARE(r.current_page(), 2);
        QCOMPARE(r.count_text(), QStringLiteral("3 of 4"));
        QCOMPARE(r.current_boxes(), QList<QRectF> { QRectF(1, 1, 1, 1) });

        r.reset(3, 0);
        for (int p = 0; p < 3; ++p)
            r.add_page(p, {});
        QVERIFY(!r.next());
        QCOMPARE(r.count_text(), QString());
        r.set_finished();
        QCOMPARE(r.count_text(), QStringLiteral("No matches"));
    }

    void search_of_a_document()
    {
        const QString pdf = tmp.filePath("words.pdf");
        write_text_pdf(pdf,
            { "The flange and the flange bolt", QString(), "Check FLANGE size", "no match here",
                "flanges too" });
        Run run;
        auto search = run.start(pdf, "Flange", 2);
        run.wait();
        QCOMPARE(run.error, QString());
        // Every page once, whatever the workers' order.
        QCOMPARE(run.order.size(), 5);
        QCOMPARE(int(run.pages.size()), 5);
        QCOMPARE(run.pages[0].size(), 2);
        QCOMPARE(run.pages[1].size(), 0);
        QCOMPARE(run.pages[2].size(), 1);
        QCOMPARE(run.pages[3].size(), 0);
        QCOMPARE(run.pages[4].size(), 1);
        // The boxes lie on the words, in the page's bounds (y downwards): the line's
        // baseline is 142 points from the top, the first word starts at 72.
        const QList<QRectF> first = run.pages[0][0].boxes;
        QCOMPARE(first.size(), 1);
        QVERIFY(first[0].left() > 72 && first[0].right() < 200);
        QVERIFY(first[0].top() < 142 && first[0].bottom() > 138);
        QVERIFY(run.pages[0][1].boxes[0].left() > first[0].right());
    }

    void a_document_that_cannot_be_opened()
    {
        Run run;
        auto search = run.start(tmp.filePath("missing.pdf"), "x", 0);
        run.wait();
        QVERIFY(!run.error.isEmpty());
        QVERIFY(run.pages.empty());
    }

    void cancelled_search_stops_reporting()
    {
        const QString pdf = tmp.filePath("long.pdf");
        write_text_pdf(pdf, QStringList(400, QStringLiteral("flange flange flange")));
        Run run;
        run.gated = true;
        auto search = run.start(pdf, "flange", 0);
        {
            // A worker has reported a page and waits: the search is under way.
            std::unique_lock<std::mutex> lock(run.m);
            run.cv.wait(lock, [&] { return run.waiting > 0; });
        }
        search->cancel();
        {
            std::lock_guard<std::mutex> lock(run.m);
            run.open = true;
            run.cv.notify_all();
        }
        search.reset(); // waits for the workers
        std::lock_guard<std::mutex> lock(run.m);
        QVERIFY(!run.done); // no end is reported after a cancel
        QVERIFY(run.order.size() < 400); // the workers stopped
        QCOMPARE(run.pages[run.order[0]].size(), 3);
    }
};

QTEST_GUILESS_MAIN(FindTest)
#include "find_test.moc"
