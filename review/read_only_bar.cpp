/*
 * Builds a bar with a text and a button, hidden until show_text fills and shows it; a press of the
 * button is passed on as the take_over_requested signal.
 */
#include "review/read_only_bar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace quillery {

ReadOnlyBar::ReadOnlyBar(QWidget* parent)
    : QFrame(parent)
{
    setObjectName(QStringLiteral("read_only_bar"));
    // The selector matches the object name set above, so the two must change together; it keeps
    // the yellow and the border to the bar itself, off the button.
    setStyleSheet(QStringLiteral("#read_only_bar { background-color: #FFF59D; border-bottom: "
                                 "1px solid #FBC02D; } QLabel { color: #212121; }"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(8, 4, 8, 4);
    label_ = new QLabel;
    label_->setObjectName(QStringLiteral("lbl_read_only"));
    label_->setTextFormat(Qt::PlainText); // a user or host name is shown as it is
    label_->setWordWrap(true);
    row->addWidget(label_, 1);
    take_over_ = new QPushButton(tr("Take over"));
    take_over_->setObjectName(QStringLiteral("btn_take_over"));
    take_over_->setToolTip(
        tr("Take this document over from the other window, to place and edit points here."));
    connect(take_over_, &QPushButton::clicked, this, &ReadOnlyBar::take_over_requested);
    row->addWidget(take_over_);
    hide();
}

void ReadOnlyBar::show_text(const QString& text)
{
    label_->setText(text);
    show();
}

QString ReadOnlyBar::text() const
{
    return label_->text();
}

} // namespace quillery
