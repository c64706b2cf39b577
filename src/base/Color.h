#pragma once

#include <cstdint>

namespace terravox {

// Colours are stored in settings files as integers with red in the low byte
// (white = 16777215, silver = 12632256), so that is the representation kept.
using TColor = std::uint32_t;

constexpr TColor RGBColor(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    return TColor{r} | (TColor{g} << 8) | (TColor{b} << 16);
}
constexpr std::uint8_t RedOf(TColor c) {
    return static_cast<std::uint8_t>(c & 0xFF);
}
constexpr std::uint8_t GreenOf(TColor c) {
    return static_cast<std::uint8_t>((c >> 8) & 0xFF);
}
constexpr std::uint8_t BlueOf(TColor c) {
    return static_cast<std::uint8_t>((c >> 16) & 0xFF);
}

namespace colors {
constexpr TColor Black = RGBColor(0, 0, 0);
constexpr TColor White = RGBColor(255, 255, 255);
constexpr TColor Silver = RGBColor(192, 192, 192);
constexpr TColor Blue = RGBColor(0, 0, 255);
constexpr TColor Green = RGBColor(0, 128, 0);
constexpr TColor Maroon = RGBColor(128, 0, 0);
constexpr TColor Red = RGBColor(255, 0, 0);
constexpr TColor Fuchsia = RGBColor(255, 0, 255);
constexpr TColor Teal = RGBColor(0, 128, 128);
constexpr TColor Purple = RGBColor(128, 0, 128);
constexpr TColor Olive = RGBColor(128, 128, 0);
constexpr TColor SkyBlue = RGBColor(166, 202, 240);
constexpr TColor Lime = RGBColor(0, 255, 0);
} // namespace colors

} // namespace terravox
