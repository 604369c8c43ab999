/*
 * Shows save errors for points and for notes in one label, and wraps the text itself instead of
 * leaving that to QLabel. Storing or clearing either message goes through show_lines, which
 * rebuilds the text and hides the bar once both are empty. Measuring and painting share lay_out
 * and around_text, so the height given for a width matches the lines drawn at that width.
 */
#include "review/save_failure_bar.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <QTextLayout>

#include <cmath>

namespace quillery {

namespace {
    const QString kObjectName = QStringLiteral("save_failure_bar");
}

SaveFailureBar::SaveFailureBar(QWidget* parent)
    : QLabel(parent)
{
    setObjectName(kObjectName);
    setWordWrap(true);
    // An error containing "<" or "&" is shown literally, not read as markup.
    setTextFormat(Qt::PlainText);
    setStyleSheet(QStringLiteral("background-color: #c62828; color: #ffffff; font-weight: bold; "
                                 "padding: 6px;"));
    hide();
}

void SaveFailureBar::show_failure(const QString& error, Stored what)
{
    if (what == Stored::Points)
        points_ = tr("Points are NOT being saved: ") + error;
    else
        notes_ = tr("Fout bij opslaan notities: ") + error;
    show_lines();
}

// Clearing one kind leaves the bar up while the other still has a message.
void SaveFailureBar::clear_failure(Stored what)
{
    (what == Stored::Points ? points_ : notes_).clear();
    show_lines();
}

void SaveFailureBar::show_lines()
{
    QStringList lines;
    for (const QString* line : { &points_, &notes_ })
        if (!line->isEmpty())
            lines << *line;
    setText(lines.join(QLatin1Char('\n')));
    setVisible(!lines.isEmpty());
}

QMargins SaveFailureBar::around_text() const
{
    return contentsMargins() + QMargins(margin(), margin(), margin(), margin());
}

// Fills the caller's layout, so paintEvent can draw it afterwards, and returns the summed line
// heights without margins.
qreal SaveFailureBar::lay_out(QTextLayout& layout, qreal width) const
{
    QString shown = text();
    // QTextLayout starts a new line at a line separator, not at "\n".
    shown.replace(QLatin1Char('\n'), QChar::LineSeparator);
    QTextOption option(alignment());
    // Breaks inside a word when needed, so a long path without spaces still fits.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setText(shown);
    layout.setFont(font());
    layout.setTextOption(option);
    qreal height = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // Margins wider than the widget would make the width negative, hence the floor of 1.
        line.setLineWidth(qMax<qreal>(width, 1));
        line.setPosition(QPointF(0, height));
        height += line.height();
    }
    layout.endLayout();
    return height;
}

int SaveFailureBar::heightForWidth(int width) const
{
    const QMargins m = around_text();
    QTextLayout layout;
    // Rounds up so the last line isn't clipped: 30.2 of text with margins of 6 and 6 gives 43.
    return int(std::ceil(lay_out(layout, width - m.left() - m.right()))) + m.top() + m.bottom();
}

QSize SaveFailureBar::minimumSizeHint() const
{
    // One character wide: the window's width is never the bar's to choose.
    const QMargins m = around_text();
    const int width = m.left() + m.right() + fontMetrics().horizontalAdvance(QLatin1Char('M'));
    return QSize(width, m.top() + m.bottom() + fontMetrics().height());
}

QSize SaveFailureBar::sizeHint() const
{
    const int width = minimumSizeHint().width();
    return QSize(width, heightForWidth(width));
}

void SaveFailureBar::paintEvent(QPaintEvent*)
{
    // As QLabel paints: the style's background and frame, then the text, here wrapped.
    QPainter painter(this);
    QStyleOption option;
    option.initFrom(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
    drawFrame(&painter);
    const QRect area = rect() - around_text();
    QTextLayout layout;
    lay_out(layout, area.width());
    painter.setPen(palette().color(foregroundRole()));
    layout.draw(&painter, area.topLeft());
}

} // namespace quillery
