// PDFViewer's review points panel: following the store, going to a point, and editing a
// point from its row.

#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>

#include "app/pdfviewer.h"
#include "core/files.h"
#include "pdf/document.h"
#include "review/comment_store.h"
#include "review/point_status.h"
#include "review/points.h"
#include "review/points_panel.h"
#include "view/clickable_label.h"

namespace quillery {

namespace {
    // The stored record of point `id` on page `page_index`, or nullptr.
    const Json* find_point(const Json& store, int page_index, const QString& id)
    {
        const auto entry = store.find(page_key(page_index));
        if (entry == store.end() || !entry->is_object())
            return nullptr;
        const auto record = entry->find(ustr(id));
        return record == entry->end() || !record->is_object() ? nullptr : &*record;
    }
} // namespace

void PDFViewer::points_changed()
{
    fill_anchors();
    const QString note = kept_points_copy.isEmpty()
        ? QStringLiteral("Not stored: this document was taken over by another window.")
        : QStringLiteral("Not stored: kept in \"%1\".").arg(kept_points_copy);
    points_panel->set_page_labels(doc ? doc->page_labels() : QStringList());
    points_panel->set_store(
        doc ? comments_db : Json::object(), doc ? taken_over_points() : Json::object(), note);
    schedule_status_update();
}

void PDFViewer::show_point(int page_index, const QString& id)
{
    ClickableLabel* label = page_widget(page_index);
    const Json* record = find_point(comments_db, page_index, id);
    if (!doc || !label || !record)
        return;
    center_on(page_index, record_number(*record, kNormX), record_number(*record, kNormY));
    // Its marker is ringed for a moment, so that the eye finds it.
    clear_ring();
    ringed_page = page_index;
    ringed_point = id;
    label->update();
    ring_timer->start();
}

void PDFViewer::clear_ring()
{
    ring_timer->stop();
    if (ClickableLabel* label = page_widget(ringed_page))
        label->update();
    ringed_page = -1;
    ringed_point.clear();
}

PageOverlay PDFViewer::page_overlay(int page_index) const
{
    PageOverlay overlay { find_highlights_on(page_index), ringed_page == page_index,
        ringed_page == page_index ? ringed_point : QString(), {} };
    // A point whose status is not "Open" gets a ring in its status's colour.
    const auto entry = comments_db.find(page_key(page_index));
    if (entry != comments_db.end() && entry->is_object())
        for (const auto& [id, record] : entry->items()) {
            const QColor ring = point_status::ring_colour(point_status_of(record));
            if (ring.isValid())
                overlay.status_rings.insert(qstr(id), ring);
        }
    return overlay;
}

void PDFViewer::edit_point(int page_index, const QString& id)
{
    const Json* stored = find_point(comments_db, page_index, id);
    if (!doc || !stored)
        return;
    const Json record = *stored;
    const CommentAnswer answer
        = ask_for_large_comment(record_text(record, kInternal), record_text(record, kResponse),
            QStringLiteral("Bewerken: ") + id, id, file_name_of(doc->path()), page_index + 1,
            point_anchor(page_index, record), point_reply(record), point_status_of(record));
    // The store and the page widget are looked up anew: the editor ran an event loop.
    QPointer<ClickableLabel> label = page_widget(page_index);
    if (answer.saved)
        save_editor_answer(comments_db[page_key(page_index)], ustr(id), answer.internal,
            answer.response, answer.status);
    if (label) {
        label->comments_on_page = markers_from_store(comments_db, page_index);
        label->update();
    }
    auto_save_comments();
    points_changed();
}

} // namespace quillery
