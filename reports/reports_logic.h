#pragma once
// What the reports share: a report page as the list of its drawn lines, the running
// position with its page-break tests, the writing of such a layout as a PDF, the text
// report's path, and the handing of a finished file to the desktop's viewer.

#include <functional>
#include <initializer_list>

#include <QList>
#include <QString>
#include <QStringList>

namespace quillery::reports {

// 1 cm in points.
constexpr double kPointsPerCm = 72.0 / 2.54;
constexpr double cm(double centimetres)
{
    return centimetres * kPointsPerCm;
}

// One line of text on a report page: its font, size in points, and the start of its
// baseline in points from the bottom-left corner of the page.
struct DrawnLine {
    QString font;
    double size = 0;
    double x = 0;
    double y = 0;
    QString text;
    bool operator==(const DrawnLine&) const = default;
};

// A file that a report left out because it could not be read: its name and why. The
// report's ready box names it ("Left out: {name}: {reason}").
struct LeftOutFile {
    QString name;
    QString reason;
    bool operator==(const LeftOutFile&) const = default;
};
QString left_out_line(const LeftOutFile& file);

using ReportPage = QList<DrawnLine>;
using ReportLayout = QList<ReportPage>; // A4 portrait pages, in order; never empty

// The advance width in points of a text in a font at a size, as the PDF writer draws it.
using TextWidth = std::function<double(const QString& font, double size, const QString& text)>;

// The lines `text` is drawn as when no line may be wider than `width` (in the units of
// `measure`): a text whose visible part fits is one line, unchanged; otherwise it breaks at
// the last space that keeps the line within the width (the blanks at the break are dropped),
// and a word wider than the whole width breaks between characters. Blanks at the end of a
// line do not count against the width.
QStringList wrap_text(
    const QString& text, double width, const std::function<double(const QString&)>& measure);

// A typed text as the reports show it: the white space around it removed but for its
// tabs, which stay as typed (a tab indents, as in the editor). Lines of white space alone at
// either end go; on the first and the last line the blanks before the first tab (after the
// last tab) go. Empty when nothing visible is left.
QString trimmed_keeping_tabs(const QString& text);

// Text on a report page stays 2 cm inside the right edge of the A4 page.
double right_margin_x();

// The running position of a report: draws lines on the current page and begins a new
// page when a page-break test fails.
class LayoutCursor {
public:
    // Starts the first page with y at 27.7 cm. `measure` gives the widths for wrapping;
    // by default those of the PDF writer's fonts.
    explicit LayoutCursor(TextWidth measure = {});

    double y() const { return y_; }
    void step(double points) { y_ -= points; }
    // When y lies below `threshold`, a new page begins and y becomes 27.7 cm.
    void break_below(double threshold);
    // Keeps a heading with the line that follows it after the `steps` down: when that line
    // would fail its page-break test at `threshold`, the new page begins before the heading.
    void keep_with_next(std::initializer_list<double> steps, double threshold);
    void draw(const QString& font, double size, double x, const QString& text);
    // Draws one row at the current y: `text` wrapped at the right margin (wrap_text), each
    // continuation line at the same x, `step` lower, after the page-break test below
    // `threshold`. y is left at the row's last line. Throws RenderError when a width cannot
    // be measured.
    void draw_wrapped(const QString& font, double size, double x, const QString& text, double step,
        double threshold);

    ReportLayout take() { return std::move(pages_); }

private:
    ReportLayout pages_;
    double y_;
    TextWidth measure_;
};

inline constexpr double kTopLine = cm(27.7);

// The text as the PDF's standard fonts alone (WinAnsi encoding) can show it, as the marked
// PDF's labels are drawn (the reports' PDF writer also draws from DejaVu Sans): composed accents
// are joined with their letter, a character the encoding lacks is replaced by its
// compatibility form when that can be shown (a ligature by its letters, a full-width
// letter by the plain one), and otherwise by "?".
QString pdf_drawable_text(const QString& text);

// Writes the layout as an A4 PDF at `path`; the file comes into being only at the end,
// through the whole-file helper. Throws RenderError or IoError.
void write_layout_pdf(const ReportLayout& layout, const QString& path);

// The path of the text report beside a chosen PDF path: the last component's extension
// (its last dot and what follows, leading dots not counting) replaced by ".txt", or
// ".txt" appended when it has none.
QString text_report_path(const QString& pdf_path);

// The name less its extension, by the same rule (leading dots not counting).
QString name_less_extension(const QString& name);

// Hands `path` to the desktop's default application for its type and waits for the
// command to end (its exit status is not looked at). Returns the platform's description
// of the failure when the file could not be handed over, else an empty text.
QString open_with_desktop(const QString& path);

} // namespace quillery::reports
