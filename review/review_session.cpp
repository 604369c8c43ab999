#include "review/review_session.h"

#include <QCoreApplication>
#include <algorithm>
#include <utility>

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QPointer>
#include <QScrollArea>
#include <QTimer>

#include "core/command.h"
#include "core/crash.h"
#include "core/dialogs.h"
#include "core/errors.h"
#include "core/files.h"
#include "core/natural_order.h"
#include "core/operation.h"
#include "core/records.h"
#include "core/status.h"
#include "pdf/document.h"
#include "project/project_files.h"
#include "project/project_session.h"
#include "review/comment_file_guard.h"
#include "review/comment_store.h"
#include "review/document_lock.h"
#include "review/kept_points.h"
#include "review/point_editor.h"
#include "review/points.h"
#include "review/read_only_bar.h"
#include "review/save_failure_bar.h"
#include "view/clickable_label.h"
#include "view/conversion_bar.h"
#include "view/converted.h"
#include "view/document_session.h"
#include "view/page_column.h"

namespace quillery {

namespace {

    QString json_filter()
    {
        return QCoreApplication::translate("quillery::ReviewSession", "JSON Files (*.json)");
    }

    // When `path` is the comment file the store never managed to load, moves it aside before
    // anything is written over it and says where on standard output. Throws IoError when the
    // file cannot be moved; then nothing may be written to `path`. Returns where the file
    // was moved (empty when nothing was moved).
    QString protect_unloaded_file(CommentFileGuard& guard, const QString& path)
    {
        const QString aside = guard.before_write(path);
        if (!aside.isEmpty())
            status_line(QCoreApplication::translate(
                            "quillery::ReviewSession", "Unreadable comment file kept aside as: ")
                + aside);
        return aside;
    }

    bool same_path(const QString& a, const QString& b)
    {
        return !a.isEmpty() && !b.isEmpty()
            && QFileInfo(a).absoluteFilePath() == QFileInfo(b).absoluteFilePath();
    }

} // namespace

ReviewSession::ReviewSession(Dialogs& dialogs, QWidget* window, ProjectSession& project,
    DocumentSession& documents, PageColumn& pages)
    : QObject(window)
    , dialogs_(dialogs)
    , window_(window)
    , project_(project)
    , documents_(documents)
    , pages_(pages)
    , comment_file_guard(std::make_unique<CommentFileGuard>())
{
    load_command_ = new Command(
        tr("Load Comments"), tr("Load a previously saved JSON comment file."),
        [this] { load_comments(false); }, this);
    save_command_ = new Command(
        tr("Save Comments"), tr("Manually save the current comments and dots."),
        [this] { save_comments(); }, this);
    read_only_bar_ = new ReadOnlyBar;
    connect(
        read_only_bar_, &ReadOnlyBar::take_over_requested, this, [this] { take_over_document(); });
    source_changed_bar_ = new SourceChangedBar;
    source_changed_bar_->hide();
    save_failure_bar_ = new SaveFailureBar;

    comment_file_watcher = new QFileSystemWatcher(this);
    reload_timer = new QTimer(this);
    reload_timer->setSingleShot(true);
    // One reading after the burst of changes that one save of the file makes.
    reload_timer->setInterval(100);
    connect(
        reload_timer, &QTimer::timeout, this, operation_slot([this] { reload_followed_file(); }));
    connect(comment_file_watcher, &QFileSystemWatcher::fileChanged, reload_timer,
        qOverload<>(&QTimer::start));
    connect(comment_file_watcher, &QFileSystemWatcher::directoryChanged, reload_timer,
        qOverload<>(&QTimer::start));
}

ReviewSession::~ReviewSession() = default;

QList<Marker> ReviewSession::markers_from_store(const Json& store, int page_index) const
{
    if (!store.is_object())
        return {};
    const auto entry = store.find(page_key(page_index));
    if (entry == store.end())
        return {};
    return markers_of_entry(*entry, page_index);
}

QList<Marker> ReviewSession::markers_of_entry(const Json& entry, int page_index) const
{
    QList<Marker> markers;
    for (const StoredPoint& point : points_of_entry(entry))
        markers.append(
            Marker { pages_.norm_to_view(page_index, point.norm_x, point.norm_y), point.id });
    return markers;
}

std::vector<const Json*> ReviewSession::entries_by_page(const Json& store, int count)
{
    // The first entry of a page key is the one a lookup by that key finds. One pass over the
    // store: a lookup by key walks the store's members in order.
    std::vector<const Json*> entries(size_t(std::max(count, 0)), nullptr);
    if (!store.is_object())
        return entries;
    for (auto it = store.begin(); it != store.end(); ++it) {
        const int page = page_index_of(it.key());
        if (page >= 0 && page < count && !entries[size_t(page)])
            entries[size_t(page)] = &it.value();
    }
    return entries;
}

void ReviewSession::place_markers()
{
    // Pages without an entry have no markers (the page column lays every widget out
    // without any); the store is read once.
    if (!documents_.document() || !comments_db.is_object())
        return;
    const int count = pages_.page_count();
    const std::vector<const Json*> entries = entries_by_page(comments_db, count);
    for (int page = 0; page < count; ++page) {
        if (!entries[size_t(page)])
            continue;
        if (ClickableLabel* label = pages_.page_widget(page)) {
            label->comments_on_page = markers_of_entry(*entries[size_t(page)], page);
            label->update();
        }
    }
}

void ReviewSession::source_changed(const QString& name)
{
    if (point_count(comments_db) > 0)
        source_changed_bar_->show_changed(name);
}

QString ReviewSession::unstored_note() const
{
    return kept_points_copy.isEmpty()
        ? tr("Not stored: this document was taken over by another window.")
        : tr("Not stored: kept in \"%1\".").arg(kept_points_copy);
}

void ReviewSession::open_listed_document(const QString& path)
{
    documents_.load_pdf_from_list(path);
    load_comments(true);
}

QString ReviewSession::own_comment_file() const
{
    return save_directory_and_name(documents_.document()->path(), project_.folder(),
        project_.record().value(kInternalRef), kCommentExtension, false)
        .path;
}

SaveName ReviewSession::review_file(const QString& extension)
{
    if (!documents_.document())
        return {};
    const SaveName name = save_directory_and_name(documents_.document()->path(), project_.folder(),
        project_.record().value(kInternalRef), extension);
    if (!name.error.isEmpty())
        status_line(tr("Could not create the directory: ") + name.error, StatusKind::Failure);
    return name;
}

QString ReviewSession::get_save_directory_and_name(const QString& extension)
{
    return review_file(extension).path;
}

void ReviewSession::auto_save_comments()
{
    if (!documents_.document())
        return;
    const SaveName name = review_file(kCommentExtension);
    const QString path = name.path;
    try {
        // Without the review folder its failure is the cause, not the parent folder's
        // refusal to be written as a file. (Read-only, nothing is written anyway.)
        if (!name.error.isEmpty() && !document_read_only)
            throw IoError(name.error);
        protect_unloaded_file(*comment_file_guard, path);
        if (!may_write_comment_file(path))
            return;
        write_comment_file(path, comments_db);
        project_.file_guard().remember(path);
        stored_points = comments_db;
    } catch (const Error& e) {
        status_line(tr("Auto-save failed: ") + e.message(), StatusKind::Failure);
        save_failure_bar_->show_failure(e.message());
        return;
    }
    status_line(tr("Auto-save successful: ") + path);
    save_failure_bar_->clear_failure();
}

void ReviewSession::save_comments()
{
    if (!documents_.document()) {
        status_line(tr("No open PDF-file to save the comment-file."));
        return;
    }
    // Read-only: nothing is written, not even to another file.
    if (!may_write_comment_file(QString()))
        return;
    const QString proposed = get_save_directory_and_name(kCommentExtension);
    const QString path = dialogs_.save_file_name(window_, tr("Save as"), proposed, json_filter());
    if (path.isEmpty())
        return;
    try {
        protect_unloaded_file(*comment_file_guard, path);
        if (same_path(path, proposed) && !may_write_comment_file(path))
            return;
        write_comment_file(path, comments_db);
        project_.file_guard().remember(path);
        if (same_path(path, proposed))
            stored_points = comments_db;
    } catch (const Error& e) {
        // Shown in the window, and still handed on to whoever started the save.
        save_failure_bar_->show_failure(e.message());
        DebugLog::write(QStringLiteral("ERROR"),
            QStringLiteral("The comments were not saved to %1: %2").arg(path, e.message()));
        throw;
    }
    status_line(tr("Comments saved to: ") + path);
    save_failure_bar_->clear_failure();
}

Json ReviewSession::stored_page_entry(int page_index) const
{
    const std::string key = page_key(page_index);
    Json entry
        = stored_points.is_object() ? stored_points.value(key, Json::object()) : Json::object();
    if (!entry.is_object())
        entry = Json::object();
    const QString path = own_comment_file();
    if (!project_.file_guard().changed_on_disk(path) || !QFileInfo(path).isFile())
        return entry;
    try {
        const Json on_disk = read_comment_file(path);
        const auto page = on_disk.find(key);
        if (page != on_disk.end())
            for (auto point = page->begin(); point != page->end(); ++point)
                if (!entry.contains(point.key()))
                    entry[point.key()] = point.value();
    } catch (const Error&) {
        // Unreadable now: the ids this window stored still count.
    }
    return entry;
}

void ReviewSession::show_comment_store(Json store)
{
    // Every marker list is worked out before anything is replaced, so a failure part-way
    // leaves the store and all markers as they were.
    QList<QPair<ClickableLabel*, QList<Marker>>> placed;
    const int count = pages_.page_count();
    const std::vector<const Json*> entries = entries_by_page(store, count);
    for (int i = 0; i < count; ++i) {
        ClickableLabel* label = pages_.page_widget(i);
        if (!label)
            continue;
        const Json* entry = entries[size_t(i)];
        placed.append({ label,
            label->page_index != i ? markers_from_store(store, label->page_index)
                : entry            ? markers_of_entry(*entry, i)
                                   : QList<Marker>() });
    }
    comments_db = std::move(store);
    for (auto& [label, markers] : placed) {
        label->comments_on_page = std::move(markers);
        label->update();
    }
    changed();
}

QString ReviewSession::load_comment_file(const QString& path)
{
    try {
        Json store = read_comment_file(path);
        // What the own comment file holds is stored: set before the panel shows the store.
        const bool own = same_path(path, own_comment_file());
        Json before = own ? std::exchange(stored_points, store) : Json();
        try {
            show_comment_store(std::move(store));
        } catch (...) {
            if (own)
                stored_points = std::move(before);
            throw;
        }
        project_.file_guard().remember(path);
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    }
    status_line(tr("Comments successfully loaded from: ") + path);
    return QString();
}

namespace {

    // The comment file that the document at `document_path` has under another internal
    // reference than the current one, whose file would be `current`: the most recently
    // changed of them, or empty when there is none.
    QString comment_file_of_earlier_reference(const QString& document_path, const QString& current)
    {
        const QString folder = QFileInfo(current).path();
        const QStringList entries = natural_sorted(QDir(folder).entryList(QDir::Files));
        const QStringList siblings = QDir(QFileInfo(document_path).path()).entryList(QDir::Files);
        QString newest;
        QDateTime newest_time;
        for (const QString& name :
            comment_files_of(file_name_of(document_path), entries, siblings)) {
            const QString candidate = join_path(folder, name);
            const QDateTime changed = QFileInfo(candidate).lastModified();
            if (newest.isEmpty() || changed > newest_time) {
                newest = candidate;
                newest_time = changed;
            }
        }
        return newest;
    }

} // namespace

void ReviewSession::show_loading_error(const QString& error, const QString& kept)
{
    // `kept`: where the file that could not be loaded now lies.
    show_critical(dialogs_, window_, tr("Loading error"),
        tr("Something went wrong while loading the file:\n") + error
            + tr("\n\nThe file is kept at: ") + kept + tr("\nIts points are not shown."));
}

void ReviewSession::load_comments(bool silent)
{
    if (!documents_.document()) {
        if (!silent)
            show_warning(dialogs_, window_, tr("Note"),
                tr("First open a PDF document before loading comments."));
        return;
    }
    const SaveName name = review_file(kCommentExtension);
    if (!name.error.isEmpty()) {
        // No review folder, so no comment file in it: the reason, not the parent folder's
        // complaint at being read as a file.
        show_critical(dialogs_, window_, tr("Loading error"),
            tr("Something went wrong while loading the file:\n") + name.error);
        return;
    }
    const QString expected = name.path;
    QString path = expected;
    if (path.isEmpty() || !entry_exists(path)) {
        if (silent)
            return;
        MessageBoxContent spec;
        spec.icon = QMessageBox::NoIcon;
        spec.title = tr("File not found");
        spec.text = tr("No comment-file found for this document.");
        spec.informative = tr("Do you want to search for a file manually?");
        spec.buttons = { { QMessageBox::Yes }, { QMessageBox::No } };
        if (dialogs_.message(window_, spec) != 0)
            return;
        path = dialogs_.open_file_name(
            window_, tr("Open Comment file"), project_.folder(), json_filter());
        if (path.isEmpty())
            return;
    }
    const QString error = load_comment_file(path);
    if (error.isEmpty()) {
        comment_file_guard->loaded(path);
        return;
    }
    // The document's own comment file holds points that the store does not: the next
    // auto-save must not write over it.
    comment_file_guard->load_failed(path, expected);
    show_loading_error(error, path);
}

void ReviewSession::start_comment_store()
{
    source_changed_bar_->hide();
    comments_db = empty_comment_store(documents_.document()->page_count());
    stored_points = Json::object();
    // Until after_document_opened has read it, a stored comment file of this document holds
    // points the store lacks (also when the opening stops before that).
    comment_file_guard->document_opened(own_comment_file());
}

void ReviewSession::after_document_opened()
{
    // A stored comment file belongs to this document: its points are shown at once, so
    // the auto-save after the next click writes them back rather than over them. The
    // document's lock is taken first (which makes the review folder, where it lies): in
    // another window's hands, the points are shown read-only.
    lock_document();
    const QString path = own_comment_file();
    paired_comment_file = path;
    comment_file_guard->document_opened(path);
    if (!QFileInfo(path).isFile()) {
        project_.file_guard().remember(path);
        // The internal reference may have changed since the points were placed: they are
        // shown from the file of the earlier reference, and written under the current one
        // from the next save on. That file stays as it is.
        const QString earlier
            = comment_file_of_earlier_reference(documents_.document()->path(), path);
        if (earlier.isEmpty())
            return;
        const QString error = load_comment_file(earlier);
        if (error.isEmpty())
            status_line(tr("Comment file of an earlier internal reference loaded; "
                           "the points are saved as %1 from now on")
                            .arg(path));
        else
            show_loading_error(error, earlier);
        return;
    }
    const QString error = load_comment_file(path);
    if (error.isEmpty()) {
        comment_file_guard->loaded(path);
        return;
    }
    // Unreadable: moved out of the way now, so nothing can replace it and a later silent
    // load does not stumble over it again. When it cannot be moved, the auto-save leaves
    // it alone until it has been moved or loaded.
    QString kept = path;
    try {
        if (const QString aside = protect_unloaded_file(*comment_file_guard, path);
            !aside.isEmpty())
            kept = aside;
    } catch (const Error& e) {
        status_line(tr("Could not keep the unreadable comment file aside: ") + e.message(),
            StatusKind::Failure);
    }
    show_loading_error(error, kept);
}

namespace {

    QList<QPoint> marker_centres(const ClickableLabel& label)
    {
        QList<QPoint> centres;
        for (const Marker& marker : label.comments_on_page)
            centres.append(marker.pos);
        return centres;
    }

    // A click beside the markers of a read-only document. `lock`: the document's lock,
    // nullptr when it has none; `blocked_text`: the read-only bar's text when no other window
    // holds the document but nothing can be saved, else empty.
    void show_no_point_placed(
        Dialogs& dialogs, QWidget* parent, const DocumentLock* lock, const QString& blocked_text)
    {
        if (!blocked_text.isEmpty()) {
            show_information(dialogs, parent,
                QCoreApplication::translate("quillery::ReviewSession", "Read-only"),
                QCoreApplication::translate("quillery::ReviewSession",
                    "No point can be placed here: this document is read-only.\n\n%1")
                    .arg(blocked_text));
            return;
        }
        show_information(dialogs, parent,
            QCoreApplication::translate("quillery::ReviewSession", "Read-only"),
            QCoreApplication::translate("quillery::ReviewSession",
                "No point can be placed here: this document is read-only.\n\n%1\n\n"
                "One window at a time places and edits the points of a document. "
                "When that window is no longer in use, press \"Take over\" in the "
                "yellow bar.")
                .arg(lock ? read_only_text(lock->owner()) : QString()));
    }

} // namespace

void ReviewSession::handle_pdf_click(const QPoint& click_pos, int page_index)
{
    QPointer<ClickableLabel> label = pages_.page_widget(page_index);
    if (!label || !documents_.document())
        return;
    if (!retake_document_quietly() && hit_marker(marker_centres(*label), click_pos) < 0) {
        show_no_point_placed(dialogs_, window_, document_lock.get(),
            write_blocked.isEmpty() ? QString() : read_only_bar_->text());
        return;
    }
    const QPointF norm = pages_.view_to_norm(page_index, click_pos);
    // Read before the editor opens: another window may store points meanwhile.
    const Json stored_entry = stored_page_entry(page_index);

    const int hit = hit_marker(marker_centres(*label), click_pos);

    const std::string key = page_key(page_index);
    if (!comments_db.contains(key))
        comments_db[key] = Json::object();
    const QString file_name = file_name_of(documents_.document()->path());
    const int page_num = page_index + 1;

    QString new_id; // of the point placed by this click, if any
    if (hit >= 0) {
        const QString id = label->comments_on_page[hit].id;
        Json record;
        if (const auto it = comments_db[key].find(ustr(id)); it != comments_db[key].end())
            record = *it;
        open_point_editor(page_index, id, record);
        return;
    } else {
        const QString id = new_point_id(comments_db[key], page_num, stored_entry);
        new_id = id;
        const ClauseAnchor anchor = anchor_at(page_index, norm);
        const CommentAnswer answer = ask_for_large_comment(
            QString(), QString(), tr("New point: ") + id, id, file_name, page_num, anchor);
        if (answer.saved && !(is_blank(answer.internal) && is_blank(answer.response))) {
            Json record = make_point_record(answer.internal, answer.response, norm.x(), norm.y());
            set_anchor(record, anchor);
            set_point_status(record, answer.status);
            comments_db[key][ustr(id)] = std::move(record);
        }
    }

    if (label) {
        label->comments_on_page = markers_from_store(comments_db, page_index);
        // A new point's dot stays exactly where it was clicked: the stored position maps
        // back to the view to within a pixel's rounding, which would move it.
        if (!new_id.isEmpty())
            for (Marker& marker : label->comments_on_page)
                if (marker.id == new_id)
                    marker.pos = click_pos;
        label->update();
    }
    auto_save_comments();
    changed();
}

ReviewSession::CommentAnswer ReviewSession::ask_for_large_comment(const QString& internal_text,
    const QString& response_text, const QString& title, const QString& point_id,
    const QString& file_name, int page_num, const ClauseAnchor& anchor, const QString& reply,
    PointStatus status)
{
    PointEditor editor(
        dialogs_, window_, internal_text, response_text, title, point_id, file_name, page_num);
    editor.show_anchor(anchor.clause, anchor.quote);
    editor.show_customer_side(reply, status);
    if (document_read_only)
        editor.set_read_only();
    if (dialogs_.exec(editor) != QDialog::Accepted || document_read_only)
        return { QString(), QString(), false };
    return { editor.internal_text(), editor.response_text(), true, editor.status() };
}

AnchorFinder* ReviewSession::anchor_finder()
{
    const auto doc = documents_.document();
    if (!doc) {
        anchor_finder_.reset();
        return nullptr;
    }
    if (!anchor_finder_ || anchor_finder_->document() != doc.get())
        anchor_finder_ = std::make_shared<AnchorFinder>(
            doc, AcceptedText::read(kept_tracked_changes(doc->source())));
    return anchor_finder_.get();
}

ClauseAnchor ReviewSession::anchor_at(int page_index, const QPointF& norm)
{
    AnchorFinder* finder = anchor_finder();
    return finder ? finder->anchor_at(page_index, norm.x(), norm.y()) : ClauseAnchor();
}

ClauseAnchor ReviewSession::point_anchor(int page_index, const Json& record)
{
    if (has_anchor(record))
        return stored_anchor(record);
    return anchor_at(
        page_index, QPointF(record_number(record, kNormX), record_number(record, kNormY)));
}

void ReviewSession::changed()
{
    // Points made before anchors were (or by hand) get theirs, in memory only: the next
    // save of the comment file stores them.
    if (AnchorFinder* finder = anchor_finder())
        fill_missing_anchors(comments_db, *finder);
    emit points_changed();
}

void ReviewSession::edit_point(int page_index, const QString& id)
{
    const Json* stored = find_point(comments_db, page_index, id);
    if (!documents_.document() || !stored)
        return;
    open_point_editor(page_index, id, *stored);
}

void ReviewSession::open_point_editor(int page_index, const QString& id, Json record)
{
    const CommentAnswer answer
        = ask_for_large_comment(record_text(record, kInternal), record_text(record, kResponse),
            tr("Bewerken: ") + id, id, file_name_of(documents_.document()->path()), page_index + 1,
            point_anchor(page_index, record), point_reply(record), point_status_of(record));
    // The store and the page widget are looked up anew: the editor ran an event loop.
    QPointer<ClickableLabel> label = pages_.page_widget(page_index);
    if (answer.saved)
        save_editor_answer(comments_db[page_key(page_index)], ustr(id), answer.internal,
            answer.response, answer.status);
    if (label) {
        label->comments_on_page = markers_from_store(comments_db, page_index);
        label->update();
    }
    auto_save_comments();
    changed();
}

QString ReviewSession::change_points(const std::function<int(Json& store)>& change)
{
    if (!documents_.document())
        return tr("the document is no longer open");
    if (!retake_document_quietly())
        return tr("read-only in this window: ") + read_only_bar_->text();
    Json store = comments_db;
    if (change(store) == 0)
        return QString();
    comments_db = std::move(store);
    auto_save_comments();
    for (int i = 0; i < pages_.page_count(); ++i)
        if (ClickableLabel* label = pages_.page_widget(i))
            label->update();
    changed();
    if (stored_points != comments_db)
        return tr("its comment file could not be written (the red bar says why)");
    return QString();
}

bool ReviewSession::close_document()
{
    // Read-only: there is nothing this window could save.
    if (!documents_.document() || document_read_only) {
        release_document_lock();
        return true;
    }
    MessageBoxContent spec;
    spec.icon = QMessageBox::Question;
    spec.title = tr("Close");
    spec.text = tr("Do you want to save the changes to the comment before closing?");
    spec.buttons = { { QMessageBox::Save }, { QMessageBox::Discard }, { QMessageBox::Cancel } };
    spec.default_button = 0;
    const int answer = dialogs_.message(window_, spec);
    if (answer != 0 && answer != 1)
        return false; // cancelled
    if (answer == 0) {
        // A save that fails keeps the window open, the red bar saying why; so does one that
        // finds the document taken over, with the box that says where its points are kept.
        bool failed = false;
        const bool ran = run_operation([&] {
            try {
                save_comments();
            } catch (const Error&) {
                failed = true;
            }
        });
        if (!ran || failed || document_read_only)
            return false;
    }
    release_document_lock();
    return true;
}

bool ReviewSession::has_unsaved_points() const
{
    // Read-only, this window stores nothing (the points it could not store are kept aside
    // as their writes were refused). A document without points has nothing to keep.
    return !document_read_only && comments_db != stored_points
        && (point_count(comments_db) > 0 || point_count(stored_points) > 0);
}

bool ReviewSession::leave_project(const QString& folder)
{
    const auto doc = documents_.document();
    // A document of the new folder stays open (project_changed pairs it anew).
    const bool closing = doc && !lies_in_project(doc->path(), folder);
    if (closing && has_unsaved_points()) {
        auto_save_comments();
        if (has_unsaved_points()) {
            show_critical(dialogs_, window_, tr("Project not changed"),
                tr("The points of %1 could not be saved (the red bar says why), so "
                   "the project stays %2.\n\nSave them with \"Save Comments\", "
                   "or make the comment file writable, and try again.")
                    .arg(file_name_of(doc->path()), project_.folder()));
            return false;
        }
    }
    documents_.give_up_conversion_outside(folder);
    if (closing) {
        close_open_document();
        status_line(tr("Closed %1: it does not lie in the project folder %2")
                        .arg(file_name_of(doc->path()), folder));
    }
    return true;
}

void ReviewSession::project_changed()
{
    const auto doc = documents_.document();
    // A document of another folder was closed before the change (leave_project), or is
    // being replaced by the document that brought its own project along.
    if (!doc || !lies_in_project(doc->path(), project_.folder()))
        return;
    if (same_path(own_comment_file(), paired_comment_file))
        return;
    if (!has_unsaved_points()) {
        // As at its opening: the lock under the new name, and the points of the comment
        // file found there (or of the one under the name before).
        after_document_opened();
        return;
    }
    // Points the earlier name could not store go to the new one; a file found there is
    // kept aside first as one changed on disk, not written over unseen.
    lock_document();
    paired_comment_file = own_comment_file();
    auto_save_comments();
    changed();
}

void ReviewSession::close_open_document()
{
    release_document_lock();
    comments_db = Json::object();
    stored_points = Json::object();
    paired_comment_file.clear();
    comment_file_guard = std::make_unique<CommentFileGuard>();
    anchor_finder_.reset();
    source_changed_bar_->hide();
    save_failure_bar_->clear_failure();
    documents_.close_document();
    emit points_changed();
}

void ReviewSession::set_comments_for_test(Json store)
{
    comments_db = std::move(store);
}

} // namespace quillery
