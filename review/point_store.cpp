/*
 * Holds a comment file in memory as pages of points and turns it back into JSON with as little
 * change as possible. from_json checks the file, reads each record into a ReviewPoint that also
 * keeps the record as read, and indexes the pages; to_json asks each point for its record again.
 * to_record compares the fields with that kept record and touches only what differs, so member
 * order and values the reader could not use survive. Page lookups go through by_index_, which maps
 * a page index to a position in pages_ and must be kept in step with it.
 */
#include "review/point_store.h"

#include <algorithm>

#include "core/records.h"
#include "review/comment_store.h"

namespace quillery {

namespace {

    // A member not named here is copied into ReviewPoint::extra by from_record.
    bool is_known_member(const std::string& key)
    {
        for (const char* known : { kInternal, kResponse, kNormX, kNormY, kQuote, kClause,
                 kCustomerReply, kStatus, kHistory })
            if (key == known)
                return true;
        return false;
    }

    // Unlike a plain empty string, nullopt keeps a missing member apart from one holding "". A
    // value that is not a string also reads as nullopt, and to_record leaves it alone until the
    // field is set.
    std::optional<QString> text_member(const Json& record, const char* key)
    {
        const auto it = record.find(key);
        if (it == record.end() || !it->is_string())
            return std::nullopt;
        return qstr(it->get_ref<const std::string&>());
    }

    // Sets or removes one anchor member in place.
    void set_text_member(Json& record, const char* key, const std::optional<QString>& value)
    {
        if (value)
            record[key] = ustr(*value);
        else
            record.erase(key);
    }

    const char kRound[] = "round";
    const char kRoundDate[] = "date";
    const char kCustomerResponse[] = "customer_response";

    std::vector<RoundEntry> history_of(const Json& record)
    {
        std::vector<RoundEntry> history;
        const auto it = record.find(kHistory);
        if (it == record.end() || !it->is_array())
            return history;
        for (const Json& item : *it) {
            // An item that is not an object is skipped, so the result can be shorter than the
            // array.
            if (!item.is_object())
                continue;
            RoundEntry entry;
            const auto round = item.find(kRound);
            // A round that is missing or not an integer reads as 0.
            entry.round = round != item.end() && round->is_number_integer() ? round->get<int>() : 0;
            entry.date = record_text(item, kRoundDate);
            entry.response = record_text(item, kResponse);
            entry.customer_reply = record_text(item, kCustomerReply);
            entry.status = record_text(item, kStatus);
            entry.customer_response = record_text(item, kCustomerResponse);
            for (auto m = item.begin(); m != item.end(); ++m)
                if (m.key() != kRound && m.key() != kRoundDate && m.key() != kResponse
                    && m.key() != kCustomerReply && m.key() != kStatus
                    && m.key() != kCustomerResponse)
                    entry.extra[m.key()] = m.value();
            history.push_back(std::move(entry));
        }
        return history;
    }

    Json history_json(const std::vector<RoundEntry>& history)
    {
        Json list = Json::array();
        for (const RoundEntry& entry : history) {
            Json item = Json::object();
            // The round and its date are written for each entry, even an empty date; the texts
            // below only when they hold something.
            item[kRound] = entry.round;
            item[kRoundDate] = ustr(entry.date);
            // Only what the round had.
            for (const auto& [key, text] : { std::pair { kResponse, &entry.response },
                     std::pair { kCustomerReply, &entry.customer_reply },
                     std::pair { kStatus, &entry.status },
                     std::pair { kCustomerResponse, &entry.customer_response } })
                if (!text->isEmpty())
                    item[key] = ustr(*text);
            for (auto m = entry.extra.begin(); m != entry.extra.end(); ++m)
                item[m.key()] = m.value();
            list.push_back(std::move(item));
        }
        return list;
    }

} // namespace

// to_record detects a changed history with this comparison. A field added to RoundEntry but not
// compared here could be changed without being written.
bool RoundEntry::operator==(const RoundEntry& other) const
{
    return round == other.round && date == other.date && response == other.response
        && customer_reply == other.customer_reply && status == other.status
        && customer_response == other.customer_response && extra == other.extra;
}

RoundEntry& ReviewPoint::round_entry(int round)
{
    // Relies on the history being in ascending order of round. With rounds 1 and 3, asking for 2
    // stops at 3 and inserts before it, giving 1, 2, 3; asking for 4 reaches the end and appends.
    // The reference returned holds only until the history is next changed in size.
    auto it = std::find_if(
        history.begin(), history.end(), [round](const RoundEntry& e) { return e.round >= round; });
    if (it != history.end() && it->round == round)
        return *it;
    RoundEntry entry;
    entry.round = round;
    return *history.insert(it, entry);
}

PointStatus ReviewPoint::status() const
{
    // An unknown word counts as Open here but stays in status_word, so to_record does not lose it.
    return point_status::parse(status_word).value_or(PointStatus::Open);
}

void ReviewPoint::set_status(PointStatus value)
{
    // Open is kept as an empty word, which makes to_record remove the member.
    status_word = value == PointStatus::Open ? QString() : point_status::word(value);
}

ReviewPoint ReviewPoint::from_record(const QString& id, const Json& record)
{
    ReviewPoint point;
    point.id = id;
    // A record that is not an object gives a point with just its id, and as_read is not set from
    // it.
    if (!record.is_object())
        return point;
    point.internal = record_text(record, kInternal);
    point.response = record_text(record, kResponse);
    point.norm_x = record_number(record, kNormX);
    point.norm_y = record_number(record, kNormY);
    point.quote = text_member(record, kQuote);
    point.clause = text_member(record, kClause);
    point.customer_reply = record_text(record, kCustomerReply);
    point.status_word = record_text(record, kStatus);
    point.history = history_of(record);
    point.carried_from = record_text(record, kCarriedFrom);
    for (auto it = record.begin(); it != record.end(); ++it)
        if (!is_known_member(it.key()))
            point.extra[it.key()] = it.value();
    // The copy is what to_record starts from and compares with.
    point.as_read = record;
    return point;
}

Json ReviewPoint::to_record() const
{
    const bool read = as_read.is_object();
    Json record = read ? as_read : Json::object();
    // Reading the starting record again yields the old fields in the same form as the current
    // ones, so each comparison below shows whether that field was changed since reading. If only
    // the reply changed, the texts, place and anchor are not written at all.
    const ReviewPoint was = from_record(id, record);
    // A point without a record read gets these members even when they equal the defaults;
    // otherwise one difference among the four is enough to update them.
    if (!read || internal != was.internal || response != was.response || norm_x != was.norm_x
        || norm_y != was.norm_y)
        update_point_record(record, internal, response, norm_x, norm_y);
    if (quote != was.quote || clause != was.clause) {
        if (quote != was.quote)
            set_text_member(record, kQuote, quote);
        if (clause != was.clause)
            set_text_member(record, kClause, clause);
        // The customer's members stay after the anchor.
        put_customer_members_last(record);
    }
    // set_point_reply puts a new reply in its place before status and history by itself.
    if (customer_reply != was.customer_reply)
        set_point_reply(record, customer_reply);
    if (status_word != was.status_word) {
        if (status_word.isEmpty()) {
            record.erase(kStatus);
        } else {
            // The word is written as it stands rather than through set_point_status, which takes
            // only statuses of the enum.
            record[kStatus] = ustr(status_word);
            put_customer_members_last(record);
        }
    }
    if (history != was.history) {
        if (history.empty()) {
            record.erase(kHistory);
        } else {
            // The whole array is built anew, but only for a changed history; an unchanged one
            // stays exactly as it was read.
            record[kHistory] = history_json(history);
            put_customer_members_last(record);
        }
    }
    if (carried_from != was.carried_from) {
        if (carried_from.isEmpty())
            record.erase(kCarriedFrom);
        else
            record[kCarriedFrom] = ustr(carried_from);
    }
    if (extra != was.extra) {
        for (auto it = was.extra.begin(); it != was.extra.end(); ++it)
            if (!extra.contains(it.key()))
                record.erase(it.key());
        for (auto it = extra.begin(); it != extra.end(); ++it) {
            const auto held = record.find(it.key());
            if (held == record.end() || *held != it.value())
                record[it.key()] = it.value();
        }
    }
    return record;
}

// Leaves out as_read: a point read from a file and one built in memory are the same when their
// fields agree.
bool ReviewPoint::same_fields(const ReviewPoint& other) const
{
    return id == other.id && internal == other.internal && response == other.response
        && norm_x == other.norm_x && norm_y == other.norm_y && quote == other.quote
        && clause == other.clause && customer_reply == other.customer_reply
        && status_word == other.status_word && carried_from == other.carried_from
        && history == other.history && extra == other.extra;
}

PointStore PointStore::empty(int page_count)
{
    PointStore store;
    // A negative count is raised to 0 here, since as size_t it would ask for an enormous
    // reservation; the loop then adds no page.
    store.pages_.reserve(size_t(std::max(page_count, 0)));
    for (int i = 0; i < page_count; ++i)
        store.pages_.push_back({ page_key(i), i, {} });
    store.index_pages();
    return store;
}

PointStore PointStore::from_json(const Json& json)
{
    // Must come before the loops, which take the file as an object of pages and each page as an
    // object of points.
    check_comment_store(json);
    PointStore store;
    store.pages_.reserve(json.size());
    for (auto page = json.begin(); page != json.end(); ++page) {
        // The key is kept as written beside the index derived from it, and to_json writes that key
        // back.
        PageEntry entry { page.key(), page_index_of(page.key()), {} };
        entry.points.reserve(page.value().size());
        for (auto point = page.value().begin(); point != page.value().end(); ++point)
            entry.points.push_back(ReviewPoint::from_record(qstr(point.key()), point.value()));
        store.pages_.push_back(std::move(entry));
    }
    store.index_pages();
    return store;
}

Json PointStore::to_json() const
{
    Json json = Json::object();
    auto& pages = json.get_ref<Json::object_t&>();
    pages.reserve(pages_.size());
    // The keys are distinct (the reader refuses a page key given twice): appended without
    // the object's search for each.
    for (const PageEntry& entry : pages_) {
        Json points = Json::object();
        for (const ReviewPoint& point : entry.points)
            points[ustr(point.id)] = point.to_record();
        pages.emplace_back(entry.key, std::move(points));
    }
    return json;
}

// Pages without points do not count, so a store fresh from empty() gives true whatever its page
// count.
bool PointStore::empty_of_points() const
{
    return std::all_of(
        pages_.begin(), pages_.end(), [](const PageEntry& e) { return e.points.empty(); });
}

int PointStore::point_count() const
{
    size_t count = 0;
    for (const PageEntry& entry : pages_)
        count += entry.points.size();
    return int(count);
}

// Returns nullptr for a page the store does not hold. The pointer is good only until a page is
// added, since pages_ may then move its entries.
const PageEntry* PointStore::page(int page_index) const
{
    const auto it = by_index_.find(page_index);
    return it == by_index_.end() ? nullptr : &pages_[it->second];
}

PageEntry* PointStore::page(int page_index)
{
    const auto it = by_index_.find(page_index);
    return it == by_index_.end() ? nullptr : &pages_[it->second];
}

PageEntry& PointStore::page_or_add(int page_index)
{
    if (PageEntry* entry = page(page_index))
        return *entry;
    pages_.push_back({ page_key(page_index), page_index, {} });
    // The new entry is the last one, so its position is the size less one; without this line
    // page() would not find it.
    by_index_[page_index] = pages_.size() - 1;
    return pages_.back();
}

const ReviewPoint* PointStore::find(int page_index, const QString& id) const
{
    const PageEntry* entry = page(page_index);
    if (!entry)
        return nullptr;
    for (const ReviewPoint& point : entry->points)
        if (point.id == id)
            return &point;
    return nullptr;
}

ReviewPoint* PointStore::find(int page_index, const QString& id)
{
    // std::as_const selects the const overload, without which this would call itself forever.
    // Casting const away is sound because this store is not const.
    return const_cast<ReviewPoint*>(std::as_const(*this).find(page_index, id));
}

// A point with an id the page already has is replaced where it stands, keeping the order of
// points; a new id goes to the end, and its page is added if need be. The reference returned holds
// until the page's points or the store's pages change in number.
ReviewPoint& PointStore::put(int page_index, ReviewPoint point)
{
    if (ReviewPoint* held = find(page_index, point.id)) {
        *held = std::move(point);
        return *held;
    }
    PageEntry& entry = page_or_add(page_index);
    entry.points.push_back(std::move(point));
    return entry.points.back();
}

bool PointStore::remove(int page_index, const QString& id)
{
    PageEntry* entry = page(page_index);
    if (!entry)
        return false;
    const auto it = std::find_if(entry->points.begin(), entry->points.end(),
        [&](const ReviewPoint& p) { return p.id == id; });
    if (it == entry->points.end())
        return false;
    // The page entry stays even when its last point goes, so the positions in by_index_ remain
    // right and the page is still written, as an empty object.
    entry->points.erase(it);
    return true;
}

// Order counts: the same points in another order make the stores differ. Pages are compared by
// key, not by index.
bool PointStore::same_points(const PointStore& other) const
{
    if (pages_.size() != other.pages_.size())
        return false;
    for (size_t i = 0; i < pages_.size(); ++i) {
        const PageEntry& a = pages_[i];
        const PageEntry& b = other.pages_[i];
        // The equal sizes checked here keep b.points[j] in range below.
        if (a.key != b.key || a.points.size() != b.points.size())
            return false;
        for (size_t j = 0; j < a.points.size(); ++j)
            if (!a.points[j].same_fields(b.points[j]))
                return false;
    }
    return true;
}

// Needed after pages_ has been filled directly, and again if entries were ever removed or
// reordered, since the positions would shift.
void PointStore::index_pages()
{
    by_index_.clear();
    by_index_.reserve(pages_.size());
    for (size_t i = 0; i < pages_.size(); ++i)
        if (pages_[i].index >= 0)
            by_index_.emplace(pages_[i].index, i);
}

} // namespace quillery
