#pragma once
// The bar over the pages that tells of another revision: the open document is not the
// revision its points were placed on, or an earlier revision of it lies beside it. It offers
// "Compare and carry points" (and "Keep points where they are" when the points are this
// document's own), and shows the comparison's progress with "Cancel" while it runs.

#include <QFrame>

class QLabel;
class QProgressBar;
class QPushButton;

namespace quillery {

class RevisionBar : public QFrame {
    Q_OBJECT

public:
    explicit RevisionBar(QWidget* parent = nullptr);

    // Shows `text` with "Compare and carry points", and "Keep points where they are" when
    // `keep` is true.
    void show_offer(const QString& text, bool keep);
    // Shows the comparison running: `text`, the progress bar (done of total; 0 of 0 for one
    // that cannot say how far it is) and "Cancel".
    void show_progress(const QString& text, int done, int total);
    QString text() const;

signals:
    void compare_clicked();
    void keep_clicked();
    void cancel_clicked();

private:
    QLabel* label_ = nullptr;
    QProgressBar* progress_ = nullptr;
    QPushButton* compare_ = nullptr;
    QPushButton* keep_ = nullptr;
    QPushButton* cancel_ = nullptr;
};

} // namespace quillery
