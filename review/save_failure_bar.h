#pragma once
// The red bar over the page column that tells the reviewer the points are not being
// stored: shown by a failed save of the comment file, gone after the next save that
// succeeds. A widget of its own, put in place by the first save that fails.

#include <QLabel>

namespace quillery {

class SaveFailureBar : public QLabel {
    Q_OBJECT

public:
    explicit SaveFailureBar(QWidget* parent = nullptr);

    // Shows "Points are NOT being saved: {error}".
    void show_failure(const QString& error);
    // A save succeeded: the bar goes.
    void clear_failure();

    // The bar above `page_area` in the page column, made and put in place when there is
    // none yet (`page_area`'s parent widget must have a box layout). Never null.
    static SaveFailureBar* over(QWidget* page_area);
    // The bar above `page_area`, or nullptr when no save has failed yet.
    static SaveFailureBar* find(QWidget* page_area);
};

} // namespace quillery
