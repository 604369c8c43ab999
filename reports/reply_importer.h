#pragma once
// "Import Customer Replies": the returned resolution sheet chosen, read off the window's
// thread, what the import will do shown in a box, and, after "Import", every affected comment
// file written. Owns its state; the window hands it what it needs to know of the document it
// has open and the one way to change that document's points.

#include <functional>
#include <memory>

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include "core/json.h"
#include "reports/reply_import.h"

class QWidget;

namespace quillery {
class Dialogs;
namespace fitz {
    class Job;
}
}

namespace quillery::reports {

class BackgroundWork;

class ReplyImporter : public QObject {
    Q_OBJECT

public:
    // The document open in the importing window, as the import takes it.
    struct OpenDocument {
        QString name; // its file name; empty when no document of the project folder is open
        PointStore store; // the window's points of it
    };
    struct Window {
        QWidget* widget = nullptr; // the parent of the boxes
        Dialogs* dialogs = nullptr;
        std::function<OpenDocument()> open_document;
        // Gives the open document's points the changes through the window's own save path;
        // returns "" when they are stored, else why not.
        std::function<QString(const QList<PointChange>&)> import_into_open_document;
        // Keeps the rows of the sheet that name no point: a to-do note of that title with a
        // task for each.
        std::function<void(const QString& title, const QStringList& tasks)> keep_remarks;
        // The bar that moves while the sheet is read and the comment files are written
        // (none: no bar).
        BackgroundWork* progress = nullptr;
    };

    ReplyImporter(Window window, QObject* parent);
    // Waits for a sheet still being read or comment files still being written.
    ~ReplyImporter() override;

    // Asks for the sheet (starting in `review_folder`), reads it (and the project's rounds) on
    // a thread of its own and comes back on the window's thread to show the summary: a box,
    // or, when the customer rewrote responses, the summary dialog that asks per point
    // (reports/import_summary_dialog.h). Nothing happens while a sheet
    // is being read already (the status bar says so), nor when the dialog is cancelled.
    void start(
        const QString& project_folder, const QString& review_folder, const QString& internal_ref);
    // True from the choice of a sheet until the import has ended.
    bool busy() const { return busy_; }

signals:
    // The import has ended: written, cancelled, refused or failed.
    void finished();

private:
    struct Reading;
    void read_done();
    // Writes the plan's changes: the open document's at once, the other comment files on a
    // thread of their own (the import ends once they are written).
    void write(const ImportPlan& plan);
    // True when the reviewer chose to import; takes the customer's texts chosen.
    bool ask(ImportPlan& plan, const QString& summary);
    // The status lines and the box of what was written; `reasons`: per document of the plan,
    // why it was not written ("" when it was).
    void report_written(const ImportPlan& plan, const QStringList& reasons);

    Window window_;
    bool busy_ = false;
    bool writing_ = false; // the comment files are being written
    std::unique_ptr<fitz::Job> reading_job_; // reading the sheet and the comment files
    std::unique_ptr<fitz::Job> writing_job_; // writing the other documents' comment files
    std::shared_ptr<Reading> reading_;
};

} // namespace quillery::reports
