#include "data/TextSearch.h"

#include "data/Letters.h"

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

std::optional<ReplaceAllResult> ReplaceAll(std::u16string_view text, std::u16string_view findText,
                                           std::u16string_view replaceText, Selection selection)
{
    const std::optional<std::size_t> target = ReplaceTarget(text, findText, selection);
    if (!target)
        return std::nullopt;
    const std::size_t first = *target;
    const std::size_t length = findText.size();

    ReplaceAllResult result;
    std::size_t lastEnd = 0; // end in the new text of the replacement made last
    // Copies [from, to) of the old text with its occurrences replaced, into
    // `inserted` from the first change on; `changedTo` follows the last one.
    std::size_t copied = kNotFound; // old position up to which `inserted` holds the text
    const auto replaceIn = [&](std::size_t from, std::size_t to) {
        for (std::size_t at = FindForward(text, findText, from, kReplaceSearch, to); at != kNotFound;
             at = FindForward(text, findText, at + length, kReplaceSearch, to)) {
            if (copied == kNotFound) {
                result.changedFrom = at;
                copied = at;
            }
            result.inserted.append(text.substr(copied, at - copied));
            result.inserted.append(replaceText);
            copied = at + length;
            lastEnd = result.changedFrom + result.inserted.size();
            ++result.count;
        }
    };
    result.inserted.reserve(text.size() - first + replaceText.size());
    replaceIn(0, first);
    const std::size_t lastBefore = result.count > 0 ? lastEnd : kNotFound;
    // The target itself, which Replace All replaces before the rest.
    replaceIn(first, first + length);
    const std::size_t targetEnd = lastEnd;
    const std::size_t countToTarget = result.count;
    replaceIn(first + length, text.size());
    result.changedTo = copied;
    // The order of replacing is the target, then from the top: the caret ends
    // behind the last occurrence behind the target, or else the last before it.
    if (result.count > countToTarget)
        result.caret = lastEnd;
    else if (lastBefore != kNotFound)
        result.caret = lastBefore;
    else
        result.caret = targetEnd;
    // The caret counts in the new text: units before changedFrom are unchanged,
    // so lastEnd is already a position in it.
    return result;
}

} // namespace plevo::text
