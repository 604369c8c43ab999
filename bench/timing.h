#pragma once
// What every benchmark times with: a steady clock in seconds and the median of runs.

#include <algorithm>
#include <chrono>
#include <vector>

namespace quillery::bench {

inline double now()
{
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

inline double median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

} // namespace quillery::bench
