#pragma once
// Find in the document: the find bar under the page column, "Find" (Ctrl+F) with F3 and
// Shift+F3, the search on worker threads (pdf/search.h) from the page in the middle of the
// view on, and the hits it draws on the pages, the current one apart.

#include <memory>

#include <QList>
#include <QObject>
#include <QRectF>
#include <QString>

class QAction;
class QWidget;

namespace quillery {

class DocumentSession;
class FindBar;
class PageColumn;
class SearchResults;
struct FindHighlights;
namespace fitz {
    class Job;
}

class Find : public QObject {
    Q_OBJECT

public:
    // The shortcuts work anywhere in `window`.
    Find(DocumentSession& documents, PageColumn& pages, QWidget* window);
    ~Find() override;

    // The bar, placed under the page column, and "Find" for the menu.
    FindBar* bar() const { return bar_; }
    QAction* action() const { return action_; }

    // Shows the find bar with the focus in its field.
    void open_find_bar();
    // Searches the whole document for `text` on worker threads, from the page in the middle
    // of the view on; an empty text ends the search. The hits arrive as pages are searched.
    void start_search(const QString& text);
    void find_next();
    void find_previous();
    // Escape in the find bar: the bar closes and the hits are no longer shown.
    void close_find();
    // A new document: the search ends, its text and hits go.
    void clear_search();
    // The current hit: its page (-1: none), its boxes in page space and the text searched.
    struct Hit {
        int page = -1;
        QList<QRectF> boxes;
        QString text;
    };
    Hit current_hit() const;
    // The hits of the search on page `page_index`'s widget, the current one apart.
    FindHighlights highlights_on(int page_index) const;

private:
    void stop_search();
    // Goes to the next or the previous hit (`move`), the page left drawn without its ring.
    void step(bool (SearchResults::*move)());
    void search_page_done(quint64 generation, int page, const QList<QList<QRectF>>& hits);
    void search_finished(quint64 generation, const QString& error);
    void show_current_hit();
    void show_search_hits();
    void show_search_hits_on(int page);

    DocumentSession& documents_;
    PageColumn& pages_;
    FindBar* bar_ = nullptr;
    QAction* action_ = nullptr;
    std::unique_ptr<SearchResults> results_;
    quint64 generation_ = 0; // results of other generations are stale
    QString searched_; // the text of the search
    // The search (pdf/runner.h). Declared last: destroyed first, so that its workers end
    // before anything they use.
    std::unique_ptr<fitz::Job> search_job_;
};

} // namespace quillery
