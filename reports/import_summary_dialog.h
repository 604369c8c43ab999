#pragma once
// The summary of an import that asks per point: what the import will do, and for each
// response the customer rewrote the difference word by word (removed words struck through,
// added ones underlined) with "Take the customer's text" or "Keep ours", "Keep ours" chosen
// first. Run through the dialog seam; tests find its children by object name: lbl_summary,
// and for the n-th response (from 0) lbl_point_{n}, lbl_diff_{n}, rb_keep_{n} and rb_take_{n};
// btn_import and btn_cancel.

#include <QDialog>
#include <QList>
#include <QString>

#include "reports/reply_import.h"

class QRadioButton;

namespace quillery::reports {

class ImportSummaryDialog : public QDialog {
    Q_OBJECT

public:
    ImportSummaryDialog(
        QWidget* parent, const QString& summary, const QList<ResponseProposal>& proposals);

    // For each response, in the order given: true when the customer's text is taken.
    QList<bool> taken() const;

private:
    QList<QRadioButton*> take_;
};

} // namespace quillery::reports
