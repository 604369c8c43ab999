/*
 * Orders texts so that "item 9" comes before "item 10". natural_compare walks both texts in step,
 * taking digit runs by value and other characters without regard to case. It can find different
 * texts equal, so natural_less and natural_id_less each add a tie-break.
 */
#include "core/natural_order.h"

#include <algorithm>

namespace quillery {

namespace {

    // Compares two runs of ASCII digits by value: leading zeros do not count, then the
    // longer run is the larger number, then digit by digit.
    int compare_numbers(QStringView a, QStringView b)
    {
        // The last digit stays, so "000" becomes "0" and equals it. Nothing is converted to an
        // integer, so a run of any length compares without overflow.
        while (a.size() > 1 && a.front() == QLatin1Char('0'))
            a = a.mid(1);
        while (b.size() > 1 && b.front() == QLatin1Char('0'))
            b = b.mid(1);
        if (a.size() != b.size())
            return a.size() < b.size() ? -1 : 1;
        return a.compare(b);
    }

    bool is_digit(QChar c)
    {
        return c >= QLatin1Char('0') && c <= QLatin1Char('9');
    }

    qsizetype digits_end(const QString& s, qsizetype from)
    {
        while (from < s.size() && is_digit(s[from]))
            ++from;
        return from;
    }

} // namespace

int natural_compare(const QString& a, const QString& b)
{
    qsizetype i = 0;
    qsizetype j = 0;
    while (i < a.size() && j < b.size()) {
        if (is_digit(a[i]) && is_digit(b[j])) {
            const qsizetype ie = digits_end(a, i);
            const qsizetype je = digits_end(b, j);
            const int c
                = compare_numbers(QStringView(a).mid(i, ie - i), QStringView(b).mid(j, je - j));
            if (c != 0)
                return c;
            // Equal values may have runs of different length, as "007" and "7" do, so each index
            // moves to its own end.
            i = ie;
            j = je;
            continue;
        }
        const int c
            = QStringView(a).mid(i, 1).compare(QStringView(b).mid(j, 1), Qt::CaseInsensitive);
        if (c != 0)
            return c;
        ++i;
        ++j;
    }
    if ((i < a.size()) != (j < b.size()))
        return i < a.size() ? 1 : -1; // the shorter one, all of it matched, comes first
    return 0;
}

bool natural_less(const QString& a, const QString& b)
{
    const int c = natural_compare(a, b);
    return c != 0 ? c < 0 : a < b;
}

bool natural_id_less(const QString& a, const QString& b)
{
    const int c = natural_compare(a, b);
    if (c != 0)
        return c < 0;
    // Puts "A7" before "A07", whereas natural_less puts "A07" first because "0" sorts below "7".
    if (a.size() != b.size())
        return a.size() < b.size();
    return a < b;
}

QStringList natural_sorted(QStringList names)
{
    std::stable_sort(names.begin(), names.end(), natural_less);
    return names;
}

} // namespace quillery
