#pragma once

#include <cstdint>

namespace plevo {

// A colour as the settings file and the layouts hold it: 0x00BBGGRR, red in
// the low byte. The high byte is no part of the colour: it is kept as read
// and ignored wherever the colour is shown.
using BgrColor = std::uint32_t;

inline constexpr BgrColor kBgrBlack = 0x000000;

// The three channels of a colour, each 0..255.
struct RgbColor {
    int red = 0;
    int green = 0;
    int blue = 0;

    friend constexpr bool operator==(const RgbColor&, const RgbColor&) = default;
};

constexpr RgbColor RgbOf(BgrColor color)
{
    return {static_cast<int>(color & 0xFF), static_cast<int>((color >> 8) & 0xFF), static_cast<int>((color >> 16) & 0xFF)};
}

// Channels outside 0..255 keep only their low byte.
constexpr BgrColor BgrOf(RgbColor color)
{
    return (static_cast<BgrColor>(color.red) & 0xFF) | ((static_cast<BgrColor>(color.green) & 0xFF) << 8)
        | ((static_cast<BgrColor>(color.blue) & 0xFF) << 16);
}

} // namespace plevo
