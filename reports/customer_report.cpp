/*
 * Turns the answers kept in per-document comment files into a customer report, either as a page
 * layout or as plain text. gather_customer_responses does the reading: it lists the project
 * folder, finds each specification's comment file, parses it and reduces it to points with their
 * response lines. The two output functions take that list as it is, so both show the same
 * documents and points in the same order. No state is kept between calls. Errors leave as
 * exceptions, except unreadable file content, which only drops the document it belongs to.
 */
#include "reports/customer_report.h"

#include <dirent.h>

#include <cerrno>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "core/errors.h"
#include "core/files.h"
#include "core/long_names.h"
#include "core/naming.h"
#include "core/natural_order.h"
#include "core/records.h"
#include "review/comment_store.h"

namespace quillery::reports {

QStringList list_folder(const QString& folder)
{
    // QDir lists a folder it cannot open as empty; opening it first gives the reason.
    DIR* dir = opendir(QFile::encodeName(folder).constData());
    if (!dir)
        throw IoError(file_failure(
            QStringLiteral("Cannot list the folder"), folder, system_error_text(errno)));
    closedir(dir);
    // Unsorted leaves the names in the order the system gives, and find_comment_file takes the
    // first match in that order. System also lets broken links and special files through.
    return QDir(folder).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Unsorted);
}

QString customer_project_name(const ProjectInfo& info)
{
    return info.value(kProjectName, QStringLiteral("Unknown_Project"));
}

QString file_name_form(const QString& project_name)
{
    static const QString removed = QStringLiteral("/\\:*?\"<>|");
    QString form;
    // Characters are dropped, not replaced: A/B: 2 becomes AB 2, and A/B and AB give the same
    // form. The space, code 32, is the lowest one kept.
    for (const QChar ch : project_name)
        if (ch.unicode() >= 32 && !removed.contains(ch))
            form += ch;
    return form;
}

QString customer_report_file_name(const QString& project_name, const QString& extension)
{
    return fit_file_name(
        QStringLiteral("Response_to_Specifications_") + file_name_form(project_name), extension,
        kMaxKeptNameBytes);
}

QStringList specification_files(const QStringList& entries)
{
    QStringList files;
    for (const QString& name : entries)
        if (is_document_name(name, Qt::CaseInsensitive))
            files << name;
    // Nothing later sorts again, so this is the order of the documents in both outputs.
    return natural_sorted(files);
}

QString naming_rule_comment_file(const QString& document_name, const QString& internal_ref)
{
    return kept_file_name(document_name, internal_ref, kCommentExtension);
}

QString find_comment_file(
    const QString& spec_name, const QString& internal_ref, const QStringList& review_entries)
{
    // A bare prefix test would hand Spec1.pdf the responses of Spec10_R.json, and a file
    // left under an old internal reference could win over the current one.
    const QString current = naming_rule_comment_file(spec_name, internal_ref);
    if (review_entries.contains(current))
        return current;
    const QString base = name_less_extension(spec_name);
    // Falls back on a file written under another reference: with Spec1_B.json not listed,
    // Spec1_A.json still serves Spec1.pdf. When several fit, the order of the entries decides.
    for (const QString& name : review_entries)
        if (is_comment_file_of(name, base))
            return name;
    return QString();
}

QList<CustomerResponse> response_list(const Json& comment_file)
{
    if (!comment_file.is_object())
        throw FormatError(QStringLiteral("the comment file is not a JSON object"));
    QList<CustomerResponse> list;
    for (const auto& [key, page] : comment_file.items()) {
        if (!page.is_object())
            throw FormatError(QStringLiteral("the page entry %1 is not an object").arg(qstr(key)));
        for (const auto& [id, record] : page.items()) {
            if (!record.is_object())
                throw FormatError(QStringLiteral("the point %1 is not an object").arg(qstr(id)));
            const auto it = record.find(kResponse);
            // A response not given yet, as a missing member or a null, skips the point; any other
            // type but text stops the reading with an error.
            if (it == record.end() || it->is_null())
                continue;
            if (!it->is_string())
                throw FormatError(
                    QStringLiteral("the response of point %1 is not text").arg(qstr(id)));
            const QString response = trimmed_keeping_tabs(qstr(it->get<std::string>()));
            if (response.isEmpty())
                continue;
            CustomerResponse entry { qstr(id), {} };
            // The text splits at line feeds and inner empty lines stay as rows: Yes, CR LF, LF, No
            // gives the three lines Yes, empty and No.
            for (QString line : response.split(QLatin1Char('\n'))) {
                line.remove(QLatin1Char('\r'));
                entry.lines << trimmed_keeping_tabs(line);
            }
            list.append(std::move(entry));
        }
    }
    return list;
}

std::optional<Json> read_comment_file(const QString& path, QString* reason)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw IoError(file_failure(QStringLiteral("Cannot read"), path, file.errorString()));
    const QByteArray bytes = file.readAll();
    // readAll returns whatever it got and signals no failure itself; without this test a file cut
    // short by a read error would go to the parser.
    if (file.error() != QFileDevice::NoError) {
        if (reason)
            *reason = file.errorString();
        return std::nullopt;
    }
    try {
        // Read as the program reads its own comment files (a byte-order mark skipped, a
        // key given twice refused).
        return parse_comment_json(bytes);
    } catch (const FormatError& e) {
        if (reason)
            *reason = e.message();
        return std::nullopt;
    }
}

QList<ReportedFile> gather_customer_responses(const QString& project_folder,
    const QString& review_folder, const QString& internal_ref, const FolderListing& listing,
    QList<LeftOutFile>* left_out)
{
    QList<ReportedFile> reported;
    for (const QString& spec : specification_files(listing(project_folder))) {
        const QString comment = find_comment_file(spec, internal_ref, listing(review_folder));
        if (comment.isEmpty())
            continue;
        QString reason;
        const std::optional<Json> content
            = read_comment_file(join_path(review_folder, comment), &reason);
        if (!content) {
            // Spec.pdf and Spec.docx take the same comment file: it is named once.
            if (left_out && !left_out->contains(LeftOutFile { comment, reason }))
                left_out->append(LeftOutFile { comment, reason });
            continue;
        }
        // This runs outside the try of read_comment_file: a file that parses but has the wrong
        // shape throws and ends the whole gathering, while one that does not parse is only left
        // out.
        QList<CustomerResponse> responses = response_list(*content);
        if (responses.isEmpty())
            continue;
        reported.append(ReportedFile { spec, std::move(responses) });
    }
    return reported;
}

ReportLayout customer_report_layout(const QString& project_name, const QList<ReportedFile>& files)
{
    const QString bold = QStringLiteral("Helvetica-Bold");
    const QString regular = QStringLiteral("Helvetica");
    // Each row wraps at the right margin; its continuation lines take the row's step and
    // page-break test (the title, which has none, keeps them above the 2 cm foot).
    LayoutCursor c;
    c.draw_wrapped(bold, 16, cm(2), QStringLiteral("Response to Specifications: ") + project_name,
        cm(1.5), cm(2));
    c.step(cm(1.5));
    // A heading is never left alone at the foot of a page: it goes to the next page with the
    // lines it heads (a document heading with its first point heading and that point's first
    // line, a point heading with its first line).
    for (const ReportedFile& file : files) {
        c.break_below(cm(3));
        // The two distances repeat the steps taken below, 1 cm from here to the point heading and
        // 0.5 cm on to its first line. Change them together, or the room reserved no longer fits
        // the rows.
        c.keep_with_next({ cm(1), cm(0.5) }, cm(2));
        c.draw_wrapped(bold, 12, cm(2), QStringLiteral("Document: ") + file.name, cm(1), cm(3));
        c.step(cm(1));
        for (const CustomerResponse& response : file.responses) {
            c.break_below(cm(2));
            c.keep_with_next({ cm(0.5) }, cm(2));
            c.draw_wrapped(bold, 10, cm(2.5), QStringLiteral("Punt %1:").arg(response.point_id),
                cm(0.5), cm(2));
            c.step(cm(0.5));
            for (const QString& line : response.lines) {
                c.break_below(cm(2));
                c.draw_wrapped(regular, 10, cm(2.5), line, cm(0.4), cm(2));
                c.step(cm(0.4));
            }
            // Comes on top of the last line's own step, so 0.8 cm separate a response from the
            // next point heading on the same page.
            c.step(cm(0.4));
        }
    }
    return c.take();
}

QString customer_report_text(const QString& project_name, const QList<ReportedFile>& files)
{
    QStringList out;
    out << QStringLiteral("RESPONSE TO SPECIFICATIONS: ") + project_name
        << QString(40, QLatin1Char('=')) << QString();
    for (const ReportedFile& file : files) {
        out << QStringLiteral("Document: ") + file.name << QString(40, QLatin1Char('-'));
        for (const CustomerResponse& response : file.responses) {
            out << QStringLiteral("Punt %1:").arg(response.point_id);
            for (const QString& line : response.lines)
                out << QStringLiteral("  ") + line;
            out << QString();
        }
        // With the empty entry after the last point this leaves two blank lines between documents.
        out << QString();
    }
    return out.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

} // namespace quillery::reports
