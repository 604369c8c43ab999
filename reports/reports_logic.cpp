#include "reports/reports_logic.h"

#include <algorithm>

#include <QDir>
#include <QProcess>

#ifdef Q_OS_WIN
#include <qt_windows.h>
#include <shellapi.h>
#endif

#include "app/files.h"
#include "view/fitz.h"

namespace quillery::reports {

LayoutCursor::LayoutCursor()
    : pages_ { ReportPage {} }
    , y_(kTopLine)
{
}

void LayoutCursor::break_below(double threshold)
{
    if (y_ < threshold) {
        pages_.append(ReportPage {});
        y_ = kTopLine;
    }
}

void LayoutCursor::draw(const QString& font, double size, double x, const QString& text)
{
    pages_.last().append(DrawnLine { font, size, x, y_, text });
}

QString pdf_drawable_text(const QString& text)
{
    QString out;
    for (const char32_t cp : text.normalized(QString::NormalizationForm_C).toUcs4()) {
        if (fitz::in_winansi(cp)) {
            out += QString::fromUcs4(&cp, 1);
            continue;
        }
        const QString compat = QString::fromUcs4(&cp, 1).normalized(QString::NormalizationForm_KC);
        const QList<uint> parts = compat.toUcs4();
        const bool drawable
            = std::all_of(parts.begin(), parts.end(), [](uint p) { return fitz::in_winansi(p); });
        out += drawable ? compat : QStringLiteral("?");
    }
    return out;
}

void write_layout_pdf(const ReportLayout& layout, const QString& path)
{
    fitz::PdfWriter writer;
    for (const ReportPage& page : layout) {
        writer.begin_page(fitz::kA4Width, fitz::kA4Height);
        for (const DrawnLine& line : page) {
            writer.set_font(line.font, line.size);
            writer.draw_text(line.x, line.y, pdf_drawable_text(line.text));
        }
    }
    writer.save(path);
}

namespace {
    // Index of the extension's dot in `name`, or -1: the last dot, unless only dots stand
    // before it.
    qsizetype extension_dot(const QString& name)
    {
        const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
        if (dot <= 0)
            return -1;
        for (qsizetype i = 0; i < dot; ++i)
            if (name[i] != QLatin1Char('.'))
                return dot;
        return -1;
    }

    constexpr Qt::CaseSensitivity kFileNameCase =
#if defined(Q_OS_WIN) || defined(Q_OS_MACOS)
        Qt::CaseInsensitive;
#else
        Qt::CaseSensitive;
#endif
} // namespace

QString name_less_extension(const QString& name)
{
    const qsizetype dot = extension_dot(name);
    return dot < 0 ? name : name.left(dot);
}

QString text_report_path(const QString& pdf_path)
{
    const QString name = file_name_of(pdf_path);
    const QString folder_part = pdf_path.left(pdf_path.size() - name.size());
    QString txt = folder_part + name_less_extension(name) + QStringLiteral(".txt");
    // A chosen name that already ends in ".txt" would have the text report overwrite the
    // PDF report just written; the text report then goes beside it instead.
    if (txt.compare(pdf_path, kFileNameCase) == 0)
        txt = pdf_path + QStringLiteral(".txt");
    return txt;
}

QString open_with_desktop(const QString& path)
{
#ifdef Q_OS_WIN
    // The shell's default action, the one a double click performs.
    const std::wstring file = QDir::toNativeSeparators(path).toStdWString();
    SHELLEXECUTEINFOW info {};
    info.cbSize = sizeof info;
    info.fMask = SEE_MASK_FLAG_NO_UI;
    info.lpFile = file.c_str();
    info.nShow = SW_SHOWNORMAL;
    if (!ShellExecuteExW(&info))
        return qt_error_string(int(GetLastError()));
    return QString();
#else
#ifdef Q_OS_MACOS
    const QString program = QStringLiteral("open");
#else
    const QString program = QStringLiteral("xdg-open");
#endif
    // Started directly, never through a shell: the path is one argument whatever it holds.
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.setInputChannelMode(QProcess::ForwardedInputChannel);
    process.start(program, { path });
    if (!process.waitForStarted(-1))
        return process.errorString();
    process.waitForFinished(-1);
    return QString();
#endif
}

} // namespace quillery::reports
