#pragma once
// The text of a written PDF line by line, with positions and fonts, for the tests that check
// what the reports and the marked copy draw (pdf/tests/support/text.cpp).

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QRgb>
#include <QSizeF>
#include <QString>
#include <QStringList>

namespace quillery::fitz {

struct TextLine {
    QString text;
    QString font; // the font name of the line's first character
    double size = 0;
    QPointF origin; // baseline start of the first character, page bounds space (y down)
    QPointF dir; // writing direction in page bounds space
    QRgb color = 0; // the fill colour of the line's first character
    QRectF box; // the characters' boxes united, page bounds space
    QStringList char_fonts; // the font name of each character of `text`
    QList<double> char_x; // the left edge of each character of `text`, page bounds space
};

struct TextPage {
    QSizeF bounds;
    QList<TextLine> lines;
};

// Every page's text lines, in MuPDF's reading order. Throws RenderError.
QList<TextPage> extract_text(const QString& path);

} // namespace quillery::fitz
