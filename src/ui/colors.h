#pragma once
// Colours are given as COLORREF values, 0x00BBGGRR.

#include <QColor>
#include <cstdint>

namespace pelarin::ui {

constexpr std::uint32_t rgb(int r, int g, int b)
{
    return static_cast<std::uint32_t>(r) | static_cast<std::uint32_t>(g) << 8 | static_cast<std::uint32_t>(b) << 16;
}

inline QColor colorref(std::uint32_t c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }

}  // namespace pelarin::ui
