#pragma once
// The report-ready box: names the written report files and offers to open one of them.

#include <QString>
#include <QStringList>

#include "app/dialogs.h"

namespace quillery::reports {

struct ReportReadyBox {
    MessageBoxContent spec;
    QStringList targets; // per button of spec.buttons: the file it opens, or empty
};

// "Open PDF", "Open TXT" (only with a text path) and "Close", in this order.
ReportReadyBox report_ready_box(const QString& report_path, const QString& txt_path);

} // namespace quillery::reports
