#include "player/layout.h"

#include <algorithm>
#include <limits>

namespace Layout {

std::int32_t saturate(std::int64_t value)
{
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}

std::int32_t boundedSize(std::int64_t size)
{
    return static_cast<std::int32_t>(std::clamp(size, smallestSize, largestSize));
}

std::int64_t half(std::int64_t value)
{
    return value / 2;
}

std::int32_t centredOrigin(std::int64_t screen, std::int64_t size)
{
    return saturate(half(screen - size));
}

std::int64_t proportionalHeight(std::int64_t width, std::int64_t height, std::int64_t naturalWidth,
                                std::int64_t naturalHeight)
{
    if (naturalWidth == 0)
        return height;
    return width * naturalHeight / naturalWidth;
}

} // namespace Layout
