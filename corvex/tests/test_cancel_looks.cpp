#include <corvex/cancellooks.h>

#include <gtest/gtest.h>

#include <functional>
#include <type_traits>

using Pelko::Corvex::CancelLooks;

namespace {

// Says cancelled from its n-th question on (never where n is 0), counting the questions.
struct Asked
{
    int cancelFrom = 0;
    mutable int questions = 0;
    bool isCancelled() const { return ++questions >= cancelFrom && cancelFrom > 0; }
};

} // namespace

TEST(CancelLooks, AsksOncePerBatchOfUnitsAndStaysCancelled)
{
    // A look once every 10 units, however they are counted in; what is left over counts towards the next.
    Asked never;
    CancelLooks looks(&never, 10);
    for (int i = 0; i < 9; ++i)
        EXPECT_FALSE(looks());
    EXPECT_EQ(never.questions, 0);
    EXPECT_FALSE(looks());
    EXPECT_EQ(never.questions, 1);
    EXPECT_FALSE(looks(25));
    EXPECT_EQ(never.questions, 2);
    for (int i = 0; i < 4; ++i)
        EXPECT_FALSE(looks());
    EXPECT_EQ(never.questions, 2);
    EXPECT_FALSE(looks());
    EXPECT_EQ(never.questions, 3);
    EXPECT_FALSE(looks.now());
    EXPECT_EQ(never.questions, 4);
    EXPECT_FALSE(looks.cancelled());

    // Once cancelled at a look it stays so, asking no more, now() included.
    Asked second { 2 };
    CancelLooks cancelling(&second, 3);
    int counted = 0;
    while (!cancelling())
        ++counted;
    EXPECT_EQ(counted, 5);
    EXPECT_TRUE(cancelling.cancelled());
    EXPECT_TRUE(cancelling());
    EXPECT_TRUE(cancelling(100));
    EXPECT_TRUE(cancelling.now());
    EXPECT_EQ(second.questions, 2);

    // askFirst: the first count asks, then once a batch as before.
    Asked first;
    CancelLooks atOnce(&first, 4, true);
    EXPECT_FALSE(atOnce());
    EXPECT_EQ(first.questions, 1);
    for (int i = 0; i < 4; ++i)
        EXPECT_FALSE(atOnce());
    EXPECT_EQ(first.questions, 2);
    Asked already { 1 };
    EXPECT_TRUE(CancelLooks(&already, CancelLooks::rowBatch, true)());

    // Nothing to ask never cancels and is never asked: a null pointer, an empty function.
    const Asked* none = nullptr;
    CancelLooks nobody(none, 1, true);
    CancelLooks nothing(nullptr, 1);
    const std::function<bool()> empty;
    CancelLooks emptied(empty, 1, true);
    for (CancelLooks* l : { &nobody, &nothing, &emptied }) {
        EXPECT_FALSE((*l)(1000));
        EXPECT_FALSE(l->now());
        EXPECT_FALSE(l->cancelled());
    }

    // A function is asked as an object is.
    int calls = 0;
    const std::function<bool()> third = [&calls] { return ++calls == 3; };
    CancelLooks byFunction(third, CancelLooks::stepBatch);
    std::size_t steps = 0;
    while (!byFunction())
        ++steps;
    EXPECT_EQ(steps + 1, 3 * CancelLooks::stepBatch);
    EXPECT_EQ(calls, 3);
    // A function made for the call would be gone before the looks: refused.
    auto lambda = [] { return true; };
    static_assert(!std::is_constructible_v<CancelLooks, decltype(lambda)>);
    static_assert(!std::is_constructible_v<CancelLooks, std::function<bool()>>);
    static_assert(std::is_constructible_v<CancelLooks, const std::function<bool()>&>);
}
