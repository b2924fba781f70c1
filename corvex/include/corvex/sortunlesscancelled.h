#pragma once

// std::sort that a cancel can stop: for sorts of millions of items in work that answers a cancel within a
// fraction of a second.

#include <algorithm>
#include <cstddef>

namespace Pelko::Corvex {

// Sorts [first, last) by less as std::sort does, asking cancelled() once every 65,536 comparisons (a
// millisecond or so); true when sorted. Once cancelled() says true the sort stops and gives false, the items
// left in no useful order (an item may stand in for another it was being swapped with).
template<class It, class Less, class Cancelled>
bool sortUnlessCancelled(It first, It last, Less less, Cancelled cancelled)
{
    struct Stop
    {
    };
    std::size_t compared = 0;
    try {
        std::sort(first, last, [&](const auto& a, const auto& b) {
            if ((++compared & 0xffff) == 0 && cancelled())
                throw Stop();
            return less(a, b);
        });
    } catch (const Stop&) {
        return false;
    }
    return true;
}

} // namespace Pelko::Corvex
