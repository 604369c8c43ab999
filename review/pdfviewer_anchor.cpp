// PDFViewer's clause anchors: the anchor of a new point, and the anchors that points made
// before (or by hand) are given when the panel or the editor shows them.

#include "app/pdfviewer.h"
#include "pdf/document.h"
#include "review/clause_anchor.h"
#include "review/comment_store.h"

namespace quillery {

AnchorFinder* PDFViewer::anchor_finder()
{
    if (!doc) {
        anchor_finder_.reset();
        return nullptr;
    }
    if (!anchor_finder_ || anchor_finder_->document() != doc.get())
        anchor_finder_ = std::make_shared<AnchorFinder>(doc);
    return anchor_finder_.get();
}

ClauseAnchor PDFViewer::anchor_at(int page_index, const QPointF& norm)
{
    AnchorFinder* finder = anchor_finder();
    return finder ? finder->anchor_at(page_index, norm.x(), norm.y()) : ClauseAnchor();
}

ClauseAnchor PDFViewer::point_anchor(int page_index, const Json& record)
{
    if (has_anchor(record))
        return stored_anchor(record);
    return anchor_at(
        page_index, QPointF(record_number(record, kNormX), record_number(record, kNormY)));
}

void PDFViewer::fill_anchors()
{
    if (AnchorFinder* finder = anchor_finder())
        fill_missing_anchors(comments_db, *finder);
}

} // namespace quillery
