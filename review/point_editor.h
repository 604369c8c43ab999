#pragma once
// The point editor: the modal dialog in which the reviewer writes the internal remark and
// the response of one point. Built anew for each use by ReviewSession::ask_for_large_comment.

#include <vector>

#include <QDialog>
#include <QString>

#include "review/point_status.h"
#include "review/point_store.h"

class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTextBrowser;

namespace quillery {

class Dialogs;

class PointEditor : public QDialog {
    Q_OBJECT

public:
    // An empty `response_text` is replaced by the prefilled header line; the response
    // box's cursor is put at the end of its text either way. `dialogs` asks the editor's
    // questions and must outlive it.
    PointEditor(Dialogs& dialogs, QWidget* parent, const QString& internal_text,
        const QString& response_text, const QString& title, const QString& point_id,
        const QString& file_name, int page_num);

    // The boxes' plain text exactly as it stands (line breaks as line feeds).
    QString internal_text() const;
    QString response_text() const;

    // Shows the point's clause and quote, small and read-only, under the header (the labels
    // lbl_clause and lbl_quote); an empty one gets no label.
    void show_anchor(const QString& clause, const QString& quote);
    // Shows the point's conversation with the customer above the texts, read-only, one
    // block per round, newest last: the round and its day, our response, the customer's own
    // text of it when they changed it, their reply and their status (the label
    // lbl_conversation and the box txt_conversation; nothing without a history).
    void show_conversation(const std::vector<RoundEntry>& history);
    // Shows the customer's reply (read-only, the label lbl_reply and the box txt_reply;
    // nothing for an empty reply) and puts `status` in the status list.
    void show_customer_side(const QString& reply, PointStatus status);
    // The status chosen in the list.
    PointStatus status() const;

    // For a document shown read-only: the texts can be read and copied, not changed, and
    // the button only closes the editor.
    void set_read_only();

    // Escape, the window's close button and Alt+F4 end here. With a text or the status
    // changed since the editor opened, it closes only when the reviewer chooses to discard
    // the changes; otherwise it stays open as it is.
    void reject() override;

    QLabel* lbl_header = nullptr;
    QLabel* lbl_clause = nullptr;
    QLabel* lbl_quote = nullptr;
    QPlainTextEdit* txt_internal = nullptr;
    QPlainTextEdit* txt_response = nullptr;
    QLabel* lbl_conversation = nullptr;
    QTextBrowser* txt_conversation = nullptr;
    QLabel* lbl_reply = nullptr;
    QPlainTextEdit* txt_reply = nullptr;
    QComboBox* cmb_status = nullptr;
    QPushButton* btn_save = nullptr;

private:
    bool changed() const;

    Dialogs& dialogs_;
    // What the editor showed when it opened.
    QString opened_internal_;
    QString opened_response_;
    PointStatus opened_status_ = PointStatus::Open;
};

} // namespace quillery
