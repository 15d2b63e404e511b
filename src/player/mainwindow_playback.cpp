// The playback, rate, volume and controller commands. Each passes its value to the player
// unchanged: what playback makes of a rate or volume is the player's business, not the menu's.
#include "player/mainwindow.h"

#include "platform/movie/movieplayer.h"

namespace {

// The double nearest to 1.1: increase multiplies by it, decrease divides by it, no bound.
constexpr double rateStep = 1.1;
constexpr int volumeStep = 20;
constexpr int volumeMaximum = 256;
constexpr int volumeMinimum = 0;

} // namespace

bool MainWindow::MoviePlay_Action()
{
    MainMoviePlayer()->play();
    return false;
}

bool MainWindow::MovieStop_Action()
{
    MainMoviePlayer()->stop();
    return false;
}

bool MainWindow::MovieBeginning_Action()
{
    if (const auto movie = MainMoviePlayer()->movie())
        movie->goToBeginning();
    return false;
}

bool MainWindow::MovieEnd_Action()
{
    if (const auto movie = MainMoviePlayer()->movie())
        movie->goToEnd();
    return false;
}

bool MainWindow::MovieIncreaseRate_Action()
{
    const double rate = MainMoviePlayer()->rate();
    MainMoviePlayer()->setRate(rate * rateStep);
    return false;
}

bool MainWindow::MovieDecreaseRate_Action()
{
    const double rate = MainMoviePlayer()->rate();
    MainMoviePlayer()->setRate(rate / rateStep);
    return false;
}

bool MainWindow::MovieResetRate_Action()
{
    MainMoviePlayer()->setRate(1.0);
    return false;
}

bool MainWindow::MovieReverse_Action()
{
    const double rate = MainMoviePlayer()->rate();
    MainMoviePlayer()->setRate(-rate);
    return false;
}

// Each volume command bounds only the side it moves toward, and strictly: a volume already out
// of range moves by one step without being pulled in.
bool MainWindow::VolumeIncrease_Action()
{
    // In 64 bits, so a volume near the top of the integer range cannot overflow.
    const long long volume = static_cast<long long>(MainMoviePlayer()->volume()) + volumeStep;
    MainMoviePlayer()->setVolume(volume > volumeMaximum ? volumeMaximum : static_cast<int>(volume));
    return false;
}

bool MainWindow::VolumeDecrease_Action()
{
    const long long volume = static_cast<long long>(MainMoviePlayer()->volume()) - volumeStep;
    MainMoviePlayer()->setVolume(volume < volumeMinimum ? volumeMinimum : static_cast<int>(volume));
    return false;
}

bool MainWindow::VolumeMaximum_Action()
{
    MainMoviePlayer()->setVolume(volumeMaximum);
    return false;
}

bool MainWindow::VolumeMute_Action()
{
    MainMoviePlayer()->setVolume(volumeMinimum);
    return false;
}

bool MainWindow::MovieShowHideController_Action()
{
    Platform::MoviePlayer *player = MainMoviePlayer();
    player->setController(player->controller() == Platform::ControllerKind::none ? Platform::ControllerKind::bar
                                                                                  : Platform::ControllerKind::none);
    // Assigned again so the player shows its movie with the new controller setting.
    player->setMovie(player->movie());
    // The window's background is erased before its children paint again.
    update();
    return false;
}
