#pragma once
// The red bar over the page column that tells the reviewer the points or the notes are not
// being stored: shown by a failed save of the comment file or of the notes file, one line
// each, a line gone after the next save of its file that succeeds. A widget of its own, put
// in place by the first save that fails. Its text never sets the window's width: it wraps
// at word boundaries, and inside a word (a long path) that is wider than the bar.

#include <QLabel>

class QTextLayout;

namespace quillery {

class SaveFailureBar : public QLabel {
    Q_OBJECT

public:
    explicit SaveFailureBar(QWidget* parent = nullptr);

    enum class Stored { Points, Notes };
    // Shows "Points are NOT being saved: {error}" for the points, "Fout bij opslaan
    // notities: {error}" for the notes.
    void show_failure(const QString& error, Stored what = Stored::Points);
    // A save succeeded: its line goes, and the bar with the last line.
    void clear_failure(Stored what = Stored::Points);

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
    QString points_;
    QString notes_;
    void show_lines();
    // Lays the text out in `layout` at `width` pixels and returns its height.
    qreal lay_out(QTextLayout& layout, qreal width) const;
    // The space around the text: the contents margins and the label's margin.
    QMargins around_text() const;
};

} // namespace quillery
