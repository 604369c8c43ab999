#pragma once
// The "Changes" tab beside the points panel: the changed clauses of the last comparison of
// two revisions (clause, kind, the points it holds) and, for the one chosen, its earlier
// text beside the new one with the difference marked. What a click shows on the pages is
// its owner's (change_chosen).

#include <QStringList>
#include <QWidget>

#include "review/revision_compare.h"

class QLabel;
class QTextBrowser;
class QTreeWidget;

namespace quillery {

class ChangesTab : public QWidget {
    Q_OBJECT

public:
    explicit ChangesTab(QWidget* parent = nullptr);

    struct Row {
        QString clause;
        QString kind;
        QStringList points; // the ids of the points it holds
        QList<WordPiece> diff;
    };
    // Shows `rows`, under the title naming the two revisions compared; no rows: nothing
    // changed (or nothing compared yet, `title` empty).
    void set_changes(const QString& title, const QList<Row>& rows);
    QTreeWidget* list() const { return list_; }

signals:
    // Row `index` of the rows given was clicked.
    void change_chosen(int index);

private:
    QLabel* title_ = nullptr;
    QTreeWidget* list_ = nullptr;
    QTextBrowser* text_ = nullptr;
    QList<Row> rows_;
};

} // namespace quillery
