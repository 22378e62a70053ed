/*
 * Checks StrToInt against a table of texts: decimal or hexadecimal numbers that fit 32 bits give a
 * value, and anything else gives nullopt.
 */
#include <gtest/gtest.h>

#include "data/text/IntParse.h"

namespace plevo {
namespace {

TEST(StrToInt, ReadsLikeThePlatform)
{
    struct Case {
        const char* text;
        std::optional<std::int32_t> value;
    };
    // Leading spaces are skipped, but a tab or a trailing space is refused. Hexadecimal fills all
    // 32 bits, so $FFFFFFFF is -1, and is limited by its count of digits: $000000001 has nine and
    // fails, though decimal zeros may lead at any length shown.
    const Case cases[] = {
        {"0", 0},
        {"09", 9},
        {"  12", 12},
        {"+7", 7},
        {"-44", -44},
        {"2147483647", 2147483647},
        {"-2147483648", INT32_MIN},
        {"$FF", 255},
        {"xff", 255},
        {"X1A", 26},
        {"0x10", 16},
        {"0XfF", 255},
        {"-$10", -16},
        {"$7FFFFFFF", 2147483647},
        {"$FFFFFFFF", -1},
        {"0x80000000", INT32_MIN},
        {"000000000000000000042", 42},
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"-", std::nullopt},
        {"$", std::nullopt},
        {"0x", std::nullopt},
        {"12 ", std::nullopt},
        {"1a", std::nullopt},
        {"\t5", std::nullopt},
        {"yes", std::nullopt},
        {"2147483648", std::nullopt},
        {"-2147483649", std::nullopt},
        {"99999999999999999999999", std::nullopt},
        {"$100000000", std::nullopt},
        {"$000000001", std::nullopt},
        {"0xG", std::nullopt},
        {"--1", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(StrToInt(c.text), c.value) << '"' << c.text << '"';
}

} // namespace
} // namespace plevo
