#pragma once

#include <algorithm>
#include <bit>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

namespace plevo {

// The grid sort's quicksort. The rows users see come from a quicksort with a
// middle pivot that also exchanges items equal to the pivot: the order it
// leaves equal keys in (events of the same date) is part of what the program
// shows, so it runs exactly so, whatever the input.
//
// A middle pivot can be driven to n * n / 4 comparisons, by an order crafted
// against it or by two sorted runs one after the other. Once the comparisons
// pass a budget, the passes go on over the ranks of the keys, with two
// segment trees that find where each scan of a pass stops in log n steps
// instead of stepping over every item: the same passes, the same exchanges,
// the same order, in O(n log^2 n) at worst.

// Comparisons that the plain passes may spend on `count` items: more than
// ordinary orders of rows need (shuffled about 1.4 per item and level; sorted,
// reversed, many equal keys less), far below what a crafted order drives a
// middle pivot to. Past it the passes go on over ranks: the same order, after
// a ranking that costs about one sort of a shuffled order.
inline std::size_t GridSortBudget(std::size_t count)
{
    constexpr std::size_t kPerItemAndLevel = 2;
    constexpr std::size_t kSmallTable = 1 << 16; // a table this small sorts in moments whatever its order
    return kPerItemAndLevel * count * static_cast<std::size_t>(std::bit_width(count)) + kSmallTable;
}

inline constexpr std::size_t kUnlimitedSortBudget = std::numeric_limits<std::size_t>::max();

namespace grid_sort {

using Part = std::pair<int, int>; // first and last index, both included

// The passes of the quicksort over the parts on `parts`. `seq` gives the
// pivot of a pass (Pivot(i)), the first index from I whose item is not below
// the pivot (SkipBelow), the last index down from J not above it (SkipAbove),
// and exchanges two items (Swap). `stop(L, R)` is asked before each pass; when
// it says so, the part in hand goes back on `parts` and false is returned.
//
// Each pass leaves a left part to sort and goes on with the right part. The
// parts never overlap, so sorting the left ones from a list instead of by
// recursion gives the same order, and no order of keys can run the stack out.
template <class Seq, class Stop>
bool RunPasses(Seq& seq, std::vector<Part>& parts, Stop&& stop)
{
    while (!parts.empty()) {
        int L = parts.back().first;
        const int R = parts.back().second;
        parts.pop_back();
        int I;
        int J;
        do {
            if (stop(L, R)) {
                parts.emplace_back(L, R);
                return false;
            }
            I = L;
            J = R;
            // A copy taken for the pass: exchanges during it do not change it.
            const auto P = seq.Pivot(static_cast<int>((static_cast<std::uint32_t>(L) + static_cast<std::uint32_t>(R)) >> 1));
            do {
                I = seq.SkipBelow(I, P);
                J = seq.SkipAbove(J, P);
                if (I <= J) {
                    if (I != J)
                        seq.Swap(I, J);
                    ++I;
                    --J;
                }
            } while (I <= J);
            if (L < J)
                parts.emplace_back(L, J);
            L = I;
        } while (I < R);
    }
    return true;
}

// The items themselves, compared by the caller's comparison, each comparison counted.
template <class T, class Compare>
struct ItemPasses {
    std::vector<T>& items;
    Compare& compare;
    std::size_t& comparisons;

    T Pivot(int i) const { return items[static_cast<std::size_t>(i)]; }
    int SkipBelow(int i, const T& p)
    {
        while ((++comparisons, compare(items[static_cast<std::size_t>(i)], p)) < 0)
            ++i;
        return i;
    }
    int SkipAbove(int j, const T& p)
    {
        while ((++comparisons, compare(items[static_cast<std::size_t>(j)], p)) > 0)
            --j;
        return j;
    }
    void Swap(int i, int j) { std::swap(items[static_cast<std::size_t>(i)], items[static_cast<std::size_t>(j)]); }
};

// The largest and the smallest rank under each node of a complete binary tree
// over the positions `first`.. of a range: where a scan stops is found by
// going up to the first subtree that holds a stop and down into it.
class RankTrees {
public:
    RankTrees(const std::vector<int>& ranks, int first, int last) : first_(first)
    {
        const auto count = static_cast<std::size_t>(last - first + 1);
        leaves_ = std::bit_ceil(count);
        max_.assign(2 * leaves_, INT_MIN);
        min_.assign(2 * leaves_, INT_MAX);
        for (std::size_t k = 0; k < count; ++k)
            max_[leaves_ + k] = min_[leaves_ + k] = ranks[static_cast<std::size_t>(first) + k];
        for (std::size_t k = leaves_ - 1; k >= 1; --k) {
            max_[k] = std::max(max_[2 * k], max_[2 * k + 1]);
            min_[k] = std::min(min_[2 * k], min_[2 * k + 1]);
        }
    }

    void Set(int i, int rank, std::size_t& steps)
    {
        std::size_t k = leaves_ + static_cast<std::size_t>(i - first_);
        max_[k] = min_[k] = rank;
        for (k >>= 1; k >= 1; k >>= 1, ++steps) {
            max_[k] = std::max(max_[2 * k], max_[2 * k + 1]);
            min_[k] = std::min(min_[2 * k], min_[2 * k + 1]);
        }
    }

    // The first position from `i` on whose rank is `p` or more. The quicksort
    // guarantees one inside the part being sorted.
    int FirstAtLeast(int i, int p, std::size_t& steps) const
    {
        std::size_t k = leaves_ + static_cast<std::size_t>(i - first_);
        while (max_[k] < p) {
            while (k > 1 && (k & 1) == 1) // a right child: its right neighbour lies higher up
                k >>= 1, ++steps;
            if (k == 1) // no stop at all: past the end, as a stepping scan would run
                return first_ + static_cast<int>(leaves_);
            ++k; // the subtree just right of everything passed
            ++steps;
        }
        while (k < leaves_) // the leftmost leaf under k that is a stop
            k = max_[2 * k] >= p ? 2 * k : 2 * k + 1, ++steps;
        return first_ + static_cast<int>(k - leaves_);
    }

    // The last position from `j` down whose rank is `p` or less.
    int LastAtMost(int j, int p, std::size_t& steps) const
    {
        std::size_t k = leaves_ + static_cast<std::size_t>(j - first_);
        while (min_[k] > p) {
            while (k > 1 && (k & 1) == 0)
                k >>= 1, ++steps;
            if (k == 1)
                return first_ - 1;
            --k;
            ++steps;
        }
        while (k < leaves_)
            k = min_[2 * k + 1] <= p ? 2 * k + 1 : 2 * k, ++steps;
        return first_ + static_cast<int>(k - leaves_);
    }

private:
    int first_;
    std::size_t leaves_ = 1;
    std::vector<int> max_, min_; // node k has children 2k and 2k + 1; the root is 1
};

// The items with their ranks beside them: equal keys have equal ranks, a
// lower key a lower rank, so comparing ranks is comparing keys.
template <class T>
struct RankPasses {
    std::vector<T>& items;
    std::vector<int>& ranks;
    RankTrees* trees; // none: the scans step
    std::size_t& steps;

    int Pivot(int i) const { return ranks[static_cast<std::size_t>(i)]; }
    int SkipBelow(int i, int p)
    {
        if (trees)
            return trees->FirstAtLeast(i, p, steps);
        while (++steps, ranks[static_cast<std::size_t>(i)] < p)
            ++i;
        return i;
    }
    int SkipAbove(int j, int p)
    {
        if (trees)
            return trees->LastAtMost(j, p, steps);
        while (++steps, ranks[static_cast<std::size_t>(j)] > p)
            --j;
        return j;
    }
    void Swap(int i, int j)
    {
        std::swap(items[static_cast<std::size_t>(i)], items[static_cast<std::size_t>(j)]);
        std::swap(ranks[static_cast<std::size_t>(i)], ranks[static_cast<std::size_t>(j)]);
        if (trees) {
            trees->Set(i, ranks[static_cast<std::size_t>(i)], steps);
            trees->Set(j, ranks[static_cast<std::size_t>(j)], steps);
        }
    }
};

// Parts this short are finished by stepping scans: at worst a few thousand
// steps each, and no tree to keep up to date. The trees are never asked about
// them again, as every later pass lies inside another part.
inline constexpr int kSteppedPart = 64;

} // namespace grid_sort

// Sorts items[first..last] ascending by `compare` (negative, 0 or positive, as
// strcmp) with the passes described above; `budget` is the number of
// comparisons after which the passes go on over ranks. Returns the work done:
// comparisons of items, and steps over ranks and trees.
template <class T, class Compare>
std::size_t GridQuickSort(std::vector<T>& items, int first, int last, Compare&& compare,
                          std::size_t budget = kUnlimitedSortBudget)
{
    using namespace grid_sort;
    std::size_t work = 0;
    if (first >= last)
        return work;
    std::vector<Part> parts{{first, last}};
    ItemPasses<T, Compare> plain{items, compare, work};
    if (RunPasses(plain, parts, [&](int, int) { return work > budget; }))
        return work;

    // Ranks: the items in key order, equal keys sharing a rank.
    std::vector<int> order(static_cast<std::size_t>(last - first + 1));
    for (std::size_t k = 0; k < order.size(); ++k)
        order[k] = first + static_cast<int>(k);
    std::sort(order.begin(), order.end(), [&](int a, int b) {
        return (++work, compare(items[static_cast<std::size_t>(a)], items[static_cast<std::size_t>(b)])) < 0;
    });
    std::vector<int> ranks(items.size());
    int rank = 0;
    for (std::size_t k = 0; k < order.size(); ++k) {
        if (k > 0 && (++work, compare(items[static_cast<std::size_t>(order[k - 1])], items[static_cast<std::size_t>(order[k])])) != 0)
            ++rank;
        ranks[static_cast<std::size_t>(order[k])] = rank;
    }
    std::vector<int>().swap(order);

    RankTrees trees(ranks, first, last);
    RankPasses<T> fast{items, ranks, &trees, work};
    RankPasses<T> stepped{items, ranks, nullptr, work};
    const auto isShort = [](int L, int R) { return R - L < kSteppedPart; };
    while (!RunPasses(fast, parts, isShort)) {
        std::vector<Part> shortPart{parts.back()};
        parts.pop_back();
        RunPasses(stepped, shortPart, [](int, int) { return false; });
    }
    return work;
}

} // namespace plevo
