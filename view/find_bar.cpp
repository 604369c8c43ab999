/*
 * Turns typing, clicks and keys in a row of widgets into the signals text_changed, next_requested,
 * previous_requested and closed. Return is caught by an event filter before the field sees it,
 * while Escape is handled in keyPressEvent once the focused child has let it pass. The bar knows
 * nothing of hits: the count label is filled from outside.
 */
#include "view/find_bar.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

#include "core/operation.h"

namespace quillery {

FindBar::FindBar(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("find_bar"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(5, 3, 5, 3);

    field_ = new QLineEdit;
    field_->setObjectName(QStringLiteral("find_field"));
    field_->setAccessibleName(tr("Find in document"));
    field_->setPlaceholderText(tr("Find in document"));
    field_->setClearButtonEnabled(true);
    field_->setMinimumWidth(80);
    // Lets eventFilter see the field's key presses before the field does.
    field_->installEventFilter(this);
    row->addWidget(field_, 1);

    previous_ = new QPushButton(tr("Previous"));
    previous_->setObjectName(QStringLiteral("btn_find_previous"));
    previous_->setToolTip(tr("Go to the previous hit (Shift+F3)."));
    row->addWidget(previous_);
    next_ = new QPushButton(tr("Next"));
    next_->setObjectName(QStringLiteral("btn_find_next"));
    next_->setToolTip(tr("Go to the next hit (F3)."));
    row->addWidget(next_);

    count_ = new QLabel;
    count_->setObjectName(QStringLiteral("lbl_find_count"));
    // Room for a long count is kept from the start, so the buttons do not shift as the numbers
    // grow.
    count_->setMinimumWidth(count_->fontMetrics().horizontalAdvance(tr("9999 of 9999")));
    row->addWidget(count_);

    auto* close = new QToolButton;
    close->setObjectName(QStringLiteral("btn_find_close"));
    close->setText(QStringLiteral("✕"));
    close->setToolTip(tr("Close the find bar (Escape)."));
    close->setAutoRaise(true);
    row->addWidget(close);

    // The signals' receivers run the window's operations.
    connect(field_, &QLineEdit::textChanged, this,
        [this](const QString& text) { run_operation([&] { emit text_changed(text); }); });
    connect(previous_, &QPushButton::clicked, this,
        operation_slot([this] { emit previous_requested(); }));
    connect(next_, &QPushButton::clicked, this, operation_slot([this] { emit next_requested(); }));
    connect(close, &QToolButton::clicked, this, operation_slot([this] { close_bar(); }));
    // Hidden explicitly, so showing the parent does not show the bar; open() does.
    hide();
}

void FindBar::open()
{
    show();
    field_->setFocus(Qt::ShortcutFocusReason);
    // With the old text selected, typing replaces it, while Return goes on with it.
    field_->selectAll();
}

void FindBar::close_bar()
{
    hide();
    emit closed();
}

bool FindBar::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == field_ && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Enter on the number pad carries KeypadModifier. With it masked out, Shift and that Enter
        // leave just ShiftModifier and go to the previous hit; Ctrl+Return still fails the test
        // below and passes to the field.
        const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
            && (mods == Qt::NoModifier || mods == Qt::ShiftModifier)) {
            run_operation([&] {
                if (mods == Qt::ShiftModifier)
                    emit previous_requested();
                else
                    emit next_requested();
            });
            // The key ends here: neither the field nor a parent widget gets it.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void FindBar::keyPressEvent(QKeyEvent* event)
{
    // Escape in the field or on a button of the bar reaches here.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close_bar();
        // Returning without the base call leaves the event accepted, so Escape does not travel on
        // to the bar's parent. Other keys go to the base class, which ignores them and lets them
        // travel on.
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace quillery
