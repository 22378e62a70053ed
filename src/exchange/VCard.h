#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Contact files (vCard 2.1, 3.0 and 4.0) as phones and mail programs write
// them: folded lines, escaped text, the QUOTED-PRINTABLE and CHARSET of 2.1,
// several cards to a file. Only what a card says is read here; what it means
// for the dates is the import's business.
namespace plevo::vcard {

// One property of a card: "item1.BDAY;VALUE=date:1985-06-12".
struct Property {
    std::string name; // upper case, without its group: "BDAY"
    // Names upper case; a parameter of 2.1 written without a name
    // ("QUOTED-PRINTABLE", "CHARSET" never) is filed under its value as well
    // as under TYPE, so that Param("QUOTED-PRINTABLE") finds it.
    std::vector<std::pair<std::string, std::string>> params;
    std::string raw; // the value as it stands after unfolding

    // The first value of the parameter, empty when there is none.
    std::string_view Param(std::string_view upperName) const;
    bool HasParam(std::string_view upperName) const;
    // The value in UTF-8: QUOTED-PRINTABLE undone, then the CHARSET (or, when
    // there is none, UTF-8 if the bytes are that, else code page 1251),
    // backslash escapes kept.
    std::string Value() const;
};

struct Card {
    std::vector<Property> properties;
    const Property* Find(std::string_view upperName) const;
};

// Hands `onCard` every card between BEGIN:VCARD and END:VCARD, in order;
// lines outside a card and lines without a colon are passed over. A card
// left open at the end of the data is handed on too.
void ForEachCard(std::string_view bytes, const std::function<void(const Card&)>& onCard);

// Whether the bytes are a contact file: the first line that is not blank is BEGIN:VCARD.
bool LooksLikeVCard(std::string_view bytes);

// A text value with its escapes undone: "\n" "\N" a line break, "\," "\;" "\\" the character.
std::string Unescaped(std::string_view value);
// The parts of a structured value (N: family;given;additional;prefix;suffix),
// split at the semicolons that are not escaped, each unescaped.
std::vector<std::string> Components(std::string_view value);

// A date of a card: BDAY, ANNIVERSARY. Year 0: the card gives no year.
struct Date {
    int year = 0;
    int month = 0;
    int day = 0;
    friend bool operator==(const Date&, const Date&) = default;
};

// Why a date property gives no date.
enum class DateProblem { Invalid, NoDay };

// The date of a BDAY or ANNIVERSARY property: "19850612", "1985-06-12",
// "1985-06-12T10:00:00Z", "--0612", "--06-12", also as VALUE=text; a year that
// X-APPLE-OMIT-YEAR names is no year. A day the calendar lacks
// ("2023-02-30") is Invalid; a year or a month alone ("1985", "--06") NoDay.
struct DateOrProblem {
    std::optional<Date> date;
    DateProblem problem = DateProblem::Invalid;
};
DateOrProblem ReadDate(const Property& property);

} // namespace plevo::vcard
