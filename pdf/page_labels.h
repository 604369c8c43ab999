#pragma once
// Page labels: the page numbers a PDF prints on its pages (/PageLabels in its catalog),
// which need not be the sheet numbers the program counts: "ii" for the third sheet of a
// document with a title page and a roman-numbered preface, "A-3" in an annex.

#include <QChar>
#include <QList>
#include <QString>
#include <QStringList>

namespace quillery::fitz {

// One range of the labels: from sheet `start_page` (0-based) on, each page is labelled
// `prefix` followed by its number in `style` counting from `first`. Styles: 'D' decimal,
// 'R' and 'r' roman in upper and lower case, 'A' and 'a' letters (A to Z, then AA to ZZ,
// ...); a null style gives the prefix alone.
struct PageLabelRange {
    int start_page = 0;
    QChar style;
    QString prefix;
    int first = 1;
    bool operator==(const PageLabelRange&) const = default;
};

// `number` in `style` as above; empty for a null style or a number below 1 (roman and
// letters). Does not throw.
QString page_label_number(QChar style, int number);

// The label of every page of a document of `page_count` pages, from its ranges in any
// order; a page before the first range gets an empty label. Empty when `ranges` is.
QStringList page_labels_of(QList<PageLabelRange> ranges, int page_count);

} // namespace quillery::fitz
