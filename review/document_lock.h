#pragma once
// One writer per document. The window that opens a document takes a lock beside the
// document's comment file; a second window (in this process or another, on this computer
// or another one reaching the same folder) finds it held and shows the document read-only.
//
// The lock is a QLockFile "{comment file}.lock". Beside it, "{comment file}.lock.owner"
// tells who holds it: user, host, process id, since when, and a token that tells this
// lock apart from another window's in the same process. Neither name ends in ".json", so
// no report and no project list ever takes them for a comment file.
//
// A lock left by a process that no longer runs on this computer is taken over silently
// (QLockFile's stale-lock rule); a lock's age alone never makes it stale, so a reviewer
// who keeps a document open all day keeps it. A lock of another computer is never taken
// without the reviewer's word (take_over).

#include <memory>

#include <QDateTime>
#include <QString>

class QLockFile;

namespace quillery {

struct LockOwner {
    QString user;
    QString host;
    qint64 pid = 0;
    QDateTime since; // local time
};

// The lock file of a comment file, and the file that tells who holds it.
QString lock_path_for(const QString& comment_file);
QString lock_owner_path_for(const QString& comment_file);

// The read-only bar's text: "Read-only: {user} on {host} has this document open since
// {time}." An unknown user or host is told as such; the time is "yyyy-MM-dd HH:mm".
QString read_only_text(const LockOwner& owner);
// The holder of a lock as the window names it: "{user} on {host}", "someone" and "another
// computer" standing for what the owner file does not say.
QString owner_name(const LockOwner& owner);

// The owner file's content and its reading (an unreadable or foreign text gives an owner
// with empty fields and an empty token).
QByteArray owner_file_text(const LockOwner& owner, const QString& token);
LockOwner parse_owner_file(const QByteArray& text, QString* token = nullptr);

// This process's user and host as a lock records them.
LockOwner this_process_owner();

class DocumentLock {
public:
    // Nothing is taken yet.
    explicit DocumentLock(const QString& comment_file);
    // Releases the lock when it is still this object's own. A lock that another window
    // has taken over is left to it.
    ~DocumentLock();
    DocumentLock(const DocumentLock&) = delete;
    DocumentLock& operator=(const DocumentLock&) = delete;

    enum class Outcome {
        Taken, // this object holds the lock now (a stale one was taken over silently)
        HeldElsewhere, // another live window holds it: see owner()
        Failed, // the lock file could not be made: see error()
    };

    // Takes the lock unless another live window holds it. Does not throw.
    Outcome take();
    // Takes the lock even from another window, after the reviewer said so. Returns Taken
    // or Failed (error()). Does not throw.
    Outcome take_over();

    // True while this object holds the lock and no other window has taken it over since.
    bool held() const;
    // Who holds the lock now, as its files tell. Does not throw.
    LockOwner owner() const;
    QString error() const { return error_; }
    // True after a failure because the folder cannot be written (or is read-only).
    bool folder_unwritable() const { return folder_unwritable_; }
    QString comment_file() const { return comment_file_; }

private:
    // Right after the lock is taken: the owner file, and both shared with the group as the
    // folder passes on (core/files.h).
    void write_owner_file();
    void release();

    QString comment_file_;
    QString token_;
    QString error_;
    bool folder_unwritable_ = false;
    std::unique_ptr<QLockFile> lock_;
};

} // namespace quillery
