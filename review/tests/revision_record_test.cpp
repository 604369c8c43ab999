// What a document's points were placed on, and the copy of that revision.

#include <QtTest>

#include "core/files.h"
#include "review/revision_record.h"

using namespace quillery;

// Writes small files into a temporary folder of each test's own and fingerprints or copies them.
// The first test sends a record through its file beside the comment file and back, then checks
// that other content no longer matches it and that damaged records read as none. The second keeps
// a dated copy twice on one day and expects the first copy to stay.
class RevisionRecordTest : public QObject {
    Q_OBJECT

private slots:
    void record_round_trip_and_damage()
    {
        QTemporaryDir dir;
        const QString doc = dir.filePath("CW Pump Spec.pdf");
        const QString comments = dir.filePath("CW Pump Spec_NoRef.json");
        save_file_whole(doc, "%PDF-1.4 revision A");
        RevisionRecord record = fingerprint_document(doc, 3);
        // "%PDF-1.4" and "revision" have 8 characters each; with two spaces and the A that makes
        // 19 bytes.
        QCOMPARE(record.size, qint64(19));
        // SHA-256 gives 32 bytes, which are 64 hexadecimal digits.
        QCOMPARE(record.sha256.size(), 64);
        record.first_reviewed = QDate(2027, 1, 4);
        record.copy = revision_copy_name(doc, record.first_reviewed);
        QCOMPARE(record.copy, QStringLiteral("CW Pump Spec 2027-01-04.pdf"));
        write_revision_record(comments, record);
        const auto read = read_revision_record(comments);
        QVERIFY(read);
        QVERIFY(read->same_content(record));
        QCOMPARE(read->pages, 3);
        QCOMPARE(read->first_reviewed, QDate(2027, 1, 4));
        QCOMPARE(read->copy, record.copy);

        // Another content under the same name is another revision.
        save_file_whole(doc, "%PDF-1.4 revision B");
        // The new text has the same 19 bytes and the page count is again 3, so the hash alone
        // tells the two apart.
        QVERIFY(!fingerprint_document(doc, 3).same_content(*read));

        // A damaged record, or members of other types, read as none.
        for (const QByteArray& bad :
            { QByteArray("{"), QByteArray("[]"), QByteArray(R"({"size": "x", "sha256": 1})") }) {
            save_file_whole(revision_record_path(comments), bad);
            QVERIFY(!read_revision_record(comments));
        }
    }

    void copy_kept_once()
    {
        QTemporaryDir dir;
        const QString doc = dir.filePath("spec.pdf");
        save_file_whole(doc, "first");
        const QString copy
            = keep_revision_copy(doc, dir.filePath("Review and Response"), QDate(2027, 1, 4));
        QCOMPARE(copy, dir.filePath("Review and Response/Revisions/spec 2027-01-04.pdf"));
        save_file_whole(doc, "second");
        QCOMPARE(
            keep_revision_copy(doc, dir.filePath("Review and Response"), QDate(2027, 1, 4)), copy);
        // The second call met an existing copy: it returns that path and leaves the bytes of the
        // earlier content alone.
        QCOMPARE(read_file(copy), QByteArray("first"));
    }
};

QTEST_GUILESS_MAIN(RevisionRecordTest)
#include "revision_record_test.moc"
