// The clicks on the pages and the point editor, and the markers drawn from the store.

#include "review/review_session.h"

#include <QCoreApplication>
#include <QFileInfo>

#include "core/dialogs.h"
#include "core/files.h"
#include "core/naming.h"
#include "core/operation.h"
#include "core/status.h"
#include "pdf/document.h"
#include "project/project_files.h"
#include "project/project_session.h"
#include "review/comment_file_session.h"
#include "review/document_lock.h"
#include "review/document_sharing.h"
#include "review/point_editor.h"
#include "review/points.h"
#include "review/read_only_bar.h"
#include "review/save_failure_bar.h"
#include "view/clickable_label.h"
#include "view/conversion_bar.h"
#include "view/document_session.h"
#include "view/page_accessible.h"
#include "view/page_column.h"

namespace quillery {

namespace {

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
{
    file_ = new CommentFileSession(dialogs, window, project, documents, pages, this);
    sharing_ = new DocumentSharing(dialogs, window, project, documents, *file_, this);
    file_->set_sharing(*sharing_);
    connect(file_, &CommentFileSession::store_replaced, this, [this] { placed_dots_.clear(); });
    connect(file_, &CommentFileSession::points_changed, this, &ReviewSession::points_changed);
    // The markers are drawn from the store at every paint of a page.
    pages_.add_overlay([this](int page_index, PageOverlay& overlay) {
        overlay.markers += page_markers(page_index);
    });
}

ReviewSession::~ReviewSession() = default;

ReadOnlyBar* ReviewSession::read_only_bar() const
{
    return sharing_->read_only_bar();
}

SaveFailureBar* ReviewSession::save_failure_bar() const
{
    return file_->save_failure_bar();
}

SourceChangedBar* ReviewSession::source_changed_bar() const
{
    return file_->source_changed_bar();
}

const PointStore& ReviewSession::comments() const
{
    return file_->store();
}

bool ReviewSession::read_only() const
{
    return sharing_->read_only();
}

namespace {

    QList<QPoint> marker_centres(const QList<Marker>& markers)
    {
        QList<QPoint> centres;
        for (const Marker& marker : markers)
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

QList<Marker> ReviewSession::markers_from_store(const PointStore& store, int page_index) const
{
    const PageEntry* entry = store.page(page_index);
    if (!entry)
        return {};
    QList<Marker> markers;
    markers.reserve(qsizetype(entry->points.size()));
    for (const ReviewPoint& point : entry->points)
        markers.append(
            Marker { pages_.norm_to_view(page_index, point.norm_x, point.norm_y), point.id });
    return markers;
}

QList<Marker> ReviewSession::page_markers(int page_index) const
{
    QList<Marker> markers = markers_from_store(file_->store(), page_index);
    // A new point's dot stays exactly where it was clicked: the stored position maps back
    // to the view to within a pixel's rounding, which would move it.
    if (const auto placed = placed_dots_.constFind(page_index); placed != placed_dots_.cend())
        for (Marker& marker : markers)
            if (marker.id == placed->id)
                marker.pos = placed->pos;
    return markers;
}

void ReviewSession::place_markers()
{
    // The pages were laid out anew: every marker is placed from the store at its next paint.
    placed_dots_.clear();
}

void ReviewSession::update_pages_of(const PointStore& store) const
{
    for (const PageEntry& entry : store.pages())
        pages_.update_page(entry.index);
}

void ReviewSession::open_listed_document(const QString& path)
{
    // Once it is open (at once where no event loop turns).
    documents_.load_pdf_from_list(path, [this] { file_->load_comments(true); });
}

void ReviewSession::handle_pdf_click(const QPoint& click_pos, int page_index)
{
    if (!pages_.page_widget(page_index) || !documents_.document())
        return;
    if (!sharing_->retake_document_quietly()
        && hit_marker(marker_centres(page_markers(page_index)), click_pos) < 0) {
        show_no_point_placed(dialogs_, window_, sharing_->lock(),
            sharing_->write_blocked().isEmpty() ? QString() : sharing_->read_only_bar()->text());
        return;
    }
    const QPointF norm = pages_.view_to_norm(page_index, click_pos);
    // Read before the editor opens: another window may store points meanwhile.
    const QStringList stored_ids = file_->stored_page_ids(page_index);

    const QList<Marker> markers = page_markers(page_index);
    const int hit = hit_marker(marker_centres(markers), click_pos);
    // The page's markers are placed anew from the store after this click.
    placed_dots_.remove(page_index);

    file_->store_to_change().page_or_add(page_index);
    const QString file_name = file_name_of(documents_.document()->path());
    const int page_num = page_index + 1;

    QString new_id; // of the point placed by this click, if any
    if (hit >= 0) {
        const QString id = markers[hit].id;
        ReviewPoint point;
        point.id = id;
        if (const ReviewPoint* stored = file_->store_to_change().find(page_index, id))
            point = *stored;
        open_point_editor(page_index, id, point);
        return;
    } else {
        const QString id = new_point_id(
            point_ids(file_->store_to_change().page(page_index)), page_num, stored_ids);
        const ClauseAnchor anchor = file_->anchor_at(page_index, norm);
        const CommentAnswer answer = ask_for_large_comment(
            QString(), QString(), tr("New point: ") + id, id, file_name, page_num, anchor);
        if (answer.saved && !(is_blank(answer.internal) && is_blank(answer.response))) {
            ReviewPoint point;
            point.id = id;
            point.internal = answer.internal;
            point.response = answer.response;
            point.norm_x = norm.x();
            point.norm_y = norm.y();
            point.quote = anchor.quote;
            point.clause = anchor.clause;
            point.set_status(answer.status);
            file_->store_to_change().put(page_index, std::move(point));
            placed_dots_.insert(page_index, { id, click_pos });
            new_id = id;
        }
    }

    pages_.update_page(page_index);
    // A screen reader tells of the new point.
    if (ClickableLabel* label = pages_.page_widget(page_index); label && !new_id.isEmpty())
        announce_on_page(*label, tr("Point %1 placed").arg(new_id));
    file_->auto_save_comments();
    file_->changed();
}

ReviewSession::CommentAnswer ReviewSession::ask_for_large_comment(const QString& internal_text,
    const QString& response_text, const QString& title, const QString& point_id,
    const QString& file_name, int page_num, const ClauseAnchor& anchor, const QString& reply,
    PointStatus status, const std::vector<RoundEntry>& history)
{
    PointEditor editor(
        dialogs_, window_, internal_text, response_text, title, point_id, file_name, page_num);
    editor.show_anchor(anchor.clause, anchor.quote);
    editor.show_conversation(history);
    editor.show_customer_side(reply, status);
    if (sharing_->read_only())
        editor.set_read_only();
    if (dialogs_.exec(editor) != QDialog::Accepted || sharing_->read_only())
        return { QString(), QString(), false };
    return { editor.internal_text(), editor.response_text(), true, editor.status() };
}

void ReviewSession::edit_point(int page_index, const QString& id)
{
    const ReviewPoint* stored = file_->store_to_change().find(page_index, id);
    if (!documents_.document() || !stored)
        return;
    open_point_editor(page_index, id, *stored);
}

void ReviewSession::open_point_editor(int page_index, const QString& id, ReviewPoint point)
{
    const CommentAnswer answer = ask_for_large_comment(point.internal, point.response,
        tr("Bewerken: ") + id, id, file_name_of(documents_.document()->path()), page_index + 1,
        file_->point_anchor(page_index, point), point.customer_reply, point.status(),
        point.history);
    // The store is looked up anew: the editor ran an event loop.
    if (answer.saved)
        save_editor_answer(file_->store_to_change(), page_index, id, answer.internal,
            answer.response, answer.status);
    placed_dots_.remove(page_index);
    pages_.update_page(page_index);
    file_->auto_save_comments();
    file_->changed();
}

QString ReviewSession::change_points(const std::function<int(PointStore& store)>& change)
{
    if (!documents_.document())
        return tr("the document is no longer open");
    if (!sharing_->retake_document_quietly())
        return tr("read-only in this window: ") + sharing_->read_only_bar()->text();
    PointStore store = file_->store_to_change();
    if (change(store) == 0)
        return QString();
    update_pages_of(file_->store_to_change());
    file_->replace_store(std::move(store));
    file_->auto_save_comments();
    update_pages_of(file_->store_to_change());
    file_->changed();
    if (!file_->stored().same_points(file_->store_to_change()))
        return tr("its comment file could not be written (the red bar says why)");
    return QString();
}

bool ReviewSession::close_document()
{
    // Read-only: there is nothing this window could save.
    if (!documents_.document() || sharing_->read_only()) {
        sharing_->release_document_lock();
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
                file_->save_comments();
            } catch (const Error&) {
                failed = true;
            }
        });
        if (!ran || failed || sharing_->read_only())
            return false;
    }
    sharing_->release_document_lock();
    return true;
}

bool ReviewSession::leave_project(const QString& folder)
{
    const auto doc = documents_.document();
    // A document of the new folder stays open (project_changed pairs it anew).
    const bool closing = doc && !lies_in_project(doc->path(), folder);
    if (closing && file_->has_unsaved_points()) {
        file_->auto_save_comments();
        if (file_->has_unsaved_points()) {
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
    if (same_path(file_->own_comment_file(), file_->paired_comment_file()))
        return;
    if (!file_->has_unsaved_points()) {
        // As at its opening: the lock under the new name, and the points of the comment
        // file found there (or of the one under the name before).
        file_->after_document_opened();
        return;
    }
    // Points the earlier name could not store go to the new one; a file found there is
    // kept aside first as one changed on disk, not written over unseen.
    sharing_->lock_document();
    file_->pair_anew();
    file_->auto_save_comments();
    file_->changed();
}

void ReviewSession::close_open_document()
{
    sharing_->release_document_lock();
    file_->close();
    documents_.close_document();
    emit points_changed();
}

} // namespace quillery
