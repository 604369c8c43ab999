#include "view/document_session.h"

#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QFileInfo>
#include <QLabel>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>

#include "core/command.h"
#include "core/dialogs.h"
#include "core/errors.h"
#include "core/files.h"
#include "core/naming.h"
#include "core/operation.h"
#include "core/status.h"
#include "pdf/document.h"
#include "pdf/runner.h"
#include "pdf/source.h"
#include "project/elided_label.h"
#include "project/project_files.h"
#include "project/project_session.h"
#include "view/conversion.h"
#include "view/conversion_bar.h"
#include "view/converted.h"

namespace quillery {

namespace {
    // While it lives (a file is being read), every event of the reviewer's input to any
    // window of the program is dropped: a click or a key meant for the document shown before
    // must not land on the one being opened, nor start another command meanwhile. Held back,
    // it would land on the new document once it is there.
    class InputDropper : public QObject {
    public:
        InputDropper() { QCoreApplication::instance()->installEventFilter(this); }
        ~InputDropper() override { QCoreApplication::instance()->removeEventFilter(this); }
        InputDropper(const InputDropper&) = delete;
        InputDropper& operator=(const InputDropper&) = delete;

    protected:
        bool eventFilter(QObject*, QEvent* event) override
        {
            switch (event->type()) {
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonRelease:
            case QEvent::MouseButtonDblClick:
            case QEvent::MouseMove:
            case QEvent::NonClientAreaMouseButtonPress:
            case QEvent::NonClientAreaMouseButtonRelease:
            case QEvent::NonClientAreaMouseButtonDblClick:
            case QEvent::Wheel:
            case QEvent::KeyPress:
            case QEvent::KeyRelease:
            case QEvent::ShortcutOverride:
            case QEvent::Shortcut:
            case QEvent::InputMethod:
            case QEvent::ContextMenu:
            case QEvent::TouchBegin:
            case QEvent::TouchUpdate:
            case QEvent::TouchEnd:
            case QEvent::TouchCancel:
            case QEvent::TabletPress:
            case QEvent::TabletMove:
            case QEvent::TabletRelease:
            case QEvent::NativeGesture:
                return true;
            default:
                return false;
            }
        }
    };

    constexpr int kPasswordTries = 3;

    // Why `path` could not be opened, in words for the reviewer.
    QString opening_failure(const fitz::Source& source, const std::exception& e)
    {
        const QString message = QString::fromUtf8(e.what());
        if (source.kind != fitz::Source::Kind::Pdf)
            return message;
        const QString& path = source.path;
        // A file of a kind MuPDF has no reader for was tried as a PDF: its complaint about
        // PDF syntax would only confuse.
        const QString suffix = QFileInfo(path).suffix();
        if (!suffix.isEmpty() && !fitz::Document::known_kind(path)
            && !dynamic_cast<const fitz::PasswordError*>(&e))
            return QCoreApplication::translate("quillery::DocumentSession",
                "This build of the program cannot open .%1 files (%2).")
                .arg(suffix, message);
        return message;
    }

    // The kept files of the Word document `path`, in the review folder of its project (the
    // project session's when the document lies in none) or beside it.
    ConvertedFiles converted_files_of(const QString& path, const QString& window_project)
    {
        QString project = project_folder_of(path);
        if (project.isEmpty())
            project = window_project;
        const QString review_folder
            = join_path(review_parent_folder(project, path), kReviewFolderName);
        return converted_files(review_folder, path);
    }
} // namespace

DocumentSession::DocumentSession(Dialogs& dialogs, QWidget* window, ProjectSession& project)
    : QObject(window)
    , dialogs_(dialogs)
    , window_(window)
    , project_(project)
{
    open_command_ = new Command(
        tr("Open PDF"), tr("Open an individual PDF file to review."), [this] { load_pdf(); }, this);
    open_command_->set_keys({ QKeySequence::Open });
    title_bar_ = new QWidget;
    title_bar_->setObjectName(QStringLiteral("title_bar"));
    title_layout_ = new QVBoxLayout(title_bar_);
    title_layout_->setContentsMargins(0, 0, 0, 0);
    title_layout_->setSpacing(0);
    // A long name is elided in the middle rather than widening the window.
    file_name_ = new ElidedLabel(tr("No open file"));
    file_name_->setObjectName(QStringLiteral("lbl_filename"));
    file_name_->setAlignment(Qt::AlignCenter);
    file_name_->setStyleSheet(
        QStringLiteral("background-color: #f0f0f0; color: #000000; padding: 6px; font-size: 18px; "
                       "font-weight: bold; "
                       "border-top: 1px solid #ccc; border-bottom: 1px solid #ccc;"));
    title_layout_->addWidget(file_name_);
}

DocumentSession::~DocumentSession() = default;

void DocumentSession::refuse(const QString& name, const QString& why)
{
    show_critical(
        dialogs_, window_, tr("Cannot open ") + name, tr("Cannot open %1:\n%2").arg(name, why));
}

// The reading under way: what is opened, how the bar names it, what follows, the password
// tries.
struct DocumentSession::Reading {
    fitz::Source source;
    QString title_word;
    std::function<void()> then;
    std::shared_ptr<std::shared_ptr<const fitz::Document>> result;
    QString label; // of the password question
    int attempt = 0; // passwords given
};

void DocumentSession::load_pdf(const QString& file_path, std::function<void()> then)
{
    QString path = file_path;
    if (path.isEmpty()) {
        path = dialogs_.open_file_name(window_, tr("Open PDF"), project_.folder(),
            tr("Documents (*.pdf *.docx *.odt *.doc *.rtf *.txt);;PDF Files (*.pdf);;"
               "Word documents (*.docx *.odt *.doc *.rtf);;Text files (*.txt)"));
        if (path.isEmpty())
            return;
    }
    load_file(path, tr("Active document"), std::move(then));
}

void DocumentSession::load_file(
    const QString& path, const QString& title_word, std::function<void()> then)
{
    // The document asked for now is the one that opens: a conversion still running for
    // another is given up.
    if (conversion_bar_)
        conversion_bar_->cancel();
    if (is_word_document(path)) {
        open_word_document(path, title_word, std::move(then));
        return;
    }
    if (QFileInfo(path).suffix().compare(QLatin1String("txt"), Qt::CaseInsensitive) == 0)
        load_source(fitz::Source::text_file(path), title_word, std::move(then));
    else
        load_source(fitz::Source(path), title_word, std::move(then));
}

void DocumentSession::load_source(
    const fitz::Source& source, const QString& title_word, std::function<void()> then)
{
    // A reading under way gives way to this one.
    if (opening_)
        end_opening();
    reading_ = std::make_unique<Reading>();
    reading_->source = source;
    reading_->title_word = title_word;
    reading_->then = std::move(then);
    opening_ = true;
    failure_ = nullptr;
    dropper_ = std::make_unique<InputDropper>();
    // The page widgets of a long document are made while it is read.
    if (!steps_) {
        steps_ = new QTimer(this);
        steps_->setInterval(0);
        connect(steps_, &QTimer::timeout, this, operation_slot([this] {
            if (!opening_ || !work_ || !work_())
                steps_->stop();
        }));
    }
    try {
        start_reading(QString());
    } catch (...) {
        end_opening(std::current_exception());
    }
    wait_when_outside_the_event_loop();
}

void DocumentSession::start_reading(const QString& password)
{
    if (!job_) {
        job_ = std::make_unique<fitz::Job>();
        connect(job_.get(), &fitz::Job::finished, this, [this] {
            // Waited for, the opening continues where load_pdf waits.
            if (!waiting_)
                run_operation([this] { reading_done(); });
        });
    }
    reading_->result = std::make_shared<std::shared_ptr<const fitz::Document>>();
    job_->set_document(reading_->source, password);
    // What goes with the reading (the document's own comment file) is read on its worker too.
    std::function<void()> along = read_along_ ? read_along_(reading_->source.path) : nullptr;
    job_->start([result = reading_->result, along](fitz::JobControl& control) {
        *result = control.document();
        if (!along)
            return;
        try {
            along();
        } catch (...) {
        }
    });
    if (!dropper_)
        dropper_ = std::make_unique<InputDropper>();
    steps_->start();
}

void DocumentSession::reading_done()
{
    steps_->stop();
    // Not while the reviewer answers the password question, or reads the box.
    dropper_.reset();
    const fitz::Source source = reading_->source;
    const QString name = file_name_of(source.path);
    try {
        job_->rethrow();
    } catch (const fitz::PasswordError& e) {
        if (reading_->attempt == kPasswordTries) {
            end_opening();
            refuse(name, opening_failure(source, e));
            throw;
        }
        if (reading_->attempt == 0)
            reading_->label = tr("%1 is protected by a password.\nPassword:").arg(name);
        else
            reading_->label = tr("The password for %1 is not right (tries left: %2).\n"
                                 "Password:")
                                  .arg(name)
                                  .arg(kPasswordTries - reading_->attempt);
        const QString password = dialogs_.password(window_, tr("Password"), reading_->label);
        if (password.isNull()) {
            // Cancelled: nothing changes.
            const std::function<void()> then = reading_->then;
            end_opening();
            if (then)
                then();
            return;
        }
        ++reading_->attempt;
        start_reading(password);
        return;
    } catch (const std::exception& e) {
        // A file that cannot be opened throws here, before anything has changed: the reviewer
        // is told why, and the failure goes on to the crash hook's record.
        end_opening();
        refuse(name, opening_failure(source, e));
        throw;
    }
    open_read(*reading_->result);
}

void DocumentSession::open_read(std::shared_ptr<const fitz::Document> opened)
{
    const QString path = reading_->source.path;
    const QString title_word = reading_->title_word;
    const std::function<void()> then = reading_->then;
    end_opening();
    // A document of a project folder is reviewed in its project.
    project_.take_project_of(path);
    doc_ = std::move(opened);
    file_name_->setText(title_word + QStringLiteral(": ") + file_name_of(path));
    emit document_opened();
    if (then)
        then();
}

void DocumentSession::end_opening(std::exception_ptr failure)
{
    if (job_)
        job_->cancel();
    if (steps_)
        steps_->stop();
    dropper_.reset();
    reading_.reset();
    const bool was_opening = std::exchange(opening_, false);
    if (failure)
        failure_ = failure;
    // A close asked for while the file was being read is asked again now.
    if (std::exchange(close_after_opening_, false))
        QTimer::singleShot(0, this, [this] { emit close_requested(); });
    if (was_opening)
        emit opening_ended();
}

void DocumentSession::wait_when_outside_the_event_loop()
{
    if (opening_ && QThread::currentThread()->loopLevel() == 0) {
        waiting_ = true;
        // The loop turns while the file is read; the opening goes on once it has ended, as
        // it goes on in a slot when load_pdf is called from the event loop.
        while (opening_) {
            if (job_->running()) {
                QEventLoop loop;
                connect(job_.get(), &fitz::Job::finished, &loop, &QEventLoop::quit);
                connect(this, &DocumentSession::opening_ended, &loop, &QEventLoop::quit);
                loop.exec();
            }
            if (!opening_ || job_->running())
                continue;
            try {
                reading_done();
            } catch (...) {
                end_opening(std::current_exception());
            }
        }
        // And for what follows it off the window's thread.
        while (!failure_ && after_busy_ && after_busy_()) {
            QEventLoop loop;
            QTimer::singleShot(1, &loop, &QEventLoop::quit);
            loop.exec();
        }
        waiting_ = false;
    }
    if (failure_)
        std::rethrow_exception(std::exchange(failure_, nullptr));
}

void DocumentSession::load_pdf_from_list(const QString& file_path, std::function<void()> then)
{
    // A file that cannot be opened throws and leaves the bar as it was; so does a password
    // question that is cancelled, which leaves the document open before.
    load_file(file_path, tr("Active file"), std::move(then));
}

void DocumentSession::close_document()
{
    // A file still being read is not opened.
    if (opening_)
        end_opening();
    if (conversion_bar_)
        conversion_bar_->cancel();
    doc_.reset();
    file_name_->setText(tr("No open file"));
    emit document_closed();
}

void DocumentSession::give_up_conversion_outside(const QString& folder)
{
    if (conversion_bar_ && conversion_bar_->converting()
        && !lies_in_project(conversion_bar_->source(), folder))
        conversion_bar_->cancel();
}

ConversionBar* DocumentSession::conversion_bar()
{
    if (conversion_bar_)
        return conversion_bar_;
    auto* bar = new ConversionBar(file_name_);
    // Under the file-name bar, which it stands in for while it shows.
    title_layout_->addWidget(bar);
    conversion_bar_ = bar;
    connect(bar, &ConversionBar::converted, this,
        [this](const QString& source, const QString& pdf, bool changed) {
            run_operation([&] { open_conversion(source, pdf, changed); });
        });
    connect(bar, &ConversionBar::conversion_failed, this,
        [this](const QString& source, const QString& message) {
            // A conversion kept by an earlier version still shows the document's pages.
            const ConvertedFiles files = converted_files_of(source, project_.folder());
            KeptConversion kept = KeptConversion::None;
            try {
                kept = kept_conversion(files, source);
            } catch (const Error&) {
            }
            if (kept != KeptConversion::Older) {
                refuse(file_name_of(source), message);
                return;
            }
            status_line(tr("%1 could not be converted again; its earlier conversion "
                           "is shown. %2")
                            .arg(file_name_of(source), message),
                StatusKind::Failure);
            run_operation([&] {
                load_source(fitz::Source::converted(source, files.pdf), tr("Active document"), {});
            });
        });
    return bar;
}

void DocumentSession::open_word_document(
    const QString& path, const QString& title_word, std::function<void()> then)
{
    const QString name = file_name_of(path);
    const ConvertedFiles files = converted_files_of(path, project_.folder());
    KeptConversion kept = KeptConversion::None;
    try {
        kept = kept_conversion(files, path);
    } catch (const Error& e) {
        refuse(name, e.message());
        throw;
    }
    if (kept == KeptConversion::Current) {
        load_source(fitz::Source::converted(path, files.pdf), title_word, std::move(then));
        return;
    }
    const QString soffice = find_soffice();
    if (kept == KeptConversion::Older && soffice.isEmpty()) {
        // Made before the comments and the tracked changes were kept with it: its pages are
        // the same, and serve until LibreOffice is there to convert it again.
        load_source(fitz::Source::converted(path, files.pdf), title_word, std::move(then));
        return;
    }
    if (soffice.isEmpty()) {
        refuse(name, libreoffice_missing_message());
    } else {
        conversion_bar()->start(path, soffice, kept == KeptConversion::Changed);
        // It opens later, named as the bar names this one.
        conversion_bar_->set_title_word(title_word);
    }
    if (then)
        then();
}

void DocumentSession::open_conversion(const QString& source, const QString& pdf, bool changed)
{
    const QString name = file_name_of(source);
    const ConvertedFiles files = converted_files_of(source, project_.folder());
    try {
        keep_conversion(files, source, pdf);
    } catch (const Error& e) {
        refuse(name, tr("The converted pages cannot be kept: ") + e.message());
        throw;
    }
    load_source(fitz::Source::converted(source, files.pdf), conversion_bar()->title_word(),
        [this, changed, name] {
            if (changed)
                emit source_changed(name);
        });
}

bool DocumentSession::close_after_opening()
{
    if (!opening_)
        return false;
    close_after_opening_ = true;
    return true;
}

} // namespace quillery
