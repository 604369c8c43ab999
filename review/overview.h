#pragma once
// The reviewer's overview of the open document's points: the review points panel (going to
// a point and ringing its marker for about a second, editing a point from its row), what
// each page widget draws over its page (find's hits, the ring, the rings of the points'
// statuses), and the status bar's page, zoom and points.

#include <QList>
#include <QObject>
#include <QPoint>
#include <QString>

#include "pdf/notes.h"

class QAction;
class QLabel;
class QTimer;
class QWidget;

namespace quillery {

class DocumentSession;
class Find;
namespace fitz {
    class Job;
}
class PageColumn;
class PointsPanel;
class ReviewSession;
struct PageOverlay;

class Overview : public QObject {
    Q_OBJECT

public:
    Overview(DocumentSession& documents, PageColumn& pages, ReviewSession& review, Find& find,
        QObject* parent);

    // The panel, placed beside the page column, and its entry for the menu.
    PointsPanel* panel() const { return panel_; }
    QAction* panel_action() const;
    // The status bar's labels: the page in the middle of the view, the zoom, the points.
    QList<QLabel*> status_labels() const;

    // Scrolls point `id` of page `page_index` into the middle of the view and rings its
    // marker for about a second.
    void show_point(int page_index, const QString& id);
    // What it draws over page `page_index`, asked at the page's every paint: the hits of
    // the search, the marker ringed by show_point, and the status rings of its points.
    void add_overlay(int page_index, PageOverlay& overlay) const;
    // What add_overlay gives page `page_index` alone.
    PageOverlay page_overlay(int page_index) const;
    // What a screen reader is told of the dot of point `id` on page `page_index`: its
    // status and the first words of its response (point_summary); empty when there is none.
    QString point_description(int page_index, const QString& id) const;
    // The tooltip at `position` (pixels of page `page_index`'s widget): the author and text
    // of each of the document's own notes there (note_tooltip); empty where there is none.
    QString page_tooltip(int page_index, const QPoint& position) const;
    // Scrolls the document's note `index` (in the document's list) into the middle of the
    // view.
    void show_note(int index);

    // Another document is open: no marker is ringed, the panel shows its points.
    void document_changed();
    // The store changed: the panel and the points in the status bar follow it.
    void points_changed();
    // Writes the status bar anew from the view (empty without a document).
    void update_status_bar();

private:
    void clear_ring();

    DocumentSession& documents_;
    PageColumn& pages_;
    ReviewSession& review_;
    Find& find_;
    PointsPanel* panel_ = nullptr;
    QLabel* status_page_ = nullptr;
    QLabel* status_zoom_ = nullptr;
    QLabel* status_points_ = nullptr;
    // The marker ringed after show_point (page -1: none); the ring goes when the timer ends.
    int ringed_page_ = -1;
    QString ringed_point_;
    QTimer* ring_timer_ = nullptr;
    // The open document's own notes, read on a job of their own after it opened (a
    // document of thousands of pages takes a moment); empty until then.
    fitz::Job* notes_job_ = nullptr;
    QList<fitz::DocumentNote> notes_;
};

} // namespace quillery
