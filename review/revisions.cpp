/*
 * Ties the open document to the revision its points were placed on, and runs the comparison that
 * carries points over. Opening a document starts a hash on worker_; the result, with the stored
 * record, decides whether the bar offers a comparison, a record is written or nothing happens. A
 * comparison reads both texts and plans the carry on worker_ too, then hands the results to the
 * window's thread, which fills the tab, asks the user and changes the points. worker_ must be
 * joined before it is reused, and each job takes a number from generation_, so that messages of an
 * older job are dropped.
 */
#include "review/revisions.h"

#include <QAction>
#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTemporaryDir>

#include "core/command.h"
#include "core/dialogs.h"
#include "core/errors.h"
#include "core/files.h"
#include "core/naming.h"
#include "core/operation.h"
#include "core/records.h"
#include "core/status.h"
#include "pdf/document.h"
#include "project/project_session.h"
#include "review/carry_dialog.h"
#include "review/changes_tab.h"
#include "review/comment_file_session.h"
#include "review/points.h"
#include "review/review_session.h"
#include "review/revision_bar.h"
#include "review/revision_names.h"
#include "review/revision_report.h"
#include "view/clickable_label.h"
#include "view/conversion.h"
#include "view/converted.h"
#include "view/document_session.h"
#include "view/page_column.h"

namespace quillery {

namespace {

    // The change kinds' words (change_kind_text), shown in the window's language; the revision
    // report keeps them as they are.
    [[maybe_unused]] const char* const kChangeKindWords[] = {
        QT_TRANSLATE_NOOP("quillery::Revisions", "Added"),
        QT_TRANSLATE_NOOP("quillery::Revisions", "Removed"),
        QT_TRANSLATE_NOOP("quillery::Revisions", "Changed"),
        QT_TRANSLATE_NOOP("quillery::Revisions", "Moved"),
        QT_TRANSLATE_NOOP("quillery::Revisions", "Renumbered"),
    };

    QString compare_title()
    {
        return QCoreApplication::translate("quillery::Revisions", "Compare with Earlier Revision…");
    }
    QString report_title()
    {
        return QCoreApplication::translate("quillery::Revisions", "Revision Report");
    }

    int worker_count()
    {
        // hardware_concurrency may return 0 when the count is not known; the clamp turns that into
        // 2. Four hardware threads give 4 workers, sixteen give 6.
        const unsigned n = std::thread::hardware_concurrency();
        return int(std::clamp(n, 2u, 6u));
    }

    bool is_revision_file(const QString& name)
    {
        const QString suffix = QFileInfo(name).suffix().toLower();
        return suffix == QLatin1String("pdf") || suffix == QLatin1String("txt")
            || is_word_document(name);
    }

    // The points kept beside the copy `copy` of an earlier revision in "Revisions".
    QString kept_points_path(const QString& copy)
    {
        const QFileInfo info(copy);
        return join_path(info.absolutePath(), info.completeBaseName() + QStringLiteral(".json"));
    }

    PointStore read_points(const QString& path)
    {
        return PointStore::from_json(read_json_file(path));
    }

    // A new point's id on page `page_index` of `store`: the usual rule of new points.
    QString new_id_in(const PointStore& store, int page_index)
    {
        // Page indexes count from 0, the page number in an id from 1. The ids already on the page
        // are passed in so that the new one can avoid them.
        return new_point_id(point_ids(store.page(page_index)), page_index + 1);
    }

} // namespace

Revisions::Revisions(Dialogs& dialogs, QWidget* window, ProjectSession& project,
    DocumentSession& documents, PageColumn& pages, ReviewSession& review)
    : QObject(window)
    , dialogs_(dialogs)
    , window_(window)
    , project_(project)
    , documents_(documents)
    , pages_(pages)
    , review_(review)
{
    bar_ = new RevisionBar(window);
    changes_tab_ = new ChangesTab(window);
    compare_action_ = new Command(
        compare_title(),
        tr("Compare the open document with an earlier revision and carry its points."),
        [this] { compare_with_earlier(); }, this);
    compare_action_->setObjectName(QStringLiteral("action_compare_revision"));
    report_action_ = new Command(
        report_title(), tr("Write what changed since the earlier revision (PDF and TXT)."),
        [this] { write_revision_report(); }, this);
    report_action_->setObjectName(QStringLiteral("action_revision_report"));
    connect(bar_, &RevisionBar::compare_clicked, this,
        operation_slot(tr("Compare and carry points"), [this] {
            // The one button serves two offers. offered_earlier_ is set when a neighbouring file
            // with points was found; when it is empty the offer came from a record whose content
            // differs, and the revision to compare with is the copy that record names.
            if (!offered_earlier_.isEmpty()) {
                compare_with(offered_earlier_);
                return;
            }
            if (!record_ || !documents_.document())
                return;
            const QString copy
                = join_path(join_path(review_folder(), kRevisionsFolderName), record_->copy);
            if (record_->copy.isEmpty() || !entry_exists(copy)) {
                show_warning(dialogs_, window_, tr("Compare and carry points"),
                    tr("The copy of the revision its points were placed on is not "
                       "in the review folder's \"Revisions\" folder any more."));
                return;
            }
            Earlier earlier;
            earlier.path = copy;
            // The copy's own name has a day in it, so the document's name is used for display.
            // same_name tells carry() that these points live in this document's own comment file
            // and are to be replaced, not added to.
            earlier.name = file_name_of(documents_.document()->path());
            // The points as the comment file holds them (the window shows the same once
            // they are loaded).
            const QString file = comment_file();
            earlier.points = entry_exists(file) ? read_points(file) : review_.comments();
            earlier.same_name = true;
            start_comparison(std::move(earlier));
        }));
    connect(bar_, &RevisionBar::keep_clicked, this,
        operation_slot(tr("Keep points where they are"), [this] { keep_points_here(); }));
    connect(bar_, &RevisionBar::cancel_clicked, this, [this] { cancel_comparison(); });
    connect(changes_tab_, &ChangesTab::change_chosen, this,
        [this](int index) { run_operation([&] { show_change(index); }); });
}

Revisions::~Revisions()
{
    // The flag comes first: the worker polls it, so a running comparison ends early instead of
    // holding up the join. Without the join, destroying a std::thread that is still joinable would
    // end the program.
    cancel_.store(true);
    join_worker();
}

void Revisions::join_worker()
{
    // Blocks until the worker is done and does nothing when there is none. Assigning to a
    // std::thread that is still joinable calls std::terminate, so a join precedes each new worker.
    if (worker_.joinable())
        worker_.join();
}

QString Revisions::comment_file_of(const QString& path) const
{
    return save_directory_and_name(path, project_.folder(), project_.record().value(kInternalRef),
        QStringLiteral(".json"), false)
        .path;
}

QString Revisions::comment_file() const
{
    if (!documents_.document())
        return QString();
    return comment_file_of(documents_.document()->path());
}

QString Revisions::review_folder() const
{
    return QFileInfo(comment_file()).absolutePath();
}

void Revisions::document_opened()
{
    // A running comparison was made for the document as it was open before, so it is stopped
    // first. The state cleared below belongs to that opening too, and must be gone before the
    // early return when no document is open.
    if (comparing_)
        cancel_comparison();
    fingerprint_.reset();
    record_.reset();
    offered_earlier_.clear();
    bar_->hide();
    const auto doc = documents_.document();
    if (!doc)
        return;
    if (later_path_ != doc->path()) {
        marked_.clear();
        changes_tab_->set_changes(QString(), {});
        compared_ = false;
    }
    record_ = read_revision_record(comment_file());
    // The document's size and hash, read off the window's thread.
    join_worker();
    // The number is captured by the worker and checked on return, so a hash that arrives after
    // another document was opened is ignored. Path and page count are copied here so that the
    // worker need not touch the session.
    const quint64 generation = ++generation_;
    const QString path = doc->path();
    const int pages = doc->page_count();
    worker_ = std::thread([this, path, pages, generation] {
        std::optional<RevisionRecord> fingerprint;
        try {
            fingerprint = fingerprint_document(path, pages);
        } catch (const Error&) {
            // A document that cannot be read again has no revision to record.
        }
        QMetaObject::invokeMethod(
            this,
            [this, fingerprint, generation] {
                if (fingerprint)
                    run_operation([&] { fingerprint_known(*fingerprint, generation); });
            },
            Qt::QueuedConnection);
    });
}

// Chooses between three cases once the hash is in. A record with other content brings the offer to
// compare; points without a record get one now; a document without points is checked for an
// earlier revision beside it. A matching record with points needs nothing.
void Revisions::fingerprint_known(const RevisionRecord& fingerprint, quint64 generation)
{
    if (generation != generation_.load() || comparing_ || !documents_.document())
        return;
    join_worker();
    fingerprint_ = fingerprint;
    const PointStore store = review_.comments();
    const QString name = file_name_of(documents_.document()->path());
    if (record_ && !record_->same_content(fingerprint)) {
        bar_->show_offer(tr("%1 is not the revision its points were placed on (%2)")
                             .arg(name, record_->first_reviewed.toString(Qt::ISODate)),
            true);
    } else if (!record_ && !store.empty_of_points()) {
        record_revision();
    } else if (store.empty_of_points()) {
        offer_earlier_beside();
    }
    emit revision_known();
}

void Revisions::points_changed()
{
    if (comparing_ || !fingerprint_ || !documents_.document())
        return;
    if (review_.comments().empty_of_points())
        return;
    if (!offered_earlier_.isEmpty()) {
        offered_earlier_.clear();
        bar_->hide();
    }
    if (!record_)
        record_revision();
}

void Revisions::record_revision()
{
    if (!fingerprint_ || review_.read_only() || !documents_.document())
        return;
    const QString comment = comment_file();
    if (!entry_exists(comment))
        return; // nothing stored yet
    const QDate day = QDate::currentDate();
    RevisionRecord record = *fingerprint_;
    record.first_reviewed = day;
    // A copy that cannot be made is reported but does not stop the record: it is written with an
    // empty copy name, so a later change of content is still noticed, though the compare button
    // then has no copy to open.
    try {
        record.copy = file_name_of(
            keep_new_revision_copy(documents_.document()->path(), review_folder(), day));
    } catch (const IoError& e) {
        status_line(tr("No copy of this revision kept: ") + e.message(), StatusKind::Failure);
    }
    write_revision_record(comment, record);
    record_ = record;
}

void Revisions::offer_earlier_beside()
{
    const QString path = documents_.document()->path();
    const QFileInfo info(path);
    QStringList names;
    for (const QString& entry : info.dir().entryList(QDir::Files, QDir::Name))
        if (is_revision_file(entry))
            names << entry;
    const QStringList others = other_revisions(info.fileName(), names);
    QString chosen;
    // Entries come in name order and each hit replaces the last. For "spec_C.pdf" beside
    // "spec_A.pdf" and "spec_B.pdf", both with points, "spec_B.pdf" is offered; if B's comment
    // file is missing, without points or unreadable, "spec_A.pdf" is.
    for (const QString& other : others) {
        const QString file = comment_file_of(info.dir().filePath(other));
        if (!entry_exists(file))
            continue;
        try {
            if (read_points(file).empty_of_points())
                continue;
        } catch (const Error&) {
            continue;
        }
        chosen = other; // the last with points, in name order
    }
    if (chosen.isEmpty())
        return;
    offered_earlier_ = info.dir().filePath(chosen);
    bar_->show_offer(tr("Earlier revision: %1").arg(chosen), false);
}

void Revisions::compare_with_earlier()
{
    if (!documents_.document()) {
        show_warning(dialogs_, window_, compare_title(), tr("Open a document first."));
        return;
    }
    if (comparing_)
        return;
    const QString path = dialogs_.open_file_name(window_, tr("Earlier revision"),
        QFileInfo(documents_.document()->path()).absolutePath(),
        tr("Documents (*.pdf *.docx *.doc *.txt);;All files (*)"));
    if (path.isEmpty())
        return;
    compare_with(path);
}

PointStore Revisions::earlier_points(const QString& path) const
{
    const QFileInfo info(path);
    // A file in a "Revisions" folder is a kept copy, whose points were set aside when a carry
    // replaced them, so the file beside it goes first. Otherwise the comment file belonging to
    // that path is read; without one the store is empty and the comparison still shows the changed
    // clauses.
    if (info.dir().dirName() == kRevisionsFolderName) {
        const QString kept = kept_points_path(path);
        if (entry_exists(kept))
            return read_points(kept);
    }
    const QString file = comment_file_of(path);
    if (entry_exists(file))
        return read_points(file);
    return PointStore();
}

void Revisions::compare_with(const QString& path)
{
    if (!documents_.document() || comparing_)
        return;
    if (QFileInfo(path).absoluteFilePath()
        == QFileInfo(documents_.document()->path()).absoluteFilePath()) {
        show_warning(dialogs_, window_, compare_title(),
            tr("Choose another file than the open document as its earlier revision."));
        return;
    }
    Earlier earlier;
    earlier.path = path;
    earlier.name = file_name_of(path);
    earlier.points = earlier_points(path);
    start_comparison(std::move(earlier));
}

// Finds a form of the earlier revision that can be read page by page: text and other files go
// straight on, a Word file needs a PDF. Only the branch that starts a conversion returns with the
// comparison still to be run.
void Revisions::start_comparison(Earlier earlier)
{
    const QString path = earlier.path;
    if (QFileInfo(path).suffix().toLower() == QLatin1String("txt")) {
        run_comparison(std::move(earlier), fitz::Source::text_file(path));
        return;
    }
    if (!is_word_document(path)) {
        run_comparison(std::move(earlier), fitz::Source(path));
        return;
    }
    // A Word document: its kept conversion when it fits, else converted by LibreOffice.
    const ConvertedFiles files = converted_files(review_folder(), path);
    if (entry_exists(files.pdf) && kept_conversion(files, path) == KeptConversion::Current) {
        run_comparison(std::move(earlier), fitz::Source::converted(path, files.pdf));
        return;
    }
    const QString soffice = find_soffice();
    if (soffice.isEmpty()) {
        show_warning(dialogs_, window_, compare_title(), libreoffice_missing_message());
        return;
    }
    // Busy from here on, though run_comparison starts later: a second compare is refused and
    // cancel_comparison has something to stop. The revision waits in earlier_ until the conversion
    // ends.
    comparing_ = true;
    compare_action_->setEnabled(false);
    bar_->show_progress(tr("Converting %1…").arg(earlier.name), 0, 0);
    conversion_ = std::make_unique<DocumentConversion>();
    earlier_ = std::move(earlier);
    connect(conversion_.get(), &DocumentConversion::finished, this,
        [this](const QString& source, const QString& pdf) {
            run_operation([&] {
                // The temporary directory is a member so that the copied PDF lasts while the
                // worker reads it. Making a new one removes the one before, with its files.
                converted_dir_ = std::make_unique<QTemporaryDir>();
                const QString copy = converted_dir_->filePath(QStringLiteral("earlier.pdf"));
                save_file_whole(copy, read_file(pdf));
                comparing_ = false;
                run_comparison(std::move(earlier_), fitz::Source::converted(source, copy));
            });
        });
    connect(conversion_.get(), &DocumentConversion::failed, this,
        [this](const QString&, const QString& message) {
            comparing_ = false;
            compare_action_->setEnabled(true);
            bar_->hide();
            show_critical(dialogs_, window_, compare_title(), message);
            emit comparison_finished();
        });
    conversion_->start(path, soffice);
}

void Revisions::run_comparison(Earlier earlier, const fitz::Source& earlier_source)
{
    const auto doc = documents_.document();
    if (!doc)
        return;
    // Waits for a hash that may still be running, since both jobs use worker_. cancel_ is reset
    // only after the join; done sooner, it could revive a job that was told to stop.
    join_worker();
    comparing_ = true;
    compare_action_->setEnabled(false);
    cancel_.store(false);
    const quint64 generation = ++generation_;
    earlier_ = std::move(earlier);
    later_path_ = doc->path();
    compared_ = false;
    compare_error_.clear();
    bar_->show_progress(
        tr("Comparing %1 with %2…").arg(earlier_.name, file_name_of(later_path_)), 0, 0);

    struct Result {
        RevisionText earlier, later;
        RevisionComparison comparison;
        QList<CarryRow> rows;
        QString error;
        bool cancelled = false;
    };
    // Shared by the worker, which fills it, and the posted lambda, which empties it later; the
    // shared pointer keeps it alive for whichever ends last. Sources, password and points are
    // copied, so the worker does not depend on members the window may change.
    auto result = std::make_shared<Result>();
    const fitz::Source later_source = doc->source();
    const QString password = doc->password();
    const PointStore points = earlier_.points;
    worker_ = std::thread([this, result, earlier_source, later_source, password, points,
                              generation] {
        const auto cancelled = [this] { return cancel_.load(); };
        // Each reading fills half the bar. With 40 pages in the later revision and 30 read, it
        // shows 1 * 40 + 30 = 70 of 80; the same count in the earlier one shows 30 of 80.
        const auto progress = [this, generation](int offset_weight, int done, int total) {
            QMetaObject::invokeMethod(
                this,
                [this, generation, offset_weight, done, total] {
                    if (generation == generation_.load() && comparing_)
                        bar_->show_progress(bar_->text(), offset_weight * total + done, 2 * total);
                },
                Qt::QueuedConnection);
        };
        try {
            const int workers = worker_count();
            result->earlier = read_revision_text(
                earlier_source, QString(), workers,
                [&](int done, int total) { progress(0, done, total); }, cancelled);
            // Checked between the steps because a cancelled reading gives back an empty text,
            // which would otherwise be compared as a document without words.
            if (!cancelled())
                result->later = read_revision_text(
                    later_source, password, workers,
                    [&](int done, int total) { progress(1, done, total); }, cancelled);
            if (!cancelled())
                result->comparison = compare_revisions(result->earlier, result->later, cancelled);
            if (!cancelled())
                result->rows
                    = plan_carry(points, result->earlier, result->later, result->comparison);
        } catch (const std::exception& e) {
            // An exception must not leave a thread's function, as that ends the program; its text
            // is shown later by comparison_done.
            result->error = QString::fromUtf8(e.what());
        }
        result->cancelled = cancelled();
        QMetaObject::invokeMethod(
            this,
            [this, result, generation] {
                // A cancel or a newly opened document has raised generation_ since, and the result
                // is dropped before a member is touched. The members are filled here, on the
                // window's thread, and not by the worker.
                if (generation != generation_.load())
                    return;
                earlier_text_ = std::move(result->earlier);
                later_text_ = std::move(result->later);
                comparison_ = std::move(result->comparison);
                rows_ = std::move(result->rows);
                compare_error_ = result->error;
                if (result->cancelled)
                    comparison_.cancelled = true;
                run_operation([&] { comparison_done(generation); }, compare_title());
            },
            Qt::QueuedConnection);
    });
}

// Stops either stage, conversion or comparison, and waits for the worker, so the window may pause
// until the worker next looks at the flag. No points have been changed at this stage, because
// carrying starts only after comparing_ is false again.
void Revisions::cancel_comparison()
{
    if (!comparing_)
        return;
    cancel_.store(true);
    if (conversion_ && conversion_->running())
        conversion_->cancel();
    ++generation_; // what the worker still sends is dropped
    join_worker();
    comparing_ = false;
    compare_action_->setEnabled(true);
    bar_->hide();
    status_line(tr("Comparison cancelled; nothing was changed."));
    emit comparison_finished();
}

void Revisions::comparison_done(quint64 generation)
{
    Q_UNUSED(generation);
    join_worker();
    comparing_ = false;
    compare_action_->setEnabled(true);
    bar_->hide();
    // Runs on each way out, also after an error or a dismissed dialog, so a listener hears of the
    // end in those cases too.
    const auto finished = qScopeGuard([this] { emit comparison_finished(); });
    if (!compare_error_.isEmpty()) {
        show_critical(dialogs_, window_, compare_title(),
            tr("The revisions could not be compared:\n") + compare_error_);
        return;
    }
    if (comparison_.cancelled) {
        status_line(tr("Comparison cancelled; nothing was changed."));
        return;
    }
    if (!documents_.document() || documents_.document()->path() != later_path_)
        return; // another document was opened meanwhile
    compared_ = true;
    carried_ids_ = QStringList();

    // The "Changes" tab: each changed clause with the points it holds.
    QList<ChangesTab::Row> rows;
    // One row for each change in the same order, because show_change takes the row's number as an
    // index into comparison_.changes.
    for (const ClauseChange& change : comparison_.changes) {
        ChangesTab::Row row;
        row.clause = change.later >= 0 ? later_text_.clauses[size_t(change.later)].heading
                                       : earlier_text_.clauses[size_t(change.earlier)].heading;
        if (row.clause.isEmpty())
            row.clause = tr("(before the first clause)");
        // tr() looks the word up at run time, among the entries listed by kChangeKindWords; a new
        // kind needs an entry there, or it shows untranslated.
        row.kind = tr(change_kind_text(change.kind).toUtf8().constData());
        row.diff = change.diff;
        const QString earlier_heading = change.earlier >= 0
            ? earlier_text_.clauses[size_t(change.earlier)].heading
            : QString();
        for (const CarryRow& carry : rows_)
            if (change.earlier >= 0 && carry.place.earlier_clause == earlier_heading)
                row.points << carry.point.id;
        rows.append(row);
    }
    changes_tab_->set_changes(
        tr("%1 compared with %2").arg(file_name_of(later_path_), earlier_.name), rows);

    if (rows_.isEmpty()) {
        status_line(tr("%1 has no points to carry; %2 changed clauses shown in "
                       "\"Changes\".")
                        .arg(earlier_.name)
                        .arg(comparison_.changes.size()));
        return;
    }
    CarryDialog dialog(rows_, earlier_.name, file_name_of(later_path_), window_);
    connect(&dialog, &CarryDialog::row_chosen, this, [this, &dialog](int row) {
        const QList<CarryRow> shown = dialog.rows();
        if (row >= 0 && row < shown.size())
            run_operation([&] { show_row_place(shown[row]); });
    });
    // The dialog lives on this function's stack, so a listener gets it before exec and must not
    // keep the pointer.
    emit carry_dialog_ready(&dialog);
    if (dialogs_.exec(dialog) != QDialog::Accepted) {
        status_line(tr("No points carried."));
        return;
    }
    carry(dialog.rows());
}

void Revisions::carry(const QList<CarryRow>& rows)
{
    const auto doc = documents_.document();
    if (!doc)
        return;
    const QString later_name = file_name_of(doc->path());
    QStringList ids;
    const NewPointId new_id = [&ids](const PointStore& store, int page) {
        const QString id = new_id_in(store, page);
        ids << id;
        return id;
    };
    // The anchor of each carried point is taken anew at its new place, before the store is
    // written, so that what is written is what the window holds.
    const auto anchor_carried = [&](PointStore& later) {
        for (const PageEntry& entry : later.pages())
            for (const ReviewPoint& point : entry.points)
                if (!point.carried_from.isEmpty() && !point.has_anchor()
                    && point.as_read.is_null()) {
                    const ClauseAnchor anchor
                        = review_.comment_file().point_anchor(entry.index, point);
                    ReviewPoint* p = later.find(entry.index, point.id);
                    p->quote = anchor.quote;
                    p->clause = anchor.clause;
                }
    };
    int written = 0;
    QString why;
    // Here the document was replaced under its own name, and its comment file still holds points
    // placed on the old content. They are set aside first, and a file kept earlier is not
    // overwritten; then a fresh store with this document's page count takes the carried points
    // only.
    if (earlier_.same_name) {
        // The earlier points are kept beside the earlier copy before the file is written.
        const QString copy = join_path(
            join_path(review_folder(), kRevisionsFolderName), record_ ? record_->copy : QString());
        const QString kept = kept_points_path(copy);
        if (!entry_exists(kept)) {
            write_json_file(kept, earlier_.points.to_json(), JsonForm::Plain);
            share_with_group(kept);
        }
        PointStore later = PointStore::empty(doc->page_count());
        written = carry_into(later, rows, earlier_.name, later_name, new_id);
        anchor_carried(later);
        why = review_.change_points([&](PointStore& store) {
            store = later;
            return 1;
        });
        // The points now stand on the open content, so a new record must say so, or the next
        // opening would offer the same comparison again.
        if (why.isEmpty() && fingerprint_) {
            record_.reset();
            record_revision();
        }
    } else {
        why = review_.change_points([&](PointStore& store) {
            written = carry_into(store, rows, earlier_.name, later_name, new_id);
            anchor_carried(store);
            return written;
        });
    }
    if (!why.isEmpty()) {
        show_critical(
            dialogs_, window_, tr("Carry"), tr("The points could not be carried: ") + why);
        return;
    }
    // Pairs ids with rows: only ticked rows took one. Rows ticked, unticked, ticked with the ids a
    // and b give a, "", b. It needs carry_into to ask for one id per ticked row, in row order; the
    // report relies on the list matching its rows.
    int next = 0;
    carried_ids_.clear();
    for (const CarryRow& row : rows)
        carried_ids_ << (row.ticked ? ids.value(next++) : QString());
    offered_earlier_.clear();
    bar_->hide();
    status_line(tr("%n points carried from %1.", nullptr, written).arg(earlier_.name));
}

void Revisions::keep_points_here()
{
    if (!fingerprint_)
        return;
    // Accepts the open content as the base of the points: the new record has its hash, so the
    // offer does not return. The points are not touched, and the copy of the earlier revision
    // stays.
    record_.reset();
    record_revision();
    bar_->hide();
}

void Revisions::show_change(int index)
{
    marked_.clear();
    const auto doc = documents_.document();
    if (!compared_ || !doc || doc->path() != later_path_ || index < 0
        || index >= comparison_.changes.size())
        return;
    const ClauseChange& change = comparison_.changes[index];
    if (change.later >= 0) {
        const RevisionClause& clause = later_text_.clauses[size_t(change.later)];
        for (int w = clause.first_word; w < clause.end_word; ++w)
            if (comparison_.added[size_t(w)])
                marked_[later_text_.words[size_t(w)].page].append(later_text_.words[size_t(w)].box);
        if (clause.first_word < clause.end_word) {
            const RevisionWord& first = later_text_.words[size_t(clause.first_word)];
            const QRectF bounds = later_text_.page_bounds[size_t(first.page)];
            // center_on takes fractions of the page, while the boxes are in bounds space: with
            // bounds starting at 10 and 600 wide, a centre at x = 160 gives (160 - 10) / 600 =
            // 0.25.
            pages_.center_on(first.page, (first.box.center().x() - bounds.left()) / bounds.width(),
                (first.box.center().y() - bounds.top()) / bounds.height());
        }
    }
    for (int i = 0; i < pages_.page_count(); ++i)
        if (ClickableLabel* label = pages_.page_widget(i))
            label->update();
}

void Revisions::show_row_place(const CarryRow& row)
{
    const auto doc = documents_.document();
    if (!doc || doc->path() != later_path_ || row.place.outcome == CarryOutcome::Removed)
        return;
    pages_.center_on(row.place.page, row.place.norm_x, row.place.norm_y);
}

void Revisions::add_to_overlay(PageOverlay& overlay, int page) const
{
    // Marked words are shown as find hits. marked_ holds boxes in bounds space, and they are
    // turned into view coordinates each time an overlay is filled.
    const auto it = marked_.constFind(page);
    if (it == marked_.constEnd())
        return;
    for (const QRectF& box : it.value())
        overlay.find.hits.append(pages_.page_box_to_view(page, box));
}

void Revisions::write_revision_report()
{
    const auto doc = documents_.document();
    if (!compared_ || !doc || doc->path() != later_path_) {
        show_warning(dialogs_, window_, report_title(),
            tr("Compare the open document with its earlier revision first "
               "(\"Compare with Earlier Revision…\")."));
        return;
    }
    const RevisionReport report = make_revision_report(earlier_.name, file_name_of(later_path_),
        earlier_text_, later_text_, comparison_, rows_, carried_ids_);
    const QString folder = review_folder();
    const QString error = make_review_folder(folder);
    if (!error.isEmpty())
        throw IoError(error);
    // The name has no date, so a new report takes the path of the one before. The PDF is written
    // first; if that throws, no text file follows.
    const QString base = join_path(folder, revision_report_base(later_path_));
    save_file_whole(base + QStringLiteral(".pdf"), revision_report_pdf(report));
    share_with_group(base + QStringLiteral(".pdf"));
    write_text_file(base + QStringLiteral(".txt"), revision_report_text(report));
    show_information(dialogs_, window_, report_title(),
        tr("Revision report written:\n%1.pdf\n%1.txt").arg(base));
}

} // namespace quillery
