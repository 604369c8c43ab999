#pragma once
// The yellow bar over the page column while the open document is shown read-only because
// another window holds it: who has it since when, and "Take over". It only reports the
// button; taking over is the main window's.

#include <QFrame>

class QLabel;
class QPushButton;

namespace quillery {

class ReadOnlyBar : public QFrame {
    Q_OBJECT

public:
    explicit ReadOnlyBar(QWidget* parent = nullptr);

    // Shows the bar with `text`.
    void show_text(const QString& text);
    QString text() const;

    QLabel* label() const { return label_; }
    QPushButton* take_over_button() const { return take_over_; }

signals:
    void take_over_requested();

private:
    QLabel* label_ = nullptr;
    QPushButton* take_over_ = nullptr;
};

} // namespace quillery
