/*
 * Turns the rows of a sheet the customer returned into changes to the review points, and applies
 * them. plan_import() runs three phases over one shared ImportPlan: RowMatcher finds the point
 * each row names, ConflictResolver merges rows of the same point, and add_document_changes()
 * compares the answers with what is stored. Rows that cannot be used end up in the plan's lists,
 * which plan_summary() shows to the user. take_customer_texts() then records which rewritten
 * responses to accept, and write_imported_changes() puts the changes into a comment file under its
 * lock. The phases hold pointers into the given documents, which must stay unchanged while a plan
 * is made.
 */
#include "reports/reply_import.h"

#include <algorithm>
#include <map>

#include <QCoreApplication>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include "core/errors.h"
#include "core/file_guard.h"
#include "core/files.h"
#include "core/records.h"
#include "review/comment_file_writer.h"
#include "review/comment_store.h"
#include "review/document_lock.h"
#include "review/point_store.h"
#include "review/points.h"

namespace quillery::reports {

QList<ImportDocument> gather_import_documents(const QStringList& names,
    const QString& project_folder, const QString& review_folder, const QString& internal_ref,
    const FolderListing& listing)
{
    // An IoError from the project folder goes on to the caller; only the review folder may be
    // absent.
    const QStringList specifications = specification_files(listing(project_folder));
    QStringList review_entries;
    try {
        review_entries = listing(review_folder);
    } catch (const IoError&) {
        // No review folder (yet): no comment files.
    }
    QList<ImportDocument> documents;
    QStringList seen;
    for (const QString& name : names) {
        // A name given twice is taken once, and one that is no specification of the project is
        // left out, so its rows are later reported as "no such document".
        if (seen.contains(name) || !specifications.contains(name))
            continue;
        seen << name;
        ImportDocument document;
        document.name = name;
        // A document without a comment file is still listed, with an empty store: its rows then
        // fail with "no such point", not with "no such document".
        const QString comment = find_comment_file(name, internal_ref, review_entries);
        if (!comment.isEmpty()) {
            document.comment_file = join_path(review_folder, comment);
            try {
                document.store
                    = PointStore::from_json(quillery::read_comment_file(document.comment_file));
            } catch (const Error& e) {
                // The document stays in the list with the reason, so that the matcher can tell an
                // unreadable file from an unknown name.
                document.unreadable = e.message();
            }
        }
        documents.append(std::move(document));
    }
    return documents;
}

QString comparable_response(
    const QString& text, const QString& document, int page_number, const QString& point_id)
{
    // The prefilled header is rebuilt from the document, page and id, so that a response with the
    // header and one without it compare as equal. Its closing line feeds go because it is compared
    // with a single line.
    QString header = response_prefill(document, page_number, point_id);
    while (header.endsWith(QLatin1Char('\n')))
        header.chop(1);
    QStringList lines;
    // Spaces at the ends of lines and the kind of line end are no change of the customer's:
    // "header\r\n\r\n Agreed. \r\n" and "Agreed." both come out as "Agreed.".
    for (QString line : QString(text).remove(QLatin1Char('\r')).split(QLatin1Char('\n')))
        lines << line.trimmed();
    while (!lines.isEmpty() && lines.first().isEmpty())
        lines.removeFirst();
    // The header is dropped only as the first line with text, and only once; the same words
    // further down belong to the response. The blank lines that followed it go next.
    if (!lines.isEmpty() && lines.first() == header.trimmed())
        lines.removeFirst();
    while (!lines.isEmpty() && lines.first().isEmpty())
        lines.removeFirst();
    while (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines.join(QLatin1Char('\n'));
}

namespace {

    struct IndexedPoint {
        std::string page_key;
        std::string id;
        // Points into the store of an ImportDocument; not owned.
        const ReviewPoint* point = nullptr;
        int page_number() const
        {
            // The key gives a 0-based index and people see pages from 1, so index 4 is page 5. A
            // key that yields no index gives 0, which is no page's number.
            const int index = page_index_of(page_key);
            return index >= 0 ? index + 1 : 0;
        }
    };

    // A point id read as a number ("6.10" as 6.1), when it is one.
    std::optional<double> id_number(const QString& id)
    {
        // Up to twelve digits, and up to twelve more after a point or a comma: "6", "6.10" and
        // "6,1" are numbers, "A6", "6.1.2" and "6." are not.
        static const QRegularExpression decimal(QStringLiteral("^\\d{1,12}([.,]\\d{1,12})?$"));
        if (!decimal.match(id).hasMatch())
            return std::nullopt;
        return QString(id).replace(QLatin1Char(','), QLatin1Char('.')).toDouble();
    }

    // True when `id` could be what a spreadsheet writes for a number that was an id: "6.1"
    // for "6.10"; a number never ends in a 0 after its point, so "6.10" is still an id.
    bool may_be_shortened(const QString& id)
    {
        // "6.1" may stand for "6.10", and "6" for "6.0", so both are in doubt. "10" is too, since
        // its 0 is not behind a point; "6.10" is not.
        return id_number(id) && !(id.contains(QLatin1Char('.')) && id.endsWith(QLatin1Char('0')));
    }

    // Finds the points of one document by their exact id and, for ids a spreadsheet may have
    // rewritten, by their value as a number.
    struct DocumentIndex {
        const ImportDocument* document = nullptr;
        // A list, because the same id can stand on several pages.
        QHash<QString, QList<IndexedPoint>> by_id;
        std::map<double, QStringList> by_number; // the ids that read as this number

        explicit DocumentIndex(const ImportDocument& doc)
            : document(&doc)
        {
            for (const PageEntry& page : doc.store.pages()) {
                for (const ReviewPoint& point : page.points) {
                    const QString& id = point.id;
                    by_id[id].append(IndexedPoint { page.key, ustr(id), &point });
                    // The ids "6.1" and "6.10" both go under 6.1, which is how the matcher sees
                    // that a cell with the number 6.1 could mean either. An id that is on two
                    // pages is entered once, so it is not taken for its own twin.
                    if (const std::optional<double> n = id_number(id))
                        if (!by_number[*n].contains(id))
                            by_number[*n].append(id);
                }
            }
        }
    };

    QString reply_text(const QString& cell)
    {
        QString text = cell;
        // The pairs go first; otherwise the replacement of single carriage returns would make two
        // line feeds of each.
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
        return text.trimmed();
    }

    // True when `sheet` is `stored` come back through a file in `encoding` that lost some of
    // its characters: the same but where `stored` has a character the encoding cannot hold,
    // which came back as a "?" (or, beyond the BMP, as "??", one for each UTF-16 unit, as
    // some programs write it).
    bool lost_in_encoding(const QString& stored, const QString& sheet, SheetEncoding encoding)
    {
        // Unicode loses nothing, and equal texts have lost nothing; both count as "not lost", and
        // callers treat equality on their own.
        if (encoding == SheetEncoding::Unicode || stored == sheet)
            return false;
        const auto question_mark
            = [&sheet](qsizetype i) { return i < sheet.size() && sheet[i] == QLatin1Char('?'); };
        // Where in `sheet` the characters of `stored` read so far may end.
        QList<qsizetype> ends { 0 };
        bool lost = false;
        // Read by code points, so that a surrogate pair is one character here and not two halves.
        for (const char32_t c : stored.toUcs4()) {
            QList<qsizetype> next;
            const auto reach = [&next](qsizetype i) {
                if (!next.contains(i))
                    next.append(i);
            };
            // One character that the encoding cannot hold is enough for `lost`; without any, a
            // difference must be the customer's own edit.
            const bool held = encoding_holds(encoding, c);
            lost = lost || !held;
            const QString character = QString::fromUcs4(&c, 1);
            for (const qsizetype i : ends) {
                if (held) {
                    if (QStringView(sheet).mid(i).startsWith(character))
                        reach(i + character.size());
                    continue;
                }
                if (question_mark(i))
                    reach(i + 1);
                if (c > 0xFFFF && question_mark(i) && question_mark(i + 1))
                    reach(i + 2);
            }
            // No reading of the sheet fits any more: the texts differ in a character that the
            // encoding does hold.
            if (next.isEmpty())
                return false;
            ends = std::move(next);
        }
        // The sheet must also be used up. In Windows-1252 "a → b" may come back as "a ? b", but "a
        // ? b, agreed" has words added and is a new text.
        return lost && ends.contains(sheet.size());
    }

    QString listed_ids(const QStringList& ids)
    {
        return ids.join(QStringLiteral(" and "));
    }

    // What the rows of one point ask for.
    struct Answer {
        // Unset means that the row asks for no change, not that the stored value is to be cleared.
        std::optional<QString> reply;
        std::optional<PointStatus> status;
        // Used to find rows that disagree. An unset reply differs from a given one, so a row with
        // an answer and a second row of the same point without one are a conflict.
        bool operator==(const Answer&) const = default;
    };

    // What a point's history says of round `round`, against which a returned row is read.
    struct RoundFiling {
        // A later round has an answer: the point's latest reply and status are that one's.
        bool later_answered = false;
        QString reply; // the reply the round holds (the point's own for the latest round)
        PointStatus status = PointStatus::Open;
        QString sent; // the response the round sent (the point's own when not kept)
        QString their_text; // the customer's text of the response the round holds
        // Every reply the point holds, latest and of each round: a sheet carries the latest
        // reply when it goes out, so one of these in a row is no new answer.
        QStringList known_replies;
    };

    // Reads the point's history as it concerns one round. What the round did not keep itself is
    // taken from the point, but the point's reply and status only while no later round has
    // answered: after that they belong to the later round.
    RoundFiling round_filing(const ReviewPoint& point, int round)
    {
        RoundFiling filing;
        const RoundEntry* entry = nullptr;
        for (const RoundEntry& e : point.history) {
            if (e.round == round)
                entry = &e;
            // A later entry counts only when it holds a reply or a status; a round that was merely
            // sent does not make this one late.
            if (round > 0 && e.round > round
                && (!e.customer_reply.isEmpty() || !e.status.isEmpty()))
                filing.later_answered = true;
        }
        // A round that kept no response is compared with the point's present one.
        filing.sent = entry && !entry->response.isEmpty() ? entry->response : point.response;
        if (entry)
            filing.their_text = entry->customer_response;
        // Normalized like the replies read from the sheet, with which they are compared; a stored
        // "\r\n" would otherwise look like a new answer.
        for (const RoundEntry& e : point.history)
            if (!e.customer_reply.isEmpty())
                filing.known_replies << reply_text(e.customer_reply);
        if (!point.customer_reply.isEmpty())
            filing.known_replies << reply_text(point.customer_reply);
        // With round 3 answered and no reply kept for round 2, the reply of round 2 stays empty,
        // so that a late answer is not compared with that of round 3.
        if (entry && !entry->customer_reply.isEmpty())
            filing.reply = entry->customer_reply;
        else if (!filing.later_answered)
            filing.reply = point.customer_reply;
        // A word in the history that names no status is read as Open.
        if (entry && !entry->status.isEmpty())
            filing.status = point_status::parse(entry->status).value_or(PointStatus::Open);
        else if (!filing.later_answered)
            filing.status = point.status();
        return filing;
    }

    // A row matched to its point, with what its round holds and the customer's own text of
    // the response when they rewrote it (and it is not kept already).
    struct MatchedRow {
        // Points into the RowMatcher's indexes, so the matcher must outlive the row.
        DocumentIndex* index;
        IndexedPoint point;
        RoundFiling filing;
        std::optional<QString> their_text;
    };

    // Per point: the answer of its first row, and whether a later row disagreed.
    struct Matched {
        // Points into the RowMatcher's indexes, like that of MatchedRow.
        DocumentIndex* index;
        IndexedPoint point;
        Answer answer;
        RowNote note;
        RoundFiling filing;
        std::optional<QString> their_text;
        bool conflict = false;
    };

    // The first phase: the document and the point a row names. Rows that name none, or
    // none for sure, are listed in the plan.
    class RowMatcher {
    public:
        RowMatcher(
            const ReturnedSheet& sheet, const QList<ImportDocument>& documents, ImportPlan& plan)
            : sheet_(sheet)
            , plan_(plan)
        {
            // The indexes are all built here and the vector does not grow afterwards, so the
            // pointers that match() hands out stay valid.
            indexes_.reserve(size_t(documents.size()));
            for (const ImportDocument& document : documents)
                indexes_.emplace_back(document);
        }

        // The point `row` names, with its document's index and what the plan's round holds
        // of it; nothing when it names none.
        std::optional<MatchedRow> match(const ReturnedRow& row)
        {
            // The checks run from the document to the point and then to the response, and the
            // first that fails lists the row and ends the match. A row gets through only when
            // exactly one point is left and neither its page nor its response casts doubt on the
            // id.
            const ReturnedSheet& sheet = sheet_;
            ImportPlan& plan = plan_;
            const RowNote note { row.document, row.point, row.line, QString() };
            DocumentIndex* index = find_index(row.document);
            if (!index) {
                plan.unmatched.append(
                    { row.document, row.point, row.line, QStringLiteral("no such document") });
                return std::nullopt;
            }
            const ImportDocument& document = *index->document;
            // Asked before any point is looked up, since the store of an unreadable file is empty
            // and each row would be reported as an unknown point. The document is listed once,
            // however many rows name it.
            if (!document.unreadable.isEmpty()) {
                if (!unreadable_named.contains(document.name)) {
                    unreadable_named << document.name;
                    plan.unreadable.append({ document.name, QString(), 0, document.unreadable });
                }
                return std::nullopt;
            }
            QList<IndexedPoint> exact = index->by_id.value(row.point);
            // Without a page in the row the list keeps all its points and is refused below as
            // being on several pages; with a page that none of them is on it becomes empty, which
            // reads as "no such point".
            if (exact.size() > 1 && !row.page.isEmpty()) {
                // The same id on several pages (a hand-edited file): the page column decides.
                QList<IndexedPoint> on_page;
                for (const IndexedPoint& p : exact)
                    if (QString::number(p.page_number()) == row.page)
                        on_page.append(p);
                exact = on_page;
            }
            // Only cells that came as numbers are in doubt; an id that came as text is taken as it
            // stands.
            if (row.point_is_number && may_be_shortened(row.point)) {
                const std::optional<double> n = id_number(row.point);
                const QStringList twins = n ? index->by_number[*n] : QStringList();
                // With both "6.1" and "6.10" in the document, the number 6.1 is refused although
                // "6.1" matches exactly: it may be a "6.10" that lost its 0.
                if (twins.size() > 1) {
                    plan.doubtful_id.append({ row.document, row.point, row.line,
                        QStringLiteral("matches the points %1").arg(listed_ids(twins)) });
                    return std::nullopt;
                }
                // Only "6.10" exists and the sheet says 6.1: the likely point is named in the
                // note, but the row is not imported on a guess.
                if (exact.isEmpty() && twins.size() == 1) {
                    plan.doubtful_id.append({ row.document, row.point, row.line,
                        QStringLiteral("no such point; %1 may be meant").arg(twins.first()) });
                    return std::nullopt;
                }
            }
            if (exact.size() != 1) {
                plan.unmatched.append({ row.document, row.point, row.line,
                    exact.isEmpty() ? QStringLiteral("no such point")
                                    : QStringLiteral("the point is on several pages") });
                return std::nullopt;
            }
            const IndexedPoint& point = exact.first();
            // A sheet without a page column, or a row with an empty page, gives no reason for
            // doubt.
            const bool page_differs = sheet.has_page && !row.page.isEmpty()
                && row.page != QString::number(point.page_number());
            const RoundFiling filing = round_filing(*point.point, plan.round);
            // The sheet's response against what the round sent: the customer's words when
            // they differ; the point's own response may have changed since, which is ours.
            bool response_differs = false;
            bool ours_changed = false;
            QString then;
            // The header to strip is built from the matched document and point, not from the row,
            // whose name may differ in letter case.
            const auto comparable = [&](const QString& text) {
                return comparable_response(
                    text, document.name, point.page_number(), qstr(point.id));
            };
            // Three texts are compared: what the round sent, what the point says now, and what
            // came back. Without a response column neither flag is set and the row passes on its
            // id alone.
            if (sheet.has_response) {
                const QString sent = comparable(filing.sent);
                const QString now = comparable(point.point->response);
                then = comparable(row.response);
                response_differs = sent != then && !lost_in_encoding(sent, then, sheet.encoding);
                // The customer returned what was sent, but the point's response has been edited
                // since; the row is still imported and only noted.
                ours_changed = !response_differs && now != sent;
            }
            // Either difference alone is accepted, as a page can move and a response can be
            // rewritten. Both together suggest that the id now belongs to another point.
            if (page_differs && response_differs) {
                plan.doubtful_id.append({ row.document, row.point, row.line,
                    QStringLiteral("the point is on page %1 and its response differs")
                        .arg(point.page_number()) });
                return std::nullopt;
            }
            // The id matches a point exactly here, but it is a number that could have lost a 0; a
            // response that differs takes away the only other sign that the point is the right
            // one.
            if (sheet.typed && row.point_is_number && may_be_shortened(row.point)
                && response_differs) {
                plan.doubtful_id.append({ row.document, row.point, row.line,
                    QStringLiteral("a number in the sheet, and the point's response differs") });
                return std::nullopt;
            }
            if (ours_changed)
                plan.response_changed.append(note);
            MatchedRow matched { index, point, filing, std::nullopt };
            // A text that the round holds already is no new proposal, so importing the same sheet
            // twice does not ask again. For the same reason an emptied response counts for nothing
            // when the round holds no text of theirs.
            if (response_differs && then != comparable(filing.their_text))
                matched.their_text = then;
            return matched;
        }

    private:
        DocumentIndex* find_index(const QString& name)
        {
            // An exact name wins, even when another document differs from it only in letter case.
            for (DocumentIndex& index : indexes_)
                if (index.document->name == name)
                    return &index;
            // A name whose letter case the customer changed still names one document.
            DocumentIndex* found = nullptr;
            for (DocumentIndex& index : indexes_)
                if (index.document->name.compare(name, Qt::CaseInsensitive) == 0) {
                    // Two documents fit when case is ignored, as "A.pdf" and "a.pdf" do for
                    // "A.PDF": neither is chosen.
                    if (found)
                        return nullptr;
                    found = &index;
                }
            return found;
        }

        const ReturnedSheet& sheet_;
        ImportPlan& plan_;
        // Owns what the `index` pointers of MatchedRow and Matched point to.
        std::vector<DocumentIndex> indexes_;
        QStringList unreadable_named;
    };

    // What a matched row asks for; a status word that names no status is listed.
    Answer row_answer(const ReturnedRow& row, const ReturnedSheet& sheet, ImportPlan& plan)
    {
        Answer answer;
        // An empty cell leaves the stored reply alone; a customer cannot delete a reply by
        // clearing it.
        if (sheet.has_reply) {
            const QString reply = reply_text(row.reply);
            if (!reply.isEmpty())
                answer.reply = reply;
        }
        if (sheet.has_status && !row.status.trimmed().isEmpty()) {
            answer.status = point_status::parse(row.status);
            // Only the status is dropped; a reply in the same row still counts.
            if (!answer.status)
                plan.unknown_status.append(
                    { row.document, row.point, row.line, row.status.trimmed() });
        }
        return answer;
    }

    // The second phase: the rows of one point that ask for different things. The first row
    // of a point stands for it; a point whose rows disagree is listed and marked.
    class ConflictResolver {
    public:
        explicit ConflictResolver(ImportPlan& plan)
            : plan_(plan)
        {
        }

        // Keeps the first row of each point. A later row is only compared with it in reply and
        // status, and adds nothing of its own; the first row's text of the response stands.
        void add(const ReturnedRow& row, const MatchedRow& found, const Answer& answer)
        {
            ImportPlan& plan = plan_;
            DocumentIndex* index = found.index;
            const IndexedPoint& point = found.point;
            const ImportDocument& document = *index->document;
            const RowNote note { row.document, row.point, row.line, QString() };
            // The document's own name is used, so rows that spell it in different letter case meet
            // under one key. The page key keeps apart points with the same id on different pages.
            const QString key = document.name + QLatin1Char('\n') + qstr(point.page_key)
                + QLatin1Char('\n') + qstr(point.id);
            if (const auto at = matched_at.constFind(key); at != matched_at.cend()) {
                Matched& first = matched_[*at];
                // Listed at the first disagreement only. The mark stays even when a third row
                // agrees again, and the third phase then skips the point as a whole.
                if (!(first.answer == answer) && !first.conflict) {
                    first.conflict = true;
                    plan.conflicting.append({ row.document, row.point, row.line,
                        QStringLiteral("also in row %1 with another answer")
                            .arg(first.note.line) });
                }
                return;
            }
            // The size before the push is the new element's index. An index is stored and not a
            // pointer, because the vector grows and may move its elements.
            matched_at.insert(key, matched_.size());
            matched_.push_back({ index, point, answer, note, found.filing, found.their_text });
        }

        const std::vector<Matched>& matched() const { return matched_; }

    private:
        ImportPlan& plan_;
        std::vector<Matched> matched_;
        QHash<QString, size_t> matched_at; // "{document}\n{page key}\n{id}" -> index in matched
    };

    // The third phase: the changes of each document, in sheet order, and what they count.
    void add_document_changes(
        const std::vector<Matched>& matched, SheetEncoding encoding, ImportPlan& plan)
    {
        // From a document's index to its place in plan.documents; a document gets its place with
        // its first real change.
        QHash<const DocumentIndex*, qsizetype> document_at;
        for (const Matched& m : matched) {
            if (m.conflict)
                continue;
            const ReviewPoint& stored = *m.point.point;
            PointChange change { m.point.page_key, m.point.id, {}, {} };
            // Each is 0 or 1 for this row and is added to the document's totals once the change is
            // known to hold something.
            int new_reply = 0, changed_reply = 0, changed_status = 0, late = 0;
            std::optional<ReplacedReply> replaced;
            // The reply the row's round holds: the point's own, unless a later round answered.
            const QString stored_reply = m.filing.reply;
            // An older reply that comes back, from whichever round, is one the sheet carried out
            // and not a new answer.
            if (m.answer.reply && *m.answer.reply != stored_reply
                && !m.filing.known_replies.contains(*m.answer.reply)) {
                // The reply came back damaged by the file's encoding but otherwise the same, so
                // the stored one is kept and the row noted.
                if (lost_in_encoding(reply_text(stored_reply), *m.answer.reply, encoding)) {
                    plan.lost_characters.append({ m.note.document, m.note.point, m.note.line,
                        QStringLiteral("unchanged (characters the file's encoding cannot hold)") });
                } else if (m.filing.later_answered) {
                    // Only the history gets a late reply; the point's own is the later round's and
                    // must not be overwritten.
                    change.round_reply = m.answer.reply;
                    late = 1;
                } else {
                    // Set twice on purpose: once for the point itself and once for the round's
                    // entry in its history.
                    change.reply = m.answer.reply;
                    change.round_reply = m.answer.reply;
                    if (stored_reply.isEmpty()) {
                        new_reply = 1;
                    } else {
                        changed_reply = 1;
                        replaced = ReplacedReply { m.note.point, m.note.line, stored_reply,
                            *m.answer.reply };
                    }
                }
            }
            if (m.answer.status && *m.answer.status != m.filing.status) {
                // The round records its status in any case; the lines below decide whether the
                // point's own changes with it.
                change.round_status = point_status::word(*m.answer.status);
                if (m.filing.later_answered) {
                    // Set and not added, so a row whose reply and status are both late counts as
                    // one late answer.
                    late = 1;
                } else if (*m.answer.status != stored.status()) {
                    // The round's record may differ from the sheet while the point already has the
                    // status; then only the history is brought up to date.
                    change.status = m.answer.status;
                    changed_status = 1;
                }
            }
            if (m.their_text)
                change.customer_response = m.their_text;
            // Documents in which nothing changes stay out of the plan; plan_summary() relies on
            // this when it finds no documents and says that no reply or status differs.
            if (!change.reply && !change.status && !change.round_reply && !change.round_status
                && !change.customer_response)
                continue;
            // Filled in after the check above, since a round and a date alone are no change.
            change.round = plan.round;
            change.round_date = plan.round_date.toString(Qt::ISODate);
            auto at = document_at.constFind(m.index);
            if (at == document_at.cend()) {
                const ImportDocument& document = *m.index->document;
                plan.documents.append(DocumentImport {
                    document.name, document.comment_file, document.open_here, {} });
                at = document_at.insert(m.index, plan.documents.size() - 1);
            }
            // Taken after the append above, which may move the list's elements.
            DocumentImport& target = plan.documents[*at];
            // Must come before the change is appended: the present size of the list is the index
            // the change is about to get. take_customer_texts() finds the change by this index and
            // the document's, so neither list may be reordered afterwards.
            if (m.their_text)
                plan.proposals.append({ m.note.document, m.note.point, m.note.line,
                    comparable_response(
                        m.filing.sent, target.document, m.point.page_number(), qstr(m.point.id)),
                    *m.their_text, *at, target.changes.size() });
            target.changes.append(std::move(change));
            target.new_replies += new_reply;
            target.changed_replies += changed_reply;
            target.changed_statuses += changed_status;
            target.late_answers += late;
            if (replaced)
                target.replaced.append(std::move(*replaced));
        }
    }

} // namespace

// Makes the plan without changing a document or a file. The round and its date are settled first,
// because matching reads the round from the plan and every change carries both.
ImportPlan plan_import(
    const ReturnedSheet& sheet, const QList<ImportDocument>& documents, const SheetRounds& rounds)
{
    ImportPlan plan;
    // Rows without a point count as read too.
    plan.rows = int(sheet.rows.size() + sheet.remarks.size());
    plan.encoding = sheet.encoding;
    // A sheet without its round answers the last one sent; with none kept, the first.
    plan.round = sheet.round > 0 ? sheet.round
                                 : (rounds.rounds.isEmpty() ? 1 : rounds.rounds.last().number);
    const SheetRound* sent_round = rounds.find(plan.round);
    // The date comes from the stored round, else from the sheet, else it is today's.
    plan.round_date = sent_round && sent_round->date.isValid() ? sent_round->date
        : sheet.round_date.isValid()                           ? sheet.round_date
                                                               : QDate::currentDate();
    plan.remarks = sheet.remarks;
    // Has to live until add_document_changes() is done, since the matched rows point into its
    // indexes.
    RowMatcher matcher(sheet, documents, plan);
    ConflictResolver resolver(plan);
    for (const ReturnedRow& row : sheet.rows)
        if (const auto found = matcher.match(row)) {
            const Answer answer = row_answer(row, sheet, plan);
            resolver.add(row, *found, answer);
        }
    // The points the round sent that came back in no row.
    if (sent_round) {
        // Built from every row, matched or not, so a row refused for another reason is not also
        // reported as absent. A row whose id came back as "6.1" does not stand for a sent "6.10",
        // which is then listed here as well.
        QSet<QString> returned;
        for (const ReturnedRow& row : sheet.rows)
            returned.insert(row.document.toLower() + QLatin1Char('\n') + row.point);
        for (const SheetRoundPoint& sent : sent_round->points)
            if (!returned.contains(sent.document.toLower() + QLatin1Char('\n') + sent.id))
                plan.missing.append(
                    { sent.document, sent.id, 0, QStringLiteral("not in the returned sheet") });
    }
    // Comes last, as any row up to the end of the sheet may put an earlier one in conflict.
    add_document_changes(resolver.matched(), sheet.encoding, plan);
    return plan;
}

namespace {

    // Lists are cut after this many entries so that the summary stays readable: 15 notes show 12
    // lines and "... and 3 more".
    constexpr int kListedRows = 12;

    QString row_line(const RowNote& note)
    {
        QString line = QStringLiteral("  %1, point %2").arg(note.document, note.point);
        if (note.line > 0)
            line += QStringLiteral(" (row %1)").arg(note.line);
        if (!note.detail.isEmpty())
            line += QStringLiteral(": ") + note.detail;
        return line;
    }

    void add_list(QStringList& out, const QString& heading, const QList<RowNote>& notes)
    {
        // With no notes the heading and the blank line before it are left out too, so callers need
        // not check.
        if (notes.isEmpty())
            return;
        out << QString() << heading;
        for (qsizetype i = 0; i < notes.size() && i < kListedRows; ++i)
            out << row_line(notes[i]);
        if (notes.size() > kListedRows)
            out << QStringLiteral("  ... and %1 more").arg(notes.size() - kListedRows);
    }

    // The first line of a reply, quoted; " …" in the quotes when more lines follow.
    QString first_line(const QString& text)
    {
        // Line ends are made uniform first, so one search finds the end of the first line:
        // "Agreed.\r\nSee page 4" is shown as "Agreed. …" in quotes.
        const QString lines = reply_text(text);
        const qsizetype end = lines.indexOf(QLatin1Char('\n'));
        return QLatin1Char('"') + (end < 0 ? lines : lines.left(end) + QStringLiteral(" …"))
            + QLatin1Char('"');
    }

    // "1 row" or "{n} rows" in the window's language.
    QString counted(int n, const char* one, const char* many)
    {
        // The singular is a text of its own and not a form of the "%n" one, so it reads correctly
        // without a translation loaded; 0 takes the plural.
        return n == 1
            ? QCoreApplication::translate("quillery::reports::ImportSummary", one)
            : QCoreApplication::translate("quillery::reports::ImportSummary", many, nullptr, n);
    }

} // namespace

QString plan_summary(const ImportPlan& plan, const QString& sheet_name)
{
    QStringList out;
    out << QCoreApplication::translate("quillery::reports::ImportSummary", "%1: %2 read.")
               .arg(sheet_name,
                   counted(plan.rows,
                       QT_TRANSLATE_NOOP("quillery::reports::ImportSummary", "1 row"),
                       QT_TRANSLATE_N_NOOP("quillery::reports::ImportSummary", "%n rows")));
    if (plan.encoding == SheetEncoding::Windows1252)
        out << QCoreApplication::translate("quillery::reports::ImportSummary",
            "The file is not UTF-8: it is read as Windows-1252, which cannot "
            "hold every character.");
    out << QCoreApplication::translate(
        "quillery::reports::ImportSummary", "Answers to round %1 (%2).")
               .arg(plan.round)
               .arg(plan.round_date.toString(Qt::ISODate));
    out << QString();
    // Remarks alone are still something to import, so the plain "Nothing to import" is kept for a
    // plan with neither documents nor remarks.
    if (plan.documents.isEmpty() && plan.remarks.isEmpty()) {
        out << QCoreApplication::translate("quillery::reports::ImportSummary",
            "Nothing to import: no reply or status differs from the points.");
    } else if (plan.documents.isEmpty()) {
        out << QCoreApplication::translate(
            "quillery::reports::ImportSummary", "No reply or status differs from the points.");
    } else {
        out << QCoreApplication::translate("quillery::reports::ImportSummary", "To import:");
        for (const DocumentImport& document : plan.documents) {
            QStringList parts;
            // Counts of zero are left out, so a document's line names only what changes in it.
            if (document.new_replies > 0)
                parts << counted(document.new_replies,
                    QT_TRANSLATE_NOOP("quillery::reports::ImportSummary", "1 new reply"),
                    QT_TRANSLATE_N_NOOP("quillery::reports::ImportSummary", "%n new replies"));
            if (document.changed_replies > 0)
                parts << counted(document.changed_replies,
                    QT_TRANSLATE_NOOP("quillery::reports::ImportSummary", "1 changed reply"),
                    QT_TRANSLATE_N_NOOP("quillery::reports::ImportSummary", "%n changed replies"));
            if (document.changed_statuses > 0)
                parts << counted(document.changed_statuses,
                    QT_TRANSLATE_NOOP("quillery::reports::ImportSummary", "1 status changed"),
                    QT_TRANSLATE_N_NOOP("quillery::reports::ImportSummary", "%n statuses changed"));
            if (document.late_answers > 0)
                parts << counted(document.late_answers,
                             QT_TRANSLATE_NOOP("quillery::reports::ImportSummary", "1 late answer"),
                             QT_TRANSLATE_N_NOOP(
                                 "quillery::reports::ImportSummary", "%n late answers"))
                        + QCoreApplication::translate("quillery::reports::ImportSummary",
                            " (kept under round %1, the later answer stays)")
                              .arg(plan.round);
            const qsizetype rewritten
                = std::count_if(plan.proposals.cbegin(), plan.proposals.cend(),
                    [&](const ResponseProposal& p) { return p.document == document.document; });
            if (rewritten > 0)
                parts << counted(int(rewritten),
                    QT_TRANSLATE_NOOP("quillery::reports::ImportSummary", "1 response rewritten"),
                    QT_TRANSLATE_N_NOOP(
                        "quillery::reports::ImportSummary", "%n responses rewritten"));
            out << QStringLiteral("  %1: %2")
                       .arg(document.document, parts.join(QStringLiteral(", ")));
            // Every reply that is replaced, so that none is replaced unseen.
            for (const ReplacedReply& reply : document.replaced)
                out << QCoreApplication::translate(
                    "quillery::reports::ImportSummary", "    point %1 (row %2): %3 → %4")
                           .arg(reply.point)
                           .arg(reply.line)
                           .arg(first_line(reply.before), first_line(reply.after));
        }
    }
    if (!plan.proposals.isEmpty()) {
        // Turned into row notes so that add_list() can show them with the same limit as the other
        // lists.
        QList<RowNote> rewritten;
        for (const ResponseProposal& p : plan.proposals)
            rewritten.append({ p.document, p.point, p.line, QString() });
        add_list(out,
            QCoreApplication::translate("quillery::reports::ImportSummary",
                "Responses the customer rewrote (unless taken, theirs is kept in the "
                "history as their proposal):"),
            rewritten);
    }
    if (!plan.remarks.isEmpty()) {
        out << QString()
            << QCoreApplication::translate("quillery::reports::ImportSummary",
                   "Rows without a point, kept in the notepad as \"%1\":")
                   .arg(remarks_note_title(plan.round, plan.round_date));
        // The same limit as in add_list(), written out here because a remark has a text but no
        // document or point.
        for (qsizetype i = 0; i < plan.remarks.size() && i < kListedRows; ++i)
            out << QCoreApplication::translate("quillery::reports::ImportSummary", "  row %1: %2")
                       .arg(plan.remarks[i].line)
                       .arg(first_line(plan.remarks[i].text));
        if (plan.remarks.size() > kListedRows)
            out << QCoreApplication::translate(
                "quillery::reports::ImportSummary", "  ... and %1 more")
                       .arg(plan.remarks.size() - kListedRows);
    }
    add_list(out,
        QCoreApplication::translate("quillery::reports::ImportSummary",
            "Points of round %1 not in the returned sheet (left as they are):")
            .arg(plan.round),
        plan.missing);
    add_list(out,
        QCoreApplication::translate("quillery::reports::ImportSummary", "Replies left as stored:"),
        plan.lost_characters);
    add_list(out,
        QCoreApplication::translate(
            "quillery::reports::ImportSummary", "Rows that match no point (not imported):"),
        plan.unmatched);
    add_list(out,
        QCoreApplication::translate("quillery::reports::ImportSummary",
            "Point ids a spreadsheet program may have changed (not imported):"),
        plan.doubtful_id);
    add_list(out,
        QCoreApplication::translate("quillery::reports::ImportSummary",
            "Points given in rows that disagree (not imported):"),
        plan.conflicting);
    add_list(out,
        QCoreApplication::translate("quillery::reports::ImportSummary",
            "Responses changed since the sheet was made (imported all the same):"),
        plan.response_changed);
    add_list(out,
        QCoreApplication::translate("quillery::reports::ImportSummary",
            "Unknown status words (the status is left as it is):"),
        plan.unknown_status);
    if (!plan.unreadable.isEmpty()) {
        out << QString()
            << QCoreApplication::translate("quillery::reports::ImportSummary",
                   "Comment files that cannot be read (not imported):");
        // These notes name a whole file, without point or row, and are listed without a limit,
        // since each stands for all the rows of its document.
        for (const RowNote& note : plan.unreadable)
            out << QStringLiteral("  %1: %2").arg(note.document, note.detail);
    }
    return out.join(QLatin1Char('\n'));
}

void take_customer_texts(ImportPlan& plan, const QList<bool>& taken)
{
    // `taken` goes by the order of plan.proposals. When it is shorter, the proposals beyond its
    // end keep the choice they have.
    for (qsizetype i = 0; i < plan.proposals.size() && i < taken.size(); ++i) {
        const ResponseProposal& p = plan.proposals[i];
        if (p.document_index < 0 || p.document_index >= plan.documents.size())
            continue;
        QList<PointChange>& changes = plan.documents[p.document_index].changes;
        // Only the choice is stored here; apply_round() replaces the response when the change is
        // applied.
        if (p.change_index >= 0 && p.change_index < changes.size())
            changes[p.change_index].take_customer_response = taken[i];
    }
}

QString remarks_note_title(int round, const QDate& date)
{
    // plan_summary() quotes this title to the user, so it must be the one the note really gets.
    return QStringLiteral("Customer remarks — round %1 (%2)")
        .arg(round)
        .arg(date.toString(Qt::ISODate));
}

namespace {

    // The round's part of a change, in the point's history.
    void apply_round(ReviewPoint& point, const PointChange& change)
    {
        // Without a round there is no history entry to fill, but a customer's text that was taken
        // must still reach the point.
        if (change.round <= 0 && !change.take_customer_response)
            return;
        if (change.round > 0) {
            RoundEntry& entry = point.round_entry(change.round);
            // An entry that has a date keeps it; a second import into the same round does not move
            // it.
            if (entry.date.isEmpty())
                entry.date = change.round_date;
            // Stored before the response is checked below, so a given sent text is preferred to
            // the point's present one.
            if (change.sent_response)
                entry.response = *change.sent_response;
            if (change.round_reply)
                entry.customer_reply = *change.round_reply;
            if (change.round_status)
                entry.status = *change.round_status;
            if (change.customer_response)
                entry.customer_response = *change.customer_response;
            // Ours stays in the history when theirs replaces it.
            if (change.take_customer_response && entry.response.isEmpty())
                entry.response = point.response;
        }
        // Must stay after the block above, which saves our response into the history; the other
        // way round theirs would be saved as ours. The choice alone does nothing without a text.
        if (change.take_customer_response && change.customer_response)
            point.response = *change.customer_response;
    }

} // namespace

// Applies the changes in memory and returns how many points differ afterwards. A change whose
// point is no longer in the store is skipped and not counted.
int apply_point_changes(PointStore& store, const QList<PointChange>& changes)
{
    int changed = 0;
    for (const PointChange& change : changes) {
        const QString id = qstr(change.id);
        ReviewPoint* point = nullptr;
        if (!change.page_key.empty()) {
            point = store.find(page_index_of(change.page_key), id);
        } else {
            // Without a page: the first page that holds the id.
            for (const PageEntry& page : store.pages())
                if (!point && store.find(page.index, id))
                    point = store.find(page.index, id);
        }
        if (!point)
            continue;
        // A full copy to compare with, so a change that sets what is there already does not count
        // and need not cause a write.
        const ReviewPoint before = *point;
        if (change.reply)
            point->customer_reply = *change.reply;
        if (change.status)
            point->set_status(*change.status);
        apply_round(*point, change);
        if (!point->same_fields(before))
            ++changed;
    }
    return changed;
}

// Returns an empty string on success, otherwise the reason in words; an Error thrown while reading
// or writing is turned into such a reason too.
QString write_imported_changes(const QString& comment_file, const QList<PointChange>& changes)
{
    // Taken before the file is read, so that no other holder of the lock can change the file
    // between reading and writing.
    DocumentLock lock(comment_file);
    switch (lock.take()) {
    case DocumentLock::Outcome::Taken:
        break;
    case DocumentLock::Outcome::HeldElsewhere: {
        return QStringLiteral("open in another window (%1)").arg(owner_name(lock.owner()));
    }
    case DocumentLock::Outcome::Failed:
        return lock.error();
    }
    try {
        // Written after the one rule of every comment-file writer; the file was read just now.
        FileGuard files;
        CommentFileWriter writer(files);
        // Read afresh under the lock and not taken from the plan's documents, which may be older
        // by now; the changes find their points by page and id.
        PointStore store = PointStore::from_json(quillery::read_comment_file(comment_file));
        writer.read(comment_file);
        // When nothing changed the file is not written, and that is a success. write() gets the
        // lock and refuses when it is not held.
        if (apply_point_changes(store, changes) > 0 && !writer.write(comment_file, store, &lock))
            return QStringLiteral("its lock is not held");
    } catch (const Error& e) {
        return e.message();
    }
    return QString();
}

} // namespace quillery::reports
