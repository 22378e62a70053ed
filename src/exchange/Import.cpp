#include "exchange/Import.h"

#include <algorithm>
#include <filesystem>
#include <numeric>

#include "data/dates/DateRules.h"
#include "data/events/EventLine.h"
#include "data/files/TextFile.h"
#include "data/text/TextEncoding.h"
#include "data/text/Utf8.h"
#include "exchange/VCard.h"

namespace plevo {

namespace {

constexpr std::string_view kKnownReason = "уже есть";
constexpr char kBirthdayMarker = '|';
constexpr std::string_view kWeddingAnniversary = "Годовщина свадьбы: ";
constexpr std::string_view kReplacementCharacter = "\xEF\xBF\xBD"; // U+FFFD

std::string_view FirstLine(std::string_view bytes)
{
    if (bytes.starts_with("\xEF\xBB\xBF"))
        bytes.remove_prefix(3);
    const std::size_t start = bytes.find_first_not_of(" \t\r\n");
    if (start == std::string_view::npos)
        return {};
    bytes.remove_prefix(start);
    std::string_view line = bytes.substr(0, bytes.find_first_of("\r\n"));
    while (!line.empty() && (line.back() == ' ' || line.back() == '\t'))
        line.remove_suffix(1);
    return line;
}

bool SameUpper(std::string_view text, std::string_view upper)
{
    return text.size() == upper.size() && std::equal(text.begin(), text.end(), upper.begin(), [](char a, char b) {
               return (a >= 'a' && a <= 'z' ? static_cast<char>(a - 'a' + 'A') : a) == b;
           });
}

// The name a card goes by: FN, else the parts of N as "given additional family".
std::string CardName(const vcard::Card& card)
{
    if (const vcard::Property* fn = card.Find("FN")) {
        std::string name = LineText(vcard::Unescaped(fn->Value()));
        if (!name.empty())
            return name;
    }
    const vcard::Property* n = card.Find("N");
    if (n == nullptr)
        return {};
    const std::vector<std::string> parts = vcard::Components(n->Value());
    std::string name;
    for (const std::size_t index : {std::size_t{3}, std::size_t{1}, std::size_t{2}, std::size_t{0}, std::size_t{4}}) {
        if (index >= parts.size())
            continue;
        const std::string part = LineText(parts[index]);
        if (part.empty())
            continue;
        if (!name.empty())
            name += ' ';
        name += part;
    }
    return name;
}

std::string_view DateReason(vcard::DateProblem problem)
{
    return problem == vcard::DateProblem::NoDay ? "дата без дня" : "неверная дата";
}

void ImportCard(const vcard::Card& card, const ImportOptions& options, ImportOutput& output)
{
    const vcard::Property* birthday = card.Find("BDAY");
    const vcard::Property* anniversary = card.Find("ANNIVERSARY");
    if (anniversary == nullptr)
        anniversary = card.Find("X-ANNIVERSARY");
    if (birthday == nullptr && anniversary == nullptr) {
        output.Skip("нет даты");
        return;
    }
    const std::string name = CardName(card);
    if (name.empty()) {
        output.Skip("нет имени");
        return;
    }
    for (const vcard::Property* property : {birthday, anniversary}) {
        if (property == nullptr)
            continue;
        const vcard::DateOrProblem read = vcard::ReadDate(*property);
        if (!read.date) {
            output.Skip(DateReason(read.problem));
            continue;
        }
        std::string line = DateFieldOf(read.date->year, read.date->month, read.date->day);
        line += ' ';
        if (property == birthday) {
            line += kBirthdayMarker;
        } else {
            line += options.category;
            line += kWeddingAnniversary;
        }
        line += name;
        output.Add(line);
    }
}

void AppendTwoDigits(std::string& out, int value)
{
    out += static_cast<char>('0' + value / 10 % 10);
    out += static_cast<char>('0' + value % 10);
}

// What names an event for KnownEvents: its date field's meaning and its description.
std::string KnownKey(std::string_view line)
{
    const LineParts parts = SplitEventLine(line);
    if (parts.dateField.empty() || !parts.hasMarker())
        return {};
    const DateRule rule = ParseDateRule(parts.dateField);
    std::string key;
    const auto add = [&key](long long value) {
        key += std::to_string(value);
        key += ',';
    };
    add(rule.weekday ? rule.weekday->nth : -1);
    add(rule.weekday ? rule.weekday->weekday : -1);
    add(rule.easter ? static_cast<int>(rule.easter->kind) : -1);
    add(rule.easter ? rule.easter->offset : 0);
    add(rule.day);
    add(rule.month);
    add(rule.year);
    std::string_view text = parts.rest.substr(1);
    text = text.substr(0, text.find('{'));
    const std::size_t first = text.find_first_not_of(" \t");
    text = first == std::string_view::npos ? std::string_view() : text.substr(first);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    key += text;
    return key;
}

} // namespace

void ImportOutput::Add(std::string_view line)
{
    if (known_ != nullptr && known_->Knows(line)) {
        Skip(kKnownReason);
        return;
    }
    lines_ += line;
    lines_ += '\n';
    ++imported_;
}

void ImportOutput::Skip(std::string_view reason, std::int64_t count)
{
    const auto found = std::find_if(skipped_.begin(), skipped_.end(), [&](const auto& entry) { return entry.first == reason; });
    if (found != skipped_.end())
        found->second += count;
    else
        skipped_.emplace_back(std::string(reason), count);
}

std::int64_t ImportOutput::SkippedCount() const
{
    return std::accumulate(skipped_.begin(), skipped_.end(), std::int64_t{0},
                           [](std::int64_t sum, const auto& entry) { return sum + entry.second; });
}

std::string ImportOutput::Summary() const
{
    std::string summary = "импортировано " + std::to_string(imported_) + ", пропущено " + std::to_string(SkippedCount());
    if (skipped_.empty())
        return summary;
    summary += " (";
    for (std::size_t i = 0; i < skipped_.size(); ++i) {
        if (i > 0)
            summary += ", ";
        summary += skipped_[i].first + ": " + std::to_string(skipped_[i].second);
    }
    summary += ")";
    return summary;
}

std::string ImportOutput::TakeLines()
{
    std::string lines = std::move(lines_);
    lines_.clear();
    return lines;
}

ImportKind KindOfImport(std::string_view bytes)
{
    const std::string_view first = FirstLine(bytes);
    if (SameUpper(first, "BEGIN:VCARD"))
        return ImportKind::VCard;
    if (SameUpper(first, "BEGIN:VCALENDAR"))
        return ImportKind::ICalendar;
    return ImportKind::CalendarFile;
}

void ImportBytes(std::string_view bytes, const ImportOptions& options, ImportOutput& output)
{
    switch (KindOfImport(bytes)) {
    case ImportKind::VCard: ImportVCards(bytes, options, output); return;
    case ImportKind::ICalendar: ImportICalendar(bytes, options, output); return;
    case ImportKind::CalendarFile: ImportCalendarFile(bytes, options, output); return;
    }
}

void ImportVCards(std::string_view bytes, const ImportOptions& options, ImportOutput& output)
{
    vcard::ForEachCard(bytes, [&](const vcard::Card& card) { ImportCard(card, options, output); });
}

std::string DateFieldOf(int year, int month, int day)
{
    std::string field;
    if (year == 0) {
        field = std::to_string(day) + "/" + std::to_string(month);
        return field;
    }
    AppendTwoDigits(field, day);
    field += '.';
    AppendTwoDigits(field, month);
    field += '.';
    field += std::to_string(year);
    return field;
}

std::string LineText(std::string_view text)
{
    std::string line = OneLineText(text);
    const std::size_t first = line.find_first_not_of(" \t");
    if (first == std::string::npos)
        return {};
    line.erase(0, first);
    line.erase(line.find_last_not_of(" \t") + 1);
    return line;
}

std::string OneLineText(std::string_view text)
{
    std::string line;
    line.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t length = utf8::SequenceAt(text, i);
        const char c = text[i];
        const auto byte = static_cast<unsigned char>(c);
        if (length == 0) {
            line += kReplacementCharacter; // a byte of no UTF-8 character
            ++i;
            continue;
        }
        if ((byte < 0x20 && c != '\t') || byte == 0x7F)
            line += ' ';
        else if (c == '{')
            line += '(';
        else
            line.append(text.substr(i, length));
        i += length;
    }
    return line;
}

FileResult KnownEvents::Load(const std::string& fileOrFolder)
{
    std::vector<std::string> files;
    std::error_code error;
    if (std::filesystem::is_directory(fileOrFolder, error)) {
        for (const auto& entry : std::filesystem::directory_iterator(fileOrFolder, error)) {
            std::string extension = entry.path().extension().string();
            std::transform(extension.begin(), extension.end(), extension.begin(),
                           [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
            if (extension == ".evd" && entry.is_regular_file(error))
                files.push_back(entry.path().string());
        }
        if (error)
            return FileResult::Failed(FileError::Action::Read, fileOrFolder, error.value());
        std::sort(files.begin(), files.end());
    } else {
        files.push_back(fileOrFolder);
    }
    std::string bytes;
    for (const std::string& file : files) {
        if (FileResult read = ReadFileBytes(file, bytes); !read.ok())
            return read;
        const DecodedText decoded = DecodeFileText(bytes);
        ForEachTextLine(decoded.text, [this](std::string_view line) { AddLine(line); });
    }
    return {};
}

void KnownEvents::AddLine(std::string_view line)
{
    std::string key = KnownKey(line);
    if (!key.empty())
        keys_.insert(std::move(key));
}

bool KnownEvents::Knows(std::string_view line)
{
    std::string key = KnownKey(line);
    if (key.empty())
        return false;
    return !keys_.insert(std::move(key)).second;
}

} // namespace plevo
