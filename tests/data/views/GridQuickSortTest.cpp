#include "data/views/GridQuickSort.h"

#include <gtest/gtest.h>

#include <bit>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "common/QuickSortAdversary.h"

namespace plevo {
namespace {

struct Item {
    int key;
    int id; // the item's place before the sort
};

int CompareKeys(const Item& a, const Item& b)
{
    return a.key < b.key ? -1 : a.key > b.key ? 1 : 0;
}

std::vector<Item> ItemsOf(const std::vector<int>& keys)
{
    std::vector<Item> items;
    for (std::size_t i = 0; i < keys.size(); ++i)
        items.push_back({keys[i], static_cast<int>(i)});
    return items;
}

std::vector<int> IdsAfterSort(const std::vector<int>& keys, std::size_t budget, std::size_t* work = nullptr)
{
    std::vector<Item> items = ItemsOf(keys);
    const std::size_t done = GridQuickSort(items, 0, static_cast<int>(items.size()) - 1, CompareKeys, budget);
    if (work)
        *work = done;
    std::vector<int> ids;
    for (const Item& item : items)
        ids.push_back(item.id);
    return ids;
}

double NLogN(std::size_t n)
{
    return static_cast<double>(n) * std::bit_width(n);
}

TEST(GridSortAdversary, TheFastAdversaryDecidesTheKeysAsTheComparisonsDo)
{
    for (int n = 1; n <= 300; ++n)
        ASSERT_EQ(test::GridSortAdversary(n).Keys(), test::GridSortAdversaryByComparisons(n)) << n << " items";
    for (const int n : {1000, 4099})
        ASSERT_EQ(test::GridSortAdversary(n).Keys(), test::GridSortAdversaryByComparisons(n)) << n << " items";
}

TEST(GridSortAdversary, DrivesThePlainPassesToAQuarterOfNSquared)
{
    const int n = 4000;
    std::size_t work = 0;
    IdsAfterSort(test::GridSortAdversary(n).Keys(), kUnlimitedSortBudget, &work);
    EXPECT_GE(work, static_cast<std::size_t>(n) * n / 4);
}

// Shapes of keys, many of them with long runs of equal keys, where the order
// of equal keys shows whether the passes ran exactly as the plain quicksort's.
struct Shape {
    const char* name;
    std::function<int(int i, int n, std::mt19937& random)> key;
};

const std::vector<Shape>& Shapes()
{
    static const std::vector<Shape> shapes{
        {"shuffled", [](int, int n, std::mt19937& r) { return static_cast<int>(r() % static_cast<unsigned>(n)); }},
        {"few keys", [](int, int, std::mt19937& r) { return static_cast<int>(r() % 7); }},
        {"all equal", [](int, int, std::mt19937&) { return 0; }},
        {"sorted pairs", [](int i, int, std::mt19937&) { return i / 2; }},
        {"reversed", [](int i, int n, std::mt19937&) { return (n - i) / 3; }},
        // Two files each in date order, one after the other.
        {"two sorted runs", [](int i, int n, std::mt19937&) { return (i < n / 2 ? i : i - n / 2) / 3; }},
        {"organ pipe", [](int i, int n, std::mt19937&) { return std::min(i, n - i) / 2; }},
        {"crafted, keys shared by threes", [](int, int, std::mt19937&) { return -1; }},
    };
    return shapes;
}

std::vector<int> KeysOf(const Shape& shape, int n, unsigned seed)
{
    std::mt19937 random(seed);
    std::vector<int> keys;
    if (shape.key(0, n, random) == -1) {
        for (const int k : test::GridSortAdversary(n).Keys())
            keys.push_back(k / 3);
        return keys;
    }
    for (int i = 0; i < n; ++i)
        keys.push_back(shape.key(i, n, random));
    return keys;
}

// However early the passes go over to ranks and trees, equal keys come out
// exactly where the plain passes leave them.
TEST(GridQuickSort, PassesOverRanksLeaveEveryOrderAsThePlainPassesDo)
{
    for (const Shape& shape : Shapes()) {
        for (const int n : {1, 2, 3, 5, 64, 65, 100, 1000, 3000}) {
            const std::vector<int> keys = KeysOf(shape, n, static_cast<unsigned>(n));
            const std::vector<int> plain = IdsAfterSort(keys, kUnlimitedSortBudget);
            for (const std::size_t budget : {std::size_t{0}, std::size_t{1000}, GridSortBudget(keys.size())})
                ASSERT_EQ(IdsAfterSort(keys, budget), plain) << shape.name << ", " << n << " items, budget " << budget;
        }
    }
}

// The worst case is bounded: a crafted order costs a few times what a
// shuffled one does (in comparisons and steps over ranks), where the plain
// passes would make n * n / 4 = 2.5e9 comparisons.
TEST(GridQuickSort, ACraftedOrderCostsAFewTimesAShuffledOne)
{
    const int n = 100000;
    std::size_t crafted = 0;
    const std::vector<int> ids = IdsAfterSort(test::GridSortAdversary(n).Keys(), GridSortBudget(n), &crafted);
    std::vector<int> sorted(ids.size());
    const std::vector<int> keys = test::GridSortAdversary(n).Keys();
    for (std::size_t i = 0; i < ids.size(); ++i)
        sorted[i] = keys[static_cast<std::size_t>(ids[i])];
    EXPECT_TRUE(std::is_sorted(sorted.begin(), sorted.end()));

    std::size_t shuffled = 0;
    IdsAfterSort(KeysOf(Shapes().front(), n, 1), GridSortBudget(n), &shuffled);
    EXPECT_LT(static_cast<double>(crafted), 12 * NLogN(n)) << "shuffled: " << shuffled;
    EXPECT_LT(crafted, 8 * shuffled);
}

} // namespace
} // namespace plevo
