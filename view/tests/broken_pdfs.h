#pragma once
// Damaged copies of a good PDF, made at test time: cut short at several places, single
// bytes inverted at spread positions, a run of bytes zeroed, a page tree pointing at
// objects that do not exist, and a file cut short before its page tree.

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

#include "app/tests/support/test_files.h"

namespace quillery::test {

// A PDF cut short before its page tree, as a file whose copy broke off: MuPDF repairs it and
// finds its catalog, but no page.
inline QByteArray page_tree_cut_off()
{
    const QByteArray whole = pdf_from_objects({ "<< /Type /Catalog /Pages 4 0 R >>",
        "<< /Type /Page /Parent 4 0 R /MediaBox [0 0 200 200] /Contents 3 0 R >>",
        "<< /Length 23 >>\nstream\n0 0 1 rg 0 0 50 50 re f\nendstream",
        "<< /Type /Pages /Kids [2 0 R] /Count 1 >>" });
    return whole.left(whole.indexOf("4 0 obj"));
}

inline QList<QPair<QString, QByteArray>> broken_variants(const QByteArray& good)
{
    QList<QPair<QString, QByteArray>> out;
    const qsizetype n = good.size();
    for (const qsizetype keep : { qsizetype(0), qsizetype(1), qsizetype(9), qsizetype(64), n / 4,
             n / 2, 3 * n / 4, n - 40, n - 1 })
        out.append({ QStringLiteral("cut at %1").arg(keep), good.left(keep) });
    for (int k = 0; k < 24; ++k) {
        const qsizetype at = (qsizetype(k) * 7919 + 13) % n;
        QByteArray flipped = good;
        flipped[at] = char(~flipped[at]);
        out.append({ QStringLiteral("byte %1 inverted").arg(at), flipped });
    }
    QByteArray zeroed = good;
    zeroed.replace(n / 3, 200, QByteArray(200, '\0'));
    out.append({ QStringLiteral("200 bytes zeroed"), zeroed });
    out.append({ QStringLiteral("page tree to missing objects"),
        QByteArray("%PDF-1.4\n1 0 obj <</Type/Catalog/Pages 2 0 R>> endobj\n"
                   "2 0 obj <</Type/Pages/Kids[3 0 R 9 0 R 3 0 R]/Count 3>> endobj\n"
                   "3 0 obj <</Type/Page/Parent 2 0 R/MediaBox[0 0 200 200]"
                   "/Contents 8 0 R>> endobj\ntrailer <</Root 1 0 R>>\n%%EOF\n") });
    out.append({ QStringLiteral("cut before its page tree"), page_tree_cut_off() });
    return out;
}

} // namespace quillery::test
