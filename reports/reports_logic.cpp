#include "reports/reports_logic.h"

#include <algorithm>

#include <QDir>
#include <QHash>
#include <QProcess>
#include <QTextBoundaryFinder>

#ifdef Q_OS_WIN
#include <qt_windows.h>
#include <shellapi.h>
#endif

#include "core/files.h"
#include "pdf/writer.h"

namespace quillery::reports {

// One empty page is there from the start, so drawing can rely on a last page. An empty `measure`
// falls back to the PDF writer's own widths.
LayoutCursor::LayoutCursor(TextWidth measure)
    : pages_ { ReportPage {} }
    , y_(kTopLine)
    , measure_(measure ? std::move(measure) : TextWidth(fitz::text_width))
{
}

QString left_out_line(const LeftOutFile& file)
{
    return QStringLiteral("Left out: %1: %2").arg(file.name, file.reason);
}

double right_margin_x()
{
    return fitz::kA4Width - cm(2);
}

namespace {
    bool is_blank(const QString& text, qsizetype from, qsizetype to)
    {
        // Only a lone space or tab counts. A space that carries a combining mark is a longer
        // cluster and is treated as visible, as is a no-break space.
        return to - from == 1
            && (text[from] == QLatin1Char(' ') || text[from] == QLatin1Char('\t'));
    }
} // namespace

QString trimmed_keeping_tabs(const QString& text)
{
    qsizetype first = 0;
    while (first < text.size() && text[first].isSpace())
        ++first;
    if (first == text.size())
        return QString();
    qsizetype last = text.size() - 1;
    while (text[last].isSpace())
        --last;
    // The first tab on the first visible line, the last one on the last visible line.
    const qsizetype line_start
        = first == 0 ? 0 : text.lastIndexOf(QLatin1Char('\n'), first - 1) + 1;
    const qsizetype tab = text.indexOf(QLatin1Char('\t'), line_start);
    const qsizetype begin = tab >= 0 && tab < first ? tab : first;
    qsizetype line_end = text.indexOf(QLatin1Char('\n'), last);
    if (line_end < 0)
        line_end = text.size();
    const qsizetype end_tab = text.lastIndexOf(QLatin1Char('\t'), line_end - 1);
    const qsizetype end = end_tab > last ? end_tab + 1 : last + 1;
    return text.mid(begin, end - begin);
}

QStringList wrap_text(
    const QString& text, double width, const std::function<double(const QString&)>& measure)
{
    // Most lines fit: one measurement decides.
    qsizetype visible = text.size();
    // Blanks at the end are left out of the measurement only; the text returned below still has
    // them.
    while (visible > 0
        && (text[visible - 1] == QLatin1Char(' ') || text[visible - 1] == QLatin1Char('\t')))
        --visible;
    constexpr double kSlack = 1e-6; // rounding of the sums, not a tolerance for the margin
    if (measure(text.left(visible)) <= width + kSlack)
        return { text };

    // The text as characters (grapheme clusters), each with its advance; the drawn widths
    // add up character by character.
    QHash<QString, double> known;
    // The start of each character, with the text's length added as a last entry, so character k
    // always runs from starts[k] to starts[k + 1].
    QList<qsizetype> starts;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    for (qsizetype at = 0; at >= 0 && at < text.size(); at = finder.toNextBoundary())
        starts << at;
    const qsizetype n = starts.size();
    starts << text.size();
    QList<double> advance(n);
    QList<bool> blank(n);
    for (qsizetype k = 0; k < n; ++k) {
        const QString piece = text.mid(starts[k], starts[k + 1] - starts[k]);
        const auto it = known.constFind(piece);
        // Each distinct character is measured once per call; repeats come from `known`.
        advance[k] = it != known.cend() ? *it : *known.insert(piece, measure(piece));
        blank[k] = is_blank(text, starts[k], starts[k + 1]);
    }
    QStringList lines;
    qsizetype start = 0;
    for (;;) {
        // One pass finds one line. With a width of 10 and characters 2 wide, "ab cd ef" reaches 10
        // after "d"; the blank at index 5 is noted, "e" overflows, and the line is "ab cd". The
        // blank is skipped and "ef" becomes the last line.
        double used = 0;
        qsizetype overflow = -1; // the first character that would pass the width
        qsizetype space = -1; // the last blank that follows a character, up to the overflow
        for (qsizetype k = start; k < n; ++k) {
            if (blank[k]) {
                // Only the first blank of a run is noted, so the line ends right after its last
                // visible character. A blank at the line's start is no break, as it would give an
                // empty line.
                if (k > start && !blank[k - 1])
                    space = k;
            } else if (used + advance[k] > width + kSlack) {
                overflow = k;
                break;
            }
            used += advance[k];
        }
        if (overflow < 0) {
            lines << text.mid(starts[start]);
            return lines;
        }
        // Without a blank to break at, the line ends before the overflowing character, but takes
        // at least one character. That keeps the loop moving when a single character is wider than
        // the width.
        qsizetype end = space >= 0 ? space : std::max(overflow, start + 1);
        lines << text.mid(starts[start], starts[end] - starts[start]);
        start = end;
        if (space >= 0)
            while (start < n && blank[start])
                ++start;
        if (start >= n)
            return lines;
    }
}

void LayoutCursor::draw_wrapped(const QString& font, double size, double x, const QString& text,
    double step_down, double threshold)
{
    const QStringList lines = wrap_text(text, right_margin_x() - x,
        [&](const QString& piece) { return measure_(font, size, piece); });
    for (qsizetype i = 0; i < lines.size(); ++i) {
        // The first line is drawn at the current y without a test, so the caller makes the
        // page-break test for it. With a step of 14, three lines stand at y, y - 14 and y - 28
        // unless a break moves one to the top of a new page.
        if (i > 0) {
            step(step_down);
            break_below(threshold);
        }
        draw(font, size, x, lines[i]);
    }
}

void LayoutCursor::break_below(double threshold)
{
    // A y equal to the threshold still fits; only a lower one starts a page.
    if (y_ < threshold) {
        pages_.append(ReportPage {});
        y_ = kTopLine;
    }
}

void LayoutCursor::keep_with_next(std::initializer_list<double> steps, double threshold)
{
    // The same differences as the steps down to that line give.
    double y = y_;
    // Works on a copy: y_ itself takes no step here. From y 100 with steps 20 and 30 the next line
    // would stand at 50, so a threshold of 60 starts the new page before the heading.
    for (const double points : steps)
        y -= points;
    if (y < threshold) {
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
    // Composing first lets a letter with a separate accent pass as one character. Whatever the
    // encoding still lacks is decided one character at a time.
    for (const char32_t cp : text.normalized(QString::NormalizationForm_C).toUcs4()) {
        if (fitz::in_winansi(cp)) {
            out += QString::fromUcs4(&cp, 1);
            continue;
        }
        const QString compat = QString::fromUcs4(&cp, 1).normalized(QString::NormalizationForm_KC);
        const QList<uint> parts = compat.toUcs4();
        // The compatibility form is used whole or not at all: a circled 1 becomes "1", while the
        // one-third sign becomes a single "?" because its fraction slash is not in the encoding.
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
            writer.draw_text(line.x, line.y, line.text);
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
        // Covers a name without a dot (-1) and one whose only dot is the first character (0), such
        // as ".profile".
        if (dot <= 0)
            return -1;
        // "..a" has only dots before its last dot, so it has no extension; "..a.pdf" gives index
        // 3.
        for (qsizetype i = 0; i < dot; ++i)
            if (name[i] != QLatin1Char('.'))
                return dot;
        return -1;
    }

    // How file names are compared when checking whether two paths mean the same file: "A.TXT" and
    // "A.txt" are one file on Windows and macOS by default.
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
    // Cut by length instead of being rebuilt, so the folder keeps the separators it was given.
    // "/r/plan.pdf" gives "/r/plan.txt", and "/r/plan.txt" gives "/r/plan.txt.txt".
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
    // Keeps the shell from showing its own error box; the failure is returned as text for the
    // caller to show.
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
    // The command shares this program's output and input instead of having pipes that would need
    // reading.
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.setInputChannelMode(QProcess::ForwardedInputChannel);
    process.start(program, { path });
    // No time limit. It fails when the command cannot be started, for example because it is not
    // installed.
    if (!process.waitForStarted(-1))
        return process.errorString();
    // Blocks until the command ends. Destroying a QProcess that is still running kills it, so the
    // wait must stay before the return.
    process.waitForFinished(-1);
    return QString();
#endif
}

} // namespace quillery::reports
