#pragma once
// Revisions of a document: knowing what its points were placed on (the revision record
// beside the comment file and the copy in the review folder's "Revisions" folder), the bar
// that offers to compare when the document is another revision than that or when an earlier
// revision lies beside it, "Compare with Earlier Revision…", the comparison off the GUI
// thread with its progress and "Cancel", the carry dialog and the carry into the open
// document's comment file, the "Changes" tab and what it marks on the pages, and the
// "Revision Report". It changes points only through the review session.

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <thread>

#include <QHash>
#include <QList>
#include <QObject>
#include <QRectF>
#include <QString>

#include "pdf/source.h"
#include "review/carry_points.h"
#include "review/revision_compare.h"
#include "review/revision_record.h"

class QTemporaryDir;
class QWidget;

namespace quillery {

class CarryDialog;
class Command;
class ChangesTab;
class Dialogs;
class DocumentConversion;
class DocumentSession;
class PageColumn;
class ProjectSession;
class ReviewSession;
class RevisionBar;
struct PageOverlay;

class Revisions : public QObject {
    Q_OBJECT

public:
    Revisions(Dialogs& dialogs, QWidget* window, ProjectSession& project,
        DocumentSession& documents, PageColumn& pages, ReviewSession& review);
    ~Revisions() override;

    // The bar over the pages, the "Changes" tab, and the commands for "Acties":
    // "Compare with Earlier Revision…" and "Revision Report".
    RevisionBar* bar() const { return bar_; }
    ChangesTab* changes_tab() const { return changes_tab_; }
    Command* compare_action() const { return compare_action_; }
    Command* report_action() const { return report_action_; }

    // After the opened document's stored points are shown: its revision is read off the GUI
    // thread, then told (the bar) or recorded.
    void document_opened();
    // The store changed: the first point stored on a document records its revision.
    void points_changed();
    // "Compare with Earlier Revision…": asks for a PDF, Word or text file.
    void compare_with_earlier();
    // Compares the open document with the revision at `path` (a PDF, Word or text file),
    // whose points are those of its own comment file (or of the points kept beside it in
    // "Revisions"), then offers to carry them.
    void compare_with(const QString& path);
    // "Revision Report": writes "Revision_Report_{document}.pdf" and ".txt" of the last
    // comparison into the review folder.
    void write_revision_report();
    // Adds the added words of the change shown from the "Changes" tab to page `page`'s
    // overlay, as find's hits are drawn.
    void add_to_overlay(PageOverlay& overlay, int page) const;

    // True while a comparison runs.
    bool comparing() const { return comparing_; }
    // Ends a running comparison; nothing is written.
    void cancel_comparison();
    // The points the last carry wrote, as "{earlier id} -> {new id}" pairs (for the report).
    const RevisionComparison& last_comparison() const { return comparison_; }

signals:
    // A comparison ended: compared (and the carry dialog closed), cancelled or failed.
    void comparison_finished();
    // The revision of the open document is read and told or recorded.
    void revision_known();
    // The carry dialog is about to run (tests find it there).
    void carry_dialog_ready(CarryDialog* dialog);

private:
    struct Earlier {
        QString path; // the earlier revision's file
        QString name; // its document name ("CW Pump Spec Rev A.pdf")
        PointStore points;
        bool same_name = false; // the revision replaced the document under its name
    };
    QString comment_file() const;
    QString review_folder() const;
    // The comment file that the naming rule gives the document at `path` (nothing made).
    QString comment_file_of(const QString& path) const;
    void fingerprint_known(const RevisionRecord& fingerprint, quint64 generation);
    void record_revision();
    void offer_earlier_beside();
    // The points of the earlier revision at `path`: its comment file, or the points kept
    // beside its copy in "Revisions". Throws FormatError/IoError.
    PointStore earlier_points(const QString& path) const;
    void start_comparison(Earlier earlier);
    void run_comparison(Earlier earlier, const fitz::Source& earlier_source);
    void comparison_done(quint64 generation);
    void carry(const QList<CarryRow>& rows);
    void keep_points_here();
    void show_change(int index);
    void show_row_place(const CarryRow& row);
    void join_worker();

    Dialogs& dialogs_;
    QWidget* window_;
    ProjectSession& project_;
    DocumentSession& documents_;
    PageColumn& pages_;
    ReviewSession& review_;
    RevisionBar* bar_ = nullptr;
    ChangesTab* changes_tab_ = nullptr;
    Command* compare_action_ = nullptr;
    Command* report_action_ = nullptr;

    // The open document's revision, once read; the record beside its comment file.
    std::optional<RevisionRecord> fingerprint_;
    std::optional<RevisionRecord> record_;
    QString offered_earlier_; // the earlier revision the bar offers ("" none)

    // The comparison: one worker at a time; results for the current generation only.
    std::thread worker_;
    std::atomic<bool> cancel_ { false };
    std::atomic<quint64> generation_ { 0 };
    bool comparing_ = false;
    Earlier earlier_;
    QString later_path_;
    RevisionText earlier_text_;
    RevisionText later_text_;
    RevisionComparison comparison_;
    QList<CarryRow> rows_;
    QStringList carried_ids_; // per row of rows_: the id it took, "" when not carried
    bool compared_ = false;
    QString compare_error_;
    std::unique_ptr<DocumentConversion> conversion_;
    std::unique_ptr<QTemporaryDir> converted_dir_;
    // What the "Changes" tab shows on the pages: the added words of the change chosen.
    QHash<int, QList<QRectF>> marked_;
};

} // namespace quillery
