#pragma once
// The toolbar's overflow: buttons that do not fit into the toolbar's width are hidden from
// the right end, and an overflow button "»" at the right end offers them in a menu that
// clicks them. Widening the toolbar shows them again. The buttons themselves (names,
// texts, tooltips, widths) and the gaps between shown buttons stay as they are.

#include <QList>
#include <QObject>

class QAction;
class QBoxLayout;
class QMenu;
class QPushButton;
class QSpacerItem;
class QToolButton;
class QWidget;

namespace quillery {

class ToolbarOverflow : public QObject {
    Q_OBJECT

public:
    struct Entry {
        QPushButton* button = nullptr;
        QSpacerItem* gap = nullptr; // the fixed gap after the button, or nullptr
        int gap_width = 0;
    };

    // `row` is the toolbar's layout holding the entries' buttons and gaps; the overflow
    // button is appended to it. The toolbar's own width no longer follows its buttons.
    ToolbarOverflow(QWidget* toolbar, QBoxLayout* row, const QList<Entry>& entries);

    QToolButton* button() const { return overflow_; }
    QMenu* menu() const { return menu_; }
    // How many buttons, from the left, are shown.
    int shown() const { return shown_; }
    // Works out again which buttons fit the toolbar's current width.
    void refit();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void apply(int shown);

    QWidget* toolbar_;
    QBoxLayout* row_;
    QList<Entry> entries_;
    QList<QAction*> actions_;
    QToolButton* overflow_ = nullptr;
    QMenu* menu_ = nullptr;
    int shown_ = -1;
};

} // namespace quillery
