// The runner of document work: a job's workers each have a context of their own, open their
// own copy of the document or share the open one, report progress and results on the thread
// that owns the job, and stop through their cookies when cancelled, reporting nothing after.

#include <QtTest>

#include <mupdf/fitz.h>

#include <atomic>

#include "pdf/document.h"
#include "pdf/runner.h"
#include "pdf/writer.h"

using namespace quillery;
using namespace quillery::fitz;

class RunnerTest : public QObject {
    Q_OBJECT
    QTemporaryDir tmp;
    QString three_pages;

private slots:
    void initTestCase()
    {
        three_pages = tmp.filePath("three.pdf");
        PdfWriter writer;
        for (int i = 0; i < 3; ++i) {
            writer.begin_page(200, 300);
            writer.draw_text(20, 40, QStringLiteral("page %1").arg(i + 1));
        }
        writer.save(three_pages);
    }

    // Each worker reads the document, its own copy or the shared one, on a thread and a
    // context of its own; progress, results and the end come on the job owner's thread.
    void workers_report_on_the_owners_thread_data()
    {
        QTest::addColumn<bool>("shared");
        QTest::addColumn<int>("contexts");
        QTest::newRow("own copy, cloned contexts") << false << int(Job::Contexts::Cloned);
        QTest::newRow("own copy, fresh contexts") << false << int(Job::Contexts::Fresh);
        QTest::newRow("shared document") << true << int(Job::Contexts::Cloned);
    }
    void workers_report_on_the_owners_thread()
    {
        QFETCH(bool, shared);
        QFETCH(int, contexts);
        Job job;
        if (shared)
            job.set_document(Document::open(three_pages));
        else
            job.set_document(Source(three_pages));
        job.set_contexts(Job::Contexts(contexts));
        QList<int> counts;
        QList<int> progress;
        bool all_on_owner = true;
        std::atomic<bool> contexts_differ { true };
        std::atomic<fz_context*> first { nullptr };
        std::atomic<int> arrived { 0 };
        int finished = 0;
        connect(&job, &Job::progress, this, [&](int done, int total) {
            all_on_owner &= QThread::currentThread() == thread();
            progress << done * 10 + total;
        });
        connect(&job, &Job::finished, this, [&] {
            all_on_owner &= QThread::currentThread() == thread();
            ++finished;
        });
        job.start(
            [&](JobControl& control) {
                fz_context* mine = control.context();
                fz_context* none = nullptr;
                if (!first.compare_exchange_strong(none, mine) && none == mine)
                    contexts_differ = false;
                // Both at work at once: neither context is gone before the other is made.
                ++arrived;
                while (arrived.load() < 2)
                    QThread::msleep(1);
                const int count = control.document()->page_count();
                // Rendering works on the worker: it has a context of its own.
                control.document()->render(control.worker(), QTransform());
                control.progress(1, 1);
                control.post([&, count] {
                    all_on_owner &= QThread::currentThread() == thread();
                    counts << count;
                });
            },
            2);
        QVERIFY(job.running());
        QTRY_COMPARE(finished, 1);
        QVERIFY(!job.running());
        QVERIFY(!job.failure());
        QCOMPARE(counts, (QList<int> { 3, 3 }));
        QCOMPARE(progress, (QList<int> { 11, 11 }));
        QVERIFY(all_on_owner);
        QVERIFY(contexts_differ);
        QTest::qWait(20);
        QCOMPARE(finished, 1);
    }

    // What the work throws is the job's failure, and is thrown anew of the same kind on the
    // owner's thread.
    void a_failure_comes_back_of_its_kind()
    {
        Job job;
        job.set_document(Source(tmp.filePath("missing.pdf")));
        bool finished = false;
        connect(&job, &Job::finished, this, [&] { finished = true; });
        job.start([](JobControl& control) { control.document(); });
        QTRY_VERIFY(finished);
        QVERIFY(job.failure());
        QVERIFY_THROWS_EXCEPTION(RenderError, job.rethrow());
        // The next run starts afresh.
        job.set_document(Source(three_pages));
        finished = false;
        job.start([](JobControl& control) { control.document(); });
        QTRY_VERIFY(finished);
        QVERIFY(!job.failure());
    }

    // Cancelled, the workers see it through their cookies and cancelled(); nothing they
    // posted arrives after, nor the end.
    void a_cancelled_job_reports_nothing_more()
    {
        Job job;
        job.set_document(Source(three_pages));
        std::atomic<bool> posted { false };
        std::atomic<bool> saw_cookie { false };
        int delivered = 0;
        bool finished = false;
        connect(&job, &Job::finished, this, [&] { finished = true; });
        job.start([&](JobControl& control) {
            control.post([&] { ++delivered; });
            posted = true;
            auto* cookie = static_cast<fz_cookie*>(control.cookie());
            while (!cookie->abort)
                QThread::msleep(1);
            saw_cookie = control.cancelled();
        });
        while (!posted)
            QThread::msleep(1);
        job.cancel();
        QVERIFY(!job.running());
        job.wait();
        QVERIFY(saw_cookie);
        QTest::qWait(30);
        QCOMPARE(delivered, 0);
        QVERIFY(!finished);
    }

    // A job destroyed while its work runs stops it and waits for it.
    void a_job_destroyed_waits_for_its_workers()
    {
        std::atomic<bool> ended { false };
        {
            Job job;
            job.start([&](JobControl& control) {
                while (!control.cancelled())
                    QThread::msleep(1);
                ended = true;
            });
        }
        QVERIFY(ended);
    }
};

QTEST_MAIN(RunnerTest)
#include "runner_test.moc"
