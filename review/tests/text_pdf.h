#pragma once
// Small PDFs with text where a test wants it, and an outline when asked: written byte by
// byte at test time (header-only, for the tests of several folders).

#include <QByteArray>
#include <QList>
#include <QString>

#include "app/tests/support/test_files.h"

namespace quillery::test {

// One line of text: its baseline start in PDF space (points, y growing upwards) and its
// characters (Latin-1, drawn in Helvetica with the WinAnsi encoding).
struct TextItem {
    double x = 72;
    double y = 700;
    QString text;
    double size = 12;
};

struct TextPageSpec {
    QList<TextItem> items;
    int rotate = 0;
    double width = 595;
    double height = 842;
    QByteArray extra; // added to the page's entries as it is (an /Annots array, say)
};

// One outline entry; entries are given depth first, a deeper one belonging to the last
// entry one level up. `top` is the target's top in PDF space of page `page`.
struct OutlineSpec {
    int depth = 0;
    QString title;
    int page = 0;
    double top = 842;
};

inline QByteArray pdf_literal(const QString& text)
{
    QByteArray out = "(";
    for (const char c : text.toLatin1()) {
        if (c == '(' || c == ')' || c == '\\')
            out += '\\';
        out += c;
    }
    return out + ")";
}

// `catalog_extra` is added to the catalog's entries as it is (a /PageLabels tree, say).
inline QByteArray text_pdf(const QList<TextPageSpec>& pages, const QList<OutlineSpec>& outline = {},
    const QByteArray& catalog_extra = {})
{
    // Objects: 1 catalog, 2 page tree, 3 font, then a page and its content per page, then
    // the outline root and its entries.
    const int first_page = 4;
    const int outline_root = first_page + 2 * int(pages.size());
    auto page_obj = [&](int i) { return first_page + 2 * i; };
    auto entry_obj = [&](int i) { return outline_root + 1 + i; };
    QList<QByteArray> objects(outline_root + int(outline.size()) + 1);

    objects[1] = "<< /Type /Catalog /Pages 2 0 R"
        + (outline.isEmpty() ? QByteArray()
                             : " /Outlines " + QByteArray::number(outline_root) + " 0 R")
        + (catalog_extra.isEmpty() ? QByteArray() : " " + catalog_extra) + " >>";
    QByteArray kids;
    for (int i = 0; i < pages.size(); ++i)
        kids += QByteArray::number(page_obj(i)) + " 0 R ";
    objects[2]
        = "<< /Type /Pages /Kids [" + kids + "] /Count " + QByteArray::number(pages.size()) + " >>";
    objects[3]
        = "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>";
    for (int i = 0; i < pages.size(); ++i) {
        const TextPageSpec& p = pages[i];
        QByteArray content;
        for (const TextItem& t : p.items)
            content += "BT /F1 " + QByteArray::number(t.size) + " Tf " + QByteArray::number(t.x)
                + " " + QByteArray::number(t.y) + " Td " + pdf_literal(t.text) + " Tj ET\n";
        objects[page_obj(i)] = "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 "
            + QByteArray::number(p.width) + " " + QByteArray::number(p.height) + "] /Rotate "
            + QByteArray::number(p.rotate) + " /Resources << /Font << /F1 3 0 R >> >> /Contents "
            + QByteArray::number(page_obj(i) + 1) + " 0 R"
            + (p.extra.isEmpty() ? QByteArray() : " " + p.extra) + " >>";
        objects[page_obj(i) + 1] = "<< /Length " + QByteArray::number(content.size())
            + " >>\nstream\n" + content + "endstream";
    }
    if (!outline.isEmpty()) {
        // parent[i]: the entry's parent (-1 for the root); children in order per parent.
        QList<int> parent(outline.size(), -1);
        for (int i = 0; i < outline.size(); ++i)
            for (int j = i - 1; j >= 0; --j)
                if (outline[j].depth < outline[i].depth) {
                    parent[i] = j;
                    break;
                }
        auto children = [&](int of) {
            QList<int> list;
            for (int i = 0; i < outline.size(); ++i)
                if (parent[i] == of)
                    list << i;
            return list;
        };
        auto ref = [](int n) { return QByteArray::number(n) + " 0 R"; };
        auto obj_of = [&](int i) { return i < 0 ? outline_root : entry_obj(i); };
        auto links = [&](int of) {
            const QList<int> list = children(of);
            if (list.isEmpty())
                return QByteArray();
            return " /First " + ref(entry_obj(list.first())) + " /Last "
                + ref(entry_obj(list.last())) + " /Count " + QByteArray::number(list.size());
        };
        objects[outline_root] = "<< /Type /Outlines" + links(-1) + " >>";
        for (int i = 0; i < outline.size(); ++i) {
            const QList<int> siblings = children(parent[i]);
            const qsizetype at = siblings.indexOf(i);
            QByteArray entry = "<< /Title " + pdf_literal(outline[i].title) + " /Parent "
                + ref(obj_of(parent[i])) + links(i) + " /Dest [" + ref(page_obj(outline[i].page))
                + " /XYZ 0 " + QByteArray::number(outline[i].top) + " null]";
            if (at > 0)
                entry += " /Prev " + ref(entry_obj(siblings[at - 1]));
            if (at + 1 < siblings.size())
                entry += " /Next " + ref(entry_obj(siblings[at + 1]));
            objects[entry_obj(i)] = entry + " >>";
        }
    }

    return test::pdf_from_objects(objects.mid(1)); // objects[0] stands for object 0
}

} // namespace quillery::test
