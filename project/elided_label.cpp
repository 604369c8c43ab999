/*
 * Draws one line of plain text cut to the width the layout gives it. shown_text() works the cut
 * out afresh from the current font and contents width, so nothing is cached, and comparing it with
 * text() tells both the painting and the tooltip whether anything was left out. sync_tooltip()
 * runs on a resize, on a font or style change, and before painting.
 */
#include "project/elided_label.h"

#include <QEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>

namespace quillery {

ElidedLabel::ElidedLabel(const QString& text, QWidget* parent)
    : QLabel(text, parent)
{
    setTextFormat(Qt::PlainText);
    // Ignored makes layouts pay no heed to the width hint, so a long text cannot widen the window.
    setSizePolicy(QSizePolicy::Ignored, sizePolicy().verticalPolicy());
}

QString ElidedLabel::shown_text() const
{
    return fontMetrics().elidedText(text(), Qt::ElideMiddle, contentsRect().width());
}

QSize ElidedLabel::minimumSizeHint() const
{
    const QSize hint = QLabel::minimumSizeHint();
    const QMargins m = contentsMargins();
    return QSize(
        m.left() + m.right() + fontMetrics().horizontalAdvance(QStringLiteral("…")), hint.height());
}

QSize ElidedLabel::sizeHint() const
{
    return QSize(minimumSizeHint().width(), QLabel::sizeHint().height());
}

void ElidedLabel::paintEvent(QPaintEvent* event)
{
    // Setting a new text need not bring a resize or a font change, so the repaint is where the
    // tooltip catches up.
    sync_tooltip();
    const QString shown = shown_text();
    if (shown == text()) {
        QLabel::paintEvent(event);
        return;
    }
    // As QLabel paints a plain text: the style's background and frame, then the text.
    QPainter painter(this);
    QStyleOption option;
    option.initFrom(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
    drawFrame(&painter);
    style()->drawItemText(&painter, contentsRect(), int(alignment()), option.palette, isEnabled(),
        shown, foregroundRole());
}

void ElidedLabel::resizeEvent(QResizeEvent* event)
{
    QLabel::resizeEvent(event);
    sync_tooltip();
}

void ElidedLabel::changeEvent(QEvent* event)
{
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        sync_tooltip();
}

void ElidedLabel::sync_tooltip()
{
    const QString wanted = shown_text() == text() ? QString() : text();
    if (toolTip() != own_tooltip_ || wanted == own_tooltip_)
        return; // someone else's tooltip, or already right
    own_tooltip_ = wanted;
    setToolTip(wanted);
}

} // namespace quillery
