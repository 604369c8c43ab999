#include "reports/resolution_sheet.h"

#include <map>
#include <memory>
#include <optional>

#include <QFile>
#include <QTemporaryFile>

#include <xlsxwriter.h>

#include "core/errors.h"
#include "core/files.h"
#include "core/long_names.h"
#include "core/records.h"
#include "pdf/document.h"
#include "review/clause_anchor.h"
#include "review/comment_store.h"
#include "review/point_status.h"
#include "review/points.h"

namespace quillery::reports {

const QStringList& sheet_columns()
{
    static const QStringList columns { QStringLiteral("No."), QStringLiteral("Document"),
        QStringLiteral("Page"), QStringLiteral("Printed page"), QStringLiteral("Point"),
        QStringLiteral("Clause"), QStringLiteral("Quoted text"), QStringLiteral("Response"),
        QStringLiteral("Customer reply"), QStringLiteral("Status"),
        QStringLiteral("Carried from") };
    return columns;
}

const QStringList& sheet_statuses()
{
    // The first word has a second use: row_texts shows it for a row whose status is empty.
    return point_status::words();
}

QString sheet_file_name(const QString& project_name, const QString& extension)
{
    return fit_file_name(QStringLiteral("Resolution_Sheet_") + file_name_form(project_name),
        extension, kMaxKeptNameBytes);
}

namespace {

    // The anchors of one specification file's points, its document opened on first need.
    class DocumentAnchors {
    public:
        // Only notes the path. The file is opened by the first call that needs it, so a file whose
        // points need neither a label nor a computed anchor is not opened.
        explicit DocumentAnchors(QString path)
            : path_(std::move(path))
        {
        }
        // Prefers what the record holds, and computes from the point's position on the page only
        // what is missing. The finder is made once and reused for the file's other points.
        ClauseAnchor of(int page_index, const Json& record)
        {
            if (has_anchor(record))
                return stored_anchor(record);
            // Without a valid page there is no position to search, so whatever the record has is
            // returned.
            if (page_index < 0)
                return stored_anchor(record);
            // The document is null here when the file could not be opened.
            if (!finder_)
                finder_.emplace(document());
            ClauseAnchor computed = finder_->anchor_at(
                page_index, record_number(record, kNormX), record_number(record, kNormY));
            // A member that the record holds is kept.
            const ClauseAnchor stored = stored_anchor(record);
            // The test is for the member's presence, not its content: a quote stored as empty text
            // stays empty. A record with a quote but no clause keeps its quote and gets the
            // computed clause.
            if (record.contains(kQuote))
                computed.quote = stored.quote;
            if (record.contains(kClause))
                computed.clause = stored.clause;
            return computed;
        }

        // The printed label of the page, empty when the document defines none.
        QString label(int page_index)
        {
            const std::shared_ptr<fitz::Document>& doc = document();
            // The list of labels may be empty or shorter than the document, so the index is
            // checked against it.
            if (!doc || page_index < 0 || page_index >= doc->page_labels().size())
                return {};
            return doc->page_labels()[page_index];
        }

    private:
        const std::shared_ptr<fitz::Document>& document()
        {
            if (!opened_) {
                // Set before the attempt, so a file that fails to open is tried once and not again
                // for each of its points.
                opened_ = true;
                try {
                    doc_ = fitz::Document::open(path_);
                } catch (const Error&) {
                    // Not readable (a Word file, a damaged or missing one): no anchors.
                }
            }
            return doc_;
        }

        QString path_;
        bool opened_ = false;
        std::shared_ptr<fitz::Document> doc_;
        std::optional<AnchorFinder> finder_;
    };

} // namespace

QList<SheetRow> gather_sheet_rows(const QString& project_folder, const QString& review_folder,
    const QString& internal_ref, const FolderListing& listing, QList<LeftOutFile>* left_out)
{
    QList<SheetRow> rows;
    for (const ReportedFile& file :
        gather_customer_responses(project_folder, review_folder, internal_ref, listing, left_out)) {
        // The same comment file again, for what the report leaves out of its responses: the
        // page and the anchor of each point.
        const QString comment = find_comment_file(file.name, internal_ref, listing(review_folder));
        std::optional<Json> content;
        if (!comment.isEmpty())
            content = read_comment_file(join_path(review_folder, comment));
        struct Point {
            int page;
            std::string id;
            const Json* record;
        };
        std::vector<Point> points;
        if (content && content->is_object())
            for (const auto& [key, page] : content->items())
                if (page.is_object())
                    for (const auto& [id, record] : page.items())
                        points.push_back({ page_index_of(key), id, &record });
        DocumentAnchors anchors(join_path(project_folder, file.name));
        size_t next = 0;
        for (const CustomerResponse& response : file.responses) {
            SheetRow row { file.name, 0, response.point_id, {}, {},
                response.lines.join(QLatin1Char('\n')) };
            const std::string id = ustr(response.point_id);
            size_t at = next;
            while (at < points.size() && points[at].id != id)
                ++at;
            if (at < points.size()) {
                next = at + 1;
                const Point& point = points[at];
                row.page = point.page >= 0 ? point.page + 1 : 0;
                row.page_label = anchors.label(point.page);
                row.customer_reply = point_reply(*point.record);
                if (const PointStatus status = point_status_of(*point.record);
                    status != PointStatus::Open)
                    row.status = point_status::word(status);
                const ClauseAnchor anchor = anchors.of(point.page, *point.record);
                row.clause = anchor.clause;
                row.quote = anchor.quote;
                if (const auto from = point.record->find(kCarriedFrom);
                    from != point.record->end() && from->is_string())
                    row.carried_from = qstr(from->get<std::string>());
            }
            row.response = response_cell_text(row.document, row.page, row.point, row.response);
            rows.append(std::move(row));
        }
    }
    return rows;
}

// Drops the prefilled heading line from a response, as the sheet has columns for what it says. The
// heading is removed only when the first line still equals it apart from blanks around it; an
// edited first line leaves the whole response as it is. A response of the heading alone becomes
// empty.
QString response_cell_text(
    const QString& document, int page, const QString& point, const QString& response)
{
    const QString header = response_prefill(document, page, point).section(QLatin1Char('\n'), 0, 0);
    const qsizetype end = response.indexOf(QLatin1Char('\n'));
    const QString first = end < 0 ? response : response.left(end);
    if (page <= 0 || first.trimmed() != header)
        return response;
    QStringList rest = end < 0 ? QStringList() : response.mid(end + 1).split(QLatin1Char('\n'));
    // Empty lines between the heading and the answer go too; those further down stay.
    while (!rest.isEmpty() && rest.first().trimmed().isEmpty())
        rest.removeFirst();
    return rest.join(QLatin1Char('\n'));
}

namespace {
    // The columns of the workbook: width in characters, and whether the text wraps.
    struct SheetColumn {
        double width;
        bool wraps;
    };
    // The customer's columns have room to write in, on the screen and on paper: the reply as
    // wide as the response it answers, the status as its longest word.
    constexpr SheetColumn kSheetColumns[]
        = { { 6, false }, { 28, true }, { 6, false }, { 12, false }, { 8, false }, { 30, true },
              { 45, true }, { 60, true }, { 60, true }, { 24, false }, { 28, true } };
    // A line of the default font (11 points), with the room Calc and Excel leave around it.
    constexpr double kLinePoints = 15;
    // The tallest row a workbook may hold.
    constexpr double kMaxRowPoints = 409;

    // The cells of a row after "No.", left to right; the page numbers are not text.
    QStringList row_texts(const SheetRow& row)
    {
        return { row.document, QString(), row.page_label, row.point, row.clause, row.quote,
            row.response, row.customer_reply,
            row.status.isEmpty() ? sheet_statuses().first() : row.status, row.carried_from };
    }
} // namespace

int wrapped_line_count(const QString& text, double width)
{
    // A column holds about as many characters of running text as its width: the width is
    // counted in digits of the default font, a little wider than the average letter, which
    // covers what breaking at blanks leaves empty at a line's end.
    const int room = qMax(1, int(width));
    // At width 10, "aaaa bbbb cccc" takes two lines: the first two words use 9 characters, and the
    // third would need 14.
    int lines = 0;
    for (QString paragraph : text.split(QLatin1Char('\n'))) {
        // A carriage return left by a Windows line end would otherwise count as a character.
        paragraph.remove(QLatin1Char('\r'));
        int used = 0;
        int paragraph_lines = 1;
        // Runs of blanks count as one, and an empty paragraph still takes its one line.
        for (const QString& word : paragraph.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            int length = int(word.size());
            if (used > 0 && used + 1 + length <= room) {
                used += 1 + length;
                continue;
            }
            if (used > 0)
                ++paragraph_lines;
            // A word longer than the column is broken where the column ends.
            while (length > room) {
                ++paragraph_lines;
                length -= room;
            }
            used = length;
        }
        lines += paragraph_lines;
    }
    return qMax(1, lines);
}

double sheet_row_height(const SheetRow& row)
{
    const QStringList texts = row_texts(row);
    int lines = 1;
    // The wrapping cell with the most lines sets the height; the others need one line. Four lines
    // give 60 points, while 30 lines would give 450 and are held at 409. The loop starts at 1
    // because "No." has no entry in `texts`.
    for (int c = 1; c < int(std::size(kSheetColumns)); ++c)
        if (kSheetColumns[c].wraps)
            lines = qMax(lines, wrapped_line_count(texts[c - 1], kSheetColumns[c].width));
    return qMin(kMaxRowPoints, lines * kLinePoints);
}

QString csv_field(const QString& text)
{
    QString field = text;
    static const QString risky = QStringLiteral("=+-@\t\r");
    // A spreadsheet may take a cell that begins with one of these characters for a formula, so an
    // apostrophe is put before it. This also applies to plain text such as "-5", which becomes
    // "'-5".
    if (!field.isEmpty() && risky.contains(field[0]))
        field.prepend(QLatin1Char('\''));
    if (field.contains(QLatin1Char(',')) || field.contains(QLatin1Char('"'))
        || field.contains(QLatin1Char('\n')) || field.contains(QLatin1Char('\r'))) {
        // Quotes inside are doubled before the outer pair is added; the other way round the outer
        // pair would be doubled too. With the apostrophe already in front, =A1,"x" becomes
        // "'=A1,""x""".
        field.replace(QLatin1Char('"'), QStringLiteral("\"\""));
        field = QLatin1Char('"') + field + QLatin1Char('"');
    }
    return field;
}

QList<QStringList> heading_rows(const SheetHeading& heading)
{
    if (heading.round <= 0)
        return {};
    // One cell a row, in the first column: its text runs on over the empty cells beside it.
    return { { QStringLiteral("Project: ") + heading.project },
        { QStringLiteral("Reference: ") + heading.reference },
        { QStringLiteral("Round %1").arg(heading.round) },
        { QStringLiteral("Date: ") + heading.date.toString(Qt::ISODate) }, {} };
}

QByteArray sheet_csv(const QList<SheetRow>& rows, const SheetHeading& heading)
{
    QString text;
    auto add_row = [&](const QStringList& cells) {
        QStringList fields;
        for (const QString& cell : cells)
            fields << csv_field(cell);
        text += fields.join(QLatin1Char(',')) + QStringLiteral("\r\n");
    };
    for (const QStringList& cells : heading_rows(heading))
        add_row(cells);
    add_row(sheet_columns());
    int number = 0;
    for (const SheetRow& row : rows) {
        QStringList cells = row_texts(row);
        cells[1] = row.page > 0 ? QString::number(row.page) : QString();
        cells.prepend(QString::number(++number));
        add_row(cells);
    }
    return QByteArray("\xEF\xBB\xBF") + text.toUtf8();
}

namespace {

    // A cell's text as the workbook takes it: at most the 32,767 characters a cell holds.
    QByteArray cell_text(const QString& text)
    {
        constexpr qsizetype kCellLimit = 32767;
        if (text.size() <= kCellLimit)
            return text.toUtf8();
        qsizetype cut = kCellLimit;
        // The limit counts UTF-16 units, so the cut could fall inside a surrogate pair. The whole
        // character is then dropped, leaving 32,766 units.
        if (text[cut - 1].isHighSurrogate())
            --cut;
        return text.left(cut).toUtf8();
    }

    QString lxw_failure(lxw_error error)
    {
        return QString::fromUtf8(lxw_strerror(error));
    }

    // Writes the workbook to `path` (a new file); returns the failure's description, or
    // empty text.
    QString write_workbook(
        const QString& path, const QList<SheetRow>& rows, const SheetHeading& heading)
    {
        const QByteArray name = QFile::encodeName(path);
        lxw_workbook* book = workbook_new(name.constData());
        if (!book)
            return QStringLiteral("cannot start the workbook");
        lxw_worksheet* sheet = workbook_add_worksheet(book, "Responses");
        lxw_format* header = workbook_add_format(book);
        format_set_bold(header);
        format_set_align(header, LXW_ALIGN_VERTICAL_TOP);
        lxw_format* plain = workbook_add_format(book);
        format_set_align(plain, LXW_ALIGN_VERTICAL_TOP);
        lxw_format* wrapped = workbook_add_format(book);
        format_set_text_wrap(wrapped);
        format_set_align(wrapped, LXW_ALIGN_VERTICAL_TOP);

        lxw_error error = LXW_NO_ERROR;
        auto check = [&](lxw_error e) {
            if (error == LXW_NO_ERROR)
                error = e;
        };
        constexpr lxw_col_t kColumns = lxw_col_t(std::size(kSheetColumns));
        constexpr lxw_col_t kPageColumn = 2, kStatusColumn = 9;
        for (lxw_col_t c = 0; c < kColumns; ++c)
            check(worksheet_set_column(
                sheet, c, c, kSheetColumns[c].width, kSheetColumns[c].wraps ? wrapped : plain));
        // The heading rows above the table, its header row after them.
        const QList<QStringList> above = heading_rows(heading);
        const lxw_row_t top = lxw_row_t(above.size());
        for (lxw_row_t h = 0; h < top; ++h)
            for (lxw_col_t c = 0; c < lxw_col_t(above[h].size()); ++c)
                check(worksheet_write_string(
                    sheet, h, c, cell_text(above[h][c]).constData(), h == 2 ? header : plain));
        for (lxw_col_t c = 0; c < lxw_col_t(sheet_columns().size()); ++c)
            check(worksheet_write_string(
                sheet, top, c, cell_text(sheet_columns()[c]).constData(), header));
        lxw_row_t r = top;
        for (const SheetRow& row : rows) {
            ++r;
            // Calc and Excel give a row without a height one line, whatever its cells wrap.
            check(worksheet_set_row(sheet, r, sheet_row_height(row), nullptr));
            const QStringList texts = row_texts(row);
            check(worksheet_write_number(sheet, r, 0, double(r - top), plain));
            for (lxw_col_t c = 1; c < kColumns; ++c) {
                lxw_format* format = kSheetColumns[c].wraps ? wrapped : plain;
                if (c == kPageColumn) {
                    if (row.page > 0)
                        check(worksheet_write_number(sheet, r, c, double(row.page), format));
                    continue;
                }
                const QString& text = texts[c - 1];
                if (!text.isEmpty())
                    check(worksheet_write_string(sheet, r, c, cell_text(text).constData(), format));
            }
        }
        worksheet_freeze_panes(sheet, top + 1, 0);
        // Printed: across, one page wide however many pages long, the header row on every
        // page, the page's number in the footer, the cells' lines drawn.
        worksheet_set_landscape(sheet);
        worksheet_gridlines(sheet, LXW_SHOW_ALL_GRIDLINES);
        worksheet_fit_to_pages(sheet, 1, 0);
        check(worksheet_repeat_rows(sheet, top, top));
        check(worksheet_set_footer(sheet, "&CPage &P of &N"));
        check(worksheet_autofilter(sheet, top, 0, r, kStatusColumn));
        std::vector<QByteArray> statuses;
        std::vector<char*> list;
        for (const QString& status : sheet_statuses())
            statuses.push_back(status.toUtf8());
        for (QByteArray& status : statuses)
            list.push_back(status.data());
        list.push_back(nullptr);
        if (r > top) {
            lxw_data_validation validation {};
            validation.validate = LXW_VALIDATION_TYPE_LIST;
            validation.value_list = list.data();
            check(worksheet_data_validation_range(
                sheet, top + 1, kStatusColumn, r, kStatusColumn, &validation));
        }
        const lxw_error closed = workbook_close(book); // frees the workbook in every case
        check(closed);
        return error == LXW_NO_ERROR ? QString() : lxw_failure(error);
    }

} // namespace

QByteArray sheet_xlsx(const QList<SheetRow>& rows, const SheetHeading& heading)
{
    // The library writes a file of its own making; its bytes are then written whole like
    // every other file, so that the workbook gets the same permissions.
    QTemporaryFile temp;
    if (!temp.open())
        throw IoError(
            file_failure(QStringLiteral("Cannot write"), temp.fileName(), temp.errorString()));
    const QString temp_path = temp.fileName();
    temp.close();
    const QString failure = write_workbook(temp_path, rows, heading);
    if (!failure.isEmpty())
        throw IoError(failure);
    return read_file(temp_path);
}

void write_sheet_xlsx(const QString& path, const QList<SheetRow>& rows, const SheetHeading& heading)
{
    QByteArray bytes;
    try {
        bytes = sheet_xlsx(rows, heading);
    } catch (const IoError& e) {
        throw IoError(file_failure(QStringLiteral("Cannot write"), path, e.message()));
    }
    save_file_whole(path, bytes);
}

} // namespace quillery::reports
