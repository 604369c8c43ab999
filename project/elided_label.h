#pragma once
// A one-line label whose text never sets its width: when the text is wider than the label,
// it is drawn elided in the middle and the whole text becomes the label's tooltip. text()
// keeps the whole text. The project setup dialog's folder and the window's file-name bar
// use it.

#include <QLabel>

namespace quillery {

class ElidedLabel : public QLabel {
    Q_OBJECT

public:
    explicit ElidedLabel(const QString& text = QString(), QWidget* parent = nullptr);

    // The text as drawn at the label's current width.
    QString shown_text() const;

    QSize minimumSizeHint() const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void sync_tooltip();
    QString own_tooltip_; // the tooltip this label set, so it only replaces its own
};

} // namespace quillery
