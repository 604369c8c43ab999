/*
 * Page results enter through add_page, which files hits by page number and completion by visiting
 * place; the other methods read or move a current position over those hits. reset has to come
 * first, since with zero pages every page is refused. Pages without hits are never stored, so
 * navigation can rely on each stored list having a last element.
 */
#include "view/search_results.h"

#include <QString>

namespace quillery {

void SearchResults::reset(int page_count, int start_page)
{
    page_count_ = qMax(page_count, 0);
    // The second modulo brings a negative start into range: -1 with 6 pages gives -1, then 5.
    start_page_ = page_count_ > 0 ? ((start_page % page_count_) + page_count_) % page_count_ : 0;
    hits_.clear();
    done_.clear();
    done_prefix_ = 0;
    count_ = 0;
    current_page_ = -1;
    current_on_page_ = 0;
    finished_ = false;
}

int SearchResults::order_of(int page) const
{
    // With 6 pages from page 4, page 1 gets place (1 - 4 + 6) % 6 = 3.
    return page_count_ > 0 ? (page - start_page_ + page_count_) % page_count_ : 0;
}

bool SearchResults::add_page(int page, const QList<QList<QRectF>>& hits)
{
    if (page < 0 || page >= page_count_ || done_.count(order_of(page)))
        return false;
    done_[order_of(page)] = true;
    if (!hits.isEmpty()) {
        hits_[page] = hits;
        count_ += int(hits.size());
    }
    // The first hit in visiting order becomes current once every page before it is done.
    bool changed = false;
    // Places stay below page_count_, so the loop ends there at the latest. A hit already chosen by
    // next() or previous() is kept.
    while (done_.count(done_prefix_)) {
        const int at = (start_page_ + done_prefix_) % page_count_;
        ++done_prefix_;
        if (current_page_ < 0 && hits_.count(at)) {
            current_page_ = at;
            current_on_page_ = 0;
            changed = true;
        }
    }
    return changed;
}

int SearchResults::current_index() const
{
    if (current_page_ < 0)
        return -1;
    int index = 0;
    // The map runs in ascending page order, so a current hit's index grows when hits arrive on an
    // earlier page.
    for (const auto& [page, hits] : hits_) {
        if (page == current_page_)
            return index + current_on_page_;
        index += int(hits.size());
    }
    return -1;
}

QList<QRectF> SearchResults::current_boxes() const
{
    const auto it = hits_.find(current_page_);
    if (it == hits_.end() || current_on_page_ >= it->second.size())
        return {};
    return it->second[current_on_page_];
}

QList<QList<QRectF>> SearchResults::hits_on(int page) const
{
    const auto it = hits_.find(page);
    return it == hits_.end() ? QList<QList<QRectF>>() : it->second;
}

bool SearchResults::next()
{
    if (hits_.empty())
        return false;
    if (current_page_ < 0) {
        auto it = hits_.lower_bound(start_page_);
        if (it == hits_.end())
            it = hits_.begin();
        current_page_ = it->first;
        current_on_page_ = 0;
        return true;
    }
    const auto it = hits_.find(current_page_);
    if (current_on_page_ + 1 < it->second.size()) {
        ++current_on_page_;
        return true;
    }
    auto following = std::next(it);
    if (following == hits_.end())
        following = hits_.begin();
    current_page_ = following->first;
    current_on_page_ = 0;
    return true;
}

bool SearchResults::previous()
{
    if (hits_.empty())
        return false;
    if (current_page_ < 0) {
        auto it = hits_.lower_bound(start_page_);
        // lower_bound may give end(); stepping back from it is valid because the map is not empty.
        it = it == hits_.begin() ? std::prev(hits_.end()) : std::prev(it);
        current_page_ = it->first;
        current_on_page_ = int(it->second.size()) - 1;
        return true;
    }
    const auto it = hits_.find(current_page_);
    if (current_on_page_ > 0) {
        --current_on_page_;
        return true;
    }
    const auto before = it == hits_.begin() ? std::prev(hits_.end()) : std::prev(it);
    current_page_ = before->first;
    current_on_page_ = int(before->second.size()) - 1;
    return true;
}

QString SearchResults::count_text() const
{
    const int index = current_index();
    if (index >= 0)
        return QStringLiteral("%1 of %2").arg(index + 1).arg(count_);
    // Hits counted before one is current leave the text empty.
    if (finished_ && count_ == 0)
        return QStringLiteral("No matches");
    return QString();
}

} // namespace quillery
