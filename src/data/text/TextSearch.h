#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Find and replace over the editor's text. Positions count UTF-16 units from
// 0, one per line break, as the editor's text control counts them.
namespace plevo::text {

struct SearchOptions {
    bool matchCase = false; // otherwise letters are compared by FoldCase
    bool wholeWord = false;
};

// The replace dialog has no choices: letter case ignored, inside words too.
inline constexpr SearchOptions kReplaceSearch{};

// The selection, or the caret when `length` is 0.
struct Selection {
    std::size_t start = 0;
    std::size_t length = 0;
};

inline constexpr std::size_t kNotFound = std::u16string_view::npos;

// The first occurrence of `what` at or behind `from` that ends at or before
// `to`, or kNotFound. With whole word, an edge of `what` that is a word
// character must not run on into a word character beside it in `text`.
std::size_t FindForward(std::u16string_view text, std::u16string_view what, std::size_t from, SearchOptions options,
                        std::size_t to = kNotFound);

// Find Next: searches forward from just behind the selection or, with nothing
// selected, from the top of the text wherever the caret is; never wraps.
std::optional<std::size_t> FindNext(std::u16string_view text, std::u16string_view what, Selection selection,
                                    SearchOptions options);

// Where Replace replaces: the selection when it is the find text exactly,
// letter case included; otherwise the occurrence Find Next of the replace
// dialog finds. Nothing when there is none.
std::optional<std::size_t> ReplaceTarget(std::u16string_view text, std::u16string_view findText, Selection selection);

// What Replace All replaces: Replace's target first, then, from the top,
// every other occurrence that lies wholly in the text as it was, left to
// right, none overlapping another. Text a replacement inserts or brings
// together is never searched again, so a replace text that holds the find
// text ("Иван" -> "Иванов") ends all the same. One pass over the text.
struct ReplaceAllPlan {
    std::vector<std::size_t> positions; // of the occurrences in the text as it was, ascending
    std::size_t caret = 0;              // behind the replacement made last, in the new text
};

// Nothing when Replace finds no target: then nothing is replaced.
std::optional<ReplaceAllPlan> PlanReplaceAll(std::u16string_view text, std::u16string_view findText,
                                             std::u16string_view replaceText, Selection selection);

// The text with the plan's occurrences of `findText` replaced.
std::u16string ApplyReplaceAll(std::u16string_view text, const ReplaceAllPlan& plan, std::size_t findLength,
                               std::u16string_view replaceText);

// The smallest edit that turns `from` into `to`: the units of `from` between
// what both share at the start and at the end give way to those of `to`. An
// editor that applies many replacements edits only what changes ("Иван" ->
// "Иванов" inserts "ов"), which is cheaper and keeps the rest as it stands.
struct SmallestEdit {
    std::size_t offset = 0;  // into `from`
    std::size_t removed = 0; // units of `from` from there
    std::u16string_view inserted;
};
SmallestEdit SmallestEditOf(std::u16string_view from, std::u16string_view to);

} // namespace plevo::text
