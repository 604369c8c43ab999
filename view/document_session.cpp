#include "view/document_session.h"

#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QFileInfo>
#include <QLabel>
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
#include "pdf/source.h"
#include "project/elided_label.h"
#include "project/project_files.h"
#include "project/project_session.h"
#include "view/conversion.h"
#include "view/conversion_bar.h"
#include "view/converted.h"

namespace quillery {

namespace {
    // While it lives, every event of the reviewer's input to any window of the program is
    // dropped: a click or a key meant for the document shown before must not land on the
    // one being opened, nor start another command meanwhile.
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
    // Opens `path` on a thread of its own while the window's event loop goes on: it paints
    // and its timers run, and what the reviewer types or clicks meanwhile is dropped (held
    // back, it would land on the new document once it is there). A large or damaged file
    // (which MuPDF repairs as it opens it) does not freeze the window. Meanwhile `meanwhile` runs
    // at each turn of the loop until it returns false: work the window can do before the document
    // is there.
    std::shared_ptr<fitz::Document> open_aside(
        const fitz::Source& source, const QString& password, const std::function<bool()>& meanwhile)
    {
        QEventLoop loop;
        fitz::Opening opening(source, password,
            [&loop] { QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection); });
        QTimer steps;
        steps.setInterval(0);
        QObject::connect(&steps, &QTimer::timeout, &loop, operation_slot([&] {
            if (!meanwhile())
                steps.stop();
        }));
        steps.start();
        {
            const InputDropper dropped;
            loop.exec();
        }
        return opening.result();
    }

    // Opens `path`, asking for its password when it needs one (up to three tries), with
    // `meanwhile` as open_aside runs it. Returns nothing when the question is cancelled.
    // Throws PasswordError after the last wrong password and RenderError when the file
    // cannot be opened.
    std::shared_ptr<fitz::Document> open_document(Dialogs& dialogs, QWidget* window,
        const fitz::Source& source, const std::function<bool()>& meanwhile)
    {
        try {
            return open_aside(source, QString(), meanwhile);
        } catch (const fitz::PasswordError&) {
        }
        const QString name = file_name_of(source.path);
        QString label = QCoreApplication::translate(
            "quillery::DocumentSession", "%1 is protected by a password.\nPassword:")
                            .arg(name);
        for (int attempt = 1;; ++attempt) {
            const QString password = dialogs.password(window,
                QCoreApplication::translate("quillery::DocumentSession", "Password"), label);
            if (password.isNull())
                return nullptr;
            try {
                return open_aside(source, password, meanwhile);
            } catch (const fitz::PasswordError&) {
                if (attempt == kPasswordTries)
                    throw;
            }
            label = QCoreApplication::translate("quillery::DocumentSession",
                "The password for %1 is not right (tries left: %2).\n"
                "Password:")
                        .arg(name)
                        .arg(kPasswordTries - attempt);
        }
    }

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

void DocumentSession::load_pdf(const QString& file_path)
{
    QString path = file_path;
    if (path.isEmpty()) {
        path = dialogs_.open_file_name(window_, tr("Open PDF"), project_.folder(),
            tr("Documents (*.pdf *.docx *.odt *.doc *.rtf *.txt);;PDF Files (*.pdf);;"
               "Word documents (*.docx *.odt *.doc *.rtf);;Text files (*.txt)"));
        if (path.isEmpty())
            return;
    }
    // The document asked for now is the one that opens: a conversion still running for
    // another is given up.
    if (conversion_bar_)
        conversion_bar_->cancel();
    if (is_word_document(path)) {
        open_word_document(path);
        return;
    }
    if (QFileInfo(path).suffix().compare(QLatin1String("txt"), Qt::CaseInsensitive) == 0)
        load_source(fitz::Source::text_file(path));
    else
        load_source(fitz::Source(path));
}

void DocumentSession::load_source(const fitz::Source& source)
{
    const QString& path = source.path;
    // A file that cannot be opened throws here, before anything has changed: the reviewer
    // is told why, and the failure goes on to the crash hook's record.
    std::shared_ptr<const fitz::Document> opened;
    try {
        opening_ = true;
        // The page widgets of a long document are made while it is read.
        opened
            = open_document(dialogs_, window_, source, [this] { return work_ ? work_() : false; });
        end_opening();
    } catch (const std::exception& e) {
        end_opening();
        refuse(file_name_of(path), opening_failure(source, e));
        throw;
    }
    if (!opened)
        return; // the password question was cancelled
    // A document of a project folder is reviewed in its project.
    project_.take_project_of(path);
    doc_ = std::move(opened);
    file_name_->setText(tr("Active document: ") + file_name_of(path));
    emit document_opened();
}

void DocumentSession::end_opening()
{
    opening_ = false;
    // A close asked for while the file was being read is asked again now.
    if (std::exchange(close_after_opening_, false))
        QTimer::singleShot(0, this, [this] { emit close_requested(); });
}

void DocumentSession::load_pdf_from_list(const QString& file_path)
{
    // A file that cannot be opened throws here and leaves the bar as it was; so does a
    // password question that is cancelled, which leaves the document open before.
    const std::shared_ptr<const fitz::Document> before = doc_;
    load_pdf(file_path);
    // A Word document being converted opens later, named as opened from the list.
    if (conversion_bar_ && conversion_bar_->converting())
        conversion_bar_->set_title_word(tr("Active file"));
    if (doc_ == before)
        return;
    file_name_->setText(tr("Active file: ") + file_name_of(file_path));
}

void DocumentSession::close_document()
{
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
            run_operation([&] { load_source(fitz::Source::converted(source, files.pdf)); });
        });
    return bar;
}

void DocumentSession::open_word_document(const QString& path)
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
        load_source(fitz::Source::converted(path, files.pdf));
        return;
    }
    const QString soffice = find_soffice();
    if (kept == KeptConversion::Older && soffice.isEmpty()) {
        // Made before the comments and the tracked changes were kept with it: its pages are
        // the same, and serve until LibreOffice is there to convert it again.
        load_source(fitz::Source::converted(path, files.pdf));
        return;
    }
    if (soffice.isEmpty()) {
        refuse(name, libreoffice_missing_message());
        return;
    }
    conversion_bar()->start(path, soffice, kept == KeptConversion::Changed);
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
    const std::shared_ptr<const fitz::Document> before = doc_;
    load_source(fitz::Source::converted(source, files.pdf));
    if (doc_ == before)
        return;
    file_name_->setText(conversion_bar()->title_word() + QStringLiteral(": ") + name);
    if (changed)
        emit source_changed(name);
}

bool DocumentSession::close_after_opening()
{
    if (!opening_)
        return false;
    close_after_opening_ = true;
    return true;
}

} // namespace quillery
