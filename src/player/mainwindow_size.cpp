// The Size menu's commands.
//
// In full screen a command sizes the player inside the window and centres it on the main screen
// along the axis it changed; in a window it sizes the window itself around the window's centre
// and lets the player fill it again. Sizes are always read back after they are set, so the
// centring follows what the player or the window really took, not what was asked for. The bounds
// and the arithmetic are the layout module's.
#include "player/mainwindow.h"

#include "platform/movie/movieplayer.h"
#include "player/layout.h"

#include <cstdint>
#include <initializer_list>

namespace {

using Layout::boundedSize;
using Layout::half;
using Layout::saturate;

constexpr std::int64_t kStep = 20;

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

std::int64_t widthPlusStep(const MainWindow &, Extent e) { return std::int64_t(e.width) + kStep; }
std::int64_t widthMinusStep(const MainWindow &, Extent e) { return std::int64_t(e.width) - kStep; }
std::int64_t heightPlusStep(const MainWindow &, Extent e) { return std::int64_t(e.height) + kStep; }
std::int64_t heightMinusStep(const MainWindow &, Extent e) { return std::int64_t(e.height) - kStep; }
std::int64_t naturalWidth(const MainWindow &w, Extent) { return w.baseMovieWidth(); }
std::int64_t naturalHeight(const MainWindow &w, Extent) { return w.baseMovieHeight(); }

std::int64_t proportionalHeight(const MainWindow &w, Extent e)
{
    return Layout::proportionalHeight(e.width, e.height, w.baseMovieWidth(), w.baseMovieHeight());
}

// Full screen: the player takes the new size and is centred on the main screen along that axis.
void playerStep(MainWindow &w, const Step &step)
{
    Platform::MoviePlayer *player = w.MainMoviePlayer();
    const Extent extent{player->width(), player->height()};
    const std::int32_t size = boundedSize(step.rule(w, extent));
    if (step.axis == Axis::Horizontal) {
        player->setWidth(size);
        player->setLeft(Layout::centredOrigin(Platform::DocumentWindow::mainScreenWidth(), player->width()));
    } else {
        player->setHeight(size);
        player->setTop(Layout::centredOrigin(Platform::DocumentWindow::mainScreenHeight(), player->height()));
    }
}

// In a window: the window takes the new size and keeps its centre along that axis.
void windowStep(MainWindow &w, const Step &step)
{
    const Extent extent{w.Width(), w.Height()};
    if (step.axis == Axis::Horizontal) {
        const std::int64_t centre = std::int64_t(w.Left()) + half(extent.width);
        w.setWidth(boundedSize(step.rule(w, extent)));
        w.setLeft(saturate(centre - half(w.Width())));
    } else {
        const std::int64_t centre = std::int64_t(w.Top()) + half(extent.height);
        w.setHeight(boundedSize(step.rule(w, extent)));
        w.setTop(saturate(centre - half(w.Height())));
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
    if (fullScreen())
        // Always back to a window of the natural size, centred by that size on the main screen,
        // whatever place and size the window had before.
        showInWindowAtNaturalSize();
    else
        setFullScreen(true);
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
