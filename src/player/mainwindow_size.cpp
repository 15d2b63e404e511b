// The Size menu's commands.
//
// In full screen a command sizes the player inside the window and centres it on the main screen
// along the axis it changed; in a window it sizes the window itself around the window's centre
// and lets the player fill it again. Sizes are always read back after they are set, so the
// centring follows what the player or the window really took, not what was asked for.
//
// Bounds: every size a command asks for, the player's in full screen and the window's, is held to
// 1 .. 16384 a side. The player in full screen takes exactly that, so it never vanishes however
// often it is reduced; the window then keeps its own 320 x 200 minimum. The ceiling is the
// largest picture the video renderers draw in one piece: libmpv's software renderer crashes on
// frames of 2 GiB and more (32767 x 24575 is one), and 16384 is the usual largest OpenGL texture.
// Products and centres are formed in 64 bits and divided with truncation toward zero, which gives
// the 32-bit result wherever that result exists and never wraps around where it would not.
#include "player/mainwindow.h"

#include "platform/movieplayer.h"

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <limits>

namespace {

constexpr std::int64_t kStep = 20;
constexpr std::int64_t kSmallestSize = 1;
constexpr std::int64_t kLargestSize = 16384;

enum class Axis { Horizontal, Vertical };

// Width and height of what is being sized, read when a step begins.
struct Extent {
    std::int32_t width = 0;
    std::int32_t height = 0;
};

// A command's rule for the new size of one axis; unbounded, bounded by the step that applies it.
using Rule = std::int64_t (*)(const MainWindow &, Extent);

struct Step {
    Axis axis;
    Rule rule;
};

std::int32_t saturate(std::int64_t value)
{
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}

std::int32_t boundedSize(std::int64_t size)
{
    return static_cast<std::int32_t>(std::clamp(size, kSmallestSize, kLargestSize));
}

// Halving truncates toward zero: -15 halves to -7.
std::int64_t half(std::int64_t value)
{
    return value / 2;
}

std::int64_t widthPlusStep(const MainWindow &, Extent e) { return std::int64_t(e.width) + kStep; }
std::int64_t widthMinusStep(const MainWindow &, Extent e) { return std::int64_t(e.width) - kStep; }
std::int64_t heightPlusStep(const MainWindow &, Extent e) { return std::int64_t(e.height) + kStep; }
std::int64_t heightMinusStep(const MainWindow &, Extent e) { return std::int64_t(e.height) - kStep; }
std::int64_t naturalWidth(const MainWindow &w, Extent) { return w.baseMovieWidth(); }
std::int64_t naturalHeight(const MainWindow &w, Extent) { return w.baseMovieHeight(); }

// Width x natural height / natural width. A movie without a picture (natural width 0) has no
// proportions to restore, so the height stays as it is.
std::int64_t proportionalHeight(const MainWindow &w, Extent e)
{
    const std::int64_t naturalW = w.baseMovieWidth();
    if (naturalW == 0)
        return e.height;
    return std::int64_t(e.width) * w.baseMovieHeight() / naturalW;
}

// Full screen: the player takes the new size and is centred on the main screen along that axis.
void playerStep(MainWindow &w, const Step &step)
{
    Platform::MoviePlayer *player = w.MainMoviePlayer();
    const Extent extent{player->width(), player->height()};
    const std::int32_t size = boundedSize(step.rule(w, extent));
    if (step.axis == Axis::Horizontal) {
        player->setWidth(size);
        player->setLeft(saturate(half(std::int64_t(Platform::DocumentWindow::mainScreenWidth()) - player->width())));
    } else {
        player->setHeight(size);
        player->setTop(saturate(half(std::int64_t(Platform::DocumentWindow::mainScreenHeight()) - player->height())));
    }
}

// In a window: the window takes the new size and keeps its centre along that axis.
void windowStep(MainWindow &w, const Step &step)
{
    const Extent extent{w.width(), w.height()};
    if (step.axis == Axis::Horizontal) {
        const std::int64_t centre = std::int64_t(w.left()) + half(extent.width);
        w.setWidth(boundedSize(step.rule(w, extent)));
        w.setLeft(saturate(centre - half(w.width())));
    } else {
        const std::int64_t centre = std::int64_t(w.top()) + half(extent.height);
        w.setHeight(boundedSize(step.rule(w, extent)));
        w.setTop(saturate(centre - half(w.height())));
    }
}

bool runSizeCommand(MainWindow &w, std::initializer_list<Step> steps)
{
    const bool fullScreen = w.fullScreen();
    for (const Step &step : steps) {
        if (fullScreen)
            playerStep(w, step);
        else
            windowStep(w, step);
    }
    if (!fullScreen)
        w.fitPlayerToWindow();
    return false;
}

} // namespace

bool MainWindow::SizeFullScreenWindow_Action()
{
    if (fullScreen()) {
        // Always back to a window of the natural size, centred by that size on the main screen,
        // whatever place and size the window had before.
        setFullScreen(false);
        setLeft(saturate(half(std::int64_t(mainScreenWidth()) - baseMovieWidth())));
        setTop(saturate(half(std::int64_t(mainScreenHeight()) - baseMovieHeight())));
        setWidth(boundedSize(baseMovieWidth()));
        setHeight(boundedSize(baseMovieHeight()));
    } else {
        setFullScreen(true);
    }
    // Stretched over the whole window, whatever the display mode and earlier size commands did.
    fitPlayerToWindow();
    return false;
}

bool MainWindow::SizeEnlarge_Action()
{
    return runSizeCommand(*this, {{Axis::Horizontal, widthPlusStep}, {Axis::Vertical, proportionalHeight}});
}

bool MainWindow::SizeReduce_Action()
{
    return runSizeCommand(*this, {{Axis::Horizontal, widthMinusStep}, {Axis::Vertical, proportionalHeight}});
}

bool MainWindow::SizeIncreaseWidth_Action()
{
    return runSizeCommand(*this, {{Axis::Horizontal, widthPlusStep}});
}

bool MainWindow::SizeDecreaseWidth_Action()
{
    return runSizeCommand(*this, {{Axis::Horizontal, widthMinusStep}});
}

bool MainWindow::SizeIncreaseHeight_Action()
{
    return runSizeCommand(*this, {{Axis::Vertical, heightPlusStep}});
}

bool MainWindow::SizeDecreaseHeight_Action()
{
    return runSizeCommand(*this, {{Axis::Vertical, heightMinusStep}});
}

bool MainWindow::SizeRestoreProportions_Action()
{
    return runSizeCommand(*this, {{Axis::Vertical, proportionalHeight}});
}

bool MainWindow::SizeRestoreSize_Action()
{
    return runSizeCommand(*this, {{Axis::Horizontal, naturalWidth}, {Axis::Vertical, naturalHeight}});
}
