// PDFViewer's page view: opening a document, rendering every page into the page column,
// zoom, fit, wheel zoom, rotation and the view geometry.

#include <QFileInfo>
#include <QLayoutItem>
#include <QListWidget>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <QWheelEvent>

#include "app/dialogs.h"
#include "app/files.h"
#include "app/pdfviewer.h"
#include "review/naming.h"
#include "view/clickable_label.h"
#include "view/fitz.h"
#include "view/fitz_raster.h"
#include "view/geometry.h"

namespace quillery {

namespace {
    double number_or_zero(const Json& record, const char* key)
    {
        if (!record.is_object())
            return 0.0;
        const auto it = record.find(key);
        return it != record.end() && it->is_number() ? it->get<double>() : 0.0;
    }

    // While render_all_pages runs, the pages it is about to show are rasterised ahead on
    // worker threads; render_page_pixmap takes its page from here when it is one of them.
    struct ActiveRaster {
        const PDFViewer* viewer;
        fitz::PageRaster* raster;
    };
    ActiveRaster* g_active_raster = nullptr;

    class ActiveRasterScope {
    public:
        ActiveRasterScope(const PDFViewer* viewer, fitz::PageRaster* raster)
            : active_ { viewer, raster }
            , previous_(g_active_raster)
        {
            g_active_raster = &active_;
        }
        ~ActiveRasterScope() { g_active_raster = previous_; }
        ActiveRasterScope(const ActiveRasterScope&) = delete;
        ActiveRasterScope& operator=(const ActiveRasterScope&) = delete;

    private:
        ActiveRaster active_;
        ActiveRaster* previous_;
    };
} // namespace

void PDFViewer::load_pdf(const QString& file_path)
{
    QString path = file_path;
    if (path.isEmpty()) {
        path = dialogs().open_file_name(
            this, QStringLiteral("Open PDF"), project_path, QStringLiteral("PDF Files (*.pdf)"));
        if (path.isEmpty())
            return;
    }
    // A file MuPDF cannot open throws here, before anything has changed.
    std::shared_ptr<fitz::Document> opened = fitz::Document::open(path);
    doc = std::move(opened);
    comments_db = Json::object();
    for (int i = 0; i < doc->page_count(); ++i)
        comments_db[std::to_string(i)] = Json::object();
    document_changed();
    try {
        render_all_pages();
    } catch (...) {
        // The open stops at the page that failed, before after_document_opened has read
        // the document's stored comment file into the now empty store: the next auto-save
        // must not write over that file.
        const QString stored = save_directory_and_name(doc->path(), project_path,
            project_info.value(QStringLiteral("Internal ref")), QStringLiteral(".json"), false)
                                   .path;
        if (QFileInfo(stored).isFile())
            comment_file_guard = stored;
        throw;
    }
    lbl_filename->setText(QStringLiteral("Active document: ") + file_name_of(path));
    after_document_opened();
}

void PDFViewer::render_all_pages()
{
    while (QLayoutItem* item = page_layout->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            // The old page images go now, not when the deferred deletion runs.
            if (auto* label = qobject_cast<QLabel*>(widget))
                label->clear();
            widget->hide();
            widget->deleteLater();
        }
        delete item;
    }
    page_list->clear();
    if (!doc)
        return;
    // Declared after the old images are released, so that their memory is reused. A page
    // that fails throws from render_page_pixmap; the raster then stops its workers.
    fitz::PageRaster raster(*doc, view_matrix(zoom_level, rotation), 0, doc->page_count());
    const ActiveRasterScope scope(this, &raster);
    for (int i = 0; i < doc->page_count(); ++i) {
        auto label = std::make_unique<ClickableLabel>(this, i);
        render_page_pixmap(label.get(), i);
        // A page narrower than the column sits in the middle of it.
        page_layout->addWidget(label.release(), 0, Qt::AlignHCenter);
        page_list->addItem(QStringLiteral("Pagina %1").arg(i + 1));
    }
}

void PDFViewer::render_page_pixmap(ClickableLabel* label, int page_index)
{
    const QTransform matrix = view_matrix(zoom_level, rotation);
    QPoint origin;
    // MuPDF's RGB pixels in an RGB888 image; the pixmap keeps that buffer (no 32-bit copy).
    QImage image;
    if (g_active_raster && g_active_raster->viewer == this
        && g_active_raster->raster->covers(*doc, matrix, page_index))
        image = g_active_raster->raster->take(page_index, &origin);
    else
        image = fitz::PageRaster(*doc, matrix, page_index, 1).take(page_index, &origin);
    const QSize size = image.size();
    label->setPixmap(QPixmap::fromImage(std::move(image), Qt::NoFormatConversion));
    label->setFixedSize(size);
    label->image_origin = origin;
}

ClickableLabel* PDFViewer::page_widget(int index) const
{
    if (index < 0 || index >= page_layout->count())
        return nullptr;
    QLayoutItem* item = page_layout->itemAt(index);
    return item ? qobject_cast<ClickableLabel*>(item->widget()) : nullptr;
}

void PDFViewer::jump_to_page(int index)
{
    if (ClickableLabel* widget = page_widget(index))
        scroll_area->ensureWidgetVisible(widget);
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
    if (!doc)
        return;
    // The first page's own width, at every view rotation. No pages: this throws.
    const double width = doc->page_bounds(0).width();
    zoom_level = (scroll_area->width() - 20) / width;
    refresh_view();
}

void PDFViewer::wheelEvent(QWheelEvent* event)
{
    if (event->modifiers() != Qt::ControlModifier) {
        QMainWindow::wheelEvent(event);
        return;
    }
    const int delta = event->angleDelta().y();
    zoom_level += delta > 0 ? 0.1 : -0.1;
    if (zoom_level < 0.5)
        zoom_level = 0.5;
    event->accept();
    if (doc)
        refresh_view();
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
    for (int i = 0; i < page_layout->count(); ++i)
        if (ClickableLabel* label = page_widget(i)) {
            recalculate_points(i, label);
            label->update();
        }
}

void PDFViewer::refresh_view()
{
    render_all_pages();
    for (int i = 0; i < page_layout->count(); ++i)
        if (ClickableLabel* label = page_widget(i)) {
            recalculate_points(i, label);
            label->update();
        }
}

void PDFViewer::recalculate_points(int page_index, ClickableLabel* label)
{
    if (!doc)
        return;
    label->comments_on_page.clear();
    const auto entry = comments_db.find(std::to_string(page_index));
    if (entry == comments_db.end() || !entry->is_object())
        return;
    for (auto it = entry->begin(); it != entry->end(); ++it) {
        const QString id = qstr(it.key());
        const QPoint pos = norm_to_view(
            page_index, number_or_zero(it.value(), "norm_x"), number_or_zero(it.value(), "norm_y"));
        label->comments_on_page.append(Marker { pos, id, id });
    }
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

} // namespace quillery
