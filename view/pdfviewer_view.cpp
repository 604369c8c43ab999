// PDFViewer's page view: opening a document, laying out the page column (its rendering is
// the page view's, view/page_view.h), zoom, fit, wheel zoom, rotation and the view geometry.

#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QFileInfo>
#include <QLabel>
#include <QLayoutItem>
#include <QListWidget>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QTimer>
#include <QVBoxLayout>
#include <QWheelEvent>

#include "app/pdfviewer.h"
#include "core/dialogs.h"
#include "core/files.h"
#include "core/operation.h"
#include "core/records.h"
#include "pdf/document.h"
#include "project/project_session.h"
#include "view/clickable_label.h"
#include "view/conversion.h"
#include "view/conversion_bar.h"
#include "view/geometry.h"
#include "view/page_view.h"

namespace quillery {

namespace {
    // The markers of one page's entry of the comment store, in the entry's order.
    QList<Marker> markers_of(const PDFViewer& viewer, int page_index, const Json& entry)
    {
        QList<Marker> markers;
        for (const StoredPoint& point : points_of_entry(entry))
            markers.append(
                Marker { viewer.norm_to_view(page_index, point.norm_x, point.norm_y), point.id });
        return markers;
    }

    // The markers of every page widget, the comment store read once: pages without
    // an entry have no markers (the page view starts every widget without any).
    void recalculate_all_points(PDFViewer& viewer)
    {
        const Json& store = viewer.comments();
        if (!viewer.document() || !store.is_object())
            return;
        const int count = viewer.page_count();
        std::vector<char> done(size_t(count), 0);
        for (auto it = store.begin(); it != store.end(); ++it) {
            // The first entry of a page key is the one a lookup by that key finds.
            const int page = page_index_of(it.key());
            if (page < 0 || page >= count || done[size_t(page)])
                continue;
            done[size_t(page)] = 1;
            if (ClickableLabel* label = viewer.page_widget(page)) {
                label->comments_on_page = markers_of(viewer, page, it.value());
                label->update();
            }
        }
    }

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
    // Page widgets made at each turn of the event loop while a document is read: about a
    // millisecond's work.
    constexpr int kWidgetsPerTurn = 128;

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
    std::shared_ptr<fitz::Document> open_document(
        PDFViewer& viewer, const fitz::Source& source, const std::function<bool()>& meanwhile)
    {
        try {
            return open_aside(source, QString(), meanwhile);
        } catch (const fitz::PasswordError&) {
        }
        const QString name = file_name_of(source.path);
        QString label = QStringLiteral("%1 is protected by a password.\nPassword:").arg(name);
        for (int attempt = 1;; ++attempt) {
            const QString password
                = viewer.dialogs().password(&viewer, QStringLiteral("Password"), label);
            if (password.isNull())
                return nullptr;
            try {
                return open_aside(source, password, meanwhile);
            } catch (const fitz::PasswordError&) {
                if (attempt == kPasswordTries)
                    throw;
            }
            label = QStringLiteral("The password for %1 is not right (tries left: %2).\n"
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
            return QStringLiteral("This build of the program cannot open .%1 files (%2).")
                .arg(suffix, message);
        return message;
    }

} // namespace

void PDFViewer::load_pdf(const QString& file_path)
{
    QString path = file_path;
    if (path.isEmpty()) {
        path = dialogs().open_file_name(this, QStringLiteral("Open PDF"), project_->folder(),
            QStringLiteral("Documents (*.pdf *.docx *.odt *.doc *.rtf *.txt);;PDF Files (*.pdf);;"
                           "Word documents (*.docx *.odt *.doc *.rtf);;Text files (*.txt)"));
        if (path.isEmpty())
            return;
    }
    // The document asked for now is the one that opens: a conversion still running for
    // another is given up.
    if (ConversionBar* bar = findChild<ConversionBar*>())
        bar->cancel();
    if (is_word_document(path)) {
        open_word_document(path);
        return;
    }
    if (QFileInfo(path).suffix().compare(QLatin1String("txt"), Qt::CaseInsensitive) == 0)
        load_source(fitz::Source::text_file(path));
    else
        load_source(fitz::Source(path));
}

void PDFViewer::load_source(const fitz::Source& source)
{
    const QString& path = source.path;
    // A file that cannot be opened throws here, before anything has changed: the reviewer
    // is told why, and the failure goes on to the crash hook's record.
    std::shared_ptr<fitz::Document> opened;
    try {
        opening_document = true;
        // The page widgets of a long document are made while it is read.
        opened = open_document(
            *this, source, [this] { return page_view->make_widgets_ahead(kWidgetsPerTurn); });
        end_opening();
    } catch (const std::exception& e) {
        end_opening();
        const QString name = file_name_of(path);
        show_critical(dialogs(), this, QStringLiteral("Cannot open ") + name,
            QStringLiteral("Cannot open %1:\n%2").arg(name, opening_failure(source, e)));
        throw;
    }
    if (!opened)
        return; // the password question was cancelled
    if (SourceChangedBar* changed = findChild<SourceChangedBar*>())
        changed->hide();
    // A document of a project folder is reviewed in its project.
    project_->take_project_of(path);
    doc = std::move(opened);
    start_comment_store();
    document_changed();
    render_all_pages();
    lbl_filename->setText(QStringLiteral("Active document: ") + file_name_of(path));
    after_document_opened();
}

void PDFViewer::end_opening()
{
    opening_document = false;
    // A close asked for while the file was being read is asked again now.
    if (std::exchange(close_after_opening, false))
        QTimer::singleShot(0, this, &QWidget::close);
}

void PDFViewer::render_all_pages()
{
    // The zoom stops where the page column would pass Qt's widget size limit.
    if (doc)
        zoom_level = std::min(zoom_level, page_view->max_zoom(*doc, rotation));
    // Lays out every page widget at its size from the page bounds; the pages near the
    // viewport are rendered on worker threads once control is back in the event loop.
    page_view->lay_out();
}

int PDFViewer::page_count() const
{
    return page_layout->count();
}

ClickableLabel* PDFViewer::page_widget(int index) const
{
    if (index < 0 || index >= page_layout->count())
        return nullptr;
    QLayoutItem* item = page_layout->itemAt(index);
    return item ? qobject_cast<ClickableLabel*>(item->widget()) : nullptr;
}

void PDFViewer::center_on(int page_index, double norm_x, double norm_y)
{
    page_view->center_on(page_index, norm_x, norm_y);
}

void PDFViewer::jump_to_page(int index)
{
    page_view->show_top(index);
    // The row chosen stays current while the view stays there, though more pages show.
    pin_page_list_row(index);
}

void PDFViewer::zoom_in()
{
    if (!doc)
        return;
    zoom_level *= 1.2;
    refresh_view();
}

void PDFViewer::zoom_out()
{
    if (!doc)
        return;
    zoom_level /= 1.2;
    refresh_view();
}

void PDFViewer::fit_to_width()
{
    if (!doc || doc->page_count() == 0)
        return;
    // The first page's own width, at every view rotation.
    const double width = doc->page_bounds(0).width();
    zoom_level = (scroll_area->width() - 20) / width;
    refresh_view();
}

void PDFViewer::wheelEvent(QWheelEvent* event)
{
    run_operation([&] {
        if (!wheel_zoom(event))
            QMainWindow::wheelEvent(event);
    });
}

bool PDFViewer::wheel_zoom(QWheelEvent* event)
{
    if (event->modifiers() != Qt::ControlModifier)
        return false;
    event->accept();
    // A mouse wheel's notch is 120; a touchpad's small steps add up to the same zoom. What
    // is left over waits for the next event, with its sign.
    wheel_angle += event->angleDelta().y();
    const int steps = wheel_angle / 120;
    wheel_angle -= steps * 120;
    if (steps == 0)
        return true;
    zoom_level += 0.1 * steps;
    if (zoom_level < 0.5)
        zoom_level = 0.5;
    if (doc)
        refresh_view();
    return true;
}

void PDFViewer::rotate_all()
{
    if (!doc)
        return;
    rotation = (rotation + 90) % 360;
    {
        const QSignalBlocker blocker(page_list);
        render_all_pages();
    }
    recalculate_all_points(*this);
}

void PDFViewer::refresh_view()
{
    render_all_pages();
    recalculate_all_points(*this);
}

QList<Marker> PDFViewer::markers_from_store(const Json& store, int page_index) const
{
    if (!store.is_object())
        return {};
    const auto entry = store.find(page_key(page_index));
    return entry == store.end() ? QList<Marker>() : markers_of(*this, page_index, *entry);
}

QPoint PDFViewer::norm_to_view(int page_index, double norm_x, double norm_y) const
{
    const QTransform matrix = view_matrix(zoom_level, rotation);
    const QPoint origin = doc->pixmap_rect(page_index, matrix).topLeft();
    return quillery::norm_to_view(
        doc->page_bounds(page_index).size(), matrix, origin, norm_x, norm_y);
}

QPointF PDFViewer::view_to_norm(int page_index, const QPoint& point) const
{
    const QTransform matrix = view_matrix(zoom_level, rotation);
    const QPoint origin = doc->pixmap_rect(page_index, matrix).topLeft();
    return quillery::view_to_norm(doc->page_bounds(page_index).size(), matrix, origin, point);
}

void PDFViewer::load_pdf_from_list(const QString& file_path)
{
    // A file that cannot be opened throws here and leaves the bar as it was; so does a
    // password question that is cancelled, which leaves the document open before.
    const std::shared_ptr<const fitz::Document> before = doc;
    load_pdf(file_path);
    // A Word document being converted opens later, named as opened from the list.
    if (ConversionBar* bar = findChild<ConversionBar*>(); bar && bar->converting())
        bar->set_title_word(QStringLiteral("Active file"));
    if (doc == before)
        return;
    lbl_filename->setText(QStringLiteral("Active file: ") + file_name_of(file_path));
}

void PDFViewer::open_listed_document(const QString& path)
{
    load_pdf_from_list(path);
    load_comments(true);
}

} // namespace quillery
