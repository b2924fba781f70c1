#include <corvex/sortunlesscancelled.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <functional>
#include <random>
#include <string>
#include <utility>
#include <vector>

using Pelko::Corvex::sortUnlessCancelled;

TEST(SortUnlessCancelled, SortsAsStdSortDoesAndHearsACancelEveryFewThousandItems)
{
    // Items compared by their key alone, the second telling them apart: many equal keys, in orders that
    // split badly round the middle of three, small and large.
    using Item = std::pair<int, std::size_t>;
    auto byKey = [](const Item& a, const Item& b) { return a.first < b.first; };
    std::mt19937 random(9);
    for (const std::size_t n : { 0u, 1u, 1000u, 65536u, 65537u, 400000u })
        for (const std::string order :
             { "random", "few keys", "sorted", "reversed", "one key", "organ pipe" }) {
            SCOPED_TRACE(order + " " + std::to_string(n));
            std::vector<Item> items;
            for (std::size_t i = 0; i < n; ++i) {
                int key = static_cast<int>(random());
                if (order == "few keys")
                    key %= 7;
                else if (order == "sorted")
                    key = static_cast<int>(i);
                else if (order == "reversed")
                    key = -static_cast<int>(i);
                else if (order == "one key")
                    key = 3;
                else if (order == "organ pipe")
                    key = static_cast<int>(std::min(i, n - i));
                items.emplace_back(key, i);
            }
            std::vector<Item> expected = items;
            std::sort(expected.begin(), expected.end());
            std::size_t asked = 0;
            ASSERT_TRUE(sortUnlessCancelled(items.begin(), items.end(), byKey, [&asked] {
                ++asked;
                return false;
            }));
            EXPECT_TRUE(std::is_sorted(items.begin(), items.end(), byKey));
            std::sort(items.begin(), items.end());
            EXPECT_EQ(items, expected);
            // Distinct keys leave a part of at most 65,536 to sort for each look.
            if (order == "random") {
                EXPECT_GE(asked, n / 65536);
            }
        }

    // Cancelled at the third look: it stops there.
    std::vector<unsigned> many(1000000);
    for (unsigned& v : many)
        v = static_cast<unsigned>(random());
    int looks = 0;
    EXPECT_FALSE(
        sortUnlessCancelled(many.begin(), many.end(), std::less<>(), [&looks] { return ++looks == 3; }));
    EXPECT_EQ(looks, 3);
}
