#pragma once
// Importing the customer's replies: the rows of a returned resolution sheet matched to the
// points of the project's comment files by Document and Point, what the import would change
// (the plan, shown to the reviewer before anything is written), and the writing of it.
// Widget-free.

#include <optional>
#include <string>

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include "core/json.h"
#include "reports/customer_report.h"
#include "reports/sheet_reader.h"
#include "reports/sheet_rounds.h"
#include "review/point_status.h"
#include "review/point_store.h"

namespace quillery::reports {

// A document of the project as the import sees it.
struct ImportDocument {
    QString name; // the specification file's name, as the sheet's "Document" column has it
    QString comment_file; // the path of its comment file; empty when it has none
    PointStore store; // the comment file's points
    QString unreadable; // why the comment file cannot be read; empty when it was read
    bool open_here = false; // open in the importing window: `store` is the window's
};

// The documents of the project folder among `names` (the specification files, as the
// export lists them), each with its comment file in the review folder read (found as the
// customer report finds it); names that are no specification file of the project are left
// out. Throws IoError when the project folder cannot be listed; a review folder that cannot
// be listed counts as one without comment files.
QList<ImportDocument> gather_import_documents(const QStringList& names,
    const QString& project_folder, const QString& review_folder, const QString& internal_ref,
    const FolderListing& listing = list_folder);

// What the import (or an export of the sheet) does to one point: the reply and the status
// it gets, where they change, and what its history keeps of the round.
struct PointChange {
    std::string page_key; // empty: the point of that id on whichever page holds it
    std::string id;
    std::optional<QString> reply;
    std::optional<PointStatus> status;
    // The round the change files (0: none); its entry in the point's history gets the day
    // when it has none, and each of the texts below that is given.
    int round = 0;
    QString round_date; // yyyy-MM-dd
    std::optional<QString> sent_response; // the response the round's sheet sent
    std::optional<QString> round_reply; // the customer's reply in that round
    std::optional<QString> round_status; // the status word the customer gave in that round
    std::optional<QString> customer_response; // the customer's own text of the response
    // The customer's text becomes the point's response; the one sent stays in the history.
    bool take_customer_response = false;
    bool operator==(const PointChange&) const = default;
};

// A reply the import replaces with another, as the summary shows it.
struct ReplacedReply {
    QString point;
    int line = 0; // the row's number in the sheet
    QString before; // the point's reply
    QString after; // the sheet's
    bool operator==(const ReplacedReply&) const = default;
};

// A response the customer rewrote in the sheet, for the reviewer to take or to keep as a
// proposal of theirs.
struct ResponseProposal {
    QString document;
    QString point;
    int line = 0; // the row's number in the sheet
    QString ours; // the response the round sent
    QString theirs; // the customer's text of it
    qsizetype document_index = -1; // its change: ImportPlan::documents[document_index]
    qsizetype change_index = -1; // .changes[change_index]
    bool operator==(const ResponseProposal&) const = default;
};

struct DocumentImport {
    QString document;
    QString comment_file;
    bool open_here = false;
    QList<PointChange> changes;
    int new_replies = 0; // replies for points that had none
    int changed_replies = 0; // replies that replace another one
    int changed_statuses = 0;
    // Replies and statuses of an earlier round that came after a later round's answer:
    // kept in that round's entry of the history, the later answer left as it is.
    int late_answers = 0;
    QList<ReplacedReply> replaced; // the changed replies, in sheet order
};

// A row the summary names.
struct RowNote {
    QString document;
    QString point;
    int line = 0; // the row's number in the sheet
    QString detail; // why it is named, where that needs saying
    bool operator==(const RowNote&) const = default;
};

struct ImportPlan {
    int rows = 0; // the rows read below the header
    // The round the sheet answers (its heading rows', else the last one kept; 0 none) and
    // its day.
    int round = 0;
    QDate round_date;
    SheetEncoding encoding = SheetEncoding::Unicode; // the sheet's
    QList<DocumentImport> documents; // the documents with something to change, in sheet order
    QList<RowNote> unmatched; // rows that match no point: not imported
    QList<RowNote> response_changed; // the point's response differs from the sheet's: imported
    QList<RowNote> unknown_status; // the status is no status word (detail): left as it is
    QList<RowNote> doubtful_id; // an id a spreadsheet may have turned into a number: not imported
    QList<RowNote> conflicting; // a point given in several rows that disagree: not imported
    QList<RowNote> unreadable; // one per document whose comment file cannot be read (detail)
    // Replies that differ from the point's only where the sheet's encoding could not hold
    // the stored text's characters: left as stored.
    QList<RowNote> lost_characters;
    // The responses the customer rewrote, in sheet order.
    QList<ResponseProposal> proposals;
    // The points the round sent that the returned sheet lacks: left as they are.
    QList<RowNote> missing;
    // The rows that name no point but hold text: kept as a to-do note of the notepad.
    QList<SheetRemark> remarks;
    bool writes_anything() const { return !documents.isEmpty() || !remarks.isEmpty(); }
};

// The response as the sheet and the point are compared: carriage returns removed, every
// line trimmed, a first line that is exactly the editor's prefilled header of the point
// ("{document} - Page {page} - Point {id} :") left out, empty lines at either end left out.
QString comparable_response(
    const QString& text, const QString& document, int page_number, const QString& point_id);

// Matches every row of `sheet` to a point of `documents` by Document and Point and works out
// what changes. A reply is new or changed when the row's "Customer reply" (line ends made
// "\n", white space around it removed) is not empty and differs from the point's; an empty
// cell changes nothing. A status changes when the row's "Status" names a status (exactly or
// letter case not counting) other than the point's; an empty cell changes nothing, a word
// that names none is listed and changes nothing. A Point cell that holds a number a
// spreadsheet program may have made of an id ("6.1" of "6.10": a number without a 0 at the
// end of its decimals; in a CSV every such field, CSV having no types) is listed and not
// imported when, read as a number, it fits two points, or no point by its text but one as a
// number; so is a number cell of a workbook whose response differs from its point's. Any row
// whose page and response both differ from its point's is listed and not imported too; one
// whose response alone differs is listed and imported. A point given in several rows that
// ask for different things is listed and not imported. A sheet read in an encoding that
// cannot hold every character (a CSV saved as Windows-1252, or one of ASCII alone) gives a
// "?" for each character it lacked: a reply, or a response, that differs from the point's only
// there counts as the same, and such a reply is listed and left as stored. Does not throw.
//
// The round: the sheet's own ("Round {n}" above the table), else the last of `rounds`, else
// the first. Each
// change files what came back under that round's entry in the point's history (its reply,
// its status, the customer's text of the response when it differs from what the round sent);
// the point's latest reply and status change only when no later round has an answer in the
// history, so a late answer to an earlier round does not replace a later one. A reply or a
// status is new when it differs from the one that round's entry holds (or, for the latest
// round without one, the point's own); a reply the point holds already, as its latest or in
// any round, is none (a sheet goes out with the latest reply, which a later answer to an
// earlier round may have replaced meanwhile). The points `rounds` lists for the round that have no
// row are listed as missing; the sheet's remarks are taken over. Does not throw.
ImportPlan plan_import(const ReturnedSheet& sheet, const QList<ImportDocument>& documents,
    const SheetRounds& rounds = {});

// What the round sent, for the points' histories: per document, in the rows' order, a
// change for each of its points that gives round `round`'s entry its day and the response
// as the row has it.
QList<QPair<QString, QList<PointChange>>> sent_round_changes(
    const QList<SheetRow>& rows, int round, const QDate& date);

// The customer's texts taken for the proposals marked true in `taken` (in the plan's order):
// each becomes its point's response. Does not throw.
void take_customer_texts(ImportPlan& plan, const QList<bool>& taken);

// The title of the notepad's to-do note of a round's remarks: "Customer remarks — round {n}
// ({yyyy-MM-dd})".
QString remarks_note_title(int round, const QDate& date);

// The summary box's text: what the import will do, document by document, with the first
// lines of the old and the new text of every reply it replaces, and the rows it names, each
// list cut after a number of lines with the count of the rest.
QString plan_summary(const ImportPlan& plan, const QString& sheet_name);

// Gives the points of `store` the plan's changes; points the store lacks are passed over.
// Returns how many points changed. Does not throw.
int apply_point_changes(PointStore& store, const QList<PointChange>& changes);

// Writes the changes into the comment file of a document open in no window of this one:
// takes the document's lock (when another window holds it, nothing is written), reads the
// file afresh, applies the changes and writes the file whole. Returns "" when the file was
// written or needed no change, else why it was not written. Does not throw.
QString write_imported_changes(const QString& comment_file, const QList<PointChange>& changes);

} // namespace quillery::reports
