// The movie window's playback, rate, volume and controller commands against the real player
// holding a real movie (or none).
#include "platform/movie/movieengine.h"
#include "platform/movie/movieplayer.h"
#include "platform/movie/mpvnames.h"
#include "player/mainwindow.h"
#include "prefs/preferencesmodule.h"
#include "testsupport.h"

#include <QTest>
#include <algorithm>
#include <cmath>
#include <limits>

using Platform::MoviePlayer;
using TestSupport::mediaPath;
namespace Prop = Platform::MpvNames::Property;

namespace {

// Exact, sign of zero included.
bool sameDouble(double a, double b) { return a == b && std::signbit(a) == std::signbit(b); }

constexpr double step = 1.1;
constexpr int intMax = std::numeric_limits<int>::max();
constexpr int intMin = std::numeric_limits<int>::min();

} // namespace

class TestPlaybackCommands : public QObject {
    Q_OBJECT
private:
    MainWindow *window_ = nullptr;

    MainWindow *freshWindow(bool withMovie)
    {
        // Each call starts from a new application object, so no window, movie or player state
        // carries over from an earlier row or from the other pass of the same row.
        TestSupport::restartApp();
        PreferencesModule::display_ = 2;
        // Automatic play is off, so a loaded movie stays paused and the play and stop cases see
        // only the change their own command makes.
        PreferencesModule::automaticPlay_ = false;
        MainWindow *w = MainWindow::instance();
        w->show();
        if (withMovie) {
            // Returns nullptr when loading fails or leaves the player without a movie, so callers
            // check the result with QVERIFY before using it. Without a movie this path is skipped,
            // so freshWindow(false) never returns nullptr.
            if (!TestSupport::loadMovieAndWait(w, mediaPath(QStringLiteral("pattern_640x480.mp4"))) || !w->MainMoviePlayer()->movie())
                return nullptr;
        }
        return w;
    }

    // Looks the bar up by its object name among the player's descendants. The callers call it
    // directly, so they need the bar to exist.
    static QWidget *controllerBar(MoviePlayer *player)
    {
        return player->findChild<QWidget *>(QStringLiteral("ControllerBar"));
    }

private Q_SLOTS:
    // The "null" audio output lets movies with sound play on machines without a sound device; it
    // is set once for every case.
    void initTestCase() { Platform::MovieEngine::setAudioOutput("null"); }

    // Restarting after each case drops the window and any movie it holds before the next case or
    // row begins.
    void cleanup() { TestSupport::restartApp(); }

    // Each row sets a start rate, runs the commands in order and expects one exact double. The
    // expectations show increase multiplies by step, decrease divides by it, reverse negates, and
    // reset sets 1.0.
    void rateCommands_data()
    {
        QTest::addColumn<QStringList>("commands");
        QTest::addColumn<double>("start");
        QTest::addColumn<double>("expected");

        const QStringList increase{QStringLiteral("MovieIncreaseRate")};
        const QStringList decrease{QStringLiteral("MovieDecreaseRate")};
        const QStringList reset{QStringLiteral("MovieResetRate")};
        const QStringList reverse{QStringLiteral("MovieReverse")};

        QTest::newRow("increase from 1.0") << increase << 1.0 << step;
        QTest::newRow("increase twice is the double product") << increase + increase << 1.0 << step * step;
        QTest::newRow("decrease from 1.0") << decrease << 1.0 << 1.0 / step;
        // Here dividing and multiplying by the reciprocal give different doubles.
        QTest::newRow("decrease divides") << decrease << step * step * step << step * step;
        QTest::newRow("decrease from 1.3") << decrease << 1.3 << 1.3 / step;
        // There is no clamping at either end: 1e300 * 1.1 is still a finite 1.1e300, and 1e-300 /
        // 1.1 stays above zero.
        QTest::newRow("no upper bound") << increase << 1e300 << 1e300 * step;
        QTest::newRow("no lower bound") << decrease << 1e-300 << 1e-300 / step;
        QTest::newRow("increase backward") << increase << -1.0 << -step;
        // 0 * 1.1 is 0 and 0 / 1.1 is 0, so the rate cannot leave zero by increasing or
        // decreasing.
        QTest::newRow("zero stays zero") << increase + decrease << 0.0 << 0.0;
        QTest::newRow("reverse forward") << reverse << 1.0 << -1.0;
        QTest::newRow("reverse backward") << reverse << -1.0 << 1.0;
        // Negating 0.0 gives -0.0, which == cannot tell from 0.0, hence sameDouble.
        QTest::newRow("reverse zero is negative zero") << reverse << 0.0 << -0.0;
        QTest::newRow("reverse twice") << reverse + reverse << 2.5 << 2.5;
        QTest::newRow("reset from backward") << reset << -2.5 << 1.0;
        QTest::newRow("reset from zero") << reset << 0.0 << 1.0;
        QTest::newRow("reset from negative zero") << reset << -0.0 << 1.0;
    }

    // Every row runs twice, first with no movie and then with one, and both passes must give the
    // same rate.
    void rateCommands()
    {
        QFETCH(QStringList, commands);
        QFETCH(double, start);
        QFETCH(double, expected);

        for (const bool withMovie : {false, true}) {
            MainWindow *w = freshWindow(withMovie);
            QVERIFY(w);
            MoviePlayer *player = w->MainMoviePlayer();
            player->setRate(start);
            for (const QString &command : commands)
                QCOMPARE(TestSupport::chooseMenuCommand(command), QStringLiteral("unhandled"));
            // QCOMPARE on doubles is fuzzy and treats 0.0 and -0.0 as equal, so sameDouble is used
            // instead. The message prints 17 significant digits so that two doubles a last bit
            // apart appear different.
            QVERIFY2(sameDouble(player->rate(), expected),
                     qPrintable(QStringLiteral("%1 != %2").arg(player->rate(), 0, 'g', 17).arg(expected, 0, 'g', 17)));
        }
    }

    // The rows show that increase and decrease move the volume by 20 and clamp it into 0..256, but
    // only on the side they move toward. For example, 250 + 20 = 270 becomes 256, while -50 + 20
    // stays at -30.
    void volumeCommands_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("expected");

        QTest::newRow("increase to the top") << "VolumeIncrease" << 250 << 256;
        QTest::newRow("increase onto the top by the sum") << "VolumeIncrease" << 236 << 256;
        QTest::newRow("increase one step") << "VolumeIncrease" << 100 << 120;
        QTest::newRow("increase above the top") << "VolumeIncrease" << 300 << 256;
        QTest::newRow("increase below zero moves one step") << "VolumeIncrease" << -50 << -30;
        // intMax + 20 does not fit in an int, so this row, expecting 256, requires the command not
        // to wrap around. The intMin row does the same for decrease.
        QTest::newRow("increase at the integer limit") << "VolumeIncrease" << intMax << 256;
        QTest::newRow("decrease to zero") << "VolumeDecrease" << 10 << 0;
        QTest::newRow("decrease onto zero by the difference") << "VolumeDecrease" << 20 << 0;
        QTest::newRow("decrease one step") << "VolumeDecrease" << 100 << 80;
        // 300 - 20 = 280, which stays above 256, because decrease clamps only at zero.
        QTest::newRow("decrease above the top moves one step") << "VolumeDecrease" << 300 << 280;
        QTest::newRow("decrease below zero") << "VolumeDecrease" << -50 << 0;
        QTest::newRow("decrease at the integer limit") << "VolumeDecrease" << intMin << 0;
        QTest::newRow("maximum") << "VolumeMaximum" << 10 << 256;
        // Maximum sets 256 even from above, so here it lowers the volume from 300.
        QTest::newRow("maximum from above") << "VolumeMaximum" << 300 << 256;
        QTest::newRow("mute") << "VolumeMute" << 200 << 0;
        QTest::newRow("mute from below") << "VolumeMute" << -5 << 0;
    }

    void volumeCommands()
    {
        QFETCH(QString, command);
        QFETCH(int, start);
        QFETCH(int, expected);

        // As with the rate, each row runs without and then with a movie.
        for (const bool withMovie : {false, true}) {
            MainWindow *w = freshWindow(withMovie);
            QVERIFY(w);
            MoviePlayer *player = w->MainMoviePlayer();
            player->setVolume(start);
            QCOMPARE(TestSupport::chooseMenuCommand(command), QStringLiteral("unhandled"));
            QCOMPARE(player->volume(), expected);
        }
    }

    void playAndStop_data()
    {
        QTest::addColumn<bool>("withMovie");
        QTest::newRow("with a movie") << true;
        QTest::newRow("without a movie") << false;
    }

    // With a movie, the test waits until the position passes 0.2 s, so the play command must
    // actually advance the picture and not just set the player's playing flag.
    void playAndStop()
    {
        QFETCH(bool, withMovie);
        MainWindow *w = freshWindow(withMovie);
        QVERIFY(w);
        MoviePlayer *player = w->MainMoviePlayer();
        QCOMPARE(w->MoviePlay_Action(), false);
        QVERIFY(player->isPlaying());
        if (withMovie)
            QTRY_VERIFY_WITH_TIMEOUT(player->movie()->position() > 0.2, TestSupport::patienceMs);
        QCOMPARE(w->MovieStop_Action(), false);
        QVERIFY(!player->isPlaying());
    }

    void beginningAndEnd_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<double>("from");
        QTest::addColumn<double>("expected"); // negative: the last frame

        QTest::newRow("beginning from the middle") << "MovieBeginning" << 2.0 << 0.0;
        QTest::newRow("beginning from the end") << "MovieBeginning" << 4.0 << 0.0;
        QTest::newRow("end from the middle") << "MovieEnd" << 2.0 << -1.0;
        QTest::newRow("end from the beginning") << "MovieEnd" << 0.0 << -1.0;
    }

    // The test seeks to the row's start, waits for libmpv to land there, runs the command, and
    // then waits for the position to reach the expected place.
    void beginningAndEnd()
    {
        QFETCH(QString, command);
        QFETCH(double, from);
        QFETCH(double, expected);

        MainWindow *w = freshWindow(true);
        QVERIFY(w);
        const auto movie = w->MainMoviePlayer()->movie();
        const double duration = movie->duration();
        movie->seek(from, true);
        // Landed: libmpv shows the frame there (the last one, 1/24 s before the end, for the end).
        // At the end libmpv may report the sound's end instead, a few ms past the movie's.
        const auto landed = [&] {
            const double at = movie->engine().doubleProperty(Prop::timePos);
            // Counts as the end case only when the start lies at or after the last frame's start,
            // 1/24 s before the duration, and libmpv reports end of file with its time within 0.1
            // s of the duration.
            const bool atEnd = from >= duration - 1 / 24.0 && movie->engine().eofReached() && std::fabs(at - duration) < 0.1;
            // Otherwise the time must be within 0.05 s of the start, capped at the last frame's
            // start. For example, a start of 2.0 lands between 1.95 and 2.05.
            return atEnd || std::fabs(at - std::min(from, duration - 1 / 24.0)) < 0.05;
        };
        QTRY_VERIFY_WITH_TIMEOUT(landed(), TestSupport::patienceMs);
        QCOMPARE(TestSupport::chooseMenuCommand(command), QStringLiteral("unhandled"));
        // The end: the last frame starts 1/24 s before it, the sound may run a few ms past it.
        const auto arrived = [&] {
            const double at = movie->position();
            // A negative expected value means the duration, with a 0.1 s tolerance for the sound
            // running on. The beginning must be hit to within 1e-6.
            return std::fabs(at - (expected < 0 ? duration : expected)) < (expected < 0 ? 0.1 : 1e-6);
        };
        QTRY_VERIFY_WITH_TIMEOUT(arrived(), TestSupport::patienceMs);
        // Checking again 200 ms after arrival shows the position stays put and the command did not
        // leave the movie playing.
        QTest::qWait(200);
        QVERIFY(arrived());
        QVERIFY(!w->MainMoviePlayer()->isPlaying());
    }

    // The test expects that without a movie both commands change nothing: no movie appears and the
    // player stays stopped.
    void beginningAndEndWithoutAMovie()
    {
        MainWindow *w = freshWindow(false);
        MoviePlayer *player = w->MainMoviePlayer();
        QCOMPARE(w->MovieBeginning_Action(), false);
        QCOMPARE(w->MovieEnd_Action(), false);
        QVERIFY(!player->movie());
        QVERIFY(!player->isPlaying());
    }

    void showHideController_data()
    {
        QTest::addColumn<bool>("withMovie");
        QTest::newRow("with a movie") << true;
        QTest::newRow("without a movie") << false;
    }

    // The controller starts at 0 with its bar hidden, and toggling switches between 0 and 2 while
    // keeping the same movie.
    void showHideController()
    {
        QFETCH(bool, withMovie);
        MainWindow *w = freshWindow(withMovie);
        QVERIFY(w);
        MoviePlayer *player = w->MainMoviePlayer();
        const auto movie = player->movie();
        QCOMPARE(player->controller(), 0);
        QVERIFY(!controllerBar(player)->isVisible());

        QCOMPARE(w->MovieShowHideController_Action(), false);
        QCOMPARE(player->controller(), 2);
        QCOMPARE(player->movie(), movie); // the same movie, assigned again
        QWidget *bar = controllerBar(player);
        // isVisible depends on every ancestor being shown, so the bar is compared with the player.
        // isHidden checks only the bar's own flag.
        QCOMPARE(bar->isVisible(), player->isVisible());
        QVERIFY(!bar->isHidden());
        // The bar must span the player's full width and sit on its bottom edge.
        QCOMPARE(bar->geometry().bottom(), player->rect().bottom());
        QCOMPARE(bar->width(), player->width());

        QCOMPARE(w->MovieShowHideController_Action(), false);
        QCOMPARE(player->controller(), 0);
        QVERIFY(bar->isHidden());
        QCOMPARE(player->movie(), movie);
    }

    // Toggling from kind 1 goes to 0 rather than 2, so the toggle turns any non-zero controller
    // off.
    void showHideControllerFromAnotherKind()
    {
        MainWindow *w = freshWindow(false);
        MoviePlayer *player = w->MainMoviePlayer();
        player->setController(1);
        QCOMPARE(w->MovieShowHideController_Action(), false);
        QCOMPARE(player->controller(), 0);
    }

    // A movie playing keeps playing when the controller is switched.
    void showHideControllerKeepsPlaying()
    {
        MainWindow *w = freshWindow(true);
        QVERIFY(w);
        MoviePlayer *player = w->MainMoviePlayer();
        w->MoviePlay_Action();
        QTRY_VERIFY_WITH_TIMEOUT(player->movie()->position() > 0.2, TestSupport::patienceMs);
        w->MovieShowHideController_Action();
        QVERIFY(player->isPlaying());
        const double then = player->movie()->position();
        // The position must gain another 0.2 s after the switch, which shows playback really went
        // on and did not merely keep its flag.
        QTRY_VERIFY_WITH_TIMEOUT(player->movie()->position() > then + 0.2, TestSupport::patienceMs);
    }
};

REELVIEW_TEST_MAIN(TestPlaybackCommands)
#include "tst_playbackcommands.moc"
