#pragma once
// Names of the revisions of one document: "CW Pump Spec Rev A.pdf" and "CW Pump Spec Rev
// B.pdf", "spec_A.docx" and "spec_B.docx", "Spec R1" and "Spec R2", "v1"/"v2", "rev.2",
// "(1)"/"(2)", or a trailing date. Widget-free.

#include <QString>
#include <QStringList>

namespace quillery {

struct RevisionName {
    QString base; // the name without its revision mark and extension, folded for comparing
    QString mark; // the revision mark as written ("Rev A", "_B", "2024-03-01"); "" for none
};

// The name's base and revision mark (`name` a file name, with or without a folder).
RevisionName revision_name(const QString& name);

// True when two file names differ only by a revision mark (one of them may have none):
// they name revisions of one document. A name is no revision of itself.
bool are_revisions(const QString& a, const QString& b);

// Of `names`, the ones that are revisions of `name`, in their order.
QStringList other_revisions(const QString& name, const QStringList& names);

} // namespace quillery
