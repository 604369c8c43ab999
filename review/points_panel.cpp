/*
 * Builds the dock that lists review points and document notes, and turns clicks and keys in it
 * into signals that carry a page index and a point id, or a note's index. Whatever changes the
 * rows (a new store, page labels, either filter) goes through reset_keeping_selection, which puts
 * the selection back silently and refreshes row height and count. Row actions go through
 * emit_for_row, which looks the point up in the model and emits inside run_operation. Two flags
 * tie the event handling together: restoring_ mutes selection signals during a reset, and
 * press_on_current_ tells a repeated click from one that moved the selection.
 */
#include "review/points_panel.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QStyle>
#include <QTableView>
#include <QVBoxLayout>

#include "core/operation.h"
#include "review/point_status.h"
#include "review/points_table.h"

namespace quillery {

namespace {
    // The table, its rows measured from the panel.
    class PointsView : public QTableView {
    public:
        using QTableView::sizeHintForRow;
    };
} // namespace

// The order matters in places: the model is set before the selection model is connected, and the
// column widths are set before sectionResized is connected, so that fit_columns runs once at the
// end and not for each column.
PointsPanel::PointsPanel(QWidget* parent)
    : QDockWidget(tr("Review points"), parent)
{
    setObjectName(QStringLiteral("points_panel"));
    setAllowedAreas(Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea);

    auto* body = new QWidget;
    auto* rows = new QVBoxLayout(body);
    rows->setContentsMargins(4, 4, 4, 4);

    filter_ = new QLineEdit;
    filter_->setObjectName(QStringLiteral("points_filter"));
    filter_->setAccessibleName(tr("Filter points"));
    filter_->setPlaceholderText(tr("Filter points"));
    filter_->setClearButtonEnabled(true);
    status_filter_ = new QComboBox;
    status_filter_->setObjectName(QStringLiteral("points_status_filter"));
    status_filter_->setAccessibleName(tr("Status filter"));
    status_filter_->addItem(tr("All"));
    // Entry 0 is "All", so entry i + 1 must stand for point_status::all()[i]: the slot below takes
    // one off the index, which needs both lists in the same order.
    for (const QString& word : point_status::shown_words())
        status_filter_->addItem(word);
    auto* filters = new QHBoxLayout;
    filters->addWidget(filter_, 1);
    filters->addWidget(status_filter_);
    rows->addLayout(filters);

    model_ = new PointsModel(this);
    table_ = new PointsView;
    table_->setObjectName(QStringLiteral("points_table"));
    table_->setAccessibleName(tr("Review points list"));
    // setModel gives the table a new selection model, so a later call would leave the
    // currentRowChanged connection below on the old one.
    table_->setModel(model_);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    // Double click and the keys activate a row here, so none of them may open a cell editor.
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setWordWrap(false);
    table_->setTextElideMode(Qt::ElideRight);
    table_->verticalHeader()->hide();
    // Every row shows one line of each text: all rows are as tall as the tallest of a few
    // (fit_row_height), which a table of thousands of points does not measure row by row.
    table_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    table_->horizontalHeader()->setHighlightSections(false);
    // fit_columns shares out the width there is, so the columns normally fill the table without a
    // horizontal bar.
    table_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Tab goes on to the next control, not to the next cell: the arrow keys move in the table.
    table_->setTabKeyNavigation(false);
    // Keys arrive at the table itself, but mouse presses and the resizes that matter to the
    // columns arrive at its viewport, so the filter has to sit on both.
    table_->installEventFilter(this);
    table_->viewport()->installEventFilter(this);
    rows->addWidget(table_, 1);

    count_ = new QLabel;
    count_->setObjectName(QStringLiteral("points_count"));
    rows->addWidget(count_);

    notes_title_ = new QLabel(tr("Document notes"));
    notes_title_->setObjectName(QStringLiteral("document_notes_title"));
    QFont bold = notes_title_->font();
    bold.setBold(true);
    notes_title_->setFont(bold);
    notes_list_ = new QListWidget;
    notes_list_->setObjectName(QStringLiteral("document_notes"));
    notes_list_->setAccessibleName(tr("Document notes"));
    notes_list_->setSelectionMode(QAbstractItemView::SingleSelection);
    notes_list_->setWordWrap(false);
    notes_list_->setTextElideMode(Qt::ElideRight);
    // A few rows high: the points' table keeps the room.
    notes_list_->setMaximumHeight(6 * notes_list_->fontMetrics().height() + 12);
    notes_title_->hide();
    notes_list_->hide();
    rows->addWidget(notes_title_);
    rows->addWidget(notes_list_);
    // Clicking the row already current does not change the current row, so this connection is what
    // selects such a note again; moves by keyboard come through currentRowChanged.
    connect(notes_list_, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        const int index = notes_list_->row(item);
        run_operation([&] { emit note_selected(index); });
    });
    // Row -1 means that no row is current, which names no note.
    connect(notes_list_, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row >= 0)
            run_operation([&] { emit note_selected(row); });
    });

    // The rings' colours, one entry per colour with the statuses that have it.
    QList<QColor> colours;
    // Runs parallel to colours: names[i] holds the words of the statuses drawn in colours[i], so
    // two statuses of one colour share a single ring in the legend.
    QList<QStringList> names;
    for (PointStatus status : point_status::all()) {
        const QColor colour = point_status::ring_colour(status);
        if (!colour.isValid())
            continue;
        const qsizetype at = colours.indexOf(colour);
        if (at < 0) {
            colours << colour;
            names << QStringList { point_status::shown_word(status) };
        } else {
            names[at] << point_status::shown_word(status);
        }
    }
    QStringList entries;
    // The words are escaped after joining because the label reads the result as rich text.
    for (qsizetype i = 0; i < colours.size(); ++i)
        entries << QStringLiteral("<span style=\"color:%1; font-size:large\">\u25EF</span>&nbsp;%2")
                       .arg(colours[i].name(), names[i].join(QStringLiteral(", ")).toHtmlEscaped());
    legend_ = new QLabel(tr("Rings: ") + entries.join(QStringLiteral(" &nbsp; ")));
    legend_->setObjectName(QStringLiteral("status_legend"));
    legend_->setTextFormat(Qt::RichText);
    legend_->setWordWrap(true);
    rows->addWidget(legend_);
    setWidget(body);

    // Column widths: the id and the page as wide as their usual contents, the texts as wide
    // as their titles and an equal share of the rest (fit_columns); no title is cut short.
    QHeaderView* header = table_->horizontalHeader();
    const QFontMetrics metrics = table_->fontMetrics();
    const int narrow = metrics.horizontalAdvance(QStringLiteral("000.00"));
    for (int c = 0; c < model_->columnCount(); ++c) {
        // Model column c is described by point_columns()[c] here and in the fitting code, so the
        // two must agree in number and order.
        const PointColumn& column = point_columns()[c];
        if (column.stretch) {
            // Fixed only keeps the user from dragging the column; fit_columns can still resize it.
            header->setSectionResizeMode(c, QHeaderView::Fixed);
        } else {
            header->setSectionResizeMode(c, QHeaderView::Interactive);
            // The status as wide as "Accepted" beside its colour; longer ones are cut short
            // (the tooltip has them whole).
            const int contents = c == kStatusColumn
                ? metrics.horizontalAdvance(point_status::shown_word(PointStatus::Accepted)) + 20
                : narrow;
            // The largest of three needs wins: the usual contents or the title, each with 16
            // pixels to spare, or the header's own hint.
            table_->setColumnWidth(c,
                qMax(qMax(contents, metrics.horizontalAdvance(column.shown_title())) + 16,
                    header->sectionSizeHint(c)));
        }
    }
    // Only the columns that do not stretch trigger a refit. fit_columns resizes the stretching
    // ones itself, and reacting to those would make it call itself again.
    connect(header, &QHeaderView::sectionResized, this, [this](int c) {
        if (c >= 0 && c < point_columns().size() && !point_columns()[c].stretch)
            run_operation([this] { fit_columns(); });
    });
    fit_columns();

    // Connections run the window's operations; a failure goes to the crash hook.
    connect(filter_, &QLineEdit::textChanged, this, [this](const QString& text) {
        run_operation([&] { reset_keeping_selection([&] { model_->set_filter(text); }); });
    });
    connect(status_filter_, &QComboBox::currentIndexChanged, this, [this](int index) {
        run_operation([&] {
            reset_keeping_selection([&] {
                // Index 0 ("All") and -1 (nothing chosen) both lift the status filter; index 1
                // gives the first status.
                model_->set_status_filter(index > 0
                        ? std::optional<PointStatus>(point_status::all().value(index - 1))
                        : std::nullopt);
            });
        });
    });
    // emit_for_row runs the window's operation through run_operation.
    connect(table_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
        [this](const QModelIndex& current) {
            // A reset can leave no current row, and putting the old one back is not a choice by
            // the user; neither may emit point_selected.
            if (!restoring_ && current.isValid())
                emit_for_row(current.row(), RowAction::Selected);
        });
    // With row 4 current, a press on row 4 changes nothing in the selection model, so the click
    // has to emit. A press on row 7 has already emitted through currentRowChanged, and the flag
    // keeps the click from doing it twice.
    connect(table_, &QAbstractItemView::clicked, this, [this](const QModelIndex& index) {
        // A click on the row already selected selects it again.
        if (press_on_current_)
            emit_for_row(index.row(), RowAction::Selected);
        press_on_current_ = false;
    });
    connect(table_, &QAbstractItemView::doubleClicked, this,
        [this](const QModelIndex& index) { emit_for_row(index.row(), RowAction::Activated); });

    update_count();
}

// Stretching columns count with their title's width and the others with their present width, so
// the result follows columns the user has dragged.
int PointsPanel::width_for_titles() const
{
    const QHeaderView* header = table_->horizontalHeader();
    int columns = 0;
    for (int c = 0; c < header->count(); ++c)
        columns += point_columns()[c].stretch ? header->sectionSizeHint(c) : header->sectionSize(c);
    const QMargins margins = widget()->layout()->contentsMargins();
    // Room for the vertical scroll bar too: the table scrolls once it holds a few points.
    return columns + 2 * table_->frameWidth()
        + table_->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, table_) + margins.left()
        + margins.right();
}

// Runs whenever the viewport or a column that does not stretch changes width. The first pass takes
// every column's minimum off the viewport's width, the second hands what is left to the text
// columns.
void PointsPanel::fit_columns()
{
    QHeaderView* header = table_->horizontalHeader();
    int room = table_->viewport()->width();
    int texts = 0;
    for (int c = 0; c < header->count(); ++c) {
        if (point_columns()[c].stretch)
            ++texts;
        room -= point_columns()[c].stretch ? header->sectionSizeHint(c) : header->sectionSize(c);
    }
    if (texts == 0)
        return;
    // In a table narrower than the titles the rest is negative; the text columns then stay at
    // title width and run past the edge.
    room = qMax(0, room);
    for (int c = 0; c < header->count(); ++c) {
        if (!point_columns()[c].stretch)
            continue;
        // The last text column takes what an equal share leaves over.
        const int share = --texts == 0 ? room : room / (texts + 1);
        // With 100 pixels for three columns the shares are 33, then 67 / 2 = 33, then the
        // remaining 34, so no pixel is lost to rounding.
        room -= share;
        header->resizeSection(c, header->sectionSizeHint(c) + share);
    }
}

void PointsPanel::set_store(
    const PointStore& store, const PointStore& not_stored, const QString& note)
{
    reset_keeping_selection([&] { model_->set_store(store, not_stored, note); });
}

void PointsPanel::set_page_labels(const QStringList& labels)
{
    // If the resize below changes the page column's width, sectionResized makes the text columns
    // give up or take back the difference.
    reset_keeping_selection([&] { model_->set_page_labels(labels); });
    // The page column as wide as "12 (iv)" where labels are shown.
    if (!labels.isEmpty())
        table_->resizeColumnToContents(1);
}

void PointsPanel::set_document_notes(
    const QList<fitz::DocumentNote>& notes, const QStringList& labels)
{
    // Without the blocker, clearing and refilling the list could emit note_selected for a row
    // nobody chose.
    const QSignalBlocker quiet(notes_list_);
    notes_list_->clear();
    for (const fitz::DocumentNote& note : notes) {
        // note.page counts from 0, so 2 is shown as page 3; value() gives an empty label for a
        // page beyond the list.
        const QString page = tr("Page ") + page_with_label(note.page + 1, labels.value(note.page));
        const QString text = note.text.simplified();
        auto* item = new QListWidgetItem(note.author.isEmpty()
                ? page + QStringLiteral(" \u00b7 ") + text
                : page + QStringLiteral(" \u00b7 ") + note.author + QStringLiteral(": ") + text);
        item->setToolTip(note_tooltip(note));
        // The rows must keep the order of notes, because note_selected sends the row number as the
        // index into that list.
        notes_list_->addItem(item);
    }
    notes_title_->setVisible(!notes.isEmpty());
    notes_list_->setVisible(!notes.isEmpty());
}

QString note_tooltip(const fitz::DocumentNote& note)
{
    // Escaping comes first, or the <br> tags put in below would be escaped too and show as text.
    QString text = note.text.toHtmlEscaped();
    // The pair is replaced before the lone carriage return, so a Windows line end gives one break
    // and not two.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    text.replace(QLatin1Char('\n'), QStringLiteral("<br>"));
    const QString author = note.author.isEmpty()
        ? QCoreApplication::translate("quillery::PointsPanel", "Document note")
        : note.author.toHtmlEscaped();
    return QStringLiteral("<b>%1</b><br>%2").arg(author, text);
}

// Runs change, which may reset the model, and then looks the selected point up again by page and
// id, since its row number may differ. When the point is no longer shown, no row is made current
// for it.
void PointsPanel::reset_keeping_selection(const std::function<void()>& change)
{
    const PointRow* before = model_->row_at(table_->currentIndex().row());
    const int page = before ? before->page_index : -1;
    // Copied before change runs, as the row that before points to may be gone afterwards.
    const QString id = before ? before->id : QString();
    restoring_ = true;
    try {
        change();
        fit_row_height();
        const int row = model_->row_of(page, id);
        if (row >= 0)
            table_->setCurrentIndex(model_->index(row, 0));
    } catch (...) {
        // A flag left set would mute row selection for good, so it is cleared before the exception
        // goes on to the caller.
        restoring_ = false;
        throw;
    }
    restoring_ = false;
    update_count();
}

void PointsPanel::fit_row_height()
{
    // The rows' texts are single lines; only the status's colour mark may make a row taller
    // than another: the first rows and the first row with a mark are measured.
    const int rows = model_->rowCount();
    if (rows == 0)
        return;
    int height = 0;
    int marked = -1;
    // Stops at the first row with a mark; if that is row 250, rows 0 to 19 and row 250 are
    // measured, 21 in all.
    for (int row = 0; row < rows && marked < 0; ++row)
        if (model_->data(model_->index(row, kStatusColumn), Qt::DecorationRole).isValid())
            marked = row;
    for (int row = 0; row < qMin(rows, 20); ++row)
        height = qMax(height, static_cast<PointsView*>(table_)->sizeHintForRow(row));
    if (marked >= 0)
        height = qMax(height, static_cast<PointsView*>(table_)->sizeHintForRow(marked));
    // The vertical header is in Fixed mode, so this one size applies to all rows.
    if (height > 0)
        table_->verticalHeader()->setDefaultSectionSize(height);
}

void PointsPanel::update_count()
{
    // tr puts the total in place of %n and picks the plural by it, then arg fills in the rows
    // shown: 3 of 12 points.
    QString count = tr("%1 of %n points", nullptr, model_->total()).arg(model_->shown());
    const int unstored = model_->not_stored();
    if (unstored)
        count += tr(", %1 not stored").arg(unstored);
    count_->setText(count);
    // Set on every update, so the red goes away once no point is left unstored.
    count_->setStyleSheet(
        unstored ? QStringLiteral("color: #c62828; font-weight: bold;") : QString());
}

// Every row signal leaves through here. A row the model does not have emits nothing.
void PointsPanel::emit_for_row(int row, RowAction action)
{
    const PointRow* point = model_->row_at(row);
    if (!point)
        return;
    // Copies: the slots may change the store, and with it the model.
    const int page = point->page_index;
    const QString id = point->id;
    run_operation([&] {
        if (action == RowAction::Activated)
            emit point_activated(page, id);
        else if (action == RowAction::Delete)
            emit point_delete_requested(page, id);
        else
            emit point_selected(page, id);
    });
}

// Sees events before the table does. Resizes and presses are only noted and go on to the table;
// plain Enter and Delete are consumed.
bool PointsPanel::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == table_->viewport() && event->type() == QEvent::Resize)
        run_operation([this] { fit_columns(); });
    if (watched == table_->viewport() && event->type() == QEvent::MouseButtonPress) {
        const QModelIndex at
            = table_->indexAt(static_cast<QMouseEvent*>(event)->position().toPoint());
        // Must be read now, before the table handles the press and moves the current row. The
        // validity test matters when nothing is current: a press on empty space would otherwise
        // match, -1 against -1.
        press_on_current_ = at.isValid() && at.row() == table_->currentIndex().row();
    }
    if (watched == table_ && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Enter on the number pad carries KeypadModifier, which is masked out; Enter with Ctrl,
        // Shift or Alt is left to the table.
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
            && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            if (table_->currentIndex().isValid())
                emit_for_row(table_->currentIndex().row(), RowAction::Activated);
            return true;
        }
        if (key->key() == Qt::Key_Delete
            && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            if (table_->currentIndex().isValid())
                emit_for_row(table_->currentIndex().row(), RowAction::Delete);
            // Consumed even when no row is current, so that the key does not act anywhere else.
            return true;
        }
    }
    return QDockWidget::eventFilter(watched, event);
}

} // namespace quillery
