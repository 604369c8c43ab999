#include "reports/report_ready_dialog.h"

#include <QCoreApplication>

#include "core/files.h"

namespace quillery::reports {

ReportReadyBox report_ready_box(
    const QString& report_path, const QString& txt_path, const QList<LeftOutFile>& left_out)
{
    ReportReadyBox box;
    QString details = QCoreApplication::translate("quillery::reports::ReportReadyBox", "PDF: ")
        + file_name_of(report_path);
    if (!txt_path.isEmpty())
        details += QCoreApplication::translate("quillery::reports::ReportReadyBox", "\nTXT: ")
            + file_name_of(txt_path);
    box.spec.icon = QMessageBox::Information;
    box.spec.title
        = QCoreApplication::translate("quillery::reports::ReportReadyBox", "Report Generated");
    box.spec.text = QCoreApplication::translate("quillery::reports::ReportReadyBox",
                        "The report has been successfully created:\n\n")
        + details;
    box.spec.informative = QCoreApplication::translate(
        "quillery::reports::ReportReadyBox", "Which file do you want to open and view?");
    box.spec.buttons.append(MessageButton { QMessageBox::NoButton,
        QCoreApplication::translate("quillery::reports::ReportReadyBox", "Open PDF"),
        QMessageBox::AcceptRole });
    box.targets << report_path;
    if (!txt_path.isEmpty()) {
        box.spec.buttons.append(MessageButton { QMessageBox::NoButton,
            QCoreApplication::translate("quillery::reports::ReportReadyBox", "Open TXT"),
            QMessageBox::AcceptRole });
        box.targets << txt_path;
    }
    box.spec.buttons.append(MessageButton { QMessageBox::NoButton,
        QCoreApplication::translate("quillery::reports::ReportReadyBox", "Close"),
        QMessageBox::RejectRole });
    box.targets << QString();
    name_left_out(box, left_out);
    return box;
}

// Changes nothing for an empty list, so callers may pass their list unchecked; the icon they set
// then stands.
void name_left_out(ReportReadyBox& box, const QList<LeftOutFile>& left_out)
{
    if (left_out.isEmpty())
        return;
    box.spec.icon = QMessageBox::Warning;
    box.spec.text += QLatin1Char('\n');
    for (const LeftOutFile& file : left_out)
        box.spec.text += QLatin1Char('\n') + left_out_line(file);
}

ReportReadyBox report_ready_box_without_text(const QString& report_path, const QString& txt_path,
    const QString& error, const QList<LeftOutFile>& left_out)
{
    ReportReadyBox box = report_ready_box(report_path, QString(), left_out);
    box.spec.icon = QMessageBox::Warning;
    box.spec.text += QCoreApplication::translate(
        "quillery::reports::ReportReadyBox", "\n\nTXT not written: %1: %2")
                         .arg(file_name_of(txt_path), error);
    return box;
}

} // namespace quillery::reports
