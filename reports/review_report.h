#pragma once
// The document review report of the open document: its PDF layout and its text form,
// made from the document's file name, the comment store and the project record.

#include <QString>

#include "core/project_info.h"
#include "reports/reports_logic.h"
#include "review/point_store.h"

namespace quillery::reports {

// The PDF pages of the report. Throws FormatError for a page key that is not a whole
// number and for a stored text that is not text.
ReportLayout review_report_layout(
    const QString& document_name, const PointStore& store, const ProjectInfo& info);

// The text report, lines ended by line feeds (the file helper turns them into the
// platform's line end). Throws FormatError like review_report_layout.
QString review_report_text(
    const QString& document_name, const PointStore& store, const ProjectInfo& info);

} // namespace quillery::reports
