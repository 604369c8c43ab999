#pragma once
// The find bar under the page column: a field, "Previous" and "Next", and the count of
// the hits. It only reports what the reviewer asks for; the search is the main window's.

#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;

namespace quillery {

class FindBar : public QWidget {
    Q_OBJECT

public:
    explicit FindBar(QWidget* parent = nullptr);

    QLineEdit* field() const { return field_; }
    QPushButton* previous_button() const { return previous_; }
    QPushButton* next_button() const { return next_; }
    QLabel* count_label() const { return count_; }

    // Shows the bar with the focus in its field, the text selected.
    void open();

signals:
    void text_changed(const QString& text);
    void next_requested();
    void previous_requested();
    // Escape in the bar, or its close button: the bar has hidden itself.
    void closed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void close_bar();

    QLineEdit* field_ = nullptr;
    QPushButton* previous_ = nullptr;
    QPushButton* next_ = nullptr;
    QLabel* count_ = nullptr;
};

} // namespace quillery
