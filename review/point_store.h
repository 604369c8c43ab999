#pragma once
// The points of one document as every feature reads and changes them: pages in their file
// order, each with its points in entry order, each point with its members as typed fields.
// JSON appears only where a comment file is read (`PointStore::from_json`) and written
// (`PointStore::to_json`): a point keeps the record it was read from, so a point nobody
// changed is written back exactly as the file held it, and members the program does not
// know travel along in `extra`, in their order. Widget-free.

#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include <QString>

#include "core/json.h"
#include "review/point_status.h"

namespace quillery {

// One round of the resolution sheet as a point lived it: what was sent and what came back.
struct RoundEntry {
    int round = 0;
    QString date; // yyyy-MM-dd, the day the round was sent (or its answer read)
    QString response; // our response as the round's sheet sent it
    QString customer_reply;
    QString status; // the status word the customer gave
    QString customer_response; // the customer's own text of the response, when they changed it
    Json extra = Json::object(); // members the program does not know

    bool operator==(const RoundEntry& other) const;
};

struct ReviewPoint {
    QString id;
    QString internal;
    QString response;
    double norm_x = 0;
    double norm_y = 0;
    // The clause anchor; nothing while the point has none stored as text.
    std::optional<QString> quote;
    std::optional<QString> clause;
    // The customer's reply ("" none) and the status word as stored ("" none; a word the
    // program does not know stays until another status is set).
    QString customer_reply;
    QString status_word;
    // "{earlier document name} {earlier id}" for a point carried from an earlier revision.
    QString carried_from;
    // The point's conversation with the customer, round by round, oldest first.
    std::vector<RoundEntry> history;
    // The members the program does not know, in their order.
    Json extra = Json::object();

    PointStatus status() const;
    // The entry of round `round`, appended (in round order) when the point has none.
    RoundEntry& round_entry(int round);
    // "Open" clears the stored word.
    void set_status(PointStatus status);
    bool has_anchor() const { return quote && clause; }

    // The typed fields of a stored record (members of another type read as absent); a
    // record that is not an object gives an empty point.
    static ReviewPoint from_record(const QString& id, const Json& record);
    // The record of this point: the record it was read from with every member whose field
    // changed set anew in place (a member added goes where the program adds it: the anchor
    // after the position, the customer's reply, status and history last).
    Json to_record() const;

    // Same fields (the record read from does not count).
    bool same_fields(const ReviewPoint& other) const;

    // The record as the file held it (null for a point made by the program).
    Json as_read;
};

struct PageEntry {
    std::string key; // the page key as the file has it
    int index = -1; // its page index; -1 for a key beyond any document
    std::vector<ReviewPoint> points;
};

class PointStore {
public:
    PointStore() = default;
    // One empty entry per page, "0" to "n-1" in page order.
    static PointStore empty(int page_count);
    // The points of a store in the comment-file form. Throws FormatError unless it is in
    // that form (check_comment_store).
    static PointStore from_json(const Json& store);
    // The comment-file form. Does not throw.
    Json to_json() const;

    const std::vector<PageEntry>& pages() const { return pages_; }
    // The entries to change in place (their keys and indexes stay as they are).
    std::vector<PageEntry>& entries() { return pages_; }
    bool empty_of_points() const;
    int point_count() const;

    // The entry of page `page_index`, or nullptr when the store has none.
    const PageEntry* page(int page_index) const;
    PageEntry* page(int page_index);
    // The entry of page `page_index`, appended at the end when the store has none.
    PageEntry& page_or_add(int page_index);

    // Point `id` of page `page_index`, or nullptr.
    const ReviewPoint* find(int page_index, const QString& id) const;
    ReviewPoint* find(int page_index, const QString& id);
    // Appends `point` to page `page_index`'s entry, or replaces the point of that id in
    // its place.
    ReviewPoint& put(int page_index, ReviewPoint point);
    // Removes point `id` of page `page_index`; false when there was none.
    bool remove(int page_index, const QString& id);

    // Same pages and points with the same fields.
    bool same_points(const PointStore& other) const;

private:
    void index_pages();

    std::vector<PageEntry> pages_;
    // Page index -> position in pages_.
    std::unordered_map<int, size_t> by_index_;
};

} // namespace quillery
