#pragma once
// The order in which people expect file names and point ids: runs of digits compare by
// their value, so "Spec-2" comes before "Spec-10" and point 1.2 before point 1.10, and
// letters compare without regard to case. Used wherever specification files are listed
// (the project setup's file list, the customer report and whatever is gathered like it) and
// wherever points are listed (the points panel).

#include <QString>
#include <QStringList>

namespace quillery {

// Below zero when `a` comes before `b` in natural order, above zero when after, zero when
// the two are equal but for letter case or leading zeros.
int natural_compare(const QString& a, const QString& b);

// True when `a` comes before `b` in natural name order. Names equal but for case or
// leading zeros are ordered by plain comparison of their texts, so the order is total.
bool natural_less(const QString& a, const QString& b);

// True when point id `a` comes before `b`: natural order, and of two ids equal in it the
// one with fewer leading zeros (the shorter) first, so that 3.1 comes before 3.01.
bool natural_id_less(const QString& a, const QString& b);

// `names` in natural name order.
QStringList natural_sorted(QStringList names);

} // namespace quillery
