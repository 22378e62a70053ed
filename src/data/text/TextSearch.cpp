#include "data/text/TextSearch.h"

#include "data/text/Letters.h"

#include <algorithm>
#include <array>
#include <memory>

namespace plevo::text {
namespace {

using FoldTable = std::array<char16_t, 0x10000>;

constexpr bool IsSurrogate(char32_t u) { return u >= 0xD800 && u <= 0xDFFF; }
constexpr bool IsHighSurrogate(char32_t u) { return u >= 0xD800 && u <= 0xDBFF; }
constexpr bool IsLowSurrogate(char32_t u) { return u >= 0xDC00 && u <= 0xDFFF; }

// FoldCase of every UTF-16 unit, looked up rather than computed: a search
// folds each unit of a text of many megabytes. A surrogate half stands for
// itself here; the character it is half of folds as a whole (FoldedUnit).
const FoldTable& Folds()
{
    static const std::unique_ptr<FoldTable> table = [] {
        auto t = std::make_unique<FoldTable>();
        for (char32_t c = 0; c < 0x10000; ++c)
            (*t)[c] = static_cast<char16_t>(IsSurrogate(c) ? c : FoldCase(c));
        return t;
    }();
    return *table;
}

// The unit at `i` of the text folded character by character. A character
// beyond U+FFFF folds to one beyond U+FFFF too (Deseret 𐐀 to 𐐨, Adlam 𞤀
// to 𞤢), so the folded text has the units of the text, one for one; a
// surrogate half without its other half folds to itself.
char16_t FoldedUnit(std::u16string_view text, std::size_t i, const FoldTable& folds)
{
    const char16_t u = text[i];
    if (!IsSurrogate(u))
        return folds[u];
    const bool high = IsHighSurrogate(u);
    const std::size_t first = high ? i : i - 1;
    if ((high && (i + 1 >= text.size() || !IsLowSurrogate(text[i + 1])))
        || (!high && (i == 0 || !IsHighSurrogate(text[i - 1]))))
        return u;
    const char32_t c = 0x10000 + ((char32_t(text[first]) - 0xD800) << 10) + (char32_t(text[first + 1]) - 0xDC00);
    const char32_t folded = FoldCase(c) - 0x10000;
    return static_cast<char16_t>(high ? 0xD800 + (folded >> 10) : 0xDC00 + (folded & 0x3FF));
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
    const FoldTable& folds = Folds();
    std::u16string want(what.size(), u'\0');
    for (std::size_t i = 0; i < what.size(); ++i)
        want[i] = FoldedUnit(what, i, folds);
    const std::size_t lastStart = end - what.size();
    // A surrogate half never folds to a unit that is none, so where the
    // folded find text holds no surrogate half the table alone folds every
    // unit of the text that can match.
    if (std::none_of(want.begin(), want.end(), [](char16_t u) { return IsSurrogate(u); })) {
        const char16_t head = want[0];
        for (std::size_t at = from; at <= lastStart; ++at) {
            if (folds[text[at]] != head)
                continue;
            std::size_t i = 1;
            while (i < want.size() && folds[text[at + i]] == want[i])
                ++i;
            if (i == want.size())
                return at;
        }
        return kNotFound;
    }
    for (std::size_t at = from; at <= lastStart; ++at) {
        std::size_t i = 0;
        while (i < want.size() && FoldedUnit(text, at + i, folds) == want[i])
            ++i;
        if (i == want.size())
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
