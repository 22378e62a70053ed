// Loading and the three views on generated stores of 10 000 to 1 000 000 lines,
// the same events once written in code page 1251 and once in UTF-8.
//   plevo_bench --benchmark_filter=... ; complexity rows give the slope per line.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <unistd.h>

#include "data/text/Cp1251.h"
#include "data/events/EventStore.h"
#include "data/views/GridTable.h"
#include "data/events/Settings.h"
#include "data/views/Views.h"

namespace {

using namespace plevo;

// A mix like hand-written event files: fixed dates with and without a year
// (a few before the common era), days of every month, weekday rules, comments,
// all seven categories, "/" and "." separators.
class Generator {
public:
    explicit Generator(unsigned seed) : random_(seed)
    {
        for (const char* word : {"Москва", "день", "праздник", "память", "рождения", "битва", "открытие",
                                 "война", "мир", "корабль", "поэт", "художник", "учёный", "собор", "икона",
                                 "город", "основан", "первый", "полёт", "договор", "победа", "императора",
                                 "святой", "год", "народ", "театр", "музей", "книга", "Санкт-Петербург"})
            words_.push_back(word);
    }

    std::string Line()
    {
        std::string line;
        const int kind = Pick(100);
        const int day = 1 + Pick(28);
        const int month = 1 + Pick(12);
        const char separator = Pick(4) == 0 ? '.' : '/';
        if (kind < 45) { // a dated event
            const int year = Pick(100) == 0 ? -(1 + Pick(800)) : 1000 + Pick(1025);
            line = std::to_string(day) + separator + std::to_string(month) + separator + std::to_string(year);
        } else if (kind < 80) { // every year
            line = std::to_string(day) + separator + std::to_string(month);
        } else if (kind < 87) { // every month
            line = std::to_string(day) + "/0";
        } else { // a weekday rule, some with a year
            static const char* const weekdays[] = {"вс", "пн", "вт", "ср", "чт", "пт", "сб"};
            line = std::to_string(1 + Pick(5)) + weekdays[Pick(7)] + "/" + std::to_string(month);
            if (Pick(3) == 0) {
                line += '/';
                line += std::to_string(1900 + Pick(120));
            }
        }
        line += ' ';
        line += "!:%|=+*"[Pick(7)];
        const int wordCount = 3 + Pick(5);
        for (int i = 0; i < wordCount; ++i) {
            if (i)
                line += ' ';
            line += words_[static_cast<std::size_t>(Pick(static_cast<int>(words_.size())))];
        }
        if (Pick(5) == 0) {
            line += '{';
            line += words_[static_cast<std::size_t>(Pick(static_cast<int>(words_.size())))];
            line += ' ';
            line += words_[static_cast<std::size_t>(Pick(static_cast<int>(words_.size())))];
        }
        return line;
    }

private:
    int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); }

    std::mt19937 random_;
    std::vector<std::string> words_;
};

// The generated lines, UTF-8 as the data core holds them.
const EventStore& Generated(std::size_t lines)
{
    static std::map<std::size_t, std::unique_ptr<EventStore>> stores;
    auto& store = stores[lines];
    if (!store) {
        store = std::make_unique<EventStore>();
        Generator generator(20030606);
        for (std::size_t i = 0; i < lines; ++i)
            store->push_back(generator.Line());
    }
    return *store;
}

// How the event files of a benchmark are written: the second argument of its
// runs. The views run on the store loaded from those files.
enum class Encoding { Cp1251 = 0, Utf8 = 1 };

const char* NameOf(Encoding encoding) { return encoding == Encoding::Utf8 ? "utf-8" : "cp1251"; }

const NameDayList& Names()
{
    static const NameDayList names = [] {
        NameDayList list;
        for (int month = 1; month <= 12; ++month)
            for (int day = 1; day <= 31; ++day)
                list.push_back(std::to_string(day) + "/" + std::to_string(month) + " Иван,Мария,Пётр");
        return list;
    }();
    return names;
}

long ResidentBytes()
{
    long pages = 0;
    long resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(f);
    }
    return resident * ::sysconf(_SC_PAGESIZE);
}

// The generated lines written as ten event files beside a file list, in
// code page 1251 with CR LF or in UTF-8 with LF (as a Linux editor writes).
struct DataFolder {
    std::filesystem::path dir;
    std::uintmax_t bytes = 0;

    DataFolder(std::size_t lines, Encoding encoding)
    {
        dir = std::filesystem::temp_directory_path() / ("plevo-bench-" + std::to_string(::getpid()) + "-" +
                                                        std::to_string(lines) + "-" + NameOf(encoding));
        std::filesystem::create_directories(dir / "dates");
        std::ofstream list(dir / "evdfile.ini", std::ios::binary);
        const EventStore& store = Generated(lines);
        const char* lineEnd = encoding == Encoding::Utf8 ? "\n" : "\r\n";
        for (int file = 0; file < 10; ++file) {
            const std::string name = "part" + std::to_string(file) + ".evd";
            list << name << "\r\n";
            std::ofstream out(dir / "dates" / name, std::ios::binary);
            for (std::size_t i = static_cast<std::size_t>(file); i < store.size(); i += 10)
                out << (encoding == Encoding::Utf8 ? store[i] : cp1251::FromUtf8(store[i]).value()) << lineEnd;
        }
        list.close();
        for (const auto& entry : std::filesystem::directory_iterator(dir / "dates"))
            bytes += entry.file_size();
    }
    ~DataFolder()
    {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
};

// The store loaded from the files of one encoding, loaded once.
const EventStore& Store(const benchmark::State& state)
{
    const auto lines = static_cast<std::size_t>(state.range(0));
    const auto encoding = static_cast<Encoding>(state.range(1));
    static std::map<std::pair<std::size_t, Encoding>, std::unique_ptr<EventStore>> stores;
    auto& store = stores[{lines, encoding}];
    if (!store) {
        const DataFolder folder(lines, encoding);
        store = std::make_unique<EventStore>();
        if (!LoadEventStore(AppPaths::FromAppDir(folder.dir.string()), *store) || store->size() != lines) {
            std::fprintf(stderr, "the generated %s data could not be loaded\n", NameOf(encoding));
            std::abort();
        }
    }
    return *store;
}

void BM_Load(benchmark::State& state)
{
    const auto lines = static_cast<std::size_t>(state.range(0));
    const DataFolder folder(lines, static_cast<Encoding>(state.range(1)));
    const AppPaths paths = AppPaths::FromAppDir(folder.dir.string());
    double residentRatio = 0;
    for (auto _ : state) {
        const long before = ResidentBytes();
        EventStore store;
        if (!LoadEventStore(paths, store))
            state.SkipWithError("the generated data could not be loaded");
        residentRatio = static_cast<double>(ResidentBytes() - before) / static_cast<double>(folder.bytes);
        benchmark::DoNotOptimize(store.size());
    }
    state.counters["file_MB"] = static_cast<double>(folder.bytes) / 1e6;
    state.counters["resident_per_file_byte"] = residentRatio;
}

void BM_DayView(benchmark::State& state)
{
    const EventStore& store = Store(state);
    const DisplaySettings settings;
    GridTable grid;
    int day = 0;
    std::int64_t rows = 0;
    for (auto _ : state) {
        // Walking through June as a held arrow key does.
        const DayViewText text = ShowDayEvents(grid, store, Names(), settings, CivilDate{2003, 6, 1 + day});
        day = (day + 1) % 30;
        rows += text.count;
    }
    state.counters["rows"] = benchmark::Counter(static_cast<double>(rows), benchmark::Counter::kAvgIterations);
}

void BM_YearView(benchmark::State& state)
{
    const EventStore& store = Store(state);
    const DisplaySettings settings;
    GridTable grid;
    std::int64_t rows = 0;
    for (auto _ : state)
        rows += SearchYear(grid, store, settings, 1961).count;
    state.counters["rows"] = benchmark::Counter(static_cast<double>(rows), benchmark::Counter::kAvgIterations);
}

void KeywordSearch(benchmark::State& state, const char* utf8Text, bool caseSensitive)
{
    const EventStore& store = Store(state);
    const DisplaySettings settings;
    const std::string text = utf8Text;
    GridTable grid;
    std::int64_t rows = 0;
    for (auto _ : state)
        rows += SearchKeyword(grid, store, settings, text, caseSensitive).count;
    state.counters["rows"] = benchmark::Counter(static_cast<double>(rows), benchmark::Counter::kAvgIterations);
}

// A two-word phrase, in about one line of 200: a search as people type it.
void BM_KeywordSearch(benchmark::State& state) { KeywordSearch(state, "Москва день", true); }
void BM_KeywordSearchNoCase(benchmark::State& state) { KeywordSearch(state, "МОСКВА ДЕНЬ", false); }
// One word of the small vocabulary, in one line of six: the grid fills with
// about 170 000 rows at 1 000 000 lines, the worst a search can do here.
void BM_KeywordSearchBroad(benchmark::State& state) { KeywordSearch(state, "Москва", true); }
// Nothing found: the scan alone.
void BM_KeywordSearchRare(benchmark::State& state) { KeywordSearch(state, "Владивосток", false); }

// Lines 10 000 to 1 000 000, files in code page 1251 (0) and in UTF-8 (1).
#define PLEVO_SIZES \
    ArgsProduct({benchmark::CreateRange(10000, 1000000, 10), {0, 1}}) \
        ->ArgNames({"lines", "utf8"})                                  \
        ->Unit(benchmark::kMillisecond)

BENCHMARK(BM_Load)->PLEVO_SIZES->Iterations(5);
BENCHMARK(BM_DayView)->PLEVO_SIZES;
BENCHMARK(BM_YearView)->PLEVO_SIZES;
BENCHMARK(BM_KeywordSearch)->PLEVO_SIZES;
BENCHMARK(BM_KeywordSearchNoCase)->PLEVO_SIZES;
BENCHMARK(BM_KeywordSearchBroad)->PLEVO_SIZES;
BENCHMARK(BM_KeywordSearchRare)->PLEVO_SIZES;

} // namespace
