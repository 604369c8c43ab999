#pragma once
// The page widget: shows one rendered page, paints that page's markers over it and
// reports left clicks to the main window.

#include <QLabel>
#include <QList>
#include <QPoint>
#include <QString>

namespace quillery {

class PDFViewer;

// One dot on a page widget. "number" is the text drawn in the dot; it holds the point id.
struct Marker {
    QPoint pos;
    QString number;
    QString id;
    bool operator==(const Marker& o) const
    {
        return pos == o.pos && number == o.number && id == o.id;
    }
};

class ClickableLabel : public QLabel {
    Q_OBJECT

public:
    ClickableLabel(PDFViewer* main_window, int page_index);

    PDFViewer* main_window; // not owned
    int page_index;
    QList<Marker> comments_on_page;
    // The device-space point shown at the image's top-left pixel (set when rendered).
    QPoint image_origin;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
};

// Paints markers as the page widget does: 30 px red dots with a 2 px #006064 outline and
// the number in black Arial 12 bold, later markers over earlier ones.
void paint_markers(QPainter& painter, const QList<Marker>& markers);

} // namespace quillery
