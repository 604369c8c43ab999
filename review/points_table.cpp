/*
 * Flattens a point store into sorted rows, describes the columns as a table of functions, and
 * serves both to a view as a table model. point_rows copies the points out of the store; set_store
 * keeps them in all_, and apply_filter lists in shown_ the positions of those that pass the text
 * and status filters. A view's row number is a position in shown_, so data and row_of reach a
 * point through that list. Changes to the rows, the labels or a filter are made inside a model
 * reset, and all_ must be filled before apply_filter runs.
 */
#include "review/points_table.h"

#include <algorithm>

#include <QColor>
#include <QCoreApplication>

#include "core/natural_order.h"
#include "review/point_status.h"

namespace quillery {

namespace {

    QString point_text(const PointRow& row)
    {
        return row.id;
    }
    QString page_text(const PointRow& row)
    {
        return page_with_label(row.page_index + 1, row.page_label);
    }
    QString internal_text(const PointRow& row)
    {
        return row.point.internal;
    }
    QString response_text(const PointRow& row)
    {
        return row.point.response;
    }

    QString status_text(const PointRow& row)
    {
        return point_status::shown_word(row.point.status());
    }
    QString reply_text(const PointRow& row)
    {
        return row.point.customer_reply;
    }

    QString clause_text(const PointRow& row)
    {
        return row.point.clause.value_or(QString());
    }

    QString whole(const PointRow&, const QString& text)
    {
        return text;
    }
    QString line_of(const PointRow&, const QString& text)
    {
        return first_line(text);
    }

} // namespace

const QList<PointColumn>& point_columns()
{
    // The order counts: kStatusColumn must stay the position of the Status entry. The titles are
    // only marked for translation here; shown_title looks them up at each call, so the table can
    // be built once and still follow the language.
    static const QList<PointColumn> columns {
        { QString(QT_TRANSLATE_NOOP("quillery::PointsModel", "Point")), point_text, whole, true,
            false },
        { QString(QT_TRANSLATE_NOOP("quillery::PointsModel", "Page")), page_text, whole, false,
            false },
        { QString(QT_TRANSLATE_NOOP("quillery::PointsModel", "Status")), status_text, whole, false,
            false },
        { QString(QT_TRANSLATE_NOOP("quillery::PointsModel", "Internal remark")), internal_text,
            line_of, true, true },
        { QString(QT_TRANSLATE_NOOP("quillery::PointsModel", "Response")), response_text,
            response_line, true, true },
        { QString(QT_TRANSLATE_NOOP("quillery::PointsModel", "Customer reply")), reply_text,
            line_of, true, true },
        { QString(QT_TRANSLATE_NOOP("quillery::PointsModel", "Clause")), clause_text, whole, true,
            true },
    };
    return columns;
}

QString PointColumn::shown_title() const
{
    return QCoreApplication::translate("quillery::PointsModel", title.toUtf8().constData());
}

QString page_with_label(int page_number, const QString& label)
{
    const QString number = QString::number(page_number);
    // A label equal to the number adds nothing: page 5 with label "5" gives "5", with label "iv"
    // it gives "5 (iv)".
    if (label.isEmpty() || label == number)
        return number;
    return number + QStringLiteral(" (") + label + QLatin1Char(')');
}

QList<PointRow> point_rows(const PointStore& store)
{
    QList<PointRow> rows;
    for (const PageEntry& entry : store.pages()) {
        if (entry.index < 0)
            continue;
        for (const ReviewPoint& point : entry.points)
            rows.append({ entry.index, point.id, point });
    }
    // The sort is stable, so points of one page whose ids compare equal keep the order they have
    // in the store.
    std::stable_sort(rows.begin(), rows.end(), [](const PointRow& a, const PointRow& b) {
        if (a.page_index != b.page_index)
            return a.page_index < b.page_index;
        return natural_id_less(a.id, b.id);
    });
    return rows;
}

bool row_matches(const PointRow& row, const QString& filter)
{
    const QString needle = filter.trimmed();
    if (needle.isEmpty())
        return true;
    // The search runs over a cell's whole text, not the line it shows, so a row can match on words
    // visible only in its tooltip. The needle has to lie within one column.
    for (const PointColumn& column : point_columns())
        if (column.filtered && column.text(row).contains(needle, Qt::CaseInsensitive))
            return true;
    return false;
}

namespace {
    // The lines of a text that are not blank, trimmed, in order.
    QStringList filled_lines(const QString& text)
    {
        QStringList lines;
        qsizetype start = 0;
        // Runs one step past the end, so that the last line is taken even without a line break
        // after it; the size check below keeps that step from reading text[i]. In "a\r\nb" the
        // empty piece between \r and \n is dropped, leaving a and b.
        for (qsizetype i = 0; i <= text.size(); ++i) {
            if (i < text.size() && text[i] != QLatin1Char('\n') && text[i] != QLatin1Char('\r'))
                continue;
            const QString line = text.mid(start, i - start).trimmed();
            if (!line.isEmpty())
                lines << line;
            start = i + 1;
        }
        return lines;
    }
} // namespace

QString first_line(const QString& text)
{
    return filled_lines(text).value(0);
}

QString response_line(const PointRow& row, const QString& response)
{
    const QStringList lines = filled_lines(response);
    // Only the end of the header is compared, as the row does not hold the file name: page_index 2
    // and id 3.1 look for " - Page 3 - Point 3.1 :". The sum is made in 64 bits so that the
    // largest int cannot overflow.
    const QString header_end
        = QStringLiteral(" - Page %1 - Point %2 :").arg(qint64(row.page_index) + 1).arg(row.id);
    // A response that holds nothing but the header gives an empty string, since value(1) is empty
    // past the end of the list.
    if (!lines.isEmpty() && lines[0].endsWith(header_end))
        return lines.value(1);
    return lines.value(0);
}

QString point_summary(const PointRow& row)
{
    const QString status = point_status::word(row.point.status());
    QStringList words
        = response_line(row, row.point.response).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (words.isEmpty())
        return status;
    // Worked out before the cut: nine words give the first eight and "…", exactly eight give no
    // "…".
    const bool more = words.size() > kSummaryWords;
    words = words.mid(0, kSummaryWords);
    return status + QStringLiteral(": ") + words.join(QLatin1Char(' '))
        + (more ? QStringLiteral("…") : QString());
}

PointsModel::PointsModel(QObject* parent)
    : QAbstractTableModel(parent)
{
}

void PointsModel::set_store(
    const PointStore& store, const PointStore& not_stored, const QString& note)
{
    beginResetModel();
    all_ = point_rows(store);
    apply_labels();
    not_stored_ = not_stored;
    not_stored_note_ = note;
    apply_filter();
    endResetModel();
}

void PointsModel::set_page_labels(const QStringList& labels)
{
    if (labels == labels_)
        return;
    // shown_ needs no rebuilding, because the page text, the one column that uses the labels, is
    // not filtered. Were it filtered, apply_filter would have to run here too.
    beginResetModel();
    labels_ = labels;
    apply_labels();
    endResetModel();
}

void PointsModel::apply_labels()
{
    for (PointRow& row : all_)
        row.page_label = labels_.value(row.page_index);
}

void PointsModel::set_status_filter(std::optional<PointStatus> status)
{
    beginResetModel();
    status_filter_ = status;
    apply_filter();
    endResetModel();
}

int PointsModel::open_count() const
{
    return int(std::count_if(all_.begin(), all_.end(),
        [](const PointRow& row) { return row.point.status() == PointStatus::Open; }));
}

void PointsModel::set_filter(const QString& filter)
{
    beginResetModel();
    filter_ = filter;
    apply_filter();
    endResetModel();
}

void PointsModel::apply_filter()
{
    shown_.clear();
    for (int i = 0; i < all_.size(); ++i)
        if (row_matches(all_[i], filter_)
            && (!status_filter_ || all_[i].point.status() == *status_filter_))
            shown_.append(i);
}

bool PointsModel::is_not_stored(const PointRow& row) const
{
    return not_stored_.find(row.page_index, row.id) != nullptr;
}

int PointsModel::not_stored() const
{
    // Rows are counted, not the entries of not_stored_: a point marked there that has no row in
    // all_ does not count.
    if (not_stored_.empty_of_points())
        return 0;
    return int(std::count_if(
        all_.begin(), all_.end(), [this](const PointRow& row) { return is_not_stored(row); }));
}

const PointRow* PointsModel::row_at(int row) const
{
    if (row < 0 || row >= shown_.size())
        return nullptr;
    // The pointer reaches into all_ and lasts only until the next set_store replaces the rows.
    return &all_[shown_[row]];
}

int PointsModel::row_of(int page_index, const QString& id) const
{
    for (int i = 0; i < shown_.size(); ++i) {
        const PointRow& r = all_[shown_[i]];
        if (r.page_index == page_index && r.id == id)
            return i;
    }
    return -1;
}

int PointsModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(shown_.size());
}

int PointsModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(point_columns().size());
}

QVariant PointsModel::data(const QModelIndex& index, int role) const
{
    const PointRow* row = row_at(index.row());
    if (!row || index.column() < 0 || index.column() >= point_columns().size())
        return QVariant();
    const PointColumn& column = point_columns()[index.column()];
    const bool unstored = is_not_stored(*row);
    switch (role) {
    case Qt::DisplayRole:
        return column.shown(*row, column.text(*row));
    case Qt::ToolTipRole: {
        QString text = column.text(*row);
        // A marked point with blank text still gets a tooltip, the note alone.
        if (unstored && !not_stored_note_.isEmpty())
            text = text.trimmed().isEmpty() ? not_stored_note_
                                            : not_stored_note_ + QStringLiteral("\n\n") + text;
        return text.trimmed().isEmpty() ? QVariant() : QVariant(text);
    }
    case Qt::ForegroundRole:
        return unstored ? QVariant(QColor(0xc6, 0x28, 0x28)) : QVariant();
    case Qt::DecorationRole: {
        // The status shows the colour of its ring on the page.
        if (column.text != point_columns()[kStatusColumn].text)
            return QVariant();
        const QColor ring = point_status::ring_colour(row->point.status());
        return ring.isValid() ? QVariant(ring) : QVariant();
    }
    case kNotStoredRole:
        return unstored;
    default:
        return QVariant();
    }
}

QVariant PointsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // The base class answers the rest, such as the row numbers of a vertical header.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0
        || section >= point_columns().size())
        return QAbstractTableModel::headerData(section, orientation, role);
    return point_columns()[section].shown_title();
}

} // namespace quillery
