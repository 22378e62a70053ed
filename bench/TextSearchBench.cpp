// The editor's search over a text of some 20 MB: Replace All of a name by a
// longer name, and a Find Next that runs to the end without a match.
//   plevo_bench --benchmark_filter=Editor

#include <benchmark/benchmark.h>

#include <random>
#include <string>

#include "data/text/TextSearch.h"

namespace {

using namespace plevo;

// Event lines in which about one word in four is a name, "Иван" among them.
std::u16string EventText(std::size_t units)
{
    const std::u16string names[] = {u"Иван", u"Пётр", u"Мария", u"Анна"};
    const std::u16string words[] = {u"день", u"рождения", u"память", u"поэт", u"художник", u"учёный",
                                    u"театр", u"город", u"собор", u"первый", u"полёт", u"победа"};
    std::mt19937 random(16);
    std::u16string text;
    text.reserve(units + 200);
    while (text.size() < units) {
        text += u"12.04.1961 %";
        for (int word = 0; word < 8; ++word) {
            text += random() % 4 == 0 ? names[random() % 4] : words[random() % 12];
            text += u' ';
        }
        text += u'\n';
    }
    return text;
}

const std::u16string& Text()
{
    static const std::u16string text = EventText(20'000'000);
    return text;
}

// What the editor does: find the occurrences; it then replaces them in its
// document one by one.
void BM_EditorPlanReplaceAll(benchmark::State& state)
{
    const std::u16string& text = Text();
    std::size_t count = 0;
    for (auto _ : state) {
        const auto plan = text::PlanReplaceAll(text, u"Иван", u"Иванов", {});
        count = plan ? plan->positions.size() : 0;
        benchmark::DoNotOptimize(plan);
    }
    state.counters["replacements"] = double(count);
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(text.size() * sizeof(char16_t)));
}
BENCHMARK(BM_EditorPlanReplaceAll)->Unit(benchmark::kMillisecond);

// The whole new text built in memory, as a tool without a document would.
void BM_EditorReplaceAllToNewText(benchmark::State& state)
{
    const std::u16string& text = Text();
    const auto plan = text::PlanReplaceAll(text, u"Иван", u"Иванов", {});
    for (auto _ : state)
        benchmark::DoNotOptimize(text::ApplyReplaceAll(text, *plan, 4, u"Иванов"));
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(text.size() * sizeof(char16_t)));
}
BENCHMARK(BM_EditorReplaceAllToNewText)->Unit(benchmark::kMillisecond);

void BM_EditorFindNextToTheEnd(benchmark::State& state)
{
    const std::u16string& text = Text();
    for (auto _ : state)
        benchmark::DoNotOptimize(text::FindNext(text, u"Ивановна", {}, {}));
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(text.size() * sizeof(char16_t)));
}
BENCHMARK(BM_EditorFindNextToTheEnd)->Unit(benchmark::kMillisecond);

} // namespace
