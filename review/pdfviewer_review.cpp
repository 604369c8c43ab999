// PDFViewer's review points: comment files, clicks on pages, the point editor.

#include <utility>

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

#include "app/pdfviewer.h"
#include "core/crash.h"
#include "core/dialogs.h"
#include "core/errors.h"
#include "core/files.h"
#include "core/natural_order.h"
#include "core/status.h"
#include "pdf/document.h"
#include "project/project_session.h"
#include "review/comment_file_guard.h"
#include "review/comment_store.h"
#include "review/document_lock.h"
#include "review/naming.h"
#include "review/point_editor.h"
#include "review/points.h"
#include "review/read_only_bar.h"
#include "review/save_failure_bar.h"
#include "view/clickable_label.h"

namespace quillery {

namespace {

    const QString kCommentExtension = QStringLiteral(".json");
    const QString kJsonFilter = QStringLiteral("JSON Files (*.json)");

    // When `path` is the comment file the store never managed to load, moves it aside before
    // anything is written over it and says where on standard output. Throws IoError when the
    // file cannot be moved; then nothing may be written to `path`. Returns where the file
    // was moved (empty when nothing was moved).
    QString protect_unloaded_file(CommentFileGuard& guard, const QString& path)
    {
        const QString aside = guard.before_write(path);
        if (!aside.isEmpty())
            status_line(QStringLiteral("Unreadable comment file kept aside as: ") + aside);
        return aside;
    }

    bool same_path(const QString& a, const QString& b)
    {
        return !a.isEmpty() && !b.isEmpty()
            && QFileInfo(a).absoluteFilePath() == QFileInfo(b).absoluteFilePath();
    }

} // namespace

QString PDFViewer::own_comment_file() const
{
    return save_directory_and_name(doc->path(), project_->folder(),
        project_->record().value(kInternalRef), kCommentExtension, false)
        .path;
}

SaveName PDFViewer::review_file(const QString& extension)
{
    if (!doc)
        return {};
    const SaveName name = save_directory_and_name(
        doc->path(), project_->folder(), project_->record().value(kInternalRef), extension);
    if (!name.error.isEmpty())
        status_line(
            QStringLiteral("Could not create the directory: ") + name.error, StatusKind::Failure);
    return name;
}

QString PDFViewer::get_save_directory_and_name(const QString& extension)
{
    return review_file(extension).path;
}

void PDFViewer::auto_save_comments()
{
    if (!doc)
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
        file_guard.remember(path);
        stored_points = comments_db;
    } catch (const Error& e) {
        status_line(QStringLiteral("Auto-save failed: ") + e.message(), StatusKind::Failure);
        SaveFailureBar::over(scroll_area)->show_failure(e.message());
        return;
    }
    status_line(QStringLiteral("Auto-save successful: ") + path);
    if (SaveFailureBar* bar = SaveFailureBar::find(scroll_area))
        bar->clear_failure();
}

void PDFViewer::save_comments()
{
    if (!doc) {
        status_line(QStringLiteral("No open PDF-file to save the comment-file."));
        return;
    }
    // Read-only: nothing is written, not even to another file.
    if (!may_write_comment_file(QString()))
        return;
    const QString proposed = get_save_directory_and_name(kCommentExtension);
    const QString path
        = dialogs().save_file_name(this, QStringLiteral("Save as"), proposed, kJsonFilter);
    if (path.isEmpty())
        return;
    try {
        protect_unloaded_file(*comment_file_guard, path);
        if (same_path(path, proposed) && !may_write_comment_file(path))
            return;
        write_comment_file(path, comments_db);
        file_guard.remember(path);
        if (same_path(path, proposed))
            stored_points = comments_db;
    } catch (const Error& e) {
        // Shown in the window, and still handed on to whoever started the save.
        SaveFailureBar::over(scroll_area)->show_failure(e.message());
        DebugLog::write(QStringLiteral("ERROR"),
            QStringLiteral("The comments were not saved to %1: %2").arg(path, e.message()));
        throw;
    }
    status_line(QStringLiteral("Comments saved to: ") + path);
    if (SaveFailureBar* bar = SaveFailureBar::find(scroll_area))
        bar->clear_failure();
}

Json PDFViewer::stored_page_entry(int page_index) const
{
    const std::string key = page_key(page_index);
    Json entry
        = stored_points.is_object() ? stored_points.value(key, Json::object()) : Json::object();
    if (!entry.is_object())
        entry = Json::object();
    const QString path = own_comment_file();
    if (!file_guard.changed_on_disk(path) || !QFileInfo(path).isFile())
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

void PDFViewer::show_comment_store(Json store)
{
    // Every marker list is worked out before anything is replaced, so a failure part-way
    // leaves the store and all markers as they were.
    QList<QPair<ClickableLabel*, QList<Marker>>> placed;
    for (int i = 0; i < page_count(); ++i) {
        ClickableLabel* label = page_widget(i);
        if (!label)
            continue;
        placed.append({ label, markers_from_store(store, label->page_index) });
    }
    comments_db = std::move(store);
    for (auto& [label, markers] : placed) {
        label->comments_on_page = std::move(markers);
        label->update();
    }
    points_changed();
}

QString PDFViewer::load_comment_file(const QString& path)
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
        file_guard.remember(path);
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    }
    status_line(QStringLiteral("Comments successfully loaded from: ") + path);
    return QString();
}

namespace {

    // `kept`: where the file that could not be loaded now lies.
    void show_loading_error(PDFViewer& viewer, const QString& error, const QString& kept)
    {
        show_critical(viewer.dialogs(), &viewer, QStringLiteral("Loading error"),
            QStringLiteral("Something went wrong while loading the file:\n") + error
                + QStringLiteral("\n\nThe file is kept at: ") + kept
                + QStringLiteral("\nIts points are not shown."));
    }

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

void PDFViewer::load_comments(bool silent)
{
    if (!doc) {
        if (!silent)
            show_warning(dialogs(), this, QStringLiteral("Note"),
                QStringLiteral("First open a PDF document before loading comments."));
        return;
    }
    const SaveName name = review_file(kCommentExtension);
    if (!name.error.isEmpty()) {
        // No review folder, so no comment file in it: the reason, not the parent folder's
        // complaint at being read as a file.
        show_critical(dialogs(), this, QStringLiteral("Loading error"),
            QStringLiteral("Something went wrong while loading the file:\n") + name.error);
        return;
    }
    const QString expected = name.path;
    QString path = expected;
    if (path.isEmpty() || !entry_exists(path)) {
        if (silent)
            return;
        MessageBoxContent spec;
        spec.icon = QMessageBox::NoIcon;
        spec.title = QStringLiteral("File not found");
        spec.text = QStringLiteral("No comment-file found for this document.");
        spec.informative = QStringLiteral("Do you want to search for a file manually?");
        spec.buttons = { { QMessageBox::Yes }, { QMessageBox::No } };
        if (dialogs().message(this, spec) != 0)
            return;
        path = dialogs().open_file_name(
            this, QStringLiteral("Open Comment file"), project_->folder(), kJsonFilter);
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
    show_loading_error(*this, error, path);
}

void PDFViewer::start_comment_store()
{
    comments_db = empty_comment_store(doc->page_count());
    stored_points = Json::object();
    // Until after_document_opened has read it, a stored comment file of this document holds
    // points the store lacks (also when the opening stops before that).
    comment_file_guard->document_opened(own_comment_file());
}

void PDFViewer::after_document_opened()
{
    // A stored comment file belongs to this document: its points are shown at once, so
    // the auto-save after the next click writes them back rather than over them. The
    // document's lock is taken first (which makes the review folder, where it lies): in
    // another window's hands, the points are shown read-only.
    lock_document();
    const QString path = own_comment_file();
    comment_file_guard->document_opened(path);
    if (!QFileInfo(path).isFile()) {
        file_guard.remember(path);
        // The internal reference may have changed since the points were placed: they are
        // shown from the file of the earlier reference, and written under the current one
        // from the next save on. That file stays as it is.
        const QString earlier = comment_file_of_earlier_reference(doc->path(), path);
        if (earlier.isEmpty())
            return;
        const QString error = load_comment_file(earlier);
        if (error.isEmpty())
            status_line(QStringLiteral("Comment file of an earlier internal reference loaded; "
                                       "the points are saved as %1 from now on")
                            .arg(path));
        else
            show_loading_error(*this, error, earlier);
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
        status_line(
            QStringLiteral("Could not keep the unreadable comment file aside: ") + e.message(),
            StatusKind::Failure);
    }
    show_loading_error(*this, error, kept);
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
            show_information(dialogs, parent, QStringLiteral("Read-only"),
                QStringLiteral("No point can be placed here: this document is read-only.\n\n%1")
                    .arg(blocked_text));
            return;
        }
        show_information(dialogs, parent, QStringLiteral("Read-only"),
            QStringLiteral("No point can be placed here: this document is read-only.\n\n%1\n\n"
                           "One window at a time places and edits the points of a document. "
                           "When that window is no longer in use, press \"Take over\" in the "
                           "yellow bar.")
                .arg(lock ? read_only_text(lock->owner()) : QString()));
    }

} // namespace

void PDFViewer::handle_pdf_click(const QPoint& click_pos, int page_index)
{
    QPointer<ClickableLabel> label = page_widget(page_index);
    if (!label || !doc)
        return;
    if (!retake_document_quietly() && hit_marker(marker_centres(*label), click_pos) < 0) {
        show_no_point_placed(dialogs(), this, document_lock.get(),
            write_blocked.isEmpty() ? QString() : read_only_bar->text());
        return;
    }
    const QPointF norm = view_to_norm(page_index, click_pos);
    // Read before the editor opens: another window may store points meanwhile.
    const Json stored_entry = stored_page_entry(page_index);

    const int hit = hit_marker(marker_centres(*label), click_pos);

    const std::string key = page_key(page_index);
    if (!comments_db.contains(key))
        comments_db[key] = Json::object();
    const QString file_name = file_name_of(doc->path());
    const int page_num = page_index + 1;

    QString new_id; // of the point placed by this click, if any
    if (hit >= 0) {
        const QString id = label->comments_on_page[hit].id;
        const std::string id_key = ustr(id);
        Json record;
        if (const auto it = comments_db[key].find(id_key); it != comments_db[key].end())
            record = *it;
        const CommentAnswer answer
            = ask_for_large_comment(record_text(record, kInternal), record_text(record, kResponse),
                QStringLiteral("Bewerken: ") + id, id, file_name, page_num,
                point_anchor(page_index, record), point_reply(record), point_status_of(record));
        // The store is looked up anew: references into it do not outlive the editor.
        if (answer.saved)
            save_editor_answer(
                comments_db[key], id_key, answer.internal, answer.response, answer.status);
    } else {
        const QString id = new_point_id(comments_db[key], page_num, stored_entry);
        new_id = id;
        const ClauseAnchor anchor = anchor_at(page_index, norm);
        const CommentAnswer answer = ask_for_large_comment(QString(), QString(),
            QStringLiteral("New point: ") + id, id, file_name, page_num, anchor);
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
    points_changed();
}

PDFViewer::CommentAnswer PDFViewer::ask_for_large_comment(const QString& internal_text,
    const QString& response_text, const QString& title, const QString& point_id,
    const QString& file_name, int page_num, const ClauseAnchor& anchor, const QString& reply,
    PointStatus status)
{
    PointEditor editor(this, internal_text, response_text, title, point_id, file_name, page_num);
    editor.show_anchor(anchor.clause, anchor.quote);
    editor.show_customer_side(reply, status);
    if (document_read_only)
        editor.set_read_only();
    if (dialogs().exec(editor) != QDialog::Accepted || document_read_only)
        return { QString(), QString(), false };
    return { editor.internal_text(), editor.response_text(), true, editor.status() };
}

} // namespace quillery
