/*
 * Puts a busy bar in the place of the file-name bar while one document is converted, and shows a
 * notice about a changed source. start() swaps the bars and hands the work to the
 * DocumentConversion member. Its finished, failed and cancelled signals each lead through
 * finish(), which swaps the bars back. The changed flag is only carried from start() to the
 * converted signal; nothing here acts on it.
 */
#include "view/conversion_bar.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>

namespace quillery {

ConversionBar::ConversionBar(QWidget* file_name_bar, QWidget* parent)
    : QFrame(parent)
    , file_name_bar_(file_name_bar)
{
    setObjectName(QStringLiteral("conversion_bar"));
    setStyleSheet(QStringLiteral(
        "#conversion_bar { background-color: #f0f0f0; border-top: 1px solid #ccc; "
        "border-bottom: 1px solid #ccc; } #lbl_converting { color: #000000; font-size: 18px; "
        "font-weight: bold; }"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(8, 4, 8, 4);
    row->addStretch(1);
    label_ = new QLabel;
    label_->setObjectName(QStringLiteral("lbl_converting"));
    // Plain text keeps a file name that looks like markup from being drawn as rich text.
    label_->setTextFormat(Qt::PlainText);
    row->addWidget(label_);
    busy_ = new QProgressBar;
    busy_->setObjectName(QStringLiteral("conversion_busy"));
    busy_->setRange(0, 0); // no steps to count: it only shows that work goes on
    busy_->setTextVisible(false);
    busy_->setFixedWidth(160);
    row->addWidget(busy_);
    cancel_ = new QPushButton(tr("Cancel"));
    cancel_->setObjectName(QStringLiteral("btn_cancel_conversion"));
    cancel_->setToolTip(tr("Stop converting the document"));
    row->addWidget(cancel_);
    row->addStretch(1);
    hide();

    connect(cancel_, &QPushButton::clicked, this, &ConversionBar::cancel);
    // finish() comes before the signal is passed on: a receiver that calls start() at once would
    // otherwise have its new bar hidden again.
    connect(&conversion_, &DocumentConversion::finished, this,
        [this](const QString& source, const QString& pdf) {
            finish();
            emit converted(source, pdf, changed_);
        });
    connect(&conversion_, &DocumentConversion::failed, this,
        [this](const QString& source, const QString& message) {
            finish();
            emit conversion_failed(source, message);
        });
    connect(&conversion_, &DocumentConversion::cancelled, this, [this] { finish(); });
}

void ConversionBar::start(
    const QString& source, const QString& soffice, bool changed, int timeout_ms)
{
    // Cancelling comes first: a finish() it brings about would otherwise hide the bar shown below.
    cancel();
    changed_ = changed;
    // Set anew at each start, so another word has to be given with set_title_word() after this
    // call, not before.
    title_word_ = tr("Active document");
    label_->setText(tr("Converting %1 …").arg(QFileInfo(source).fileName()));
    if (file_name_bar_)
        file_name_bar_->hide();
    show();
    // Started last, so that a failure reported during the call finds the bars already swapped and
    // finish() can undo it.
    conversion_.start(source, soffice, timeout_ms);
}

void ConversionBar::cancel()
{
    conversion_.cancel();
}

void ConversionBar::finish()
{
    hide();
    if (file_name_bar_)
        file_name_bar_->show();
}

SourceChangedBar::SourceChangedBar(QWidget* parent)
    : QFrame(parent)
{
    setObjectName(QStringLiteral("source_changed_bar"));
    setStyleSheet(QStringLiteral("#source_changed_bar { background-color: #FFF59D; border-bottom: "
                                 "1px solid #FBC02D; } QLabel { color: #212121; }"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(8, 4, 8, 4);
    label_ = new QLabel;
    label_->setObjectName(QStringLiteral("lbl_source_changed"));
    label_->setTextFormat(Qt::PlainText);
    label_->setWordWrap(true);
    row->addWidget(label_, 1);
    auto* close = new QToolButton;
    close->setObjectName(QStringLiteral("btn_close_source_changed"));
    close->setText(QStringLiteral("✕"));
    close->setToolTip(tr("Hide this message"));
    // Closing only hides the bar; the text stays until show_changed() replaces it and shows the
    // bar again.
    connect(close, &QToolButton::clicked, this, &QWidget::hide);
    row->addWidget(close);
    hide();
}

void SourceChangedBar::show_changed(const QString& name)
{
    label_->setText(
        tr("%1 changed since its points were placed; check their positions.").arg(name));
    show();
}

QString SourceChangedBar::text() const
{
    return label_->text();
}

} // namespace quillery
