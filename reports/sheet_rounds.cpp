/*
 * Keeps the list of sent rounds as a JSON file in the review folder and turns the rows of a sheet
 * into what is recorded about them. The list is read whole, changed in memory and written whole,
 * so a caller must start from what read_sheet_rounds returned or lose the earlier rounds. Two
 * views are built from the same rows: sheet_round for the rounds file, and sent_round_changes for
 * the history of each point, grouped by document.
 */
#include "reports/sheet_rounds.h"

#include <algorithm>

#include <QFileInfo>

#include "core/errors.h"
#include "core/files.h"
#include "core/json.h"
#include "core/records.h"
#include "reports/reply_import.h"

namespace quillery::reports {

// One more than the highest number, not the count, so a gap or another order cannot give a number
// twice: rounds 1, 2 and 5 give 6, and an empty list gives 1.
int SheetRounds::next_number() const
{
    int last = 0;
    for (const SheetRound& round : rounds)
        last = std::max(last, round.number);
    return last + 1;
}

// The pointer leads into `rounds` and holds only while that list lives unchanged; null when no
// round has the number.
const SheetRound* SheetRounds::find(int number) const
{
    for (const SheetRound& round : rounds)
        if (round.number == number)
            return &round;
    return nullptr;
}

QString rounds_file_path(const QString& review_folder)
{
    return join_path(review_folder, kRoundsFileName);
}

SheetRounds read_sheet_rounds(const QString& review_folder)
{
    const QString path = rounds_file_path(review_folder);
    SheetRounds out;
    // No file means that no round was kept yet, which is not an error.
    if (!QFileInfo::exists(path))
        return out;
    QByteArray bytes = read_file(path);
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    const Json json = parse_json(bytes);
    const auto bad = [&path](const char* what) {
        return FormatError(
            QStringLiteral("\"%1\": %2").arg(file_name_of(path), QLatin1String(what)));
    };
    if (!json.is_object() || !json.contains("rounds") || !json["rounds"].is_array())
        throw bad("no list of rounds");
    for (const Json& item : json["rounds"]) {
        // The number identifies a round and next_number builds on it, so one entry without it
        // fails the whole read. The other fields are optional and stay empty when absent or of
        // another type.
        if (!item.is_object() || !item.contains("round") || !item["round"].is_number_integer())
            throw bad("a round without its number");
        SheetRound round;
        round.number = item["round"].get<int>();
        if (item.contains("date") && item["date"].is_string())
            round.date = QDate::fromString(qstr(item["date"].get<std::string>()), Qt::ISODate);
        if (item.contains("sheet") && item["sheet"].is_string())
            round.sheet = qstr(item["sheet"].get<std::string>());
        if (item.contains("points") && item["points"].is_array())
            for (const Json& point : item["points"]) {
                if (!point.is_object())
                    continue;
                SheetRoundPoint p;
                if (point.contains("document") && point["document"].is_string())
                    p.document = qstr(point["document"].get<std::string>());
                if (point.contains("point") && point["point"].is_string())
                    p.id = qstr(point["point"].get<std::string>());
                round.points.append(p);
            }
        out.rounds.append(round);
    }
    return out;
}

void write_sheet_rounds(const QString& review_folder, const SheetRounds& rounds)
{
    Json list = Json::array();
    for (const SheetRound& round : rounds.rounds) {
        Json item = Json::object();
        item["round"] = round.number;
        item["date"] = ustr(round.date.toString(Qt::ISODate));
        item["sheet"] = ustr(round.sheet);
        // Created as an array so that a round without points is written as [] rather than null;
        // the same holds for the list of rounds, which the reader insists on being an array.
        Json points = Json::array();
        for (const SheetRoundPoint& p : round.points) {
            Json point = Json::object();
            point["document"] = ustr(p.document);
            point["point"] = ustr(p.id);
            points.push_back(std::move(point));
        }
        item["points"] = std::move(points);
        list.push_back(std::move(item));
    }
    Json json = Json::object();
    json["rounds"] = std::move(list);
    const QString path = rounds_file_path(review_folder);
    write_json_file(path, json, JsonForm::Plain);
    share_with_group(path);
}

SheetRound sheet_round(
    int number, const QDate& date, const QString& sheet, const QList<SheetRow>& rows)
{
    SheetRound round { number, date, sheet, {} };
    // One entry for each row, in sheet order, with repeated points kept.
    for (const SheetRow& row : rows)
        round.points.append({ row.document, row.point });
    return round;
}

QList<QPair<QString, QList<PointChange>>> sent_round_changes(
    const QList<SheetRow>& rows, int round, const QDate& date)
{
    QList<QPair<QString, QList<PointChange>>> out;
    for (const SheetRow& row : rows) {
        // Documents stay in the order they first appear, so rows of A, B, A give A with two
        // changes and then B with one.
        auto document = std::find_if(
            out.begin(), out.end(), [&row](const auto& d) { return d.first == row.document; });
        // insert returns the iterator to go on with, since adding to the list invalidates the old
        // one.
        if (document == out.end())
            document = out.insert(out.end(), { row.document, {} });
        PointChange change;
        // The page the row gives, else whichever page holds the id.
        if (row.page > 0)
            change.page_key = page_key(row.page - 1);
        change.id = ustr(row.point);
        change.round = round;
        change.round_date = date.toString(Qt::ISODate);
        change.sent_response = row.response;
        document->second.append(std::move(change));
    }
    return out;
}

} // namespace quillery::reports
