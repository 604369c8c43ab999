#pragma once
// A Word document (.docx, .odt, .doc, .rtf) converted to PDF by LibreOffice, in the
// background: `soffice --headless --convert-to pdf` runs in a QProcess of its own, with a
// private profile folder so that a LibreOffice the reviewer has open is not disturbed and two
// conversions do not collide. Nothing of the window waits for it.
//
// The PDF keeps the document's comments as notes (PDF text annotations, pdf/notes.h) and
// shows its tracked changes marked. A second run beside the first (a profile of its own)
// gives the document as a flat OpenDocument text, from which the paragraphs with deleted
// text are read on a thread of their own (view/tracked_changes.h) and written beside the
// PDF (tracked_changes_beside): the clause anchors read the document as it reads with its
// changes accepted. When that second run fails, the PDF alone is given.

#include <memory>

#include <QObject>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>

namespace quillery {

// True for the names of the files LibreOffice converts for the page view: ".docx", ".odt",
// ".doc" and ".rtf" (any case).
bool is_word_document(const QString& path);

// The LibreOffice program on PATH ("soffice"), or empty when there is none.
QString find_soffice();

// The message of the box when LibreOffice is missing.
QString libreoffice_missing_message();

// The PDF filter LibreOffice converts with: its PDF export, with the comments as notes.
QString pdf_conversion_filter();

// The record of the tracked changes a conversion leaves beside the PDF `pdf`:
// "{name}.changes.json" for "{name}.pdf".
QString tracked_changes_beside(const QString& pdf);

class DocumentConversion : public QObject {
    Q_OBJECT

public:
    // How long a conversion may run before it is killed.
    static constexpr int kTimeoutMs = 120 * 1000;

    explicit DocumentConversion(QObject* parent = nullptr);
    // Kills a conversion still running; no signal follows.
    ~DocumentConversion() override;

    // Starts converting `source` with `soffice` (find_soffice()); `timeout_ms` for tests.
    // Emits failed() at once (queued) when LibreOffice cannot be started. Only one conversion
    // at a time: a running one is cancelled first.
    void start(const QString& source, const QString& soffice, int timeout_ms = kTimeoutMs);
    // Kills the running conversion and removes what it made; emits cancelled().
    void cancel();
    bool running() const;
    const QString& source() const { return source_; }

signals:
    // The PDF made, in a temporary folder that lives until the next start, cancel or the
    // end of this object: the receiver copies it where it is kept (and the record of its
    // tracked changes beside it, when there is one).
    void finished(const QString& source, const QString& pdf);
    // Why it failed, in words for the reviewer (LibreOffice's own message included).
    void failed(const QString& source, const QString& message);
    void cancelled(const QString& source);

private:
    QProcess* launch(const QString& profile, const QStringList& convert,
        void (DocumentConversion::*when_done)(int, QProcess::ExitStatus));
    void process_finished(int exit_code, QProcess::ExitStatus status);
    void text_finished(int exit_code, QProcess::ExitStatus status);
    // Both runs are done and the pages are there: reads the text's changes, then finished().
    void complete();
    // Kills `process` and its children (null: nothing).
    static void stop(QProcess* process);
    // Lets go of `process` without a signal of it, killed when still running.
    void drop(QProcess*& process);

    QString source_;
    QString soffice_;
    std::unique_ptr<QTemporaryDir> work_;
    // The two runs, side by side: the pages (PDF) and the text (flat OpenDocument).
    QProcess* process_ = nullptr;
    QProcess* text_ = nullptr;
    QString pdf_; // the pages made, once they are
    QString fodt_; // the text made, once it is; empty when it failed
    QString text_failure_; // why it failed
    // The thread reading the text's tracked changes; it ends on its own when left.
    QObject* reading_ = nullptr;
    QTimer timeout_;
    bool timed_out_ = false;
};

} // namespace quillery
