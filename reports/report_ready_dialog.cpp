#include "reports/report_ready_dialog.h"

#include "app/files.h"

namespace quillery::reports {

ReportReadyBox report_ready_box(const QString& report_path, const QString& txt_path)
{
    ReportReadyBox box;
    QString details = QStringLiteral("PDF: ") + file_name_of(report_path);
    if (!txt_path.isEmpty())
        details += QStringLiteral("\nTXT: ") + file_name_of(txt_path);
    box.spec.icon = QMessageBox::Information;
    box.spec.title = QStringLiteral("Report Generated");
    box.spec.text = QStringLiteral("The report has been successfully created:\n\n") + details;
    box.spec.informative = QStringLiteral("Which file do you want to open and view?");
    box.spec.buttons.append(MessageButton {
        QMessageBox::NoButton, QStringLiteral("Open PDF"), QMessageBox::AcceptRole });
    box.targets << report_path;
    if (!txt_path.isEmpty()) {
        box.spec.buttons.append(MessageButton {
            QMessageBox::NoButton, QStringLiteral("Open TXT"), QMessageBox::AcceptRole });
        box.targets << txt_path;
    }
    box.spec.buttons.append(
        MessageButton { QMessageBox::NoButton, QStringLiteral("Close"), QMessageBox::RejectRole });
    box.targets << QString();
    return box;
}

} // namespace quillery::reports
