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

namespace quillery::reports {

const QStringList& sheet_columns()
{
    static const QStringList columns { QStringLiteral("No."), QStringLiteral("Document"),
        QStringLiteral("Page"), QStringLiteral("Point"), QStringLiteral("Clause"),
        QStringLiteral("Quoted text"), QStringLiteral("Response"), QStringLiteral("Customer reply"),
        QStringLiteral("Status") };
    return columns;
}

const QStringList& sheet_statuses()
{
    static const QStringList statuses { QStringLiteral("Open"), QStringLiteral("Accepted"),
        QStringLiteral("Accepted with comment"), QStringLiteral("Rejected"),
        QStringLiteral("Clarification needed"), QStringLiteral("Closed") };
    return statuses;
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
        explicit DocumentAnchors(QString path)
            : path_(std::move(path))
        {
        }
        ClauseAnchor of(int page_index, const Json& record)
        {
            if (has_anchor(record))
                return stored_anchor(record);
            if (page_index < 0)
                return stored_anchor(record);
            if (!finder_) {
                std::shared_ptr<fitz::Document> doc;
                try {
                    doc = fitz::Document::open(path_);
                } catch (const Error&) {
                    // Not readable (a Word file, a damaged or missing one): no anchors.
                }
                finder_.emplace(std::move(doc));
            }
            ClauseAnchor computed = finder_->anchor_at(
                page_index, record_number(record, kNormX), record_number(record, kNormY));
            // A member that the record holds is kept.
            const ClauseAnchor stored = stored_anchor(record);
            if (record.contains(kQuote))
                computed.quote = stored.quote;
            if (record.contains(kClause))
                computed.clause = stored.clause;
            return computed;
        }

    private:
        QString path_;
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
                const ClauseAnchor anchor = anchors.of(point.page, *point.record);
                row.clause = anchor.clause;
                row.quote = anchor.quote;
            }
            rows.append(std::move(row));
        }
    }
    return rows;
}

QString csv_field(const QString& text)
{
    QString field = text;
    static const QString risky = QStringLiteral("=+-@\t\r");
    if (!field.isEmpty() && risky.contains(field[0]))
        field.prepend(QLatin1Char('\''));
    if (field.contains(QLatin1Char(',')) || field.contains(QLatin1Char('"'))
        || field.contains(QLatin1Char('\n')) || field.contains(QLatin1Char('\r'))) {
        field.replace(QLatin1Char('"'), QStringLiteral("\"\""));
        field = QLatin1Char('"') + field + QLatin1Char('"');
    }
    return field;
}

QByteArray sheet_csv(const QList<SheetRow>& rows)
{
    QString text;
    auto add_row = [&](const QStringList& cells) {
        QStringList fields;
        for (const QString& cell : cells)
            fields << csv_field(cell);
        text += fields.join(QLatin1Char(',')) + QStringLiteral("\r\n");
    };
    add_row(sheet_columns());
    int number = 0;
    for (const SheetRow& row : rows)
        add_row({ QString::number(++number), row.document,
            row.page > 0 ? QString::number(row.page) : QString(), row.point, row.clause, row.quote,
            row.response, QString(), sheet_statuses().first() });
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
    QString write_workbook(const QString& path, const QList<SheetRow>& rows)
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

        // Widths in characters; the long texts wrap.
        const struct {
            double width;
            lxw_format* format;
        } columns[] = { { 6, plain }, { 28, wrapped }, { 6, plain }, { 8, plain }, { 30, wrapped },
            { 45, wrapped }, { 60, wrapped }, { 45, wrapped }, { 22, plain } };
        lxw_error error = LXW_NO_ERROR;
        auto check = [&](lxw_error e) {
            if (error == LXW_NO_ERROR)
                error = e;
        };
        for (lxw_col_t c = 0; c < lxw_col_t(std::size(columns)); ++c)
            check(worksheet_set_column(sheet, c, c, columns[c].width, columns[c].format));
        for (lxw_col_t c = 0; c < lxw_col_t(sheet_columns().size()); ++c)
            check(worksheet_write_string(
                sheet, 0, c, cell_text(sheet_columns()[c]).constData(), header));
        lxw_row_t r = 0;
        for (const SheetRow& row : rows) {
            ++r;
            const QString texts[] = { row.document, QString(), row.point, row.clause, row.quote,
                row.response, QString(), sheet_statuses().first() };
            check(worksheet_write_number(sheet, r, 0, double(r), plain));
            for (lxw_col_t c = 1; c < 9; ++c) {
                lxw_format* format = columns[c].format;
                if (c == 2) {
                    if (row.page > 0)
                        check(worksheet_write_number(sheet, r, c, double(row.page), format));
                    continue;
                }
                const QString& text = texts[c - 1];
                if (!text.isEmpty())
                    check(worksheet_write_string(sheet, r, c, cell_text(text).constData(), format));
            }
        }
        worksheet_freeze_panes(sheet, 1, 0);
        check(worksheet_autofilter(sheet, 0, 0, r, 8));
        std::vector<QByteArray> statuses;
        std::vector<char*> list;
        for (const QString& status : sheet_statuses())
            statuses.push_back(status.toUtf8());
        for (QByteArray& status : statuses)
            list.push_back(status.data());
        list.push_back(nullptr);
        if (r > 0) {
            lxw_data_validation validation {};
            validation.validate = LXW_VALIDATION_TYPE_LIST;
            validation.value_list = list.data();
            check(worksheet_data_validation_range(sheet, 1, 8, r, 8, &validation));
        }
        const lxw_error closed = workbook_close(book); // frees the workbook in every case
        check(closed);
        return error == LXW_NO_ERROR ? QString() : lxw_failure(error);
    }

} // namespace

void write_sheet_xlsx(const QString& path, const QList<SheetRow>& rows)
{
    // The library writes a file of its own making (mode 0600); the workbook is then written
    // whole like every other file, so that it gets the same permissions.
    QTemporaryFile temp;
    if (!temp.open())
        throw IoError(file_failure(QStringLiteral("Cannot write"), path, temp.errorString()));
    const QString temp_path = temp.fileName();
    temp.close();
    const QString failure = write_workbook(temp_path, rows);
    if (!failure.isEmpty())
        throw IoError(file_failure(QStringLiteral("Cannot write"), path, failure));
    save_file_whole(path, read_file(temp_path));
}

} // namespace quillery::reports
