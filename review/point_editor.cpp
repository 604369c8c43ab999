/*
 * Builds the dialog in which one review point is edited: two text boxes, a status list and a save
 * button in one vertical column. The constructor fills the fields and then records their contents,
 * and changed() compares against that record when the dialog is cancelled. The show_ methods add
 * optional parts afterwards, finding their place by the index of a widget already in the column,
 * so they work in whatever order they are called. Accepting only closes the dialog; the edited
 * values are read through internal_text(), response_text() and status().
 */
#include "review/point_editor.h"

#include <QComboBox>
#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextDocument>
#include <QVBoxLayout>

#include "core/dialogs.h"
#include "core/operation.h"
#include "review/points.h"

namespace quillery {

PointEditor::PointEditor(Dialogs& dialogs, QWidget* parent, const QString& internal_text,
    const QString& response_text, const QString& title, const QString& point_id,
    const QString& file_name, int page_num)
    : QDialog(parent)
    , dialogs_(dialogs)
{
    setObjectName(QStringLiteral("point_editor"));
    setWindowTitle(title);
    resize(600, 500);
    // Widgets made below without a parent become children of the dialog once they are added to
    // this layout, and are deleted with it.
    auto* column = new QVBoxLayout(this);

    // Plain text with a bold font, so a file name holding "<" or "&" shows as it is.
    lbl_header = new QLabel(editor_header_text(file_name, page_num, point_id));
    lbl_header->setObjectName(QStringLiteral("lbl_header"));
    lbl_header->setTextFormat(Qt::PlainText);
    QFont bold = lbl_header->font();
    bold.setBold(true);
    lbl_header->setFont(bold);
    column->addWidget(lbl_header);

    const QFont box_font(QStringLiteral("Arial"), 14);

    column->addWidget(new QLabel(tr("Internal Remarks:")));
    txt_internal = new QPlainTextEdit;
    txt_internal->setObjectName(QStringLiteral("txt_internal"));
    txt_internal->setFont(box_font);
    // Tab goes on to the response and to "Save" rather than into the text.
    txt_internal->setTabChangesFocus(true);
    txt_internal->setPlainText(internal_text);
    column->addWidget(txt_internal, 1);

    column->addWidget(new QLabel(tr("Response to Specification:")));
    txt_response = new QPlainTextEdit;
    txt_response->setObjectName(QStringLiteral("txt_response"));
    txt_response->setFont(box_font);
    txt_response->setTabChangesFocus(true);
    // An empty response starts from the prefilled text. It is part of what is recorded as opened,
    // so leaving it as it is does not count as a change.
    txt_response->setPlainText(
        response_text.isEmpty() ? response_prefill(file_name, page_num, point_id) : response_text);
    txt_response->moveCursor(QTextCursor::End);
    column->addWidget(txt_response, 1);

    // The point's status, set by the reviewer (the customer's word comes with an import).
    auto* status_row = new QHBoxLayout;
    status_row->addWidget(new QLabel(tr("Status:")));
    cmb_status = new QComboBox;
    cmb_status->setObjectName(QStringLiteral("cmb_status"));
    // status() and show_customer_side() use the row number as an index into point_status::all(),
    // so the rows must keep that order.
    for (const QString& word : point_status::shown_words())
        cmb_status->addItem(word);
    status_row->addWidget(cmb_status);
    status_row->addStretch(1);
    column->addLayout(status_row);

    // Read back from the widgets rather than copied from the arguments, so the prefill and any
    // line breaks the boxes convert compare equal later. This must follow the filling of all three
    // fields. "this->" is needed because the parameters hide the methods of the same name.
    opened_internal_ = this->internal_text();
    opened_response_ = this->response_text();
    opened_status_ = status();

    btn_save = new QPushButton(tr("Save"));
    btn_save->setObjectName(QStringLiteral("btn_save"));
    connect(btn_save, &QPushButton::clicked, this, operation_slot([this] { accept(); }));
    column->addWidget(btn_save);
}

namespace {
    // The box's text as typed: paragraph and line breaks become line feeds, and unlike
    // toPlainText() a no-break space stays a no-break space.
    QString typed_text(const QPlainTextEdit* box)
    {
        QString text = box->document()->toRawText();
        text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
        text.replace(QChar::LineSeparator, QLatin1Char('\n'));
        return text;
    }
} // namespace

// May be called again: a label that exists gets the new text instead of a second label being made.
// The cast holds because the constructor installs a QVBoxLayout.
void PointEditor::show_anchor(const QString& clause, const QString& quote)
{
    // Small, selectable, never edited here; made only for a text there is.
    auto* column = static_cast<QVBoxLayout*>(layout());
    // With the header at 0, the clause goes to 1 and the quote to 2; without a clause the quote
    // goes to 1.
    int at = column->indexOf(lbl_header) + 1;
    // The label is taken as a reference to the pointer, so a label made here is stored in the
    // member and found by the next call.
    auto add = [&](QLabel*& label, const char* name, const QString& text) {
        if (text.isEmpty())
            return;
        if (!label) {
            label = new QLabel;
            label->setObjectName(QLatin1String(name));
            label->setTextFormat(Qt::PlainText);
            label->setWordWrap(true);
            label->setTextInteractionFlags(Qt::TextSelectableByMouse);
            QFont small = label->font();
            small.setPointSizeF(small.pointSizeF() * 0.85);
            label->setFont(small);
            column->insertWidget(at, label);
        }
        label->setText(text);
        at = column->indexOf(label) + 1;
    };
    add(lbl_clause, "lbl_clause", clause.isEmpty() ? QString() : tr("Clause: ") + clause);
    add(lbl_quote, "lbl_quote",
        quote.isEmpty() ? QString() : tr("Quote: \u201C%1\u201D").arg(quote));
}

// Works once: a later call, or an empty history, changes nothing.
void PointEditor::show_conversation(const std::vector<RoundEntry>& history)
{
    if (history.empty() || txt_conversation)
        return;
    // Escaping comes first, otherwise the inserted breaks would be escaped too and show as text:
    // "a<b", line feed, "c" becomes "a&lt;b<br>c".
    const auto paragraphs = [](const QString& text) {
        return text.toHtmlEscaped().replace(QLatin1Char('\n'), QStringLiteral("<br>"));
    };
    QString html;
    for (const RoundEntry& entry : history) {
        html += QStringLiteral("<p><b>%1</b>").arg(tr("Round %1").arg(entry.round));
        if (!entry.date.isEmpty())
            html += QStringLiteral(" (%1)").arg(entry.date.toHtmlEscaped());
        html += QStringLiteral("</p>");
        const auto line = [&](const QString& caption, const QString& text) {
            if (!text.isEmpty())
                html += QStringLiteral("<p><i>%1</i> %2</p>").arg(caption, paragraphs(text));
        };
        line(tr("Our response:"), entry.response);
        line(tr("Their text of the response:"), entry.customer_response);
        line(tr("Customer reply:"), entry.customer_reply);
        // The stored word, shown in the window's language when the program knows it.
        const std::optional<PointStatus> status = point_status::parse(entry.status);
        // An unknown word is shown as stored, and an empty one gives no line.
        line(tr("Status:"), status ? point_status::shown_word(*status) : entry.status);
    }
    auto* column = static_cast<QVBoxLayout*>(layout());
    // Above the texts: before the label of the internal remarks.
    const int at = column->indexOf(txt_internal) - 1;
    lbl_conversation = new QLabel(tr("Conversation:"));
    lbl_conversation->setObjectName(QStringLiteral("lbl_conversation"));
    txt_conversation = new QTextBrowser;
    txt_conversation->setObjectName(QStringLiteral("txt_conversation"));
    txt_conversation->setOpenLinks(false);
    txt_conversation->setTabChangesFocus(true);
    txt_conversation->setHtml(html);
    txt_conversation->setStyleSheet(QStringLiteral("QTextBrowser { background: #f2f2f2; }"));
    column->insertWidget(at, lbl_conversation);
    column->insertWidget(at + 1, txt_conversation, 1);
    // Newest last, and in sight.
    txt_conversation->moveCursor(QTextCursor::End);
    txt_conversation->ensureCursorVisible();
}

// The status is applied on every call, even with an empty reply; the reply box is made only once.
void PointEditor::show_customer_side(const QString& reply, PointStatus status)
{
    cmb_status->setCurrentIndex(int(point_status::all().indexOf(status)));
    // Recorded anew so that a status set by the program does not count as the reviewer's change.
    opened_status_ = this->status();
    if (reply.isEmpty() || txt_reply)
        return;
    auto* column = static_cast<QVBoxLayout*>(layout());
    const int at = column->indexOf(txt_response) + 1;
    lbl_reply = new QLabel(tr("Customer reply:"));
    lbl_reply->setObjectName(QStringLiteral("lbl_reply"));
    txt_reply = new QPlainTextEdit;
    txt_reply->setObjectName(QStringLiteral("txt_reply"));
    txt_reply->setReadOnly(true);
    txt_reply->setTabChangesFocus(true);
    txt_reply->setPlainText(reply);
    // Light grey: the customer's words, read here and changed only by a new import.
    txt_reply->setStyleSheet(QStringLiteral("QPlainTextEdit { background: #f2f2f2; }"));
    column->insertWidget(at, lbl_reply);
    column->insertWidget(at + 1, txt_reply, 1);
}

PointStatus PointEditor::status() const
{
    // With no row selected the index is -1, which is outside the list, and the result is Open.
    return point_status::all().value(cmb_status->currentIndex(), PointStatus::Open);
}

// The button keeps its connection, so "Close" still ends in accept().
void PointEditor::set_read_only()
{
    txt_internal->setReadOnly(true);
    txt_response->setReadOnly(true);
    cmb_status->setEnabled(false);
    btn_save->setText(tr("Close"));
}

// Compares contents, not edits: text typed and then removed again counts as unchanged.
bool PointEditor::changed() const
{
    return internal_text() != opened_internal_ || response_text() != opened_response_
        || status() != opened_status_;
}

// Escape and the window's close button both arrive here, while the save button goes through
// accept() and never asks. If the user declines to discard, the dialog stays open with its texts.
void PointEditor::reject()
{
    if (changed() && !ask_discard_changes(dialogs_, this, windowTitle()))
        return;
    QDialog::reject();
}

QString PointEditor::internal_text() const
{
    return typed_text(txt_internal);
}

QString PointEditor::response_text() const
{
    return typed_text(txt_response);
}

} // namespace quillery
