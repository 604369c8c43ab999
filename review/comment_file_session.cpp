// The comment file of the open document: the store read at its opening and written after
// every change through the one comment-file writer, "Save Comments" and "Load Comments".

#include "review/comment_file_session.h"

#include <utility>

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>

#include "core/command.h"
#include "core/crash.h"
#include "core/dialogs.h"
#include "core/errors.h"
#include "core/files.h"
#include "core/naming.h"
#include "core/natural_order.h"
#include "core/status.h"
#include "pdf/document.h"
#include "project/project_session.h"
#include "review/comment_file_guard.h"
#include "review/comment_file_writer.h"
#include "review/comment_prefetch.h"
#include "review/comment_store.h"
#include "review/document_lock.h"
#include "review/document_sharing.h"
#include "review/points.h"
#include "review/save_failure_bar.h"
#include "view/conversion_bar.h"
#include "view/converted.h"
#include "view/document_session.h"
#include "view/page_column.h"

namespace quillery {

namespace {

    QString json_filter()
    {
        return QCoreApplication::translate("quillery::CommentFileSession", "JSON Files (*.json)");
    }

    // Says on standard output where the held-back comment file was moved (nothing when
    // `aside` is empty).
    void tell_unloaded_kept(const QString& aside)
    {
        if (!aside.isEmpty())
            status_line(QCoreApplication::translate("quillery::CommentFileSession",
                            "Unreadable comment file kept aside as: ")
                + aside);
    }

    // When `path` is the comment file the store never managed to load, moves it aside and
    // says where. Throws IoError when the file cannot be moved. Returns where the file was
    // moved (empty when nothing was moved).
    QString protect_unloaded_file(CommentFileGuard& guard, const QString& path)
    {
        const QString aside = guard.before_write(path);
        tell_unloaded_kept(aside);
        return aside;
    }

    bool same_path(const QString& a, const QString& b)
    {
        return !a.isEmpty() && !b.isEmpty()
            && QFileInfo(a).absoluteFilePath() == QFileInfo(b).absoluteFilePath();
    }

} // namespace

CommentFileSession::CommentFileSession(Dialogs& dialogs, QWidget* window, ProjectSession& project,
    DocumentSession& documents, PageColumn& pages, QObject* parent)
    : QObject(parent)
    , dialogs_(dialogs)
    , window_(window)
    , project_(project)
    , documents_(documents)
    , pages_(pages)
    , writer_(std::make_unique<CommentFileWriter>(project.file_guard()))
{
    load_command_ = new Command(
        tr("Load Comments"), tr("Load a previously saved JSON comment file."),
        [this] { load_comments(false); }, this);
    save_command_ = new Command(
        tr("Save Comments"), tr("Manually save the current comments and dots."),
        [this] { save_comments(); }, this);
    save_command_->set_keys({ QKeySequence::Save });
    source_changed_bar_ = new SourceChangedBar;
    source_changed_bar_->hide();
    save_failure_bar_ = new SaveFailureBar;
    anchor_filling_ = new AnchorFilling(this);
    connect(anchor_filling_, &AnchorFilling::ready, this, [this] {
        if (anchor_filling_->give_to(store_) > 0)
            emit points_changed();
    });
    documents_.set_work_after_opening([this] { return anchor_filling_->running(); });
    // The document's own comment file is read ahead with the document, off the window's
    // thread; the project it names is the one the window has as the reading starts.
    documents_.set_read_along([this](const QString& document_path) -> std::function<void()> {
        auto ahead = std::make_shared<CommentPrefetch>(save_directory_and_name(document_path,
            project_.folder(), project_.record().value(kInternalRef), kCommentExtension, false)
                                                           .path);
        prefetched_ = ahead;
        return [ahead] { ahead->read(); };
    });
}

CommentFileSession::~CommentFileSession() = default;

CommentFileGuard& CommentFileSession::held_back()
{
    return writer_->held_back();
}

void CommentFileSession::pair_anew()
{
    paired_comment_file_ = own_comment_file();
}

void CommentFileSession::show_store_quietly(PointStore store)
{
    store_ = std::move(store);
}

void CommentFileSession::close()
{
    store_ = PointStore();
    stored_points = PointStore();
    paired_comment_file_.clear();
    writer_ = std::make_unique<CommentFileWriter>(project_.file_guard());
    anchor_finder_.reset();
    anchor_filling_->cancel();
    source_changed_bar_->hide();
    save_failure_bar_->clear_failure();
    emit store_replaced();
}

void CommentFileSession::source_changed(const QString& name)
{
    if (!store_.empty_of_points())
        source_changed_bar_->show_changed(name);
}

QString CommentFileSession::own_comment_file() const
{
    return save_directory_and_name(documents_.document()->path(), project_.folder(),
        project_.record().value(kInternalRef), kCommentExtension, false)
        .path;
}

SaveName CommentFileSession::review_file(const QString& extension)
{
    if (!documents_.document())
        return {};
    const SaveName name = save_directory_and_name(documents_.document()->path(), project_.folder(),
        project_.record().value(kInternalRef), extension);
    if (!name.error.isEmpty())
        status_line(tr("Could not create the directory: ") + name.error, StatusKind::Failure);
    return name;
}

QString CommentFileSession::get_save_directory_and_name(const QString& extension)
{
    return review_file(extension).path;
}

void CommentFileSession::auto_save_comments()
{
    if (!documents_.document())
        return;
    const SaveName name = review_file(kCommentExtension);
    const QString path = name.path;
    try {
        // Without the review folder its failure is the cause, not the parent folder's
        // refusal to be written as a file. (Read-only, nothing is written anyway.)
        if (!name.error.isEmpty() && !sharing_->read_only())
            throw IoError(name.error);
        if (!sharing_->may_write_comment_file(path))
            return;
        write_own_comment_file(path);
    } catch (const Error& e) {
        status_line(tr("Auto-save failed: ") + e.message(), StatusKind::Failure);
        save_failure_bar_->show_failure(e.message());
        return;
    }
    status_line(tr("Auto-save successful: ") + path);
    save_failure_bar_->clear_failure();
}

void CommentFileSession::write_own_comment_file(const QString& path)
{
    // The anchors still being worked out are stored with the points.
    anchor_filling_->give_to(store_);
    const std::optional<CommentFileWrite> written = writer_->write(path, store_, sharing_->lock());
    if (!written)
        throw IoError(sharing_->lock_failure().isEmpty()
                ? QStringLiteral("the document's lock is not held: %1").arg(lock_path_for(path))
                : sharing_->lock_failure());
    tell_unloaded_kept(written->unloaded_kept);
    if (!written->changed_kept.isEmpty())
        project_.tell_kept_aside(path, written->changed_kept);
    stored_points = store_;
}

void CommentFileSession::save_comments()
{
    if (!documents_.document()) {
        status_line(tr("No open PDF-file to save the comment-file."));
        return;
    }
    // Read-only: nothing is written, not even to another file.
    if (!sharing_->may_write_comment_file(QString()))
        return;
    const QString proposed = get_save_directory_and_name(kCommentExtension);
    const QString path = dialogs_.save_file_name(window_, tr("Save as"), proposed, json_filter());
    if (path.isEmpty())
        return;
    try {
        if (same_path(path, proposed)) {
            if (!sharing_->may_write_comment_file(path))
                return;
            write_own_comment_file(path);
        } else {
            // A copy where the reviewer chose, beside the document's own comment file.
            protect_unloaded_file(writer_->held_back(), path);
            write_comment_file(path, store_.to_json());
            project_.file_guard().remember(path);
        }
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

QStringList CommentFileSession::stored_page_ids(int page_index) const
{
    QStringList ids = point_ids(stored_points.page(page_index));
    const QString path = own_comment_file();
    if (!project_.file_guard().changed_on_disk(path) || !QFileInfo(path).isFile())
        return ids;
    try {
        const Json on_disk = read_comment_file(path);
        const auto page = on_disk.find(page_key(page_index));
        if (page != on_disk.end())
            for (auto point = page->begin(); point != page->end(); ++point)
                if (!ids.contains(qstr(point.key())))
                    ids.append(qstr(point.key()));
    } catch (const Error&) {
        // Unreadable now: the ids this window stored still count.
    }
    return ids;
}

void CommentFileSession::show_comment_store(PointStore store)
{
    for (const PageEntry& entry : store_.pages())
        pages_.update_page(entry.index);
    store_ = std::move(store);
    emit store_replaced();
    for (const PageEntry& entry : store_.pages())
        pages_.update_page(entry.index);
    changed();
}

QString CommentFileSession::load_comment_file(const QString& path)
{
    try {
        // Read ahead while its document was read, when it is this file.
        std::optional<Json> ahead = prefetched_ ? prefetched_->take(path) : std::nullopt;
        prefetched_.reset();
        PointStore store
            = PointStore::from_json(ahead ? std::move(*ahead) : read_comment_file(path));
        // What the own comment file holds is stored: set before the panel shows the store.
        const bool own = same_path(path, own_comment_file());
        PointStore before = own ? std::exchange(stored_points, store) : PointStore();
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

void CommentFileSession::show_loading_error(const QString& error, const QString& kept)
{
    // `kept`: where the file that could not be loaded now lies.
    show_critical(dialogs_, window_, tr("Loading error"),
        tr("Something went wrong while loading the file:\n") + error
            + tr("\n\nThe file is kept at: ") + kept + tr("\nIts points are not shown."));
}

void CommentFileSession::load_comments(bool silent)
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
        writer_->held_back().loaded(path);
        return;
    }
    // The document's own comment file holds points that the store does not: the next
    // auto-save must not write over it.
    writer_->held_back().load_failed(path, expected);
    show_loading_error(error, path);
}

void CommentFileSession::start_comment_store()
{
    source_changed_bar_->hide();
    store_ = PointStore::empty(documents_.document()->page_count());
    emit store_replaced();
    stored_points = PointStore();
    // Until after_document_opened has read it, a stored comment file of this document holds
    // points the store lacks (also when the opening stops before that).
    writer_->held_back().document_opened(own_comment_file());
}

void CommentFileSession::after_document_opened()
{
    // A stored comment file belongs to this document: its points are shown at once, so
    // the auto-save after the next click writes them back rather than over them. The
    // document's lock is taken first (which makes the review folder, where it lies): in
    // another window's hands, the points are shown read-only.
    sharing_->lock_document();
    const QString path = own_comment_file();
    paired_comment_file_ = path;
    writer_->held_back().document_opened(path);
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
        writer_->held_back().loaded(path);
        return;
    }
    // Unreadable: moved out of the way now, so nothing can replace it and a later silent
    // load does not stumble over it again. When it cannot be moved, the auto-save leaves
    // it alone until it has been moved or loaded.
    QString kept = path;
    try {
        if (const QString aside = protect_unloaded_file(writer_->held_back(), path);
            !aside.isEmpty())
            kept = aside;
    } catch (const Error& e) {
        status_line(tr("Could not keep the unreadable comment file aside: ") + e.message(),
            StatusKind::Failure);
    }
    show_loading_error(error, kept);
}

AnchorFinder* CommentFileSession::anchor_finder()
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

ClauseAnchor CommentFileSession::anchor_at(int page_index, const QPointF& norm)
{
    AnchorFinder* finder = anchor_finder();
    return finder ? finder->anchor_at(page_index, norm.x(), norm.y()) : ClauseAnchor();
}

ClauseAnchor CommentFileSession::point_anchor(int page_index, const ReviewPoint& point)
{
    if (point.has_anchor())
        return stored_anchor(point);
    return anchor_at(page_index, QPointF(point.norm_x, point.norm_y));
}

void CommentFileSession::changed()
{
    // Points made before anchors were (or by hand) get theirs, in memory only: the next
    // save of the comment file stores them.
    if (const auto doc = documents_.document())
        anchor_filling_->start(doc, kept_tracked_changes(doc->source()), store_);
    else
        anchor_filling_->cancel();
    emit points_changed();
}

bool CommentFileSession::has_unsaved_points() const
{
    // Read-only, this window stores nothing (the points it could not store are kept aside
    // as their writes were refused). A document without points has nothing to keep.
    return !sharing_->read_only() && !store_.same_points(stored_points)
        && (!store_.empty_of_points() || !stored_points.empty_of_points());
}

void CommentFileSession::set_comments_for_test(PointStore store)
{
    store_ = std::move(store);
}

} // namespace quillery
