// Parsers for the value notations of layout attributes: numbers, booleans, rectangles, sizes and
// colours. Each returns std::nullopt for a value it cannot read, so the caller can report it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "toolkit/base/geometry.h"

namespace toolkit {

// A colour as 0xAARRGGBB. Alpha 0 draws nothing.
using Color = std::uint32_t;

// Numbers beyond this (pixels, ids) are refused, so layout arithmetic cannot overflow.
inline constexpr int kMaxAttributeNumber = 100000;

// A decimal number within +-kMaxAttributeNumber.
std::optional<int> ParseInt(std::string_view text);

// "true" or "false" (any letter case).
std::optional<bool> ParseBool(std::string_view text);

// "left,top,right,bottom"; two values give left,top with right = left and bottom = top (for
// a float position whose size comes from width and height). nullopt for other counts.
std::optional<Rect> ParseRect(std::string_view text);

// "width,height".
std::optional<Size> ParseSize(std::string_view text);

// "#AARRGGBB", "0xAARRGGBB" or "AARRGGBB"; six digits or fewer are an opaque RGB colour, so
// "#000000" is black.
std::optional<Color> ParseColor(std::string_view text);

// Case-insensitive ASCII comparison and lower-casing, used for entry, kind and attribute names.
bool EqualsIgnoreCase(std::string_view a, std::string_view b);
std::string ToLowerAscii(std::string_view text);

}  // namespace toolkit
