// LibreOffice run in the background to convert a Word document to PDF.

#include "view/conversion.h"

#include "core/errors.h"
#include "core/files.h"
#include "core/status.h"
#include "view/tracked_changes.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QThread>
#include <QUrl>

#include <utility>

#ifdef Q_OS_UNIX
#include <csignal>
#include <unistd.h>
#endif

namespace quillery {

namespace {
    // LibreOffice's own words, shortened to what a box can show.
    QString output_of(QProcess* process)
    {
        // Reading drains the process, so a second call would give only what arrived since.
        QStringList lines;
        for (const QString& line : QString::fromLocal8Bit(process->readAll()).split('\n')) {
            // Said on every run where Java is not installed, which conversions do not need.
            if (!line.trimmed().isEmpty() && !line.contains(QLatin1String("javaldx")))
                lines << line.trimmed();
        }
        QString text = lines.join(QLatin1Char('\n'));
        constexpr int kMaxChars = 2000;
        if (text.size() > kMaxChars)
            text = text.left(kMaxChars) + QStringLiteral(" …");
        return text;
    }
} // namespace

bool is_word_document(const QString& path)
{
    // Only the part after the last dot counts, and the file is not opened: "plan.v2.DOCX" gives
    // "docx".
    const QString suffix = QFileInfo(path).suffix().toLower();
    return suffix == QLatin1String("docx") || suffix == QLatin1String("odt")
        || suffix == QLatin1String("doc") || suffix == QLatin1String("rtf");
}

QString find_soffice()
{
    return QStandardPaths::findExecutable(QStringLiteral("soffice"));
}

QString libreoffice_missing_message()
{
    return QStringLiteral("Opening Word documents needs LibreOffice, which is not installed "
                          "(the program \"soffice\" is not found). Install the package "
                          "libreoffice-writer-nogui and open the document again.");
}

QString pdf_conversion_filter()
{
    // The JSON form of the filter's options, which LibreOffice reads since 7.4.
    return QStringLiteral(
        "pdf:writer_pdf_Export:{\"ExportNotes\":{\"type\":\"boolean\",\"value\":\"true\"}}");
}

QString tracked_changes_beside(const QString& pdf)
{
    // "/a/plan.pdf" gives "/a/plan.changes.json"; a name without ".pdf" keeps its full length and
    // gets the ending added.
    QString base = pdf;
    if (base.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive))
        base.chop(4);
    return base + QStringLiteral(".changes.json");
}

DocumentConversion::DocumentConversion(QObject* parent)
    : QObject(parent)
{
    timeout_.setSingleShot(true);
    connect(&timeout_, &QTimer::timeout, this, [this] {
        // Set before the kill, because stop() waits for the process and its finish handler, which
        // reads this flag, can run inside that wait.
        timed_out_ = true;
        // The pages' run first: when they fail, the text's is let go with them.
        stop(process_ ? process_ : text_);
    });
}

DocumentConversion::~DocumentConversion()
{
    // The reading thread is not stopped, only cut off from this object; it works on its own copies
    // of the paths.
    if (reading_)
        reading_->disconnect(this);
    drop(process_);
    drop(text_);
}

bool DocumentConversion::running() const
{
    // Three stages count: the pages' run, the text's run and the reading of the text. Each pointer
    // is cleared before the matching result is reported, so a receiver of finished() or failed()
    // sees false here.
    return process_ != nullptr || text_ != nullptr || reading_ != nullptr;
}

void DocumentConversion::start(const QString& source, const QString& soffice, int timeout_ms)
{
    // Comes before source_ is overwritten, so that cancelled() names the old document.
    if (running())
        cancel();
    source_ = source;
    soffice_ = soffice;
    pdf_.clear();
    fodt_.clear();
    text_failure_.clear();
    timed_out_ = false;
    work_ = std::make_unique<QTemporaryDir>(
        QDir::tempPath() + QStringLiteral("/quillery-convert-XXXXXX"));
    const QString name = QFileInfo(source).fileName();
    if (!work_->isValid()) {
        const QString why = work_->errorString();
        work_.reset();
        // Queued, so that the caller has returned from start() before failed() arrives, as it may
        // still be connecting or updating its own state.
        QMetaObject::invokeMethod(
            this,
            [this, source, name, why] {
                emit failed(source,
                    QStringLiteral("Cannot make a temporary folder to convert %1: %2")
                        .arg(name, why));
            },
            Qt::QueuedConnection);
        return;
    }
    const QString out = work_->filePath(QStringLiteral("out"));
    const QString text = work_->filePath(QStringLiteral("text"));
    // Each run writes to a folder of its own, where the result is later looked up by name.
    QDir().mkpath(out);
    QDir().mkpath(text);
    // Both processes are created before either starts: process_finished() takes a null text_ to
    // mean that the text's run is over.
    process_ = launch(QStringLiteral("profile"),
        { QStringLiteral("--convert-to"), pdf_conversion_filter(), QStringLiteral("--outdir"), out,
            source },
        &DocumentConversion::process_finished);
    text_ = launch(QStringLiteral("profile-text"),
        { QStringLiteral("--convert-to"), QStringLiteral("fodt"), QStringLiteral("--outdir"), text,
            source },
        &DocumentConversion::text_finished);
    // One timer covers both runs together; it is stopped before the reading of the text begins.
    timeout_.start(timeout_ms);
    // A program that cannot be started says so at once, and the conversion ends there.
    process_->start();
    // Null when the first start failed at once, as process_finished() has then dropped the second
    // run.
    if (text_)
        text_->start();
}

QProcess* DocumentConversion::launch(const QString& profile, const QStringList& convert,
    void (DocumentConversion::*when_done)(int, QProcess::ExitStatus))
{
    // LibreOffice's own temporary files go into the folder that is removed after it.
    const QString temp = work_->filePath(QStringLiteral("tmp"));
    QDir().mkpath(temp);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("TMPDIR"), temp);
    auto* process = new QProcess(this);
    process->setProcessEnvironment(environment);
    // Errors and normal output arrive in one stream, which output_of() reads in one go.
    process->setProcessChannelMode(QProcess::MergedChannels);
#ifdef Q_OS_UNIX
    // A process group of its own: LibreOffice's starter runs the office as its child, and
    // a kill reaches both.
    process->setChildProcessModifier([] { ::setsid(); });
#endif
    connect(process, &QProcess::finished, this, when_done);
    // QProcess sends no finished() for a program that never started, so that case is passed to the
    // same handler as a crash with code -1. Other errors are left alone here, since a crash brings
    // its own finished().
    connect(process, &QProcess::errorOccurred, this,
        [this, process, when_done](QProcess::ProcessError error) {
            if (error == QProcess::FailedToStart && (process == process_ || process == text_))
                (this->*when_done)(-1, QProcess::CrashExit);
        });
    // The profile is given as an encoded file URL, so a space in the temporary path becomes %20.
    // Each run has its own profile name, as both run at the same time.
    process->setProgram(soffice_);
    process->setArguments(
        QStringList { QStringLiteral("--headless"), QStringLiteral("--norestore"),
            QStringLiteral("--nolockcheck"),
            QStringLiteral("-env:UserInstallation=")
                + QUrl::fromLocalFile(work_->filePath(profile)).toString(QUrl::FullyEncoded) }
        + convert);
    return process;
}

void DocumentConversion::stop(QProcess* process)
{
    if (!process)
        return;
#ifdef Q_OS_UNIX
    const qint64 pid = process->processId();
    // The negative id addresses the whole group that setsid() made. The id is 0 when nothing runs,
    // and kill() with 0 would hit this program's own group.
    if (pid > 0)
        ::kill(-pid_t(pid), SIGKILL);
#endif
    process->kill();
    // Blocks the caller for up to five seconds. If the process is still connected, its finish
    // handler runs within this call; the timeout relies on that.
    process->waitForFinished(5000);
}

void DocumentConversion::drop(QProcess*& process)
{
    if (!process)
        return;
    // Disconnected before the kill, or the finish handler would report a failure. Deletion is
    // deferred because this can run inside a signal handler, and the caller's own pointer is
    // nulled through the reference.
    process->disconnect(this);
    stop(process);
    process->deleteLater();
    process = nullptr;
}

void DocumentConversion::cancel()
{
    if (!running())
        return;
    timeout_.stop();
    drop(process_);
    drop(text_);
    if (reading_) {
        reading_->disconnect(this);
        reading_ = nullptr;
    }
    // The folder goes only after both processes are dead, since they write into it.
    work_.reset();
    emit cancelled(source_);
}

void DocumentConversion::process_finished(int exit_code, QProcess::ExitStatus status)
{
    // Clearing the member first makes a second call for the same run return at the next test.
    QProcess* process = std::exchange(process_, nullptr);
    if (!process)
        return;
    process->disconnect(this);
    process->deleteLater();
    const QString name = QFileInfo(source_).fileName();
    const QString output = output_of(process);
    // LibreOffice names its output after the source without its last suffix: "plan.v2.docx"
    // becomes "out/plan.v2.pdf".
    const QString pdf = work_ ? work_->filePath(QStringLiteral("out/")
                            + QFileInfo(source_).completeBaseName() + QStringLiteral(".pdf"))
                              : QString();
    // A zero exit code alone is not enough: the PDF must also exist and hold something, as size()
    // is 0 for a missing file.
    if (!timed_out_ && status == QProcess::NormalExit && exit_code == 0
        && QFileInfo(pdf).size() > 0) {
        pdf_ = pdf;
        if (!text_)
            complete();
        return; // else once the text is there too
    }
    timeout_.stop();
    // Without pages the text is of no use, so its run ends here too.
    drop(text_);
    if (timed_out_) {
        work_.reset();
        emit failed(source_,
            QStringLiteral("LibreOffice did not finish converting %1 within %2 seconds and was "
                           "stopped.")
                .arg(name)
                .arg(timeout_.interval() / 1000));
        return;
    }
    QString why;
    // Tested first, because launch() reports a failed start as CrashExit, which would otherwise
    // match the next case.
    if (process->error() == QProcess::FailedToStart)
        why = QStringLiteral("LibreOffice could not be started: %1").arg(process->errorString());
    else if (status != QProcess::NormalExit)
        why = QStringLiteral("LibreOffice stopped unexpectedly while converting %1.").arg(name);
    else
        why = QStringLiteral("LibreOffice could not convert %1.").arg(name);
    if (!output.isEmpty())
        why += QStringLiteral("\nLibreOffice says: ") + output;
    work_.reset();
    emit failed(source_, why);
}

void DocumentConversion::text_finished(int exit_code, QProcess::ExitStatus status)
{
    QProcess* process = std::exchange(text_, nullptr);
    if (!process)
        return;
    process->disconnect(this);
    process->deleteLater();
    const QString fodt = work_ ? work_->filePath(QStringLiteral("text/")
                             + QFileInfo(source_).completeBaseName() + QStringLiteral(".fodt"))
                               : QString();
    // A failure here does not fail the conversion; the reason is kept for complete() to show.
    if (!timed_out_ && status == QProcess::NormalExit && exit_code == 0 && QFileInfo(fodt).isFile())
        fodt_ = fodt;
    else
        text_failure_ = timed_out_ ? QStringLiteral("LibreOffice took too long")
            : process->error() == QProcess::FailedToStart ? process->errorString()
                                                          : output_of(process);
    // While the pages' run is still going, process_finished() calls complete() instead. An empty
    // pdf_ means there are no pages to give.
    if (!process_ && !pdf_.isEmpty())
        complete();
}

void DocumentConversion::complete()
{
    timeout_.stop();
    const QString name = QFileInfo(source_).fileName();
    if (fodt_.isEmpty()) {
        // The pages are there: they open, their quotes read as the pages show them.
        status_line(QStringLiteral("The text of %1 could not be read for its tracked changes: %2")
                        .arg(name, text_failure_),
            StatusKind::Failure);
        emit finished(source_, pdf_);
        return;
    }
    const QString fodt = fodt_;
    const QString record = tracked_changes_beside(pdf_);
    // Read on a thread of its own: a long document's text is large.
    auto error = std::make_shared<QString>();
    // The lambda holds copies and a shared error text, never `this`, so it may outlive the
    // conversion. The text is written before the thread ends and read only after its finished
    // signal.
    QThread* thread = QThread::create([fodt, record, error] {
        try {
            const QList<QStringList> paragraphs = paragraphs_with_deletions(read_file(fodt));
            // A document without deleted text leaves no record beside the PDF.
            if (!paragraphs.isEmpty())
                write_json_file(record, tracked_deletions_record(paragraphs), JsonForm::Plain);
        } catch (const Error& e) {
            *error = e.message();
        } catch (const std::exception& e) {
            *error = QString::fromLocal8Bit(e.what());
        }
    });
    reading_ = thread;
    // Tied to the thread itself, so it is still deleted after cancel() or the destructor has
    // disconnected this object.
    connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    connect(thread, &QThread::finished, this, [this, thread, error, name] {
        // The end of a reading that was given up must not report a result for a later conversion.
        if (reading_ != thread)
            return;
        reading_ = nullptr;
        if (!error->isEmpty())
            status_line(
                QStringLiteral("The tracked changes of %1 could not be read: %2").arg(name, *error),
                StatusKind::Failure);
        // Sent even when the reading failed: the pages are good without the record.
        emit finished(source_, pdf_);
    });
    thread->start();
}

} // namespace quillery
