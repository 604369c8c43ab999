#include "view/clickable_label.h"

#include <QMouseEvent>
#include <QPainter>

#include "app/pdfviewer.h"

namespace quillery {

ClickableLabel::ClickableLabel(PDFViewer* main_window, int page_index)
    : main_window(main_window)
    , page_index(page_index)
{
}

void ClickableLabel::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        main_window->handle_pdf_click(event->position().toPoint(), page_index);
    // Other buttons do nothing and are not handed on.
}

void paint_markers(QPainter& painter, const QList<Marker>& markers)
{
    painter.setRenderHint(QPainter::Antialiasing, true);
    QFont font(QStringLiteral("Arial"), 12);
    font.setWeight(QFont::Bold);
    for (const Marker& m : markers) {
        const QRect square(m.pos.x() - 15, m.pos.y() - 15, 30, 30);
        painter.setBrush(QColor(0xFF, 0x00, 0x00));
        painter.setPen(QPen(QColor(0x00, 0x60, 0x64), 2));
        painter.drawEllipse(square);
        painter.setPen(QColor(Qt::black));
        painter.setFont(font);
        painter.drawText(square, Qt::AlignCenter, m.number);
    }
}

void ClickableLabel::paintEvent(QPaintEvent* event)
{
    QLabel::paintEvent(event);
    QPainter painter(this);
    paint_markers(painter, comments_on_page);
}

} // namespace quillery
