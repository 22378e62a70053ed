#pragma once

#include <cstdint>
#include <string>

namespace plevo {

// A colour as 0x00BBGGRR, or a system colour: the high bit set and the
// system colour's index in the low byte, resolved by the canvas.
using TColor = std::uint32_t;

inline constexpr TColor clBlack = 0x000000;
inline constexpr TColor clWhite = 0xFFFFFF;
inline constexpr TColor clNavy = 0x800000;
inline constexpr TColor clRed = 0x0000FF;
inline constexpr TColor clGreen = 0x008000;
inline constexpr TColor clSilver = 0xC0C0C0;
inline constexpr TColor clSystemColor = 0x80000000;
inline constexpr TColor clWindowText = clSystemColor | 8;
inline constexpr TColor clInfoBk = clSystemColor | 24;

constexpr bool IsSystemColor(TColor color) { return (color & clSystemColor) != 0; }

enum class TSelectedShape { ssEllipse, ssRectangle };
enum class TBorderStyle { bsNone, bsSingle };
enum class TSelectType { stDateSelect, stBlockSelect };
enum class TDayOfWeek { dwMonday, dwTuesday, dwWednesday, dwThursday, dwFriday, dwSaturday, dwSunday };
enum class TBrushStyle { bsSolid, bsClear };

// Left and Top inside, Right and Bottom just outside.
struct CalendarRect {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;

    constexpr bool Contains(int x, int y) const { return Left <= x && x < Right && Top <= y && y < Bottom; }
    constexpr int Width() const { return Right - Left; }
    constexpr int Height() const { return Bottom - Top; }
    constexpr bool operator==(const CalendarRect&) const = default;
};

struct CalendarSize {
    int Width = 0;
    int Height = 0;
};

// A font as the control keeps it: face, character height in pixels, colour, weight.
// The host maps the classic face names onto the families it has.
struct CalendarFont {
    std::string Name = "MS Sans Serif";
    int Height = 11;
    TColor Color = clWindowText;
    bool Bold = false;

    bool operator==(const CalendarFont&) const = default;
};

} // namespace plevo
