/*
 * Follows an event line through its parts: SplitEventLine cuts it into date field and rest, the
 * first character of the rest is the marker, and SplitDescription turns the rest into the shown
 * text and a comment. The marker also selects a category, which decides whether the line is shown
 * and in which colour. Tables of cases cover the splitting and the colours, and compile-time
 * checks cover the colour conversion.
 */
#include <gtest/gtest.h>

#include "data/text/Cp1251.h"
#include "data/events/EventLine.h"
#include "data/events/Settings.h"

namespace plevo {
namespace {


TEST(SplitEventLine, SplitsAtTheFirstSpace)
{
    struct Case {
        const char* name;
        std::string line;
        std::string dateField;
        std::string rest;
    };
    // Only a space ends the date field; a tab does not, so "\t12/04" is all rest. Blanks and
    // control characters before the rest are then dropped. Bytes of Cyrillic letters are negative
    // where char is signed, and must not pass for control characters in a comparison.
    const Case cases[] = {
        {"plain", std::string("9/5 !День Победы"), "9/5", std::string("!День Победы")},
        {"blanks before the marker", "1.1 \t  %x y", "1.1", "%x y"},
        {"control characters count as blanks", std::string("1.1 \x01\x1F+x"), "1.1", "+x"},
        {"no space", "\t12/04", "", "12/04"},
        {"nothing after the space", "12/04   ", "12/04", ""},
        {"leading space", " 1/1 !x", "", "1/1 !x"},
        {"cyrillic bytes are no blanks", std::string("1/1 я"), "1/1", std::string("я")},
    };
    for (const Case& c : cases) {
        const LineParts p = SplitEventLine(c.line);
        EXPECT_EQ(p.dateField, c.dateField) << c.name;
        EXPECT_EQ(p.rest, c.rest) << c.name;
        // There is a marker exactly when something is left after the blanks.
        EXPECT_EQ(p.hasMarker(), !c.rest.empty()) << c.name;
    }
    EXPECT_EQ(SplitEventLine("1/1 %abc").marker(), '%');
    EXPECT_EQ(SplitEventLine("1/1 ").marker(), '\0');
}

TEST(SplitDescription, ShownTextAndComment)
{
    struct Case {
        const char* name;
        std::string text;
        std::string shown;
        std::string comment;
    };
    // The first brace ends the shown text, and every brace becomes a line break in the comment. A
    // leading "* " tells that there is a comment: "|дедушки" has none, while "|бабушки{80" gets
    // the star and the comment "\r\n80". The marker "|" also wraps the text in a birthday phrase,
    // and "=" puts "род." before it.
    const Case cases[] = {
        {"born with comment lines", std::string("=  поэт{лирик{драматург"), std::string("* род. поэт"), std::string("\r\nлирик\r\nдраматург")},
        {"birthday", std::string("|дедушки"), std::string("День рождения дедушки!"), ""},
        {"birthday with comment", std::string("|бабушки{80"), std::string("* День рождения бабушки!"), "\r\n80"},
        {"holiday", std::string("!День Победы"), std::string("День Победы"), ""},
        {"space before the brace stays", std::string("%Полёт в космос {Восток-1"), std::string("* Полёт в космос "), std::string("\r\nВосток-1")},
        {"comment right after the marker", "*{a", "* ", "\r\na"},
        {"empty braces", "+x{{", "* x", "\r\n\r\n"},
        {"marker only", "!", "", ""},
        {"empty text", "", "", ""},
    };
    for (const Case& c : cases) {
        // front() on an empty string is undefined, so the empty case passes NUL as its marker.
        const char marker = c.text.empty() ? '\0' : c.text.front();
        const Description d = SplitDescription(c.text, marker);
        EXPECT_EQ(d.shown, c.shown) << c.name;
        EXPECT_EQ(d.comment, c.comment) << c.name;
    }
}

TEST(EventCategory, MarkersAndShowFlags)
{
    // In the order of Categories(), which the loop below compares index by index.
    const std::string markers = "!:%|=+*";
    ASSERT_EQ(Categories().size(), markers.size());
    for (std::size_t i = 0; i < markers.size(); ++i) {
        EXPECT_EQ(Categories()[i].marker, markers[i]);
        EXPECT_EQ(CategoryOfMarker(markers[i]), Categories()[i].category);
        // The two settings keys of a category are tied together: the show key is "Show" followed
        // by the colour key.
        EXPECT_EQ(std::string("Show") + Categories()[i].colorKey, Categories()[i].showKey);
    }

    DisplaySettings s;
    for (const char m : markers)
        EXPECT_TRUE(IsCategoryShown(s, m)) << m;
    // Hiding one category must leave the others shown.
    s.Show(EventCategory::Christ) = false;
    EXPECT_FALSE(IsCategoryShown(s, '+'));
    EXPECT_TRUE(IsCategoryShown(s, '!'));
    // The cast keeps all elements of the list of type char. The failure message prints the number,
    // since NUL and 0xE2 are not readable as characters.
    for (const char other : {'0', '9', 'a', 'Z', ' ', '{', '#', '\0', static_cast<char>(0xE2)})
        EXPECT_FALSE(IsCategoryShown(DisplaySettings{}, other)) << int(other);
}

// Colours are 0x00BBGGRR: red in the low byte; the high byte is no part of the colour.
static_assert(RgbOf(0x0000FF) == RgbColor{255, 0, 0});
// Blue is the highest of the three bytes, so 0xEE ends up last in the red, green, blue order.
static_assert(RgbOf(0xEEE0E0) == RgbColor{0xE0, 0xE0, 0xEE});
static_assert(RgbOf(0x7F123456) == RgbColor{0x56, 0x34, 0x12});
static_assert(BgrOf(RgbOf(0x4080FF)) == 0x4080FF);

TEST(MarkerColor, ASingleMarkerTakesItsCategorysColourAnythingElseIsBlack)
{
    DisplaySettings s;
    s.Color(EventCategory::Holyday) = 0x0000FF;
    s.Color(EventCategory::Users) = 0x123456;
    s.Color(EventCategory::Memory) = 0x01000000; // a stray high byte is kept as read
    // A cell has to be exactly one marker character to get a colour. The NUL case has length 1 and
    // so differs from the empty cell. Births were not changed above, so their colour is compared
    // with that of fresh settings.
    const struct {
        const char* name;
        std::string_view cell;
        BgrColor color;
    } cases[] = {
        {"holiday marker", "!", 0x0000FF},
        {"user marker", "*", 0x123456},
        {"mourning keeps its stored value", ":", 0x01000000},
        {"default colour of births", "=", DisplaySettings{}.Color(EventCategory::Born)},
        {"empty cell", "", kBgrBlack},
        {"two markers", "!!", kBgrBlack},
        {"marker after a blank", " !", kBgrBlack},
        {"no marker character", "a", kBgrBlack},
        {"NUL", std::string_view("\0", 1), kBgrBlack},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MarkerColor(s, c.cell), c.color) << c.name;
}

} // namespace
} // namespace plevo
