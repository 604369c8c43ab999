/*
 * Builds a strip with one label and swaps the controls beside it between two states. show_offer
 * puts up the buttons that answer an offer, show_progress the progress bar and the cancel button;
 * both set the text, hide what belongs to the other state and then show the strip itself. Clicks
 * leave as the bar's own signals, so whoever listens does the work and calls back to change the
 * state.
 */
#include "review/revision_bar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

namespace quillery {

RevisionBar::RevisionBar(QWidget* parent)
    : QFrame(parent)
{
    setObjectName(QStringLiteral("revision_bar"));
    setStyleSheet(QStringLiteral(
        "#revision_bar { background-color: #e3f2fd; border-bottom: 1px solid #90caf9; }"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(8, 4, 8, 4);
    label_ = new QLabel;
    label_->setObjectName(QStringLiteral("revision_bar_label"));
    label_->setWordWrap(true);
    row->addWidget(label_, 1);
    progress_ = new QProgressBar;
    progress_->setObjectName(QStringLiteral("revision_progress"));
    progress_->setMaximumWidth(200);
    row->addWidget(progress_);
    compare_ = new QPushButton(tr("Compare and carry points"));
    compare_->setObjectName(QStringLiteral("btn_compare_carry"));
    row->addWidget(compare_);
    keep_ = new QPushButton(tr("Keep points where they are"));
    keep_->setObjectName(QStringLiteral("btn_keep_points"));
    row->addWidget(keep_);
    cancel_ = new QPushButton(tr("Cancel"));
    cancel_->setObjectName(QStringLiteral("btn_cancel_compare"));
    row->addWidget(cancel_);
    connect(compare_, &QPushButton::clicked, this, &RevisionBar::compare_clicked);
    connect(keep_, &QPushButton::clicked, this, &RevisionBar::keep_clicked);
    connect(cancel_, &QPushButton::clicked, this, &RevisionBar::cancel_clicked);
    // The bar starts out of sight and takes no room until show_offer or show_progress is called.
    hide();
}

void RevisionBar::show_offer(const QString& text, bool keep)
{
    label_->setText(text);
    progress_->hide();
    cancel_->hide();
    compare_->show();
    keep_->setVisible(keep);
    show();
}

void RevisionBar::show_progress(const QString& text, int done, int total)
{
    label_->setText(text);
    // The range goes first because QProgressBar ignores a value outside its current range.
    progress_->setRange(0, total);
    progress_->setValue(done);
    progress_->show();
    cancel_->show();
    compare_->hide();
    keep_->hide();
    show();
}

QString RevisionBar::text() const
{
    return label_->text();
}

} // namespace quillery
