#include "data/text/TextSearch.h"

#include "data/text/Letters.h"

#include <algorithm>
#include <array>
#include <memory>

namespace plevo::text {
namespace {

// FoldCase of every UTF-16 unit, looked up rather than computed: a search
// folds each unit of a text of many megabytes.
const std::array<char16_t, 0x10000>& FoldTable()
{
    static const std::unique_ptr<std::array<char16_t, 0x10000>> table = [] {
        auto t = std::make_unique<std::array<char16_t, 0x10000>>();
        for (char32_t c = 0; c < 0x10000; ++c) {
            const char32_t folded = FoldCase(c);
            (*t)[c] = folded < 0x10000 ? char16_t(folded) : char16_t(c);
        }
        return t;
    }();
    return *table;
}

// Only an edge that is a word character can run on into a neighbouring word:
// " год" stands as a word after "Новый" although a letter precedes the blank.
bool StandsAsWord(std::u16string_view text, std::size_t at, std::size_t length)
{
    if (at > 0 && IsWordChar(text[at]) && IsWordChar(text[at - 1]))
        return false;
    const std::size_t end = at + length;
    return end >= text.size() || !IsWordChar(text[end - 1]) || !IsWordChar(text[end]);
}

std::size_t FindExact(std::u16string_view text, std::u16string_view what, std::size_t from, std::size_t end)
{
    const std::size_t at = text.substr(0, end).find(what, from);
    return at == std::u16string_view::npos ? kNotFound : at;
}

std::size_t FindFolded(std::u16string_view text, std::u16string_view what, std::size_t from, std::size_t end)
{
    const auto& fold = FoldTable();
    const char16_t head = fold[what[0]];
    const std::size_t lastStart = end - what.size();
    for (std::size_t at = from; at <= lastStart; ++at) {
        if (fold[text[at]] != head)
            continue;
        std::size_t i = 1;
        while (i < what.size() && fold[text[at + i]] == fold[what[i]])
            ++i;
        if (i == what.size())
            return at;
    }
    return kNotFound;
}

} // namespace

std::size_t FindForward(std::u16string_view text, std::u16string_view what, std::size_t from, SearchOptions options,
                        std::size_t to)
{
    const std::size_t end = std::min(to, text.size());
    if (what.empty() || from > end || end - from < what.size())
        return kNotFound;
    while (end - from >= what.size()) {
        const std::size_t at = options.matchCase ? FindExact(text, what, from, end) : FindFolded(text, what, from, end);
        if (at == kNotFound || !options.wholeWord || StandsAsWord(text, at, what.size()))
            return at;
        from = at + 1;
    }
    return kNotFound;
}

std::optional<std::size_t> FindNext(std::u16string_view text, std::u16string_view what, Selection selection,
                                    SearchOptions options)
{
    const std::size_t from = selection.length > 0 ? selection.start + selection.length : 0;
    const std::size_t at = FindForward(text, what, from, options);
    if (at == kNotFound)
        return std::nullopt;
    return at;
}

std::optional<std::size_t> ReplaceTarget(std::u16string_view text, std::u16string_view findText, Selection selection)
{
    if (selection.length > 0 && selection.start <= text.size()
        && text.substr(selection.start, selection.length) == findText)
        return selection.start;
    return FindNext(text, findText, selection, kReplaceSearch);
}

std::optional<ReplaceAllPlan> PlanReplaceAll(std::u16string_view text, std::u16string_view findText,
                                             std::u16string_view replaceText, Selection selection)
{
    const std::optional<std::size_t> target = ReplaceTarget(text, findText, selection);
    if (!target)
        return std::nullopt;
    const std::size_t length = findText.size();
    ReplaceAllPlan plan;
    const auto collect = [&](std::size_t from, std::size_t to) {
        for (std::size_t at = FindForward(text, findText, from, kReplaceSearch, to); at != kNotFound;
             at = FindForward(text, findText, at + length, kReplaceSearch, to))
            plan.positions.push_back(at);
    };
    collect(0, *target);
    const std::size_t before = plan.positions.size();
    plan.positions.push_back(*target);
    collect(*target + length, text.size());

    // The target is replaced first and the rest from the top, so the one made
    // last is the last behind the target, or else the last before it.
    const std::size_t last = plan.positions.size() > before + 1 ? plan.positions.size() - 1
                             : before > 0                        ? before - 1
                                                                 : before;
    // Each replacement before it, and itself, shifts what follows by the
    // difference in length.
    const auto shift = static_cast<std::ptrdiff_t>(replaceText.size()) - static_cast<std::ptrdiff_t>(length);
    plan.caret = std::size_t(std::ptrdiff_t(plan.positions[last] + length) + shift * std::ptrdiff_t(last + 1));
    return plan;
}

std::u16string ApplyReplaceAll(std::u16string_view text, const ReplaceAllPlan& plan, std::size_t findLength,
                               std::u16string_view replaceText)
{
    std::u16string out;
    out.reserve(text.size() + plan.positions.size() * replaceText.size() - plan.positions.size() * findLength);
    std::size_t copied = 0;
    for (const std::size_t at : plan.positions) {
        out.append(text.substr(copied, at - copied));
        out.append(replaceText);
        copied = at + findLength;
    }
    out.append(text.substr(copied));
    return out;
}

SmallestEdit SmallestEditOf(std::u16string_view from, std::u16string_view to)
{
    const std::size_t shorter = std::min(from.size(), to.size());
    std::size_t head = 0;
    while (head < shorter && from[head] == to[head])
        ++head;
    std::size_t tail = 0; // never into the shared start
    while (tail < shorter - head && from[from.size() - 1 - tail] == to[to.size() - 1 - tail])
        ++tail;
    return {head, from.size() - head - tail, to.substr(head, to.size() - head - tail)};
}

} // namespace plevo::text
