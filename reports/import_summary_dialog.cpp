/*
 * Shows what an import would do and lets the user settle, response by response, whose text stands.
 * The constructor builds one group per proposal, in the order given, and keeps that group's take
 * button in take_. taken reads those buttons when it is called, so its n-th answer belongs to the
 * n-th proposal. It does not look at how the dialog was closed: the caller must check for
 * acceptance before using the choices.
 */
#include "reports/import_summary_dialog.h"

#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "core/operation.h"
#include "core/word_diff.h"

namespace quillery::reports {

ImportSummaryDialog::ImportSummaryDialog(
    QWidget* parent, const QString& summary, const QList<ResponseProposal>& proposals)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("import_summary"));
    setWindowTitle(tr("Import Customer Replies"));
    resize(760, 600);
    auto* column = new QVBoxLayout(this);

    // The summary and the responses scroll together; the buttons stay in sight.
    auto* content = new QWidget;
    auto* rows = new QVBoxLayout(content);
    auto* text = new QLabel(summary);
    text->setObjectName(QStringLiteral("lbl_summary"));
    // Fixed as plain text: a label left to detect the format would render a summary that looks
    // like markup.
    text->setTextFormat(Qt::PlainText);
    text->setWordWrap(true);
    text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    rows->addWidget(text);

    rows->addWidget(new QLabel(tr("Responses the customer rewrote:")));
    for (qsizetype i = 0; i < proposals.size(); ++i) {
        const ResponseProposal& proposal = proposals[i];
        // Radio buttons exclude each other among siblings, so each pair needs a box of its own as
        // parent; in a shared parent, choosing for one response would clear the choice for
        // another.
        auto* box = new QGroupBox;
        auto* inside = new QVBoxLayout(box);
        auto* point = new QLabel(
            tr("%1, point %2 (row %3)").arg(proposal.document, proposal.point).arg(proposal.line));
        point->setObjectName(QStringLiteral("lbl_point_%1").arg(i));
        point->setTextFormat(Qt::PlainText);
        inside->addWidget(point);
        auto* diff = new QLabel(diff_rich_text(diff_words(proposal.ours, proposal.theirs)));
        diff->setObjectName(QStringLiteral("lbl_diff_%1").arg(i));
        diff->setTextFormat(Qt::RichText);
        diff->setWordWrap(true);
        diff->setTextInteractionFlags(Qt::TextSelectableByMouse);
        inside->addWidget(diff);
        auto* keep = new QRadioButton(tr("Keep ours"));
        keep->setObjectName(QStringLiteral("rb_keep_%1").arg(i));
        keep->setChecked(true);
        auto* take = new QRadioButton(tr("Take the customer's text"));
        take->setObjectName(QStringLiteral("rb_take_%1").arg(i));
        inside->addWidget(keep);
        inside->addWidget(take);
        take_ << take;
        rows->addWidget(box);
    }
    rows->addStretch(1);
    auto* scroll = new QScrollArea;
    // Lets the content follow the width of the viewport, so the long labels wrap instead of
    // running out sideways.
    scroll->setWidgetResizable(true);
    scroll->setWidget(content);
    column->addWidget(scroll, 1);

    auto* buttons = new QDialogButtonBox;
    auto* import = buttons->addButton(tr("Import"), QDialogButtonBox::AcceptRole);
    import->setObjectName(QStringLiteral("btn_import"));
    auto* cancel = buttons->addButton(tr("Cancel"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("btn_cancel"));
    // Without an explicit default the button box makes its accept button the default, and Enter
    // would then import.
    cancel->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, operation_slot([this] { accept(); }));
    connect(buttons, &QDialogButtonBox::rejected, this, operation_slot([this] { reject(); }));
    column->addWidget(buttons);
}

QList<bool> ImportSummaryDialog::taken() const
{
    QList<bool> out;
    for (const QRadioButton* take : take_)
        out << take->isChecked();
    return out;
}

} // namespace quillery::reports
