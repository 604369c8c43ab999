#pragma once
// The red bar over the page column that tells the reviewer the points are not being
// stored: shown by a failed save of the comment file, gone after the next save that
// succeeds. A widget of its own, put in place by the first save that fails. Its text never
// sets the window's width: it wraps at word boundaries, and inside a word (a long path)
// that is wider than the bar.

#include <QLabel>

class QTextLayout;

namespace quillery {

class SaveFailureBar : public QLabel {
    Q_OBJECT

public:
    explicit SaveFailureBar(QWidget* parent = nullptr);

    // Shows "Points are NOT being saved: {error}".
    void show_failure(const QString& error);
    // A save succeeded: the bar goes.
    void clear_failure();

    QSize minimumSizeHint() const override;
    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

    // The bar above `page_area` in the page column, made and put in place when there is
    // none yet (`page_area`'s parent widget must have a box layout). Never null.
    static SaveFailureBar* over(QWidget* page_area);
    // The bar above `page_area`, or nullptr when no save has failed yet.
    static SaveFailureBar* find(QWidget* page_area);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // Lays the text out in `layout` at `width` pixels and returns its height.
    qreal lay_out(QTextLayout& layout, qreal width) const;
    // The space around the text: the contents margins and the label's margin.
    QMargins around_text() const;
};

} // namespace quillery
