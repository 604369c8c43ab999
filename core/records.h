#pragma once
// The records the program keeps in its files and in the main window: the member names, each
// written here once, and how every reader takes a member. Widget-free; every folder may
// include it.
//
// The comment store: an object of page keys (the 0-based page index in decimal), each
// holding an object of point ids, each holding a point record.

#include <string>

#include <QLatin1StringView>
#include <QList>
#include <QString>

#include "core/json.h"

namespace quillery {

// The members of a point record, in their file order.
inline constexpr char kInternal[] = "internal";
inline constexpr char kResponse[] = "response";
inline constexpr char kNormX[] = "norm_x";
inline constexpr char kNormY[] = "norm_y";
inline constexpr char kQuote[] = "quote";
inline constexpr char kClause[] = "clause";
// The customer's side of a point, after the anchor members and only when the point has them
// (review/point_status.h).
inline constexpr char kCustomerReply[] = "customer_reply";
inline constexpr char kStatus[] = "status";
// The point's rounds of the resolution sheet, after "status" and only when it has some.
inline constexpr char kHistory[] = "history";
// The point an earlier revision's point was carried from: "{document name} {id}".
inline constexpr char kCarriedFrom[] = "carried_from";

// The standard members of the project record, in their order.
inline constexpr QLatin1StringView kProjectName { "Projectname" };
inline constexpr QLatin1StringView kInternalRef { "Internal ref" };
inline constexpr QLatin1StringView kReviewedBy { "Reviewed by" };
inline constexpr QLatin1StringView kDate { "Date" };
inline constexpr QLatin1StringView kSpecs { "Specs" };

// The members of a note of the notepad and of one of its to-do items.
inline constexpr char kNoteType[] = "type";
inline constexpr char kNoteContent[] = "content";
inline constexpr char kNoteTasks[] = "tasks";
inline constexpr char kTaskText[] = "task";
inline constexpr char kTaskDone[] = "done";

// A member as every reader takes it: absent, of another type, or in a record that is not
// an object, it gives "" or 0. Do not throw.
QString record_text(const Json& record, const char* key);
double record_number(const Json& record, const char* key);

// The page key of a page index: the index in decimal.
std::string page_key(int page_index);
// The one rule for page keys, of the comment file and of every reader of it: decimal digits
// without a leading zero ("0" itself aside). The comment file takes any such key, one
// beyond the document's pages too.
bool is_page_key(const std::string& key);
// The page index of a page key, or -1 when `key` is not one or has more than nine digits
// (no document has that many pages). Callers check the index against their document.
int page_index_of(const std::string& key);

// One point of a page entry of the comment store as its readers need it.
struct StoredPoint {
    QString id;
    double norm_x = 0;
    double norm_y = 0;
};

// The points of one page entry in entry order; empty when `entry` is not an object.
QList<StoredPoint> points_of_entry(const Json& entry);

// The points of page `page_index`'s entry in entry order; empty when the store has no
// entry for that page.
QList<StoredPoint> points_on_page(const Json& store, int page_index);

} // namespace quillery
