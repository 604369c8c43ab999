#pragma once
// The main window. It holds all working state of the program (private: tests and the
// window's parts read it through the few accessors below) and carries one operation per
// user command. The operations are defined beside their subsystem's code:
//   app/pdfviewer.cpp              construction, menus, toolbar, full screen, close (and the
//   manual) view/pdfviewer_view.cpp        opening, rendering, zoom, rotation, view geometry
//   review/pdfviewer_review.cpp    comment files, clicks on pages, the point editor
//   reports/pdfviewer_reports.cpp  reports, marked PDF, report-ready dialog

#include <memory>
#include <optional>

#include <QList>
#include <QMainWindow>
#include <QPoint>
#include <QPointF>
#include <QRectF>
#include <QString>

#include "core/dialogs.h"
#include "core/file_guard.h"
#include "core/json.h"
#include "core/project_info.h"
#include "review/clause_anchor.h"
#include "review/naming.h"
#include "review/point_status.h"

class QFileSystemWatcher;
class QHBoxLayout;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QMenu;
class QPushButton;
class QTimer;
class QScrollArea;
class QVBoxLayout;

namespace quillery {
class ClickableLabel;
class ConversionBar;
class CommentFileGuard;
class Dialogs;
class DocumentLock;
class FindBar;
class Notepad;
class ProjectSession;
struct FindHighlights;
struct Marker;
struct PageOverlay;
class PointsPanel;
class ReadOnlyBar;
class SearchResults;
class SourceChangedBar;
class ToolbarOverflow;
class PageView;
namespace fitz {
    class Document;
    struct Source;
    class TextSearch;
}
namespace reports {
    struct PointChange;
    struct ReportReadyBox;
}

class PDFViewer : public QMainWindow {
    Q_OBJECT

public:
    // `dialogs` answers the window's modal questions; nullptr gives the real Qt dialogs.
    explicit PDFViewer(std::unique_ptr<Dialogs> dialogs = nullptr);
    ~PDFViewer() override;

    Dialogs& dialogs() { return *dialogs_; }

    // ---- what the window shows (read only) -----------------------------------------
    // The open document, or nothing.
    std::shared_ptr<const fitz::Document> document() const { return doc; }
    // The comment store: page key -> (point id -> point record).
    const Json& comments() const { return comments_db; }
    Notepad& notepad() { return *notepad_; }
    double zoom() const { return zoom_level; }
    int view_rotation() const { return rotation; }
    ProjectSession& project_session() { return *project_; }
    // True while another window holds the open document's comment file.
    bool read_only() const { return document_read_only; }
    // The scroll area of the page column; its widget holds the page widgets.
    QScrollArea* page_area() const { return scroll_area; }
    // The number of page widgets in the page column.
    int page_count() const;
    // The page widget of page `index` in the page column, or nullptr.
    ClickableLabel* page_widget(int index) const;
    // What page `page_index`'s widget draws over its image: the hits of the search, and the
    // marker ringed by show_point.
    PageOverlay page_overlay(int page_index) const;

    // ---- for tests only: states that no operation of the window gives -------------------
    // Replaces the comment store as it is, nothing else following it: for stores that no
    // operation makes so (points without the editor and without saving, foreign keys).
    void set_comments_for_test(Json store);
    // Sets any zoom and view rotation without showing them (refresh_view does); the zoom
    // operations only reach their own steps.
    void set_view_for_test(double zoom, int rotation);

    // ---- application shell ---------------------------------------------------------
    void toggle_fullscreen();
    void show_help();

    // ---- page view -----------------------------------------------------------------
    void load_pdf(const QString& file_path = QString());
    void jump_to_page(int index);
    void zoom_in();
    void zoom_out();
    void fit_to_width();
    void rotate_all();
    void refresh_view();
    QPoint norm_to_view(int page_index, double norm_x, double norm_y) const;
    QPointF view_to_norm(int page_index, const QPoint& point) const;
    // Ctrl (and no other modifier) with the wheel: zooms by 0.1 for every 120 of vertical
    // angle delta, added up over the events (a touchpad sends smaller steps), never below
    // 0.5, and returns true; a wheel turned sideways does not zoom. Any other wheel event is
    // left alone (false). The window's own wheel
    // handler and the page column use it.
    bool wheel_zoom(QWheelEvent* event);
    // Scrolls the page column so that the normalized position (norm_x, norm_y) of page
    // `page_index` lies in the middle of the viewport, as far as the column allows.
    void center_on(int page_index, double norm_x, double norm_y);

    // ---- review points -------------------------------------------------------------
    QString get_save_directory_and_name(const QString& extension);
    void auto_save_comments();
    // "Save Comments". Throws what the write throws, once the red bar shows it.
    void save_comments();
    void load_comments(bool silent = false);
    void handle_pdf_click(const QPoint& click_pos, int page_index);
    struct CommentAnswer {
        QString internal;
        QString response;
        bool saved = false;
        PointStatus status = PointStatus::Open;
    };
    // `anchor`, when not empty, is shown small and read-only under the editor's header; the
    // customer's `reply` read-only under the response, and `status` in the status list.
    CommentAnswer ask_for_large_comment(const QString& internal_text, const QString& response_text,
        const QString& title, const QString& point_id, const QString& file_name, int page_num,
        const ClauseAnchor& anchor = {}, const QString& reply = {},
        PointStatus status = PointStatus::Open);

    void load_pdf_from_list(const QString& file_path);
    // A file chosen in the project setup's list: opened, then its comments read silently.
    // Throws when the file cannot be opened, before the window changes.
    void open_listed_document(const QString& path);

    // ---- reports and exports -------------------------------------------------------
    void export_pdf_dialog();
    void generate_customer_report();
    // Returns the reason the text report was not written, empty when it was.
    QString generate_customer_txt_report(const QString& output_filename);
    void export_marked_pdf();
    void show_report_success_dialog(
        const QString& report_path, const QString& txt_path = QString());
    // "Export Resolution Sheet": the project's responses as an XLSX and a CSV sheet
    // (reports/pdfviewer_sheet.cpp).
    // With `without_closed`, the rows of points whose status is "Closed" are left out.
    void export_resolution_sheet(bool without_closed = false);
    // "Import Customer Replies": a returned resolution sheet read into the project's points
    // (reports/pdfviewer_import.cpp; the work is reports/reply_importer.h's).
    void import_customer_replies();

    // ---- working together in one project folder (review/pdfviewer_sharing.cpp) --------
    // "Take over": asks, then takes the lock from the other window, loads the comment file
    // afresh and leaves read-only. Nothing changes when the reviewer says no.
    void take_over_document();

    // ---- the reviewer's overview: points panel, status bar, keys -----------------------
    // (review/pdfviewer_panel.cpp, app/pdfviewer_overview.cpp)
    // Scrolls point `id` of page `page_index` into the middle of the view and rings its
    // marker for about a second.
    void show_point(int page_index, const QString& id);
    // Opens the point editor for point `id` of page `page_index` with the outcomes of a
    // click on its marker: Save with both texts blank deletes the point, Save otherwise
    // stores the texts (the point keeps its position), and the comment file is rewritten
    // whatever the answer. Nothing happens when the store has no such point.
    void edit_point(int page_index, const QString& id);
    // The page in the middle of the view, -1 without pages.
    int page_at_view_middle() const;

    // ---- find in the document (view/pdfviewer_find.cpp) ----------------------------
    // Shows the find bar with the focus in its field.
    void open_find_bar();
    // Searches the whole document for `text` on worker threads, from the page in the middle
    // of the view on; an empty text ends the search. The hits arrive as pages are searched.
    void start_search(const QString& text);
    void find_next();
    void find_previous();
    // Escape in the find bar: the bar closes and the hits are no longer shown.
    void close_find();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    // ---- working state -------------------------------------------------------------
    std::shared_ptr<fitz::Document> doc; // the open document, or nothing
    Json comments_db = Json::object(); // page key -> (point id -> point record)
    double zoom_level = 1.0;
    int rotation = 0;

    // ---- widgets -------------------------------------------------------------------
    QWidget* central_widget = nullptr;
    QLabel* lbl_app_title = nullptr;
    QLabel* lbl_filename = nullptr;
    QListWidget* page_list = nullptr;
    QScrollArea* scroll_area = nullptr;
    QWidget* page_container = nullptr;
    QVBoxLayout* page_layout = nullptr;

    // ---- application shell ---------------------------------------------------------
    void setup_menus();
    void init_ui();
    // Status lines and failed operations are shown in this window (app/status.h) while it
    // lives; called once by the constructor.
    void show_status_lines();

    // ---- page view -----------------------------------------------------------------
    void render_all_pages();
    // True while load_pdf reads a file (the event loop turns meanwhile): a close waits
    // for the end of it, and end_opening asks for it again.
    bool opening_document = false;
    bool close_after_opening = false;
    // The vertical angle delta of Ctrl with the wheel not yet turned into a zoom step.
    int wheel_angle = 0;
    void end_opening();
    // Opens the pages of `source` as load_pdf opens a file (a PDF, a laid-out text, the PDF
    // converted from a Word document).
    void load_source(const fitz::Source& source);
    // A Word document (view/conversion.h): its kept conversion when it fits the source, else
    // a conversion in the background (the conversion bar), whose pages open when it is done.
    void open_word_document(const QString& path);
    void open_conversion(const QString& source, const QString& pdf, bool changed);
    // The conversion bar and the bar over the pages saying the source changed; made with
    // the window's first Word document.
    ConversionBar* conversion_bar();
    SourceChangedBar* source_changed_bar();
    // The markers that `store` places on page `page_index` at the current view: one per point
    // of the page's entry, in entry order; none when the store has no entry for the page.
    QList<Marker> markers_from_store(const Json& store, int page_index) const;
    // The page column's rendering and image cache (view/page_view.h); made with the window.
    PageView* page_view = nullptr;

    // ---- review points -------------------------------------------------------------
    // Runs when load_pdf has opened a document, before its pages are laid out: the store
    // becomes one empty entry per page, and the document's stored comment file is held
    // back from every write until it has been loaded.
    void start_comment_store();
    // Runs after a document has been opened (by load_pdf): keeps the points already stored
    // in its comment file safe from the next auto-save.
    void after_document_opened();
    // The open document's own comment file under the naming rule, without making the
    // review folder.
    QString own_comment_file() const;
    // get_save_directory_and_name with the failure to make the review folder, if any.
    SaveName review_file(const QString& extension);
    // Reads the comment file at `path`: the store is replaced and every page widget's
    // markers are placed anew, or, on any failure, nothing changes and the error's
    // description is returned.
    QString load_comment_file(const QString& path);
    // Replaces the store with `store` and places every page widget's markers anew; on a
    // failure (it throws) nothing has changed.
    void show_comment_store(Json store);
    // The open document's own comment file as this window last read or wrote it: what of
    // the store is stored.
    Json stored_points = Json::object();
    // Page `page_index`'s entry of the own comment file as this window stored it, with the
    // ids the file on disk holds now added (another window may have stored points since):
    // the ids a new point must not take. Does not throw.
    Json stored_page_entry(int page_index) const;

    // ---- reports and exports -------------------------------------------------------
    void generate_pdf_report(const QString& output_filename);
    // Returns the reason the text report was not written, empty when it was.
    QString generate_txt_report(const QString& output_filename);
    // Shows a ready box and opens the file of the button chosen with the desktop opener.
    void show_ready_box(const reports::ReportReadyBox& box);
    // The imported replies and statuses of the open document, given to its points and saved
    // as every change of them is; returns "" when they are stored, else why not.
    QString import_into_open_document(const QList<reports::PointChange>& changes);

    // ---- clause anchors (review/pdfviewer_anchor.cpp) -------------------------------
    // The anchor of a dot at `norm` on page `page_index` of the open document.
    ClauseAnchor anchor_at(int page_index, const QPointF& norm);
    // The stored anchor of a record, or the one worked out at its position when it has none.
    ClauseAnchor point_anchor(int page_index, const Json& record);
    // Gives the points of the store that lack an anchor one, in memory only: the next save
    // of the comment file stores them.
    void fill_anchors();
    AnchorFinder* anchor_finder();
    std::shared_ptr<AnchorFinder> anchor_finder_; // of the open document, made on first use

    // ---- subsystem state beyond the specified fields ---------------------------------
    // review: the document's comment file while it holds points the store lacks (not yet
    // loaded, or failed to load); the next write to that path moves it aside first.
    std::unique_ptr<CommentFileGuard> comment_file_guard;

    // ---- working together in one project folder ------------------------------------
    // The lock of the open document's comment file (nullptr: none), true while another
    // window holds it and this one shows the document read-only, the bar that says so,
    // and the files this window last read or wrote.
    std::unique_ptr<DocumentLock> document_lock;
    bool document_read_only = false;
    // Why this window writes nothing for the open document though no other window holds it
    // (a folder cannot be written, or it is a file of a review folder); empty otherwise. Set
    // with the read-only mode.
    QString write_blocked;
    ReadOnlyBar* read_only_bar = nullptr;
    FileGuard file_guard;
    // Puts the read-only bar over the page column; called once by the constructor.
    void init_sharing();
    // Takes the lock of the open document's comment file, giving up the one held before;
    // the document is read-only when another window holds it, and also, with the reason in
    // the read-only bar, when the lock or the review folder cannot be made because a folder
    // cannot be written, or when the document lies in a review folder. With `report`, a lock
    // that cannot be made is said on standard output.
    void lock_document(bool report = true);
    // The read-only mode for `reason` (write_blocked), the bar showing `bar_text`.
    void block_writes(const QString& reason, const QString& bar_text);
    void release_document_lock();
    // In read-only mode: takes the lock quietly when its holder has let it go (or when it,
    // or the review folder, can be made now), and loads the comment file afresh. True when
    // the document is no longer read-only.
    bool retake_document_quietly();
    // Before the open document's own comment file `path` is written: false, said on
    // standard output, when this window may not write it (read-only, or the lock taken
    // over by another window meanwhile); otherwise a file changed on disk is kept aside
    // first (keep_changed_file_aside) and the result is true. Throws IoError when the
    // changed file cannot be kept aside.
    bool may_write_comment_file(const QString& path);
    // True once another window has taken over the document that this window was writing,
    // until this window takes it back. The points it could not store since are kept in
    // `kept_points_copy` (beside the comment file, under its conflict name, empty before
    // the first), and the box that says so is shown once (`kept_points_told`).
    bool document_taken_over = false;
    QString kept_points_copy;
    bool kept_points_told = false;
    // The points of the store that are not in the comment file because the document was
    // taken over (an empty store otherwise).
    Json taken_over_points() const;
    // A write of the comment file was refused, the document having been taken over: the
    // points not stored are written to `kept_points_copy`, the status line and the debug
    // log say which and where, and the first time a box too.
    void keep_unstored_points();
    // The lock is this window's again (after "Take over", or let go by the other window):
    // the comment file is read afresh, and the points kept while the document was taken
    // over are offered for it.
    void take_back_document();
    // Asks whether the points `kept` (kept in `copy`) join the store read afresh; `base` is
    // the comment file as the window had stored it before them. Joined, they are saved.
    void offer_kept_points(const Json& kept, const Json& base, const QString& copy);
    // A read-only window follows its comment file: when it changes on disk, it is read
    // again (the points this window could not store stay shown beside its points).
    QFileSystemWatcher* comment_file_watcher = nullptr;
    QTimer* reload_timer = nullptr;
    void follow_comment_file(bool follow);
    void reload_followed_file();
    // Before `path` (a comment file or the project record) is written whole: when it changed
    // on disk since this window last read or wrote it, that version is renamed to its
    // conflict name, the status line says where, and a box tells the reviewer once per file.
    // Throws IoError when it cannot be renamed.
    void keep_changed_file_aside(const QString& path);

    // ---- the reviewer's overview ---------------------------------------------------
    QMenu* menu_beeld = nullptr;
    PointsPanel* points_panel = nullptr;
    ToolbarOverflow* toolbar_overflow = nullptr;
    QLabel* lbl_status_page = nullptr;
    QLabel* lbl_status_zoom = nullptr;
    QLabel* lbl_status_points = nullptr;
    // Puts the scroll area and the points panel into the content row and builds the status
    // bar and the keys of the page column; called by init_ui.
    void init_overview(QHBoxLayout* content_row);
    // Call after every change of comments_db: the panel and the status bar follow it.
    void points_changed();
    // Call right after `doc` has been replaced (or dropped): the panel, the status bar and
    // the focus follow the new document.
    void document_changed();
    // The marker ringed after show_point (page -1: none); the ring goes when the timer ends.
    int ringed_page = -1;
    QString ringed_point;
    QTimer* ring_timer = nullptr;
    void clear_ring();
    // Writes the status bar anew from the view (empty without a document) and makes the
    // page in the middle of the view the page list's current row. Runs once the event loop
    // is back, so one call follows any number of requests.
    void schedule_status_update();
    void update_status_bar();
    QTimer* status_timer_ = nullptr;
    // Makes `page` the page list's current row (without going to it) until the view moves
    // again: the page chosen in the list, and the page of find's hit, wherever in the view
    // it lies, stay there rather than the page in the middle.
    void pin_page_list_row(int page);
    int pinned_row_ = -1;
    QPoint pinned_at_; // the scroll bars' values when the row was pinned

    // ---- find in the document ------------------------------------------------------
    FindBar* find_bar = nullptr;
    // Puts the find bar under the page column and adds "Find" (Ctrl+F) to the menu.
    void init_find(QVBoxLayout* page_column_layout);
    // A new document: the search ends, its text and hits go.
    void clear_search();
    // The rectangle on page `page_index`'s widget of a box in the page's bounds (points).
    QRect page_box_to_view(int page_index, const QRectF& box) const;
    // The hits of the search on page `page_index`'s widget, the current one apart.
    FindHighlights find_highlights_on(int page_index) const;
    void stop_search();
    void search_page_done(quint64 generation, int page, const QList<QList<QRectF>>& hits);
    void search_finished(quint64 generation, const QString& error);
    void show_current_hit();
    void show_search_hits();
    void show_search_hits_on(int page);

    std::unique_ptr<Dialogs> dialogs_;
    Notepad* notepad_ = nullptr;
    ProjectSession* project_ = nullptr;
    std::unique_ptr<SearchResults> search_results_;
    quint64 search_generation_ = 0; // results of other generations are stale
    // Declared last: destroyed first, so that its workers end before anything they use.
    std::unique_ptr<fitz::TextSearch> text_search_;
};

} // namespace quillery
