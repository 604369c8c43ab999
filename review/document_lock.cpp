#include "review/document_lock.h"

#include <unistd.h>

#include <cerrno>
#include <utility>
#include <vector>

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSysInfo>
#include <QUuid>

#include "core/errors.h"
#include "core/files.h"
#include "core/long_names.h"

namespace quillery {

namespace {

    // A QLockFile that another window has taken over. Unlocking it would remove the lock
    // file by its name, which is the other window's lock now, so it is never unlocked nor
    // destroyed: it stays here, reachable, until the process ends.
    void park(std::unique_ptr<QLockFile> lock)
    {
        static auto* parked = new std::vector<std::unique_ptr<QLockFile>>;
        parked->push_back(std::move(lock));
    }

    std::unique_ptr<QLockFile> new_lock(const QString& path)
    {
        auto lock = std::make_unique<QLockFile>(path);
        // Only a dead process makes a lock stale, never its age.
        lock->setStaleLockTime(0);
        return lock;
    }

    // Why the lock file `lock_path` could not be made.
    QString describe(QLockFile::LockError error, const QString& lock_path)
    {
        switch (error) {
        case QLockFile::NoError:
            return QString();
        case QLockFile::LockFailedError:
            return QStringLiteral("another window holds the lock");
        case QLockFile::PermissionError: {
            // QLockFile keeps the platform's words to itself; the folder tells them.
            const QByteArray folder = QFile::encodeName(QFileInfo(lock_path).absolutePath());
            if (::access(folder.constData(), W_OK) != 0)
                return QStringLiteral("the folder cannot be written (%1)")
                    .arg(system_error_text(errno));
            return QStringLiteral("the folder cannot be written");
        }
        case QLockFile::UnknownError:
            break;
        }
        return QStringLiteral("the lock file cannot be made");
    }

} // namespace

// Both names leave room for a temporary name beside them: the owner file is written whole,
// and QLockFile removes a stale lock through "{lock}.rmlock".
QString lock_path_for(const QString& comment_file)
{
    return path_with_tail(comment_file, QStringLiteral(".lock"), kMaxWrittenNameBytes);
}

QString lock_owner_path_for(const QString& comment_file)
{
    return path_with_tail(comment_file, QStringLiteral(".lock.owner"), kMaxWrittenNameBytes);
}

QString owner_name(const LockOwner& owner)
{
    return QCoreApplication::translate("quillery::DocumentLock", "%1 on %2")
        .arg(owner.user.isEmpty() ? QCoreApplication::translate("quillery::DocumentLock", "someone")
                                  : owner.user,
            owner.host.isEmpty()
                ? QCoreApplication::translate("quillery::DocumentLock", "another computer")
                : owner.host);
}

QString read_only_text(const LockOwner& owner)
{
    const QString since = owner.since.isValid()
        ? owner.since.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm"))
        : QCoreApplication::translate("quillery::DocumentLock", "an unknown time");
    return QCoreApplication::translate(
        "quillery::DocumentLock", "Read-only: %1 has this document open since %2.")
        .arg(owner_name(owner), since);
}

QByteArray owner_file_text(const LockOwner& owner, const QString& token)
{
    // One "key=value" line each; line breaks in a value would end it early.
    const auto line = [](const char* key, QString value) {
        value.replace(QLatin1Char('\n'), QLatin1Char(' '))
            .replace(QLatin1Char('\r'), QLatin1Char(' '));
        return QByteArray(key) + '=' + value.toUtf8() + '\n';
    };
    return line("user", owner.user) + line("host", owner.host)
        + line("pid", QString::number(owner.pid))
        + line("since", owner.since.toUTC().toString(Qt::ISODate)) + line("token", token);
}

LockOwner parse_owner_file(const QByteArray& text, QString* token)
{
    LockOwner owner;
    if (token)
        token->clear();
    for (const QByteArray& raw : text.split('\n')) {
        const QByteArray line = raw.endsWith('\r') ? raw.chopped(1) : raw;
        const qsizetype eq = line.indexOf('=');
        if (eq <= 0)
            continue;
        const QByteArray key = line.left(eq);
        const QString value = QString::fromUtf8(line.mid(eq + 1));
        if (key == "user")
            owner.user = value;
        else if (key == "host")
            owner.host = value;
        else if (key == "pid")
            owner.pid = value.toLongLong();
        else if (key == "since")
            owner.since = QDateTime::fromString(value, Qt::ISODate);
        else if (key == "token" && token)
            *token = value;
    }
    return owner;
}

LockOwner this_process_owner()
{
    LockOwner owner;
    for (const char* name : { "USER", "USERNAME", "LOGNAME" }) {
        owner.user = qEnvironmentVariable(name);
        if (!owner.user.isEmpty())
            break;
    }
    owner.host = QSysInfo::machineHostName();
    owner.pid = QCoreApplication::applicationPid();
    owner.since = QDateTime::currentDateTime();
    return owner;
}

DocumentLock::DocumentLock(const QString& comment_file)
    : comment_file_(comment_file)
    , token_(QUuid::createUuid().toString(QUuid::WithoutBraces))
    , lock_(new_lock(lock_path_for(comment_file)))
{
}

DocumentLock::~DocumentLock()
{
    release();
}

DocumentLock::Outcome DocumentLock::take()
{
    error_.clear();
    folder_unwritable_ = false;
    if (held())
        return Outcome::Taken;
    if (lock_->isLocked()) // taken over by another window since: that lock is theirs
        park(std::exchange(lock_, new_lock(lock_path_for(comment_file_))));
    if (lock_->tryLock(0)) {
        write_owner_file();
        return Outcome::Taken;
    }
    if (lock_->error() == QLockFile::LockFailedError)
        return Outcome::HeldElsewhere;
    error_ = describe(lock_->error(), lock_path_for(comment_file_));
    folder_unwritable_ = lock_->error() == QLockFile::PermissionError;
    return Outcome::Failed;
}

DocumentLock::Outcome DocumentLock::take_over()
{
    const Outcome first = take();
    if (first != Outcome::HeldElsewhere)
        return first;
    const QString path = lock_path_for(comment_file_);
    // A lock whose holder is gone goes by Qt's own way; one still held open elsewhere (on
    // this computer, or by a program that crashed on another one) is removed by its name.
    if (!lock_->removeStaleLockFile() && QFileInfo::exists(path)) {
        QFile file(path);
        if (!file.remove() && QFileInfo::exists(path)) {
            error_ = file.errorString();
            return Outcome::Failed;
        }
    }
    QFile::remove(lock_owner_path_for(comment_file_));
    if (lock_->tryLock(0)) {
        write_owner_file();
        return Outcome::Taken;
    }
    error_ = describe(lock_->error(), lock_path_for(comment_file_));
    folder_unwritable_ = lock_->error() == QLockFile::PermissionError;
    return Outcome::Failed;
}

bool DocumentLock::held() const
{
    if (!lock_->isLocked())
        return false;
    qint64 pid = 0;
    QString host, app;
    if (!lock_->getLockInfo(&pid, &host, &app))
        return false;
    if (pid != QCoreApplication::applicationPid() || host != QSysInfo::machineHostName())
        return false;
    // Another window of this process has the same process id: the token tells them apart.
    // Without a readable owner file the process id has to do.
    QString token;
    try {
        parse_owner_file(read_file(lock_owner_path_for(comment_file_)), &token);
    } catch (const Error&) {
        return true;
    }
    return token.isEmpty() || token == token_;
}

LockOwner DocumentLock::owner() const
{
    LockOwner owner;
    QString app;
    if (!lock_->getLockInfo(&owner.pid, &owner.host, &app))
        return owner;
    owner.since = QFileInfo(lock_path_for(comment_file_)).lastModified();
    try {
        const LockOwner told = parse_owner_file(read_file(lock_owner_path_for(comment_file_)));
        // An owner file left by an earlier holder tells nothing about this one.
        if (told.pid == owner.pid && (told.host == owner.host || owner.host.isEmpty())) {
            owner.user = told.user;
            owner.host = told.host;
            if (told.since.isValid())
                owner.since = told.since;
        }
    } catch (const Error&) {
    }
    return owner;
}

void DocumentLock::write_owner_file()
{
    // The lock is the group's to take over, as its folder passes on.
    share_with_group(lock_path_for(comment_file_));
    try {
        save_file_whole(
            lock_owner_path_for(comment_file_), owner_file_text(this_process_owner(), token_));
    } catch (const Error&) {
        // The lock holds without it; others see an unknown user.
    }
}

void DocumentLock::release()
{
    if (!lock_ || !lock_->isLocked())
        return;
    if (!held()) {
        park(std::move(lock_));
        return;
    }
    QFile::remove(lock_owner_path_for(comment_file_));
    lock_->unlock();
}

} // namespace quillery
