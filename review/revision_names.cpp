/*
 * Decides whether file names are revisions of one document by cutting a trailing mark off each and
 * comparing what is left. The base is folded, so case and separators do not count, while the mark
 * is kept as written. The work is done on the names alone; no file is opened.
 */
#include "review/revision_names.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace quillery {

namespace {

    QString folded(const QString& base)
    {
        // A run of separators becomes one space: "CW_Pump--Spec" and "cw pump spec" both fold to
        // "cw pump spec".
        static const QRegularExpression separators(QStringLiteral("[\\s_\\-.]+"));
        return base.toCaseFolded().replace(separators, QStringLiteral(" ")).trimmed();
    }

} // namespace

RevisionName revision_name(const QString& name)
{
    const QString stem = QFileInfo(name).completeBaseName();
    // Each mark at the end of the name, after a separator where one is usual.
    static const QList<QRegularExpression> marks {
        // a date: 2024-03-01, 20240301, 01.03.2024
        QRegularExpression(QStringLiteral(
            "[\\s_\\-]+(\\d{4}-\\d{2}-\\d{2}|\\d{8}|\\d{2}[.\\-]\\d{2}[.\\-]\\d{4})$")),
        // Rev A, rev.2, Revision 3, REV-B1
        QRegularExpression(QStringLiteral("[\\s_\\-]*\\b(rev(?:ision)?[\\s.\\-_]*[a-z0-9]{1,3})$"),
            QRegularExpression::CaseInsensitiveOption),
        // R1, v2, V1.1
        QRegularExpression(
            QStringLiteral("[\\s_\\-]+([Rr]\\d{1,3}|[vV]\\d{1,3}(?:\\.\\d{1,3})?)$")),
        // (1), (2)
        QRegularExpression(QStringLiteral("\\s*(\\(\\d{1,3}\\))$")),
        // _A, _B, -C
        QRegularExpression(QStringLiteral("[_\\-]([A-Z])$")),
    };
    for (const QRegularExpression& mark : marks) {
        const QRegularExpressionMatch m = mark.match(stem);
        // A mark needs something before it: "Rev A.pdf" matches at 0 and so stays the base "rev a"
        // with no mark. "Spec Rev A.pdf" gives "spec" and "Rev A".
        if (m.hasMatch() && m.capturedStart(0) > 0)
            return { folded(stem.left(m.capturedStart(0))), m.captured(1) };
    }
    return { folded(stem), QString() };
}

bool are_revisions(const QString& a, const QString& b)
{
    const RevisionName ra = revision_name(a);
    const RevisionName rb = revision_name(b);
    if (ra.base.isEmpty() || ra.base != rb.base)
        return false;
    // Equal marks, case aside, mean one revision.
    return ra.mark.compare(rb.mark, Qt::CaseInsensitive) != 0;
}

QStringList other_revisions(const QString& name, const QStringList& names)
{
    QStringList out;
    for (const QString& other : names)
        if (QFileInfo(other).fileName() != QFileInfo(name).fileName() && are_revisions(name, other))
            out.append(other);
    return out;
}

} // namespace quillery
