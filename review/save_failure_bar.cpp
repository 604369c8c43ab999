#include "review/save_failure_bar.h"

#include <QBoxLayout>

namespace quillery {

namespace {
    const QString kObjectName = QStringLiteral("save_failure_bar");
}

SaveFailureBar::SaveFailureBar(QWidget* parent)
    : QLabel(parent)
{
    setObjectName(kObjectName);
    setWordWrap(true);
    setTextFormat(Qt::PlainText);
    setStyleSheet(QStringLiteral("background-color: #c62828; color: #ffffff; font-weight: bold; "
                                 "padding: 6px;"));
    hide();
}

void SaveFailureBar::show_failure(const QString& error, Stored what)
{
    if (what == Stored::Points)
        points_ = QStringLiteral("Points are NOT being saved: ") + error;
    else
        notes_ = QStringLiteral("Fout bij opslaan notities: ") + error;
    show_lines();
}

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

SaveFailureBar* SaveFailureBar::find(QWidget* page_area)
{
    QWidget* column = page_area ? page_area->parentWidget() : nullptr;
    return column ? column->findChild<SaveFailureBar*>(kObjectName, Qt::FindDirectChildrenOnly)
                  : nullptr;
}

SaveFailureBar* SaveFailureBar::over(QWidget* page_area)
{
    if (SaveFailureBar* bar = find(page_area))
        return bar;
    QWidget* column = page_area->parentWidget();
    auto* bar = new SaveFailureBar(column);
    if (auto* box = qobject_cast<QBoxLayout*>(column ? column->layout() : nullptr)) {
        const int at = box->indexOf(page_area);
        box->insertWidget(at < 0 ? 0 : at, bar, 0);
    }
    return bar;
}

} // namespace quillery
