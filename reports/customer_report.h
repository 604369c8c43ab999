#pragma once
// The customer response report: the response texts of every specification file of the
// project, gathered from their comment files in the review folder, as a PDF layout and
// as text.

#include <functional>
#include <optional>

#include <QList>
#include <QString>
#include <QStringList>

#include "core/json.h"
#include "core/project_info.h"
#include "reports/reports_logic.h"

namespace quillery::reports {

struct CustomerResponse {
    QString point_id;
    QStringList lines; // carriage returns removed, each line trimmed but for its tabs;
                       // empty lines stay
    bool operator==(const CustomerResponse&) const = default;
};

struct ReportedFile {
    QString name; // the specification file's name, extension included
    QList<CustomerResponse> responses;
    bool operator==(const ReportedFile&) const = default;
};

// The names in a folder, in the order the file system lists them, every kind of entry.
// Throws IoError when the folder cannot be listed.
QStringList list_folder(const QString& folder);
using FolderListing = std::function<QStringList(const QString& folder)>;

// "Projectname" as it stands; "Unknown_Project" only when the record has no such member.
QString customer_project_name(const ProjectInfo& info);
// The name with / \ : * ? " < > | and control characters removed.
QString file_name_form(const QString& project_name);
// "Response_to_Specifications_{file-name form}" followed by `extension`; a name longer than a
// kept file's name may be is shortened with a hash (core/long_names.h).
QString customer_report_file_name(const QString& project_name, const QString& extension);

// The entries named as documents whatever their letter case (is_document_name in
// core/naming.h: ".pdf", ".docx", ".odt", ".doc", ".rtf" or ".txt"), in natural name
// order (Spec-2 before Spec-10, letter case not counting; core/natural_order.h).
QStringList specification_files(const QStringList& entries);

// The comment-file name the naming rule gives a document of this name under the given
// internal reference: "{name less its last extension}_{safe reference}.json", shortened
// as the naming rule shortens a name too long for the file system (core/naming.h).
QString naming_rule_comment_file(const QString& document_name, const QString& internal_ref);

// The comment file of a specification file among the review folder's entries: the one
// under the naming rule with the current reference when it is listed; otherwise the
// first entry that begins with the name less its extension followed by "_" (or its
// shortened form) and ends in ".json" (both tests case-sensitive). Empty when there is none.
QString find_comment_file(
    const QString& spec_name, const QString& internal_ref, const QStringList& review_entries);

// The (point id, response) pairs of a parsed comment file, in file order, for the
// points whose response holds a visible character. Throws FormatError when the value is not
// of the comment-file shape (a top level, page or point that is not an object, or a
// "response" that is not text).
QList<CustomerResponse> response_list(const Json& comment_file);

// Reads a comment file: nullopt when its content cannot be read or is not UTF-8 JSON (the
// file is then left out of the report), and `reason`, when given, says why. Throws IoError
// when it cannot be opened.
std::optional<Json> read_comment_file(const QString& path, QString* reason = nullptr);

// The reported specification files of the project, in natural name order. The review folder
// is listed afresh for each specification file. A comment file whose content cannot be read
// is left out, and added to `left_out` when given. Throws IoError (a folder that cannot be
// listed, a comment file that cannot be opened) and FormatError (a comment file of the
// wrong shape).
QList<ReportedFile> gather_customer_responses(const QString& project_folder,
    const QString& review_folder, const QString& internal_ref,
    const FolderListing& listing = list_folder, QList<LeftOutFile>* left_out = nullptr);

ReportLayout customer_report_layout(const QString& project_name, const QList<ReportedFile>& files);
QString customer_report_text(const QString& project_name, const QList<ReportedFile>& files);

} // namespace quillery::reports
