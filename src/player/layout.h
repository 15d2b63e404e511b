#pragma once

#include <cstdint>

// The arithmetic of every layout of the movie window and its player: the display modes applied
// when a movie opens and the Size menu's steps.
//
// Sizes asked of the window or the player are held to 1 .. 16384 a side: the window keeps its
// own 320 x 200 minimum on top of that, the player in full screen takes exactly that, so it never
// vanishes however often it is reduced. The ceiling is the largest picture the video renderers
// draw in one piece: libmpv's software renderer crashes on frames of 2 GiB and more (32767 x 24575
// is one), and 16384 is the usual largest OpenGL texture.
//
// Products and centres are formed in 64 bits and divided with truncation toward zero, which
// gives the 32-bit result wherever that result exists and never wraps around where it would not.
namespace Layout {

inline constexpr std::int64_t smallestSize = 1;
inline constexpr std::int64_t largestSize = 16384;

// Held to the 32-bit range.
std::int32_t saturate(std::int64_t value);
// Held to smallestSize .. largestSize.
std::int32_t boundedSize(std::int64_t size);
// Halving truncates toward zero: -15 halves to -7.
std::int64_t half(std::int64_t value);
// The origin along one axis that centres `size` on a screen `screen` long.
std::int32_t centredOrigin(std::int64_t screen, std::int64_t size);
// width x naturalHeight / naturalWidth: the height that keeps the movie's proportions. A movie
// without a picture (natural width 0) has none, so `height` stays as it is.
std::int64_t proportionalHeight(std::int64_t width, std::int64_t height, std::int64_t naturalWidth,
                                std::int64_t naturalHeight);

} // namespace Layout
