#pragma once

#include <cstdint>

// What display_ means: how the movie window shows the next movie it opens. Stored and compared as
// the plain integer it is and never held to this range: another value lays nothing out, selects
// no button in the Preferences window and is written back as it was read.
namespace DisplayMode {

inline constexpr std::int32_t fullScreenWithoutProportions = 0;
inline constexpr std::int32_t fullScreenWithProportions = 1;
inline constexpr std::int32_t windowWithProportions = 2;

} // namespace DisplayMode
