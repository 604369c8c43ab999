#include "reports/reply_import.h"

#include <map>

#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>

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
        if (seen.contains(name) || !specifications.contains(name))
            continue;
        seen << name;
        ImportDocument document;
        document.name = name;
        const QString comment = find_comment_file(name, internal_ref, review_entries);
        if (!comment.isEmpty()) {
            document.comment_file = join_path(review_folder, comment);
            try {
                document.store
                    = PointStore::from_json(quillery::read_comment_file(document.comment_file));
            } catch (const Error& e) {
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
    QString header = response_prefill(document, page_number, point_id);
    while (header.endsWith(QLatin1Char('\n')))
        header.chop(1);
    QStringList lines;
    for (QString line : QString(text).remove(QLatin1Char('\r')).split(QLatin1Char('\n')))
        lines << line.trimmed();
    while (!lines.isEmpty() && lines.first().isEmpty())
        lines.removeFirst();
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
        const ReviewPoint* point = nullptr;
        int page_number() const
        {
            const int index = page_index_of(page_key);
            return index >= 0 ? index + 1 : 0;
        }
    };

    // A point id read as a number ("6.10" as 6.1), when it is one.
    std::optional<double> id_number(const QString& id)
    {
        static const QRegularExpression decimal(QStringLiteral("^\\d{1,12}([.,]\\d{1,12})?$"));
        if (!decimal.match(id).hasMatch())
            return std::nullopt;
        return QString(id).replace(QLatin1Char(','), QLatin1Char('.')).toDouble();
    }

    // True when `id` could be what a spreadsheet writes for a number that was an id: "6.1"
    // for "6.10"; a number never ends in a 0 after its point, so "6.10" is still an id.
    bool may_be_shortened(const QString& id)
    {
        return id_number(id) && !(id.contains(QLatin1Char('.')) && id.endsWith(QLatin1Char('0')));
    }

    struct DocumentIndex {
        const ImportDocument* document = nullptr;
        QHash<QString, QList<IndexedPoint>> by_id;
        std::map<double, QStringList> by_number; // the ids that read as this number

        explicit DocumentIndex(const ImportDocument& doc)
            : document(&doc)
        {
            for (const PageEntry& page : doc.store.pages()) {
                for (const ReviewPoint& point : page.points) {
                    const QString& id = point.id;
                    by_id[id].append(IndexedPoint { page.key, ustr(id), &point });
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
        if (encoding == SheetEncoding::Unicode || stored == sheet)
            return false;
        const auto question_mark
            = [&sheet](qsizetype i) { return i < sheet.size() && sheet[i] == QLatin1Char('?'); };
        // Where in `sheet` the characters of `stored` read so far may end.
        QList<qsizetype> ends { 0 };
        bool lost = false;
        for (const char32_t c : stored.toUcs4()) {
            QList<qsizetype> next;
            const auto reach = [&next](qsizetype i) {
                if (!next.contains(i))
                    next.append(i);
            };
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
            if (next.isEmpty())
                return false;
            ends = std::move(next);
        }
        return lost && ends.contains(sheet.size());
    }

    QString listed_ids(const QStringList& ids)
    {
        return ids.join(QStringLiteral(" and "));
    }

    // What the rows of one point ask for.
    struct Answer {
        std::optional<QString> reply;
        std::optional<PointStatus> status;
        bool operator==(const Answer&) const = default;
    };

    // Per point: the answer of its first row, and whether a later row disagreed.
    struct Matched {
        DocumentIndex* index;
        IndexedPoint point;
        Answer answer;
        RowNote note;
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
            indexes_.reserve(size_t(documents.size()));
            for (const ImportDocument& document : documents)
                indexes_.emplace_back(document);
        }

        // The point `row` names, with its document's index; nothing when it names none.
        std::optional<std::pair<DocumentIndex*, IndexedPoint>> match(const ReturnedRow& row)
        {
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
            if (!document.unreadable.isEmpty()) {
                if (!unreadable_named.contains(document.name)) {
                    unreadable_named << document.name;
                    plan.unreadable.append({ document.name, QString(), 0, document.unreadable });
                }
                return std::nullopt;
            }
            QList<IndexedPoint> exact = index->by_id.value(row.point);
            if (exact.size() > 1 && !row.page.isEmpty()) {
                // The same id on several pages (a hand-edited file): the page column decides.
                QList<IndexedPoint> on_page;
                for (const IndexedPoint& p : exact)
                    if (QString::number(p.page_number()) == row.page)
                        on_page.append(p);
                exact = on_page;
            }
            if (row.point_is_number && may_be_shortened(row.point)) {
                const std::optional<double> n = id_number(row.point);
                const QStringList twins = n ? index->by_number[*n] : QStringList();
                if (twins.size() > 1) {
                    plan.doubtful_id.append({ row.document, row.point, row.line,
                        QStringLiteral("matches the points %1").arg(listed_ids(twins)) });
                    return std::nullopt;
                }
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
            const bool page_differs = sheet.has_page && !row.page.isEmpty()
                && row.page != QString::number(point.page_number());
            bool response_differs = false;
            if (sheet.has_response) {
                const QString now = comparable_response(
                    point.point->response, document.name, point.page_number(), qstr(point.id));
                const QString then = comparable_response(
                    row.response, document.name, point.page_number(), qstr(point.id));
                response_differs = now != then && !lost_in_encoding(now, then, sheet.encoding);
            }
            if (page_differs && response_differs) {
                plan.doubtful_id.append({ row.document, row.point, row.line,
                    QStringLiteral("the point is on page %1 and its response differs")
                        .arg(point.page_number()) });
                return std::nullopt;
            }
            if (sheet.typed && row.point_is_number && may_be_shortened(row.point)
                && response_differs) {
                plan.doubtful_id.append({ row.document, row.point, row.line,
                    QStringLiteral("a number in the sheet, and the point's response differs") });
                return std::nullopt;
            }
            if (response_differs)
                plan.response_changed.append(note);

            return std::pair { index, point };
        }

    private:
        DocumentIndex* find_index(const QString& name)
        {
            for (DocumentIndex& index : indexes_)
                if (index.document->name == name)
                    return &index;
            // A name whose letter case the customer changed still names one document.
            DocumentIndex* found = nullptr;
            for (DocumentIndex& index : indexes_)
                if (index.document->name.compare(name, Qt::CaseInsensitive) == 0) {
                    if (found)
                        return nullptr;
                    found = &index;
                }
            return found;
        }

        const ReturnedSheet& sheet_;
        ImportPlan& plan_;
        std::vector<DocumentIndex> indexes_;
        QStringList unreadable_named;
    };

    // What a matched row asks for; a status word that names no status is listed.
    Answer row_answer(const ReturnedRow& row, const ReturnedSheet& sheet, ImportPlan& plan)
    {
        Answer answer;
        if (sheet.has_reply) {
            const QString reply = reply_text(row.reply);
            if (!reply.isEmpty())
                answer.reply = reply;
        }
        if (sheet.has_status && !row.status.trimmed().isEmpty()) {
            answer.status = point_status::parse(row.status);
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

        void add(const ReturnedRow& row, DocumentIndex* index, const IndexedPoint& point,
            const Answer& answer)
        {
            ImportPlan& plan = plan_;
            const ImportDocument& document = *index->document;
            const RowNote note { row.document, row.point, row.line, QString() };
            const QString key = document.name + QLatin1Char('\n') + qstr(point.page_key)
                + QLatin1Char('\n') + qstr(point.id);
            if (const auto at = matched_at.constFind(key); at != matched_at.cend()) {
                Matched& first = matched_[*at];
                if (!(first.answer == answer) && !first.conflict) {
                    first.conflict = true;
                    plan.conflicting.append({ row.document, row.point, row.line,
                        QStringLiteral("also in row %1 with another answer")
                            .arg(first.note.line) });
                }
                return;
            }
            matched_at.insert(key, matched_.size());
            matched_.push_back({ index, point, answer, note });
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
        QHash<const DocumentIndex*, qsizetype> document_at;
        for (const Matched& m : matched) {
            if (m.conflict)
                continue;
            const ReviewPoint& stored = *m.point.point;
            PointChange change { m.point.page_key, m.point.id, {}, {} };
            int new_reply = 0, changed_reply = 0, changed_status = 0;
            std::optional<ReplacedReply> replaced;
            const QString stored_reply = stored.customer_reply;
            if (m.answer.reply && *m.answer.reply != stored_reply) {
                if (lost_in_encoding(reply_text(stored_reply), *m.answer.reply, encoding)) {
                    plan.lost_characters.append({ m.note.document, m.note.point, m.note.line,
                        QStringLiteral("unchanged (characters the file's encoding cannot hold)") });
                } else {
                    change.reply = m.answer.reply;
                    if (stored_reply.isEmpty()) {
                        new_reply = 1;
                    } else {
                        changed_reply = 1;
                        replaced = ReplacedReply { m.note.point, m.note.line, stored_reply,
                            *m.answer.reply };
                    }
                }
            }
            if (m.answer.status && *m.answer.status != stored.status()) {
                change.status = m.answer.status;
                changed_status = 1;
            }
            if (!change.reply && !change.status)
                continue;
            auto at = document_at.constFind(m.index);
            if (at == document_at.cend()) {
                const ImportDocument& document = *m.index->document;
                plan.documents.append(DocumentImport {
                    document.name, document.comment_file, document.open_here, {} });
                at = document_at.insert(m.index, plan.documents.size() - 1);
            }
            DocumentImport& target = plan.documents[*at];
            target.changes.append(std::move(change));
            target.new_replies += new_reply;
            target.changed_replies += changed_reply;
            target.changed_statuses += changed_status;
            if (replaced)
                target.replaced.append(std::move(*replaced));
        }
    }

} // namespace

ImportPlan plan_import(const ReturnedSheet& sheet, const QList<ImportDocument>& documents)
{
    ImportPlan plan;
    plan.rows = int(sheet.rows.size());
    plan.encoding = sheet.encoding;
    RowMatcher matcher(sheet, documents, plan);
    ConflictResolver resolver(plan);
    for (const ReturnedRow& row : sheet.rows)
        if (const auto found = matcher.match(row)) {
            const Answer answer = row_answer(row, sheet, plan);
            resolver.add(row, found->first, found->second, answer);
        }
    add_document_changes(resolver.matched(), sheet.encoding, plan);
    return plan;
}

namespace {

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
        const QString lines = reply_text(text);
        const qsizetype end = lines.indexOf(QLatin1Char('\n'));
        return QLatin1Char('"') + (end < 0 ? lines : lines.left(end) + QStringLiteral(" …"))
            + QLatin1Char('"');
    }

    QString counted(int n, const QString& one, const QString& many)
    {
        return n == 1 ? QStringLiteral("1 ") + one : QStringLiteral("%1 ").arg(n) + many;
    }

} // namespace

QString plan_summary(const ImportPlan& plan, const QString& sheet_name)
{
    QStringList out;
    out << QStringLiteral("%1: %2 read.")
               .arg(sheet_name, counted(plan.rows, QStringLiteral("row"), QStringLiteral("rows")));
    if (plan.encoding == SheetEncoding::Windows1252)
        out << QStringLiteral("The file is not UTF-8: it is read as Windows-1252, which cannot "
                              "hold every character.");
    out << QString();
    if (plan.documents.isEmpty()) {
        out << QStringLiteral("Nothing to import: no reply or status differs from the points.");
    } else {
        out << QStringLiteral("To import:");
        for (const DocumentImport& document : plan.documents) {
            QStringList parts;
            if (document.new_replies > 0)
                parts << counted(document.new_replies, QStringLiteral("new reply"),
                    QStringLiteral("new replies"));
            if (document.changed_replies > 0)
                parts << counted(document.changed_replies, QStringLiteral("changed reply"),
                    QStringLiteral("changed replies"));
            if (document.changed_statuses > 0)
                parts << counted(document.changed_statuses, QStringLiteral("status changed"),
                    QStringLiteral("statuses changed"));
            out << QStringLiteral("  %1: %2")
                       .arg(document.document, parts.join(QStringLiteral(", ")));
            // Every reply that is replaced, so that none is replaced unseen.
            for (const ReplacedReply& reply : document.replaced)
                out << QStringLiteral("    point %1 (row %2): %3 → %4")
                           .arg(reply.point)
                           .arg(reply.line)
                           .arg(first_line(reply.before), first_line(reply.after));
        }
    }
    add_list(out, QStringLiteral("Replies left as stored:"), plan.lost_characters);
    add_list(out, QStringLiteral("Rows that match no point (not imported):"), plan.unmatched);
    add_list(out,
        QStringLiteral("Point ids a spreadsheet program may have changed (not imported):"),
        plan.doubtful_id);
    add_list(out, QStringLiteral("Points given in rows that disagree (not imported):"),
        plan.conflicting);
    add_list(out,
        QStringLiteral("Responses changed since the sheet was made (imported all the same):"),
        plan.response_changed);
    add_list(out, QStringLiteral("Unknown status words (the status is left as it is):"),
        plan.unknown_status);
    if (!plan.unreadable.isEmpty()) {
        out << QString() << QStringLiteral("Comment files that cannot be read (not imported):");
        for (const RowNote& note : plan.unreadable)
            out << QStringLiteral("  %1: %2").arg(note.document, note.detail);
    }
    return out.join(QLatin1Char('\n'));
}

int apply_point_changes(PointStore& store, const QList<PointChange>& changes)
{
    int changed = 0;
    for (const PointChange& change : changes) {
        ReviewPoint* point = store.find(page_index_of(change.page_key), qstr(change.id));
        if (!point)
            continue;
        const ReviewPoint before = *point;
        if (change.reply)
            point->customer_reply = *change.reply;
        if (change.status)
            point->set_status(*change.status);
        if (!point->same_fields(before))
            ++changed;
    }
    return changed;
}

QString write_imported_changes(const QString& comment_file, const QList<PointChange>& changes)
{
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
        PointStore store = PointStore::from_json(quillery::read_comment_file(comment_file));
        writer.read(comment_file);
        if (apply_point_changes(store, changes) > 0 && !writer.write(comment_file, store, &lock))
            return QStringLiteral("its lock is not held");
    } catch (const Error& e) {
        return e.message();
    }
    return QString();
}

} // namespace quillery::reports
