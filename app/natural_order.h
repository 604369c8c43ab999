#pragma once
// The order in which people expect file names: runs of digits compare by their value, so
// "Spec-2" comes before "Spec-10", and letters compare without regard to case. Used
// wherever specification files are listed (the project setup's file list, the customer
// report and whatever is gathered like it).

#include <QString>
#include <QStringList>

namespace quillery {

// True when `a` comes before `b` in natural name order. Names equal but for case or
// leading zeros are ordered by plain comparison of their texts, so the order is total.
bool natural_less(const QString& a, const QString& b);

// `names` in natural name order.
QStringList natural_sorted(QStringList names);

} // namespace quillery
