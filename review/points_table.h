#pragma once
// The rows of the review points panel, worked out from the comment store without widgets:
// one row per point in page order and then point-number order (1.2 before 1.10), the
// columns from one table, and the filter.

#include <optional>

#include <QAbstractTableModel>
#include <QList>
#include <QString>
#include <QStringList>

#include "review/point_status.h"
#include "review/point_store.h"

namespace quillery {

// One point of the store as the panel shows it.
struct PointRow {
    int page_index = 0; // from the page key
    QString id;
    ReviewPoint point; // the point as stored
    QString page_label; // the label printed on its page, when the document defines labels
};

// The page as the program shows it: "{page_number}", and "{page_number} ({label})" when
// the page has a printed label that says something else (pdf/page_labels.h).
QString page_with_label(int page_number, const QString& label);

// One column of the panel. `text` gives the cell's whole text (the tooltip shows all of
// it), `shown` the line the cell shows. A column with `filtered` set is searched by the
// filter. A column with `stretch` set shares the panel's free width.
struct PointColumn {
    QString title; // as in the program's sources; shown_title() in the window's language
    QString (*text)(const PointRow& row);
    QString (*shown)(const PointRow& row, const QString& text);
    bool filtered;
    bool stretch;

    QString shown_title() const;
};

// The panel's columns, left to right.
const QList<PointColumn>& point_columns();
// The place of the "Status" column among them.
inline constexpr int kStatusColumn = 2;

// Every point of the store, in page order and then point-number order. Page keys that
// are not page indexes are passed over. Does not throw.
QList<PointRow> point_rows(const PointStore& store);

// True when a filtered column of `row` contains `filter`, case-insensitively; an empty
// or blank filter keeps every row.
bool row_matches(const PointRow& row, const QString& filter);

// The first line of a text that is not blank (lines end at a line feed or a carriage
// return), trimmed; empty when there is none.
QString first_line(const QString& text);

// The line a response shows in the panel: its first line that is not blank, passing over
// the header line that the point editor puts before a new response ("{file} - Page {page}
// - Point {id} :"), which every new point would otherwise show.
QString response_line(const PointRow& row, const QString& response);

// What a screen reader is told of a point's dot: its status, and after a colon the first
// kSummaryWords words of its response line (response_line), "…" when more follow: "Open",
// "Rejected: The pump is rated for 10 bar".
QString point_summary(const PointRow& row);
inline constexpr int kSummaryWords = 8;

// The panel's rows as a table model: all points of the store, or those that the filter
// keeps. Every change of the store or the filter resets the model.
class PointsModel : public QAbstractTableModel {
    Q_OBJECT

public:
    // True (a bool) for a row whose point is marked as not stored.
    static constexpr int kNotStoredRole = Qt::UserRole + 1;

    explicit PointsModel(QObject* parent = nullptr);

    // `not_stored`: the points of the store that are not in the comment file (a store of
    // the same form); their rows are drawn in red, and their tooltips start with `note`.
    void set_store(
        const PointStore& store, const PointStore& not_stored = {}, const QString& note = {});
    // The label printed on each page (empty when the document defines none), shown beside
    // the page number; kept for the stores that follow.
    void set_page_labels(const QStringList& labels);
    void set_filter(const QString& filter);
    const QString& filter() const { return filter_; }
    // Shows only the points of this status; nothing shows every status.
    void set_status_filter(std::optional<PointStatus> status);
    std::optional<PointStatus> status_filter() const { return status_filter_; }

    int total() const { return int(all_.size()); }
    // The number of points whose status is "Open", shown or not.
    int open_count() const;
    // The number of points marked as not stored, shown or not.
    int not_stored() const;
    int shown() const { return int(shown_.size()); }
    // The row shown at `row`; nullptr when there is none.
    const PointRow* row_at(int row) const;
    // The shown row of point `id` on page `page_index`, or -1.
    int row_of(int page_index, const QString& id) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(
        int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    void apply_filter();

    bool is_not_stored(const PointRow& row) const;

    void apply_labels();

    QList<PointRow> all_;
    QStringList labels_;
    QList<int> shown_; // indexes into all_
    PointStore not_stored_;
    QString not_stored_note_;
    QString filter_;
    std::optional<PointStatus> status_filter_;
};

} // namespace quillery
