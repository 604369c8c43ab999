/*
 * Shows the planned rows in a table and hands them back with the ticks the reviewer left. The
 * constructor fills the table from rows_ in order, so a table row number is also an index into
 * rows_, and both show_texts and rows() rely on that. Choosing a row fills the two text views
 * below and emits row_chosen. Nothing is carried here: the dialog only accepts or rejects, and
 * rows() reads the check states from the table when asked.
 */
#include "review/carry_dialog.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace quillery {

namespace {

    // The outcomes' words (carry_outcome_text), shown in the window's language; the revision
    // report keeps them as they are.
    [[maybe_unused]] const char* const kOutcomeWords[] = {
        QT_TRANSLATE_NOOP("quillery::CarryDialog", "Unchanged"),
        QT_TRANSLATE_NOOP("quillery::CarryDialog", "Moved"),
        QT_TRANSLATE_NOOP("quillery::CarryDialog", "Clause renumbered"),
        QT_TRANSLATE_NOOP("quillery::CarryDialog", "Text changed"),
        QT_TRANSLATE_NOOP("quillery::CarryDialog", "Removed"),
    };

    // The order must match the header labels and the column count of 9 given in the constructor; a
    // new column needs a change in all three.
    enum Column {
        Tick,
        Point,
        EarlierPage,
        EarlierClause,
        Quote,
        NewPage,
        NewClause,
        Outcome,
        Status
    };

    // The pieces of one side of the comparison: the earlier side shows what was removed
    // struck through, the new side what was added underlined.
    QString side_text(const QList<WordPiece>& diff, DiffKind left_out)
    {
        // With Added left out, the kept and removed pieces remain, which is the earlier text; with
        // Removed left out, the kept and added ones, which is the new text.
        QList<WordPiece> side;
        for (const WordPiece& piece : diff)
            if (piece.kind != left_out)
                side.append(piece);
        return diff_rich_text(side);
    }

} // namespace

CarryDialog::CarryDialog(
    QList<CarryRow> rows, const QString& earlier_name, const QString& later_name, QWidget* parent)
    : QDialog(parent)
    , rows_(std::move(rows))
{
    setObjectName(QStringLiteral("carry_dialog"));
    setWindowTitle(tr("Carry points"));
    resize(1100, 650);
    auto* layout = new QVBoxLayout(this);
    // Both names go into one arg call, so a file name that itself contains "%2" is not filled in a
    // second time.
    summary_ = new QLabel(tr("Points of %1 carried into %2:").arg(earlier_name, later_name));
    summary_->setObjectName(QStringLiteral("carry_summary"));
    layout->addWidget(summary_);

    table_ = new QTableWidget(int(rows_.size()), 9);
    table_->setObjectName(QStringLiteral("carry_table"));
    table_->setHorizontalHeaderLabels(
        { QString(), tr("Point"), tr("Earlier page"), tr("Earlier clause"), tr("Quote"),
            tr("New page"), tr("New clause"), tr("Outcome"), tr("Status") });
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->verticalHeader()->hide();
    for (int r = 0; r < rows_.size(); ++r) {
        const CarryRow& row = rows_[r];
        const bool removed = row.place.outcome == CarryOutcome::Removed;
        auto* tick = new QTableWidgetItem;
        // These flags replace the item's default ones; the box can be ticked although the table's
        // edit triggers are off.
        tick->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
        tick->setCheckState(row.ticked ? Qt::Checked : Qt::Unchecked);
        table_->setItem(r, Tick, tick);
        const auto text = [&](int column, const QString& value) {
            table_->setItem(r, column, new QTableWidgetItem(value));
        };
        text(Point, row.point.id);
        // Pages are counted from 0 inside and from 1 on screen: earlier_page 0 shows as "1".
        text(EarlierPage, QString::number(row.earlier_page + 1));
        text(EarlierClause, row.place.earlier_clause);
        text(Quote, row.point.quote.value_or(QString()));
        // A removed clause has no place to name in the new revision, so both of its new cells stay
        // empty.
        text(NewPage, removed ? QString() : QString::number(row.place.page + 1));
        text(NewClause, removed ? QString() : row.place.later_clause);
        // The outcome's word is itself the key of the translation, so it must match an entry of
        // kOutcomeWords letter for letter; otherwise it shows untranslated.
        text(Outcome, tr(carry_outcome_text(row.place.outcome).toUtf8().constData()));
        text(Status, point_status::shown_word(row.point.status()));
    }
    table_->resizeColumnsToContents();
    // Set after the columns are fitted to their contents: the quote, which may be long, then takes
    // the width the others leave.
    table_->horizontalHeader()->setSectionResizeMode(Quote, QHeaderView::Stretch);
    layout->addWidget(table_, 3);

    auto* texts = new QHBoxLayout;
    earlier_ = new QTextBrowser;
    earlier_->setObjectName(QStringLiteral("carry_earlier_text"));
    later_ = new QTextBrowser;
    later_->setObjectName(QStringLiteral("carry_later_text"));
    texts->addWidget(earlier_);
    texts->addWidget(later_);
    layout->addLayout(texts, 2);

    auto* buttons = new QDialogButtonBox;
    QPushButton* carry = buttons->addButton(tr("Carry"), QDialogButtonBox::AcceptRole);
    carry->setObjectName(QStringLiteral("btn_carry"));
    QPushButton* cancel = buttons->addButton(QDialogButtonBox::Cancel);
    cancel->setObjectName(QStringLiteral("btn_cancel_carry"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);

    // Connected after the table is filled, so filling it emits nothing. This covers moves by
    // keyboard as well as by mouse; row is -1 when no cell is current.
    connect(table_, &QTableWidget::currentCellChanged, this, [this](int row) {
        show_texts(row);
        if (row >= 0)
            emit row_chosen(row);
    });
    // A click on the cell that is already current does not change it, so the signal above stays
    // silent; this one lets the reviewer go back to the place. A click on another cell sets off
    // both, and row_chosen is then emitted twice for the same row.
    connect(table_, &QTableWidget::cellClicked, this, [this](int row) {
        show_texts(row);
        emit row_chosen(row);
    });
}

void CarryDialog::show_texts(int row)
{
    if (row < 0 || row >= rows_.size()) {
        earlier_->clear();
        later_->clear();
        return;
    }
    const CarriedPlace& place = rows_[row].place;
    // Only these two outcomes show the word difference; for the others each side names just its
    // clause, as plain text so that characters such as "<" are not read as markup.
    if (place.outcome == CarryOutcome::TextChanged || place.outcome == CarryOutcome::Removed) {
        earlier_->setHtml(side_text(place.diff, DiffKind::Added));
        later_->setHtml(side_text(place.diff, DiffKind::Removed));
    } else {
        earlier_->setPlainText(place.earlier_clause);
        later_->setPlainText(place.later_clause);
    }
}

QList<CarryRow> CarryDialog::rows() const
{
    // Ticks are put into a copy; rows_ keeps those the dialog was opened with.
    QList<CarryRow> out = rows_;
    for (int r = 0; r < out.size(); ++r)
        out[r].ticked = table_->item(r, Tick)->checkState() == Qt::Checked;
    return out;
}

} // namespace quillery
