#pragma once
// The review points panel: a dock with a filter field, a table of the open document's
// points (PointsModel) and the count of the rows shown; under them, when the document
// arrived with notes of its own (pdf/notes.h), their list "Document notes", only to read:
// they are no review points and go to no report. It only shows the store and the notes;
// what a row's selection or activation does is the main window's.

#include <QDockWidget>
#include <QString>

#include "pdf/notes.h"
#include "review/point_store.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QTableView;

namespace quillery {

class PointsModel;

// The tooltip of a document note, rich text: its author (or "Document note") in bold,
// then its text, line for line.
QString note_tooltip(const fitz::DocumentNote& note);

class PointsPanel : public QDockWidget {
    Q_OBJECT

public:
    explicit PointsPanel(QWidget* parent = nullptr);

    // Shows the points of `store`; the selected point stays selected when it is still
    // shown, without a new point_selected. The points of `not_stored` (PointsModel) are
    // marked, and the count says how many there are.
    void set_store(
        const PointStore& store, const PointStore& not_stored = {}, const QString& note = {});

    // The label printed on each page of the document (empty when it defines none), shown
    // beside the page numbers.
    void set_page_labels(const QStringList& labels);

    // The width of the panel at which every column shows its whole title, with room for the
    // table's vertical scroll bar: its width when the window first shows it.
    int width_for_titles() const;

    // Lists the document's own notes under "Document notes", one row each ("Page 3 · Ann
    // Smith: the text"), its whole text in the row's tooltip; the list and its title are
    // hidden when there are none. `labels` as set_page_labels has them.
    void set_document_notes(const QList<fitz::DocumentNote>& notes, const QStringList& labels = {});
    QListWidget* notes_list() const { return notes_list_; }

    PointsModel* model() const { return model_; }
    QLineEdit* filter_field() const { return filter_; }
    // "All", then each status: the points of the status chosen are shown.
    QComboBox* status_filter() const { return status_filter_; }
    // The colours of the rings round the dots, and the statuses they stand for.
    QLabel* legend() const { return legend_; }
    QTableView* table() const { return table_; }
    QLabel* count_label() const { return count_; }

signals:
    // A row was selected (by the mouse, also again, or by the keyboard).
    void point_selected(int page_index, const QString& id);
    // A row was double-clicked, or Enter was pressed on it.
    void point_activated(int page_index, const QString& id);
    // Delete was pressed on a row.
    void point_delete_requested(int page_index, const QString& id);
    // A document note's row was selected: its index in the list set_document_notes had.
    void note_selected(int index);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void reset_keeping_selection(const std::function<void()>& change);
    void update_count();
    // The rows' height: that of the tallest of the first rows and of the first row with a
    // status mark.
    void fit_row_height();
    // The texts' columns: each as wide as its title, and an equal share of the rest of the
    // table's width.
    void fit_columns();
    enum class RowAction { Selected, Activated, Delete };
    void emit_for_row(int row, RowAction action);

    PointsModel* model_ = nullptr;
    QLineEdit* filter_ = nullptr;
    QComboBox* status_filter_ = nullptr;
    QLabel* legend_ = nullptr;
    QTableView* table_ = nullptr;
    QLabel* count_ = nullptr;
    QLabel* notes_title_ = nullptr;
    QListWidget* notes_list_ = nullptr;
    bool restoring_ = false; // a reset is putting the selection back
    bool press_on_current_ = false; // the last press was on the row already current
};

} // namespace quillery
