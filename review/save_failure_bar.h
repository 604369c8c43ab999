#pragma once
// The red bar over the page column that tells the reviewer the points or the notes are not
// being stored: shown by a failed save of the comment file or of the notes file, one line
// each, a line gone after the next save of its file that succeeds; hidden while there is
// none. The review session owns it; the window places it over the pages and has the
// notepad's failures shown in it too. Its text never sets the window's width: it wraps at
// word boundaries, and inside a word (a long path) that is wider than the bar.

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
