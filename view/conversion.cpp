// LibreOffice run in the background to convert a Word document to PDF.

#include "view/conversion.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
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
        // Reads both output channels, as the process merges them. readAll() empties the buffer, so
        // a second call would find nothing more.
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
    // Only the last suffix counts, in any case: "Report.DOCX" passes, "a.docx.pdf" does not. The
    // file's content is not looked at.
    const QString suffix = QFileInfo(path).suffix().toLower();
    return suffix == QLatin1String("docx") || suffix == QLatin1String("odt")
        || suffix == QLatin1String("doc") || suffix == QLatin1String("rtf");
}

QString find_soffice()
{
    // Searches the PATH and gives an empty string when there is no such program.
    return QStandardPaths::findExecutable(QStringLiteral("soffice"));
}

QString libreoffice_missing_message()
{
    return QStringLiteral("Opening Word documents needs LibreOffice, which is not installed "
                          "(the program \"soffice\" is not found). Install the package "
                          "libreoffice-writer-nogui and open the document again.");
}

DocumentConversion::DocumentConversion(QObject* parent)
    : QObject(parent)
{
    timeout_.setSingleShot(true);
    connect(&timeout_, &QTimer::timeout, this, [this] {
        // Must be set before stop(): the wait in there emits `finished`, so process_finished runs
        // inside it and already needs the flag.
        timed_out_ = true;
        stop();
    });
}

DocumentConversion::~DocumentConversion()
{
    if (process_) {
        // Cut off first, so that the wait in stop() cannot run process_finished and emit signals
        // from an object being destroyed. The work folder goes afterwards, with the members, when
        // the process has been killed.
        process_->disconnect(this);
        stop();
    }
}

bool DocumentConversion::running() const
{
    return process_ != nullptr;
}

void DocumentConversion::start(const QString& source, const QString& soffice, int timeout_ms)
{
    // A new start replaces a running conversion. This comes before `source_` changes, so
    // `cancelled` names the old document.
    if (process_)
        cancel();
    source_ = source;
    timed_out_ = false;
    // Replacing the folder deletes the previous one, so a PDF handed out by `finished` lasts until
    // the next start or the end of this object.
    work_ = std::make_unique<QTemporaryDir>(
        QDir::tempPath() + QStringLiteral("/quillery-convert-XXXXXX"));
    const QString name = QFileInfo(source).fileName();
    if (!work_->isValid()) {
        const QString why = work_->errorString();
        work_.reset();
        // Queued, so the caller gets `failed` only after start() has returned. The values are
        // captured as copies because they must outlive this call.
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
    // A profile of its own lets the conversion run beside a LibreOffice the user has open.
    const QString profile = work_->filePath(QStringLiteral("profile"));
    const QString out = work_->filePath(QStringLiteral("out"));
    QDir().mkpath(out);
    // LibreOffice's own temporary files go into the folder that is removed after it.
    const QString temp = work_->filePath(QStringLiteral("tmp"));
    QDir().mkpath(temp);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("TMPDIR"), temp);
    process_ = new QProcess(this);
    process_->setProcessEnvironment(environment);
    process_->setProcessChannelMode(QProcess::MergedChannels);
#ifdef Q_OS_UNIX
    // A process group of its own: LibreOffice's starter runs the office as its child, and
    // a kill reaches both.
    process_->setChildProcessModifier([] { ::setsid(); });
#endif
    connect(process_, &QProcess::finished, this, &DocumentConversion::process_finished);
    // QProcess emits no `finished` when the program fails to start, so that case is passed on by
    // hand. Other errors are left alone here, as a crash brings `finished` as well.
    connect(process_, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart && process_)
            process_finished(-1, QProcess::CrashExit);
    });
    process_->start(soffice,
        { QStringLiteral("--headless"), QStringLiteral("--norestore"),
            QStringLiteral("--nolockcheck"),
            QStringLiteral("-env:UserInstallation=")
                + QUrl::fromLocalFile(profile).toString(QUrl::FullyEncoded),
            QStringLiteral("--convert-to"), QStringLiteral("pdf"), QStringLiteral("--outdir"), out,
            source });
    timeout_.start(timeout_ms);
}

void DocumentConversion::stop()
{
    if (!process_)
        return;
#ifdef Q_OS_UNIX
    const qint64 pid = process_->processId();
    // setsid() makes the child the leader of its group, so the group's number is its pid and the
    // minus sign addresses the whole group. A pid of 0 means nothing is running, and kill(0) would
    // hit this program's own group.
    if (pid > 0)
        ::kill(-pid_t(pid), SIGKILL);
#endif
    process_->kill();
    // Blocks for at most five seconds, so that the process is gone before its folder is removed.
    process_->waitForFinished(5000);
}

void DocumentConversion::cancel()
{
    if (!process_)
        return;
    timeout_.stop();
    // Without this the wait in stop() would run process_finished, and a cancelled conversion would
    // be reported as failed.
    process_->disconnect(this);
    stop();
    process_->deleteLater();
    process_ = nullptr;
    work_.reset();
    emit cancelled(source_);
}

void DocumentConversion::process_finished(int exit_code, QProcess::ExitStatus status)
{
    timeout_.stop();
    // Cleared before any signal goes out, so running() is already false for the receivers and they
    // may start the next conversion.
    QProcess* process = std::exchange(process_, nullptr);
    process->disconnect(this);
    // Not deleted at once: this may run from a signal of the process itself or from within its
    // wait, and its output and error are still read below.
    process->deleteLater();
    const QString name = QFileInfo(source_).fileName();
    const QString output = output_of(process);
    // LibreOffice swaps only the last suffix, so "a.b.docx" becomes "a.b.pdf", which is what
    // completeBaseName() gives.
    const QString pdf = work_ ? work_->filePath(QStringLiteral("out/")
                            + QFileInfo(source_).completeBaseName() + QStringLiteral(".pdf"))
                              : QString();
    // Tested first, since a killed process also ends as a crash and would get the wrong message.
    if (timed_out_) {
        work_.reset();
        emit failed(source_,
            QStringLiteral("LibreOffice did not finish converting %1 within %2 seconds and was "
                           "stopped.")
                .arg(name)
                .arg(timeout_.interval() / 1000));
        return;
    }
    // An exit code of 0 is not proof enough. The size is 0 for a missing file too, so this also
    // covers a run that wrote nothing.
    if (status == QProcess::NormalExit && exit_code == 0 && QFileInfo(pdf).size() > 0) {
        emit finished(source_, pdf);
        return;
    }
    QString why;
    // A failed start arrives here with CrashExit, so it has to be told apart before the exit
    // status is looked at.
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

} // namespace quillery
