#pragma once
// "Carry points": a row per point of the earlier revision with its place and clause in both
// revisions, its outcome and status, and a tick; for "Text changed" and "Removed" the
// earlier and the new text of its clause side by side, the difference marked. "Carry"
// accepts the dialog with the ticked rows; a click on a row asks to show its place in the
// new revision (row_chosen). Built directly by tests, its children found by object name.

#include <QDialog>
#include <QList>

#include "review/carry_points.h"

class QLabel;
class QTableWidget;
class QTextBrowser;

namespace quillery {

class CarryDialog : public QDialog {
    Q_OBJECT

public:
    CarryDialog(QList<CarryRow> rows, const QString& earlier_name, const QString& later_name,
        QWidget* parent = nullptr);

    // The rows with the ticks as the reviewer left them.
    QList<CarryRow> rows() const;
    QTableWidget* table() const { return table_; }

signals:
    // Row `row` was clicked: its place in the new revision is to be shown.
    void row_chosen(int row);

private:
    void show_texts(int row);

    QList<CarryRow> rows_;
    QTableWidget* table_ = nullptr;
    QTextBrowser* earlier_ = nullptr;
    QTextBrowser* later_ = nullptr;
    QLabel* summary_ = nullptr;
};

} // namespace quillery
