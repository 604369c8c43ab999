#pragma once
// The open document. It opens a file off the GUI thread (asking for its password; a text
// file laid out by the program, a Word document converted by LibreOffice in the background
// or taken from its kept conversion), names it in the file-name bar, and tells the other
// parts of the window with `document_opened` that another document is open. A document of
// a project folder is opened in that project (the project session takes it first).

#include <exception>
#include <functional>
#include <memory>

#include <QObject>
#include <QString>

class QLabel;
class QTimer;
class QVBoxLayout;
class QWidget;

namespace quillery {

class Command;
class ConversionBar;
class Dialogs;
class ProjectSession;
namespace fitz {
    class Document;
    class Job;
    struct Source;
}

class DocumentSession : public QObject {
    Q_OBJECT

public:
    // `window` is the parent of the questions and boxes.
    DocumentSession(Dialogs& dialogs, QWidget* window, ProjectSession& project);
    ~DocumentSession() override;

    // The open document, or nothing.
    std::shared_ptr<const fitz::Document> document() const { return doc_; }
    // The file-name bar, with the conversion bar under it while a Word document is converted.
    QWidget* title_bar() const { return title_bar_; }

    // "Open PDF": opens `file_path`, or the file the reviewer chooses when it is empty. The
    // file is read on a worker (pdf/runner.h) while the window's event loop goes on; the
    // opening continues once it is read (its password asked, `document_opened`), and then
    // `then` runs, also when the password question was cancelled. A file that cannot be
    // opened throws, once its box has been shown, before anything changes (`then` does not
    // run); a cancelled password question changes nothing.
    // Called where no event loop turns (a test, the start), it returns once the opening is
    // over, throwing what it threw; called from the event loop, it returns at once and what
    // the opening throws goes to the operation wrapper.
    void load_pdf(const QString& file_path = QString(), std::function<void()> then = {});
    // As load_pdf, the bar naming the document as a file of the project's list.
    void load_pdf_from_list(const QString& file_path, std::function<void()> then = {});
    // True while a document is being read.
    bool opening() const { return opening_; }
    // "Open PDF" without a path.
    Command* open_command() const { return open_command_; }

    // Closes the open document: a conversion still running is given up, the bar says "No
    // open file", and `document_closed` follows. Its points are the review session's to save
    // first.
    void close_document();

    // The project is about to change to `folder`: a Word document still being converted
    // that does not lie in it is given up (it would open in the new project).
    void give_up_conversion_outside(const QString& folder);

    // Work done at each turn of the event loop while a document is read, until it returns
    // false (the page column makes its page widgets ahead).
    void set_work_while_opening(std::function<bool()> work) { work_ = std::move(work); }
    // Work that goes with the reading of a document: `make` is called on the window's thread
    // as the reading of the file at `path` starts; the work it gives runs on the reading's
    // worker once the document is read (what it throws is ignored), before the opening goes
    // on. Whoever made it takes its results then.
    void set_read_along(std::function<std::function<void()>(const QString& path)> make)
    {
        read_along_ = std::move(make);
    }
    // Work that follows an opening off the window's thread (the anchors of its points): a
    // load_pdf that waits for the opening (no event loop turning) waits while `busy` says it
    // goes on, too.
    void set_work_after_opening(std::function<bool()> busy) { after_busy_ = std::move(busy); }
    // True while a document is being read (the event loop turns meanwhile): then the window
    // closes once it is open (close_requested) and this returns true; false otherwise.
    bool close_after_opening();

signals:
    // Another document is open (or the same one anew); its pages are not laid out yet. The
    // receivers run in the order of their connections, inside the opening's operation.
    void document_opened();
    // The document was closed: no document is open now.
    void document_closed();
    // A Word document whose source changed since its kept conversion has been opened anew.
    void source_changed(const QString& name);
    // A close was asked for while a document was being read; it is open now.
    void close_requested();
    // An opening is over: opened, refused, or its password question cancelled.
    void opening_ended();

private:
    Command* open_command_ = nullptr;

    struct Reading;
    void load_file(const QString& path, const QString& title_word, std::function<void()> then);
    // Opens the pages of `source` as load_pdf opens a file (a PDF, a laid-out text, the PDF
    // converted from a Word document); the bar then says `title_word`: name.
    void load_source(
        const fitz::Source& source, const QString& title_word, std::function<void()> then);
    // Reads the document of the reading under way on the job, with `password`.
    void start_reading(const QString& password);
    // The job has read the document (or failed to): the opening continues.
    void reading_done();
    void open_read(std::shared_ptr<const fitz::Document> opened);
    // The opening is over; `failure`: what it throws.
    void end_opening(std::exception_ptr failure = nullptr);
    // Waits, where no event loop turns, until the opening is over; throws what it threw.
    void wait_when_outside_the_event_loop();
    // A Word document: its kept conversion when it fits the source, else a conversion in the
    // background (the conversion bar), whose pages open when it is done.
    void open_word_document(
        const QString& path, const QString& title_word, std::function<void()> then);
    void open_conversion(const QString& source, const QString& pdf, bool changed);
    ConversionBar* conversion_bar();
    void refuse(const QString& name, const QString& why);

    Dialogs& dialogs_;
    QWidget* window_;
    ProjectSession& project_;
    std::shared_ptr<const fitz::Document> doc_;
    std::function<bool()> work_;
    std::function<std::function<void()>(const QString&)> read_along_;
    std::function<bool()> after_busy_;
    std::unique_ptr<Reading> reading_;
    std::unique_ptr<fitz::Job> job_;
    std::unique_ptr<QObject> dropper_; // drops the reviewer's input while a file is read
    QTimer* steps_ = nullptr; // work_ while a file is read
    std::exception_ptr failure_; // of the opening waited for
    bool opening_ = false;
    bool waiting_ = false; // load_pdf waits for the opening (no event loop turned)
    bool close_after_opening_ = false;
    QWidget* title_bar_ = nullptr;
    QVBoxLayout* title_layout_ = nullptr;
    QLabel* file_name_ = nullptr;
    ConversionBar* conversion_bar_ = nullptr;
};

} // namespace quillery
