#pragma once
// The report-ready box: names the written report files and offers to open one of them.

#include <QString>
#include <QStringList>

#include "core/dialogs.h"
#include "reports/reports_logic.h"

namespace quillery::reports {

struct ReportReadyBox {
    MessageBoxContent spec;
    QStringList targets; // per button of spec.buttons: the file it opens, or empty
};

// "Open PDF", "Open TXT" (only with a text path) and "Close", in this order. Files the report
// left out are named under the report's files, one "Left out: {file}: {reason}" line each,
// and the box is then a warning.
ReportReadyBox report_ready_box(
    const QString& report_path, const QString& txt_path, const QList<LeftOutFile>& left_out = {});
// Adds the lines of the files a report left out to a ready box's text.
void name_left_out(ReportReadyBox& box, const QList<LeftOutFile>& left_out);
// The text report that goes with the PDF could not be written (`error`, the reason): the box
// says so instead of offering it, and is a warning.
ReportReadyBox report_ready_box_without_text(const QString& report_path, const QString& txt_path,
    const QString& error, const QList<LeftOutFile>& left_out = {});

} // namespace quillery::reports
