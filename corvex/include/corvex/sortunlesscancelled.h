#pragma once

// std::sort that a cancel can stop: for sorts of millions of items in work that answers a cancel within a
// fraction of a second.

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <utility>

namespace Pelko::Corvex {

// Sorts [first, last) by less as std::sort does; true when sorted. Ranges of more than 65,536 items are
// split round the middle of three by two passes over them (less, then neither less nor greater), ranges no
// larger sorted by std::sort: cancelled() is asked before each pass and each such sort (a few
// milliseconds each), and once it says true the sort stops and gives false, the items left in some order.
template<class It, class Less, class Cancelled>
bool sortUnlessCancelled(It first, It last, Less less, Cancelled cancelled)
{
    constexpr std::ptrdiff_t most = 1 << 16;
    // Splits that leave one side nearly whole would take n² steps: past twice the splits a balanced sort
    // makes, std::sort takes the rest.
    int splits = 0;
    for (std::ptrdiff_t n = last - first; n > most; n /= 2)
        splits += 2;
    while (last - first > most) {
        if (cancelled())
            return false;
        if (splits-- == 0) {
            std::sort(first, last, less);
            return true;
        }
        const It middle = first + (last - first) / 2;
        using Value = typename std::iterator_traits<It>::value_type;
        const Value& a = *first;
        const Value& b = *middle;
        const Value& c = *(last - 1);
        const Value pivot
            = less(a, b) ? (less(b, c) ? b : (less(a, c) ? c : a)) : (less(a, c) ? a : (less(b, c) ? c : b));
        const It equal = std::partition(first, last, [&](const Value& v) { return less(v, pivot); });
        if (cancelled())
            return false;
        const It greater = std::partition(equal, last, [&](const Value& v) { return !less(pivot, v); });
        // The smaller side sorted at once, the larger one in this loop.
        if (equal - first < last - greater) {
            if (!sortUnlessCancelled(first, equal, less, cancelled))
                return false;
            first = greater;
        } else {
            if (!sortUnlessCancelled(greater, last, less, cancelled))
                return false;
            last = equal;
        }
    }
    if (cancelled())
        return false;
    std::sort(first, last, less);
    return true;
}

} // namespace Pelko::Corvex
