#pragma once

#include <cstddef>
#include <numeric>
#include <vector>

#include "data/views/GridQuickSort.h"

// McIlroy's adversary against the grid's quicksort ("A Killer Adversary for
// Quicksort", 1999): the sort runs over items whose keys are decided only as
// the comparisons ask for them. Every key starts as "gas", above all decided
// keys; when two gas keys meet, the one the sort is most likely using as its
// pivot is frozen to the next lowest value. The keys decided by the end form
// an order on which the sort makes the same n * n / 4 comparisons again.
namespace plevo::test {

// The adversary as described, one comparison at a time: the reference.
inline std::vector<int> GridSortAdversaryByComparisons(int count)
{
    const int gas = count;
    std::vector<int> key(static_cast<std::size_t>(count), gas);
    int frozen = 0;
    int candidate = 0;
    std::vector<int> items(static_cast<std::size_t>(count));
    std::iota(items.begin(), items.end(), 0);
    const auto at = [&key](int item) -> int& { return key[static_cast<std::size_t>(item)]; };
    GridQuickSort(items, 0, count - 1, [&](int x, int y) {
        if (at(x) == gas && at(y) == gas)
            at(x == candidate ? x : y) = frozen++;
        if (at(x) == gas)
            candidate = x;
        else if (at(y) == gas)
            candidate = y;
        return at(x) < at(y) ? -1 : at(x) > at(y) ? 1 : 0;
    });
    for (int& k : key) {
        if (k == gas)
            k = frozen++;
    }
    return key;
}

// The same adversary for hundreds of thousands of items: the same passes of
// the sort, with every run of comparisons that decides nothing (a scan over
// decided keys) answered at once from segment trees over the keys by position.
// Tests check it against the reference above.
class GridSortAdversary {
public:
    // `count` is 1 or more.
    explicit GridSortAdversary(int count)
        : gas_(count), key_(static_cast<std::size_t>(count), count), items_(static_cast<std::size_t>(count)),
          position_(static_cast<std::size_t>(count)), keyAt_(static_cast<std::size_t>(count), count),
          trees_(keyAt_, 0, count - 1)
    {
        std::iota(items_.begin(), items_.end(), 0);
        std::iota(position_.begin(), position_.end(), 0);
    }

    // The keys by original position.
    std::vector<int> Keys()
    {
        if (items_.empty())
            return {};
        std::vector<grid_sort::Part> parts{{0, static_cast<int>(items_.size()) - 1}};
        grid_sort::RunPasses(*this, parts, [](int, int) { return false; });
        for (int& k : key_) {
            if (k == gas_)
                k = frozen_++;
        }
        return key_;
    }

    // The sequence the passes run over.
    int Pivot(int i) const { return items_[Index(i)]; }
    int SkipBelow(int i, int p)
    {
        for (;;) {
            if (Key(p) != gas_) {
                // Decided keys below the pivot's change nothing; a gas key
                // stops the scan and becomes the candidate.
                i = trees_.FirstAtLeast(i, Key(p), steps_);
                if (Key(ItemAt(i)) == gas_)
                    candidate_ = ItemAt(i);
                return i;
            }
            if (Key(ItemAt(i)) != gas_) {
                // A decided key below the gas pivot: the pivot becomes the
                // candidate, and so it stays over every decided key after.
                candidate_ = p;
                i = trees_.FirstAtLeast(i, gas_, steps_);
                continue;
            }
            if (MeetGas(ItemAt(i), p) >= 0)
                return i;
            ++i;
        }
    }
    int SkipAbove(int j, int p)
    {
        for (;;) {
            if (Key(p) != gas_) {
                // Gas keys above the decided pivot each become the candidate:
                // the last one passed stays it.
                const int stop = trees_.LastAtMost(j, Key(p), steps_);
                const int lowestGas = stop < j ? trees_.FirstAtLeast(stop + 1, gas_, steps_) : j + 1;
                if (lowestGas <= j)
                    candidate_ = ItemAt(lowestGas);
                return stop;
            }
            if (Key(ItemAt(j)) != gas_) {
                candidate_ = p;
                return j;
            }
            if (MeetGas(ItemAt(j), p) <= 0)
                return j;
            --j;
        }
    }
    void Swap(int i, int j)
    {
        std::swap(items_[Index(i)], items_[Index(j)]);
        position_[Index(items_[Index(i)])] = i;
        position_[Index(items_[Index(j)])] = j;
        SetKeyAt(i);
        SetKeyAt(j);
    }

private:
    static std::size_t Index(int i) { return static_cast<std::size_t>(i); }
    int Key(int item) const { return key_[Index(item)]; }
    int ItemAt(int i) const { return items_[Index(i)]; }
    void SetKeyAt(int i)
    {
        keyAt_[Index(i)] = Key(ItemAt(i));
        trees_.Set(i, keyAt_[Index(i)], steps_);
    }

    // Compares two gas keys as the reference does: one is frozen first.
    int MeetGas(int x, int p)
    {
        const int frozen = x == candidate_ ? x : p;
        key_[Index(frozen)] = frozen_++;
        SetKeyAt(position_[Index(frozen)]);
        candidate_ = Key(x) == gas_ ? x : p;
        return Key(x) < Key(p) ? -1 : 1;
    }

    int gas_;
    std::vector<int> key_;      // by item
    std::vector<int> items_;    // by position
    std::vector<int> position_; // by item
    std::vector<int> keyAt_;    // by position
    grid_sort::RankTrees trees_;
    int frozen_ = 0;
    int candidate_ = 0;
    std::size_t steps_ = 0;
};

} // namespace plevo::test
