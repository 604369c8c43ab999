/*
 * Lists the changed clauses and shows the marked difference of the current one. set_changes keeps
 * the rows and builds one top-level item for each in the same order, so an item's position is its
 * index into rows_ and the number change_chosen carries. The list's signals drive the text view,
 * except while the list is being refilled.
 */
#include "review/changes_tab.h"

#include <QHeaderView>
#include <QLabel>
#include <QTextBrowser>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace quillery {

ChangesTab::ChangesTab(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("changes_tab"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    title_ = new QLabel(tr("No revisions compared yet."));
    title_->setObjectName(QStringLiteral("changes_title"));
    title_->setWordWrap(true);
    layout->addWidget(title_);
    list_ = new QTreeWidget;
    list_->setObjectName(QStringLiteral("changes_list"));
    list_->setColumnCount(3);
    list_->setHeaderLabels({ tr("Clause"), tr("Kind"), tr("Points") });
    list_->setRootIsDecorated(false);
    list_->header()->setStretchLastSection(true);
    layout->addWidget(list_, 3);
    text_ = new QTextBrowser;
    text_->setObjectName(QStringLiteral("changes_text"));
    layout->addWidget(text_, 2);
    // The item is null when nothing is current; the index is then -1 and the text is emptied.
    connect(list_, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
        const int index = item ? list_->indexOfTopLevelItem(item) : -1;
        if (index < 0 || index >= rows_.size()) {
            text_->clear();
            return;
        }
        text_->setHtml(diff_rich_text(rows_[index].diff));
        emit change_chosen(index);
    });
    // Clicking the item that is already current changes nothing above, so the click is reported
    // here. Clicking another item emits change_chosen from both.
    connect(list_, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) {
        const int index = list_->indexOfTopLevelItem(item);
        if (index >= 0 && index < rows_.size())
            emit change_chosen(index);
    });
}

void ChangesTab::set_changes(const QString& title, const QList<Row>& rows)
{
    rows_ = rows;
    // Clearing the list can change its current item; unblocked, an old item's index would be
    // looked up in the new rows_. The text is cleared by hand for the same reason.
    const QSignalBlocker quiet(list_);
    list_->clear();
    text_->clear();
    title_->setText(title.isEmpty() ? tr("No revisions compared yet.")
            : rows.isEmpty()        ? title + tr("\nNo clause changed.")
                                    : title);
    QList<QTreeWidgetItem*> items;
    for (const Row& row : rows)
        items.append(
            new QTreeWidgetItem({ row.clause, row.kind, row.points.join(QStringLiteral(", ")) }));
    list_->addTopLevelItems(items);
    list_->resizeColumnToContents(0);
}

} // namespace quillery
