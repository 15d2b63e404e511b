// The movie and the movie player over real libmpv: opening files, natural sizes, playback,
// rate and volume as stored values and as what libmpv is told, the picture, the controller bar;
// the file named at launch, read before its open comes.
#include "platform/movie/earlyopen.h"
#include "platform/movie/movieengine.h"
#include "platform/movie/movieplayer.h"
#include "platform/movie/mpvnames.h"
#include "testsupport.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QMouseEvent>
#include <QImage>
#include <QLabel>
#include <QSignalSpy>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <cmath>
#include <limits>
#include <sys/stat.h>

using Platform::Movie;
using Platform::MoviePlayer;
using TestSupport::mediaPath;
namespace Prop = Platform::MpvNames::Property;

namespace {

// Opens a file from the test media folder; the result is nullptr for a file that doesn't open as a
// movie.
std::shared_ptr<Movie> open(const QString &name) { return TestSupport::openAsMovie(mediaPath(name)); }

// How many of the sampled pixels are not (nearly) black.
int litSamples(const QImage &image)
{
    // Samples a grid every 8 pixels starting 4 in, for example 40 by 30 = 1200 samples in a 320 by
    // 240 image; a sample counts as lit when its red, green and blue add up to more than 60, so
    // dark noise near black doesn't count.
    int lit = 0;
    for (int y = 4; y < image.height(); y += 8) {
        for (int x = 4; x < image.width(); x += 8) {
            const QColor c = image.pixelColor(x, y);
            if (c.red() + c.green() + c.blue() > 60)
                ++lit;
        }
    }
    return lit;
}

// Waits for the playback clock to pass a wall-clock interval and returns movie seconds per
// wall second; timing-independent enough for a loaded machine.
double measuredSpeed(const Movie &movie, int milliseconds)
{
    // Divides by the wall time that actually passed rather than the time asked for, since qWait
    // can overrun: 0.8 movie seconds over 1.0 wall seconds gives 0.8. The result is negative when
    // the movie plays backward.
    const double start = movie.position();
    QElapsedTimer wall;
    wall.start();
    QTest::qWait(milliseconds);
    return (movie.position() - start) / (wall.elapsed() / 1000.0);
}

bool sameDouble(double a, double b)
{
    // A plain == can't check a read-back rate: NaN never equals itself and 0.0 equals -0.0. This
    // treats two NaNs as equal and requires zeros to have the same sign.
    return (std::isnan(a) && std::isnan(b)) || (a == b && std::signbit(a) == std::signbit(b));
}

// What an open came to: whether it started at all, whether the core prepare was given had the
// file under way already (read early), and the movie (nullptr: no movie).
struct OpenResult {
    bool started = false;
    bool coreWasReading = false;
    std::shared_ptr<Movie> movie;
};

// Movie::open as the movie window makes it, with prepare connecting player's surface (when there
// is a player), waiting for the end of the open.
OpenResult openLikeTheWindow(const QString &path, MoviePlayer *player = nullptr)
{
    // The local event loop runs until the finished callback quits it; the lambdas capture locals
    // by reference, which holds because loop.exec blocks here until then.
    OpenResult result;
    QEventLoop loop;
    const auto opening = Movie::open(
        path,
        [&](const std::shared_ptr<Platform::MovieEngine> &engine) {
            // A non-empty engine path at prepare time means the core was already reading the file,
            // that is, it was the one opened early.
            result.coreWasReading = !engine->path().isEmpty();
            if (player)
                player->prepareFor(engine);
        },
        [&](std::shared_ptr<Movie> opened) {
            result.movie = std::move(opened);
            loop.quit();
        });
    // When Movie::open returns nullptr, no loop is run: the result keeps started false and a null
    // movie.
    result.started = opening != nullptr;
    if (opening)
        loop.exec();
    return result;
}

} // namespace

class TestMoviePlayer : public QObject {
    Q_OBJECT
private:
    // Holds the files the tests make: the long movie, the named pipe, and the copies for early
    // opens. It goes when the test object does.
    QTemporaryDir scratch_;

    // A player shown on its own, as the movie window shows its player.
    std::unique_ptr<MoviePlayer> shownPlayer(int width = 320, int height = 240)
    {
        // Shown, so that the player draws and its grabs hold the picture.
        auto player = std::make_unique<MoviePlayer>();
        player->resize(width, height);
        player->show();
        return player;
    }

private Q_SLOTS:
    // The null audio output lets playback run without a sound device.
    void initTestCase() { Platform::MovieEngine::setAudioOutput("null"); }
    // The cores of the players the tests made finish shutting down before the program ends.
    void cleanupTestCase() { Platform::MovieEngine::waitForShutdowns(QDeadlineTimer(30000)); }

    void openAsMovie_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("opens");
        QTest::addColumn<QSize>("natural");

        QTest::newRow("test pattern 640x480") << "pattern_640x480.mp4" << true << QSize(640, 480);
        QTest::newRow("352x240") << "pattern_352x240.mp4" << true << QSize(352, 240);
        QTest::newRow("960x720") << "pattern_960x720.mp4" << true << QSize(960, 720);
        QTest::newRow("640x360") << "pattern_640x360.mp4" << true << QSize(640, 360);
        // 720 stored pixels across are shown 853 wide at 480 high, about 16:9.
        QTest::newRow("anamorphic shows its display width") << "anamorphic_720x480.mp4" << true << QSize(853, 480);
        // The size reported is the upright picture's, taller than wide.
        QTest::newRow("rotated 90 shows upright") << "rotated_90.mp4" << true << QSize(480, 640);
        QTest::newRow("audio only is 0 x 0") << "audio_only.m4a" << true << QSize(0, 0);
        QTest::newRow("a still picture is a one-frame movie") << "still.png" << true << QSize(320, 240);
        QTest::newRow("text named like a movie") << "notamovie.mp4" << false << QSize();
        QTest::newRow("text file") << "notamovie.txt" << false << QSize();
        QTest::newRow("empty file") << "empty.mp4" << false << QSize();
        QTest::newRow("truncated header") << "truncated.mp4" << false << QSize();
        // The playlist is rejected rather than having one of its entries opened.
        QTest::newRow("playlist is not followed") << "playlist.m3u" << false << QSize();
        QTest::newRow("folder") << "folder.mp4" << false << QSize();
        QTest::newRow("missing file") << "no_such_movie.mp4" << false << QSize();
    }

    void openAsMovie()
    {
        QFETCH(QString, file);
        QFETCH(bool, opens);
        QFETCH(QSize, natural);

        const auto movie = open(file);
        QCOMPARE(movie != nullptr, opens);
        if (!movie)
            return;
        QCOMPARE(QSize(movie->baseMovieWidth(), movie->baseMovieHeight()), natural);
        // A freshly opened movie is at the start and keeps the path it was given.
        QCOMPARE(movie->position(), 0.0);
        QCOMPARE(movie->path(), mediaPath(file));
    }

    void durationOfAMovie()
    {
        const auto movie = open(QStringLiteral("pattern_640x480.mp4"));
        QVERIFY(movie);
        // The fixture runs about 4 seconds; within 0.1 passes.
        QVERIFY2(std::fabs(movie->duration() - 4.0) < 0.1, qPrintable(QString::number(movie->duration())));
    }

    void emptyPathIsNoMovie() { QVERIFY(!TestSupport::openAsMovie(QString())); }

    void rateReadsBackUnchanged_data()
    {
        QTest::addColumn<double>("rate");
        QTest::addColumn<double>("speed"); // what libmpv is told; 0: left as it was
        QTest::addColumn<QString>("direction");

        // The speed column is the rate's size, held to 0.01 to 100, and the direction its sign:
        // -2.5 gives speed 2.5 backward, 1e300 and infinity give 100, denorm_min gives 0.01. Zero,
        // negative zero and NaN give no speed and forward.
        QTest::newRow("normal") << 1.0 << 1.0 << "forward";
        QTest::newRow("1.1 squared") << 1.1 * 1.1 << 1.1 * 1.1 << "forward";
        QTest::newRow("1 / 1.1") << 1.0 / 1.1 << 1.0 / 1.1 << "forward";
        QTest::newRow("backward") << -1.0 << 1.0 << "backward";
        QTest::newRow("backward fast") << -2.5 << 2.5 << "backward";
        QTest::newRow("zero") << 0.0 << 0.0 << "forward";
        QTest::newRow("negative zero") << -0.0 << 0.0 << "forward";
        QTest::newRow("below libmpv's slowest") << 0.001 << 0.01 << "forward";
        QTest::newRow("huge") << 1e300 << 100.0 << "forward";
        QTest::newRow("huge backward") << -1e300 << 100.0 << "backward";
        QTest::newRow("infinite") << std::numeric_limits<double>::infinity() << 100.0 << "forward";
        QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN() << 0.0 << "forward";
        QTest::newRow("smallest subnormal") << std::numeric_limits<double>::denorm_min() << 0.01 << "forward";
    }

    void rateReadsBackUnchanged()
    {
        QFETCH(double, rate);
        QFETCH(double, speed);
        QFETCH(QString, direction);

        // Without a movie the player must hand the rate back exactly as set, NaN and -0.0
        // included.
        MoviePlayer empty;
        empty.setRate(rate);
        QVERIFY(sameDouble(empty.rate(), rate));

        auto player = shownPlayer();
        player->setMovie(open(QStringLiteral("pattern_640x480.mp4")));
        QVERIFY(player->movie());
        // Off the first picture, from which there is nothing to play backward.
        player->movie()->seek(1.0, true);
        // The rate is set only once libmpv's time position is near 1 s, so the backward rows have
        // somewhere to go.
        QTRY_VERIFY_WITH_TIMEOUT(
            std::fabs(player->movie()->engine().doubleProperty(Prop::timePos) - 1.0) < 0.05, TestSupport::patienceMs);
        // Play comes before setRate so the check below shows that no rate, even zero or NaN,
        // changes whether the player is playing.
        player->play();
        player->setRate(rate);
        QVERIFY(sameDouble(player->rate(), rate));
        QVERIFY(player->isPlaying());

        Platform::MovieEngine &engine = player->movie()->engine();
        // Rows with speed 0 are zero, negative zero and NaN: libmpv keeps speed 1 and is paused.
        if (speed == 0) {
            // No speed to play at: the picture holds, nothing else changes.
            QCOMPARE(engine.doubleProperty(Prop::speed), 1.0);
            QVERIFY(engine.isPaused());
        } else {
            QCOMPARE(engine.doubleProperty(Prop::speed), speed);
            QVERIFY(!engine.isPaused());
        }
        QCOMPARE(engine.stringProperty(Prop::playDir), direction);
    }

    void volumeReadsBackUnchanged_data()
    {
        QTest::addColumn<int>("volume");
        QTest::addColumn<double>("percent");

        // The player's volume runs 0 to 256 and libmpv's from 0 to 100 percent: percent = volume *
        // 100 / 256, clamped at both ends. For example 20 gives 7.8125, 300 gives 100 and -20
        // gives 0.
        QTest::newRow("full") << 256 << 100.0;
        QTest::newRow("silent") << 0 << 0.0;
        QTest::newRow("half") << 128 << 50.0;
        QTest::newRow("one step") << 20 << 20 * 100.0 / 256;
        QTest::newRow("above full") << 300 << 100.0;
        QTest::newRow("below silent") << -20 << 0.0;
        QTest::newRow("largest") << std::numeric_limits<int>::max() << 100.0;
        QTest::newRow("smallest") << std::numeric_limits<int>::min() << 0.0;
    }

    void volumeReadsBackUnchanged()
    {
        QFETCH(int, volume);
        QFETCH(double, percent);

        MoviePlayer player;
        player.setVolume(volume);
        // The player keeps the volume as given, out-of-range values included; only what libmpv is
        // told is clamped.
        QCOMPARE(player.volume(), volume);

        // A movie put into the player takes the player's volume.
        player.setMovie(open(QStringLiteral("pattern_640x480.mp4")));
        QVERIFY(player.movie());
        QCOMPARE(player.volume(), volume);
        QCOMPARE(player.movie()->engine().doubleProperty(Prop::volume), percent);
    }

    void newPlayerDefaults()
    {
        MoviePlayer player;
        QVERIFY(!player.movie());
        // A new player plays at rate 1 and full volume 256, with no controller, and is not
        // playing.
        QCOMPARE(player.rate(), 1.0);
        QCOMPARE(player.volume(), 256);
        QCOMPARE(player.controller(), 0);
        QVERIFY(!player.isPlaying());
        // Commands without a movie are kept and harm nothing.
        player.play();
        QVERIFY(player.isPlaying());
        player.stop();
        QVERIFY(!player.isPlaying());
    }

    void playAdvancesAndStopHolds()
    {
        auto player = shownPlayer();
        player->setMovie(open(QStringLiteral("pattern_640x480.mp4")));
        const auto movie = player->movie();
        QVERIFY(movie);
        QVERIFY(!player->isPlaying());
        QTest::qWait(300);
        // Exactly 0 after 300 ms: putting a movie in the player doesn't start it.
        QCOMPARE(movie->position(), 0.0); // a movie put into the player waits for Play

        player->play();
        QTRY_VERIFY_WITH_TIMEOUT(movie->position() > 0.4, TestSupport::patienceMs);

        player->stop();
        QVERIFY(!player->isPlaying());
        // Compared with the position reported once stopped; after 400 ms it must not have moved at
        // all.
        const double held = TestSupport::settledPosition(*movie);
        QTest::qWait(400);
        QCOMPARE(movie->position(), held);
    }

    void beginningAndEndShowFirstAndLastFrame()
    {
        auto player = shownPlayer();
        player->setMovie(open(QStringLiteral("pattern_640x480.mp4")));
        const auto movie = player->movie();
        QVERIFY(movie);
        // The duration is read once, before any seek.
        const double duration = movie->duration();

        movie->goToEnd();
        // The last frame starts 1/24 s before the end; the sound may run a few ms past it.
        QTRY_VERIFY_WITH_TIMEOUT(std::fabs(movie->position() - duration) < 0.1, TestSupport::patienceMs);
        // Checked again after 300 ms, to show the movie stays at the end rather than passing
        // through it.
        QTest::qWait(300);
        QVERIFY2(std::fabs(movie->position() - duration) < 0.1, qPrintable(QString::number(movie->position())));

        movie->goToBeginning();
        QTRY_COMPARE_WITH_TIMEOUT(movie->position(), 0.0, TestSupport::patienceMs);
        QTest::qWait(300);
        QCOMPARE(movie->position(), 0.0);
    }

    void playingToTheEndStopsThere()
    {
        auto player = shownPlayer();
        player->setMovie(open(QStringLiteral("pattern_640x480.mp4")));
        const auto movie = player->movie();
        QVERIFY(movie);
        QSignalSpy changes(player.get(), &MoviePlayer::stateChanged);
        // 3.5 s into the 4-second fixture, so playing reaches the end quickly. The player must
        // stop on its own and report stateChanged at least once.
        movie->seek(3.5, true);
        player->play();
        QTRY_VERIFY_WITH_TIMEOUT(!player->isPlaying(), TestSupport::patienceMs);
        QVERIFY(changes.count() > 0);
        QVERIFY(std::fabs(movie->position() - movie->duration()) < 0.1);

        // Play at the end starts over.
        player->play();
        // A position between 0.2 and 2 seconds shows that playback went back to the start and is
        // running, rather than staying at the end.
        QTRY_VERIFY_WITH_TIMEOUT(movie->position() > 0.2 && movie->position() < 2, TestSupport::patienceMs);
        QVERIFY(player->isPlaying());
    }

    void doubleRatePlaysTwiceAsFast()
    {
#if defined(__SANITIZE_ADDRESS__)
        // Measured against the wall clock: in the sanitizer build it would measure the slowdown
        // of the instrumented code that shows each picture, not the rate.
        QSKIP("playback speed is not measured in the sanitizer build");
#endif
        auto player = shownPlayer();
        player->setMovie(open(QStringLiteral("colorbars.mp4")));
        const auto movie = player->movie();
        QVERIFY(movie);
        player->play();
        QTRY_VERIFY_WITH_TIMEOUT(movie->position() > 0.2, TestSupport::patienceMs);
        // The first measurement must show real playback (more than 0.5) before the ratio is taken;
        // the ratio may be 1.5 to 2.6, for example 1.95 / 0.98 is about 1.99.
        const double normal = measuredSpeed(*movie, 1000);
        player->setRate(2.0);
        // Gives the new rate 200 ms to take effect before the second measurement.
        QTest::qWait(200);
        const double doubled = measuredSpeed(*movie, 1000);
        QVERIFY2(normal > 0.5, qPrintable(QString::number(normal)));
        const double ratio = doubled / normal;
        QVERIFY2(ratio > 1.5 && ratio < 2.6, qPrintable(QStringLiteral("%1 / %2").arg(doubled).arg(normal)));
    }

    void negativeRatePlaysBackward()
    {
        auto player = shownPlayer();
        player->setMovie(open(QStringLiteral("colorbars.mp4")));
        const auto movie = player->movie();
        QVERIFY(movie);
        // Halfway through the 20-second colorbars movie, so there is room to play back.
        movie->seek(10, true);
        QTRY_COMPARE_WITH_TIMEOUT(movie->position(), 10.0, TestSupport::patienceMs);
        player->setRate(-1.0);
        player->play();
        // The movie must first move below 9.5, so the start of backward playback isn't counted.
        // Then it must run backward by more than 0.3 movie seconds per wall second.
        QTRY_VERIFY_WITH_TIMEOUT(movie->position() < 9.5, TestSupport::patienceMs);
        const double backward = measuredSpeed(*movie, 1000);
        QVERIFY2(backward < -0.3, qPrintable(QString::number(backward)));
        QVERIFY(player->isPlaying());
    }

    void backwardFromTheStartBeginsAtTheEnd()
    {
        auto player = shownPlayer();
        player->setMovie(open(QStringLiteral("pattern_640x480.mp4")));
        const auto movie = player->movie();
        QVERIFY(movie);
        player->setRate(-1.0);
        player->play();
        // Playing backward from 0 must begin at the end: a position between 2 and 3.9 in the
        // 4-second movie shows it moved back from the end instead of staying at the start.
        QTRY_VERIFY_WITH_TIMEOUT(movie->position() > 2 && movie->position() < 3.9, TestSupport::patienceMs);
    }

    void zeroRateHoldsThePicture()
    {
        auto player = shownPlayer();
        player->setMovie(open(QStringLiteral("colorbars.mp4")));
        const auto movie = player->movie();
        QVERIFY(movie);
        player->play();
        QTRY_VERIFY_WITH_TIMEOUT(movie->position() > 0.2, TestSupport::patienceMs);
        player->setRate(0.0);
        const double held = TestSupport::settledPosition(*movie);
        QTest::qWait(400);
        QCOMPARE(movie->position(), held);
        // Still playing as far as the player goes: a rate to play at resumes it.
        QVERIFY(player->isPlaying());
        player->setRate(1.0);
        QTRY_VERIFY_WITH_TIMEOUT(movie->position() > held + 0.2, TestSupport::patienceMs);
    }

    void settingAMovieAppliesThePlayersSettings()
    {
        auto player = shownPlayer();
        player->setRate(-2.0);
        player->setVolume(64);
        player->setController(2);
        player->setMovie(open(QStringLiteral("pattern_640x480.mp4")));
        Platform::MovieEngine &engine = player->movie()->engine();
        // The settings made before the movie are applied to it: rate -2 gives speed 2, and volume
        // 64 gives 64 * 100 / 256 = 25 percent.
        QCOMPARE(engine.doubleProperty(Prop::speed), 2.0);
        // libmpv turns backward as soon as the picture is off the first one.
        player->movie()->seek(1.0, true);
        QTRY_COMPARE_WITH_TIMEOUT(engine.stringProperty(Prop::playDir), QStringLiteral("backward"), TestSupport::patienceMs);
        QCOMPARE(engine.doubleProperty(Prop::volume), 25.0);
        QVERIFY(player->findChild<QWidget *>(QStringLiteral("ControllerBar"))->isVisible());
    }

    void framesAreDrawnFillingThePlayer()
    {
        // Wide and flat on purpose: a letter-boxed 4:3 picture would leave black at both sides.
        auto player = shownPlayer(480, 120);
        QSignalSpy frames(player.get(), &MoviePlayer::frameShown);
        player->setMovie(open(QStringLiteral("colorbars.mp4")));
        QVERIFY(player->movie());
        QTRY_VERIFY_WITH_TIMEOUT(frames.count() > 0, TestSupport::patienceMs);

        const QImage picture = player->grab().toImage();
        // The grab is in device pixels, so its size is the player's size times the device pixel
        // ratio.
        QCOMPARE(picture.size(), QSize(480, 120) * player->devicePixelRatio());
        QVERIFY(litSamples(picture) > 0);
        const int y = picture.height() / 3;
        // Sampled 2 pixels in from each edge, a third of the way down.
        const QColor left = picture.pixelColor(2, y), right = picture.pixelColor(picture.width() - 3, y);
        // SMPTE bars: grey at the left edge, blue at the right edge.
        QVERIFY2(left.red() > 120 && left.green() > 120 && left.blue() > 120, qPrintable(left.name()));
        QVERIFY2(right.blue() > 120 && right.red() < 80 && right.green() < 80, qPrintable(right.name()));

        // Playing keeps drawing.
        const int before = frames.count();
        player->play();
        QTRY_VERIFY_WITH_TIMEOUT(frames.count() > before + 5, TestSupport::patienceMs);
    }

    void resizingRedrawsAtTheNewSize()
    {
        auto player = shownPlayer(200, 150);
        QSignalSpy frames(player.get(), &MoviePlayer::frameShown);
        player->setMovie(open(QStringLiteral("pattern_640x480.mp4")));
        QTRY_VERIFY_WITH_TIMEOUT(frames.count() > 0, TestSupport::patienceMs);
        player->resize(400, 300);
        // The grab follows the resize with no wait, so the first drawing after the resize must
        // already fill the new size.
        const QImage picture = player->grab().toImage();
        // The bottom-right quarter has picture too, not the old size's black.
        const QImage corner = picture.copy(picture.width() / 2, picture.height() / 2, picture.width() / 2,
                                           picture.height() / 2);
        // At a pixel ratio of 1 the quarter is 200 by 150, which gives 25 by 19 = 475 samples;
        // more than 10 must be lit.
        QVERIFY(litSamples(corner) > 10);
    }

    // A player many times the screen's size (pressing Enlarge for a long while) still draws,
    // and its top-left corner shows the picture's top-left colour.
    void hugePlayerStillDraws()
    {
        // 32767 is the largest 16-bit signed value; the height is three quarters of it, keeping
        // 4:3. Only a 64 by 64 corner is grabbed.
        auto player = shownPlayer(32767, 24575);
        QSignalSpy frames(player.get(), &MoviePlayer::frameShown);
        player->setMovie(open(QStringLiteral("colorbars.mp4")));
        QTRY_VERIFY_WITH_TIMEOUT(frames.count() > 0, TestSupport::patienceMs);
        const QImage corner = player->grab(QRect(0, 0, 64, 64)).toImage();
        const QColor grey = corner.pixelColor(32, 32);
        QVERIFY2(grey.red() > 120 && grey.green() > 120 && grey.blue() > 120, qPrintable(grey.name()));
    }

    void emptyPlayerIsBlack()
    {
        auto player = shownPlayer();
        player->setMovie(open(QStringLiteral("pattern_640x480.mp4")));
        QSignalSpy frames(player.get(), &MoviePlayer::frameShown);
        // A picture is drawn first, so a black result after removing the movie shows the picture
        // was cleared, not that nothing was ever drawn.
        QTRY_VERIFY_WITH_TIMEOUT(frames.count() > 0, TestSupport::patienceMs);
        player->setMovie(nullptr);
        QVERIFY(!player->movie());
        QCOMPARE(litSamples(player->grab().toImage()), 0);
    }

    void audioOnlyPlays()
    {
        auto player = shownPlayer();
        player->setMovie(open(QStringLiteral("audio_only.m4a")));
        const auto movie = player->movie();
        QVERIFY(movie);
        player->play();
        QTRY_VERIFY_WITH_TIMEOUT(movie->position() > 0.3, TestSupport::patienceMs);
        // Time advances with sound only, and the player shows no lit samples.
        QCOMPARE(litSamples(player->grab().toImage()), 0);
    }

    void sameMovieAgainKeepsPlaying()
    {
        auto player = shownPlayer();
        player->setMovie(open(QStringLiteral("colorbars.mp4")));
        const auto movie = player->movie();
        player->play();
        QTRY_VERIFY_WITH_TIMEOUT(movie->position() > 0.2, TestSupport::patienceMs);
        player->setController(2);
        // Setting the movie the player already holds must neither stop it nor send it back: it
        // keeps advancing from where it was.
        player->setMovie(player->movie());
        QCOMPARE(player->movie(), movie);
        QVERIFY(player->isPlaying());
        const double then = movie->position();
        QTRY_VERIFY_WITH_TIMEOUT(movie->position() > then + 0.2, TestSupport::patienceMs);
    }

    void aMovieReplacedStopsAndCanBeShownAgain()
    {
        auto player = shownPlayer();
        const auto first = open(QStringLiteral("colorbars.mp4"));
        QSignalSpy frames(player.get(), &MoviePlayer::frameShown);
        player->setMovie(first);
        player->play();
        QTRY_VERIFY_WITH_TIMEOUT(first->position() > 0.2, TestSupport::patienceMs);
        player->setMovie(open(QStringLiteral("pattern_352x240.mp4")));
        // Replacing a playing movie stops the player, and the old movie holds where it was.
        QVERIFY(!player->isPlaying());
        const double held = TestSupport::settledPosition(*first);
        QTest::qWait(300);
        QCOMPARE(first->position(), held);

        frames.clear();
        // The replaced movie can be put back, and it draws again.
        player->setMovie(first);
        QTRY_VERIFY_WITH_TIMEOUT(frames.count() > 0, TestSupport::patienceMs);
        QVERIFY(litSamples(player->grab().toImage()) > 0);
    }

    void movieOutlivesItsPlayer()
    {
        std::shared_ptr<Movie> movie;
        {
            auto player = shownPlayer();
            player->setMovie(open(QStringLiteral("pattern_640x480.mp4")));
            movie = player->movie();
            player->play();
            QTRY_VERIFY_WITH_TIMEOUT(movie->position() > 0.2, TestSupport::patienceMs);
        }
        // Once the player is gone, the movie it shared holds still and still takes a seek to the
        // beginning.
        const double held = TestSupport::settledPosition(*movie);
        QTest::qWait(300);
        QCOMPARE(movie->position(), held);
        movie->goToBeginning();
        QTRY_COMPARE_WITH_TIMEOUT(movie->position(), 0.0, TestSupport::patienceMs);
    }

    void controllerBarSitsAtTheBottom()
    {
        auto player = shownPlayer(400, 300);
        auto *bar = player->findChild<QWidget *>(QStringLiteral("ControllerBar"));
        QVERIFY(bar);
        QVERIFY(!bar->isVisible());

        player->setController(2);
        QCOMPARE(player->controller(), 2);
        QVERIFY(bar->isVisible());
        // The bar is the player's full width with its bottom on the player's bottom edge, and it
        // keeps both after a resize.
        QCOMPARE(bar->geometry().bottom(), player->rect().bottom());
        QCOMPARE(bar->width(), player->width());
        player->resize(640, 200);
        QCOMPARE(bar->geometry().bottom(), player->rect().bottom());
        QCOMPARE(bar->width(), 640);

        player->setController(0);
        QVERIFY(!bar->isVisible());
    }

    // Hidden, the bar doesn't follow the movie; shown again, it shows at once (before anything
    // else runs) where the movie is and how long it is, and follows it on from there.
    void controllerBarShownAgainIsUpToDate_data()
    {
        QTest::addColumn<QString>("file");   // the movie the player holds when the bar comes back; empty: none
        QTest::addColumn<double>("seconds"); // where it was taken while the bar was hidden; -1: played a while
        QTest::addColumn<QString>("time");   // the bar's time then; empty: worked out from where it stopped
        QTest::newRow("played on") << "colorbars.mp4" << -1.0 << "";
        QTest::newRow("moved on") << "colorbars.mp4" << 12.0 << "0:12 / 0:20";
        QTest::newRow("another movie") << "pattern_640x480.mp4" << 2.5 << "0:02 / 0:04";
        QTest::newRow("no movie any more") << "" << 0.0 << "0:00 / 0:00";
    }

    void controllerBarShownAgainIsUpToDate()
    {
        QFETCH(QString, file);
        QFETCH(double, seconds);
        QFETCH(QString, time);
        auto player = shownPlayer(640, 360);
        player->setController(2);
        player->setMovie(open(QStringLiteral("colorbars.mp4")));
        QVERIFY(player->movie());
        auto *slider = player->findChild<QSlider *>(QStringLiteral("positionSlider"));
        auto *label = player->findChild<QLabel *>(QStringLiteral("timeLabel"));
        QVERIFY(slider && label && label->isVisible());
        // The bar shows the duration as soon as a movie is in the player, before anything plays.
        QCOMPARE(label->text(), QStringLiteral("0:00 / 0:20"));

        // The bar is hidden before the movie is changed, moved or played.
        player->setController(0);
        if (file.isEmpty()) {
            player->setMovie(nullptr);
        } else {
            // colorbars.mp4 is already in the player; only another file replaces it.
            if (file != QLatin1String("colorbars.mp4"))
                player->setMovie(open(file));
            const auto movie = player->movie();
            QVERIFY(movie);
            if (seconds < 0) {
                player->play();
                QTRY_VERIFY_WITH_TIMEOUT(movie->position() > 1.5, TestSupport::patienceMs);
                player->stop();
            } else {
                movie->seek(seconds, true);
            }
        }
        const auto movie = player->movie();
        const double position = movie ? TestSupport::settledPosition(*movie) : 0.0;
        const double duration = movie ? movie->duration() : 0.0;
        if (time.isEmpty())
            time = QStringLiteral("0:%1 / 0:20").arg(int(position), 2, 10, QLatin1Char('0'));

        player->setController(2);
        // Checked straight after the bar is shown, with no wait. The slider counts milliseconds:
        // 12 s reads 12000 against a maximum of 20000.
        QCOMPARE(slider->value(), int(position * 1000));
        QCOMPARE(slider->maximum(), int(duration * 1000));
        QCOMPARE(label->text(), time);
        if (!movie)
            return;
        player->play();
        // Once playing, the slider moves more than 200 ms past where it was and the label changes:
        // the bar follows the movie again.
        QTRY_VERIFY_WITH_TIMEOUT(slider->value() > int(position * 1000) + 200, TestSupport::patienceMs);
        QTRY_VERIFY_WITH_TIMEOUT(label->text() != time, TestSupport::patienceMs);
    }

    void controllerBarDrivesThePlayer()
    {
        auto player = shownPlayer(480, 320);
        player->setController(2);
        player->setMovie(open(QStringLiteral("colorbars.mp4")));
        const auto movie = player->movie();
        QVERIFY(movie);

        auto *playButton = player->findChild<QToolButton *>(QStringLiteral("playPauseButton"));
        auto *volume = player->findChild<QSlider *>(QStringLiteral("volumeSlider"));
        auto *position = player->findChild<QSlider *>(QStringLiteral("positionSlider"));
        auto *speaker = player->findChild<QToolButton *>(QStringLiteral("speakerButton"));
        auto *stepForward = player->findChild<QToolButton *>(QStringLiteral("stepForwardButton"));
        auto *stepBack = player->findChild<QToolButton *>(QStringLiteral("stepBackButton"));
        QVERIFY(playButton && volume && position && speaker && stepForward && stepBack);

        QTest::mouseClick(playButton, Qt::LeftButton);
        QVERIFY(player->isPlaying());
        QTest::mouseClick(playButton, Qt::LeftButton);
        QVERIFY(!player->isPlaying());

        // The volume slider uses the player's 0 to 256 units. The speaker mutes to 0 and a second
        // click brings back 100; setVolume moves the slider too.
        volume->setValue(100);
        QCOMPARE(player->volume(), 100);
        QTest::mouseClick(speaker, Qt::LeftButton);
        QCOMPARE(player->volume(), 0);
        QTest::mouseClick(speaker, Qt::LeftButton);
        QCOMPARE(player->volume(), 100);
        player->setVolume(200);
        QCOMPARE(volume->value(), 200);

        // Half the slider's maximum seeks to half the duration, give or take 0.6 s.
        position->setValue(position->maximum() / 2);
        QTRY_VERIFY_WITH_TIMEOUT(std::fabs(movie->position() - movie->duration() / 2) < 0.6, TestSupport::patienceMs);

        const double before = movie->position();
        QTest::mouseClick(stepForward, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(movie->position() > before + 0.01, TestSupport::patienceMs);
        // A step moves by more than 0.01 s and less than 0.1 s, about one frame, each way, and
        // leaves the player paused.
        QVERIFY(movie->position() < before + 0.1);
        const double stepped = movie->position();
        QTest::mouseClick(stepBack, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(movie->position() < stepped - 0.01, TestSupport::patienceMs);
        QVERIFY(movie->position() > stepped - 0.1);
        QVERIFY(!player->isPlaying());
    }

    // A click on the position slider's groove goes to the clicked place, as in every player,
    // whether the handle lies left or right of it; pressing the handle and dragging still works.
    void positionSliderClickSeeksThere_data()
    {
        QTest::addColumn<double>("from");    // fraction of the movie before the click
        QTest::addColumn<double>("clicked"); // fraction of the groove clicked
        QTest::newRow("ahead") << 0.0 << 0.75;
        QTest::newRow("back") << 0.8 << 0.25;
        QTest::newRow("near the end") << 0.1 << 0.95;
    }

    void positionSliderClickSeeksThere()
    {
        QFETCH(double, from);
        QFETCH(double, clicked);
        auto player = shownPlayer(640, 360);
        player->setController(2);
        player->setMovie(open(QStringLiteral("colorbars.mp4")));
        const auto movie = player->movie();
        QVERIFY(movie);
        const double duration = movie->duration();
        movie->seek(from * duration, true);
        QTRY_VERIFY_WITH_TIMEOUT(std::fabs(movie->position() - from * duration) < 0.1, TestSupport::patienceMs);
        auto *slider = player->findChild<QSlider *>(QStringLiteral("positionSlider"));
        QVERIFY(slider && slider->isVisible());
        // Waits until the handle shows the starting place, so the click starts from a known
        // position.
        QTRY_COMPARE_WITH_TIMEOUT(slider->value(), int(from * duration * 1000), TestSupport::patienceMs);

        // Clicked at that fraction of the slider's width, halfway down. The tolerance is 5 percent
        // of the duration, 1 s of the 20-second movie.
        QTest::mouseClick(slider, Qt::LeftButton, {}, QPoint(int(clicked * slider->width()), slider->height() / 2));
        // The handle's half width at either end keeps a click a little short of the very ends.
        QTRY_VERIFY_WITH_TIMEOUT(std::fabs(movie->position() - clicked * duration) < 0.05 * duration, TestSupport::patienceMs);
        // Checked again after 300 ms, so a late position report can't have pulled it back; the
        // click doesn't start playback.
        QTest::qWait(300);
        QVERIFY2(std::fabs(movie->position() - clicked * duration) < 0.05 * duration,
                 qPrintable(QString::number(movie->position())));
        QVERIFY(!player->isPlaying());
    }

    void positionSliderDragSeeks()
    {
        auto player = shownPlayer(640, 360);
        player->setController(2);
        player->setMovie(open(QStringLiteral("colorbars.mp4")));
        const auto movie = player->movie();
        QVERIFY(movie);
        auto *slider = player->findChild<QSlider *>(QStringLiteral("positionSlider"));
        QVERIFY(slider);
        // The handle sits at the start: press it, drag to the middle, let go.
        const int y = slider->height() / 2;
        // The press lands on the handle at the start. The moves are built by hand to carry the
        // held left button, in 20-pixel steps to the middle.
        QTest::mousePress(slider, Qt::LeftButton, {}, QPoint(4, y));
        QVERIFY(slider->isSliderDown());
        for (int x = 4; x <= slider->width() / 2; x += 20) {
            QMouseEvent move(QEvent::MouseMove, QPointF(x, y), slider->mapToGlobal(QPointF(x, y)), Qt::NoButton,
                             Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(slider, &move);
        }
        QTest::mouseRelease(slider, Qt::LeftButton, {}, QPoint(slider->width() / 2, y));
        QVERIFY(!slider->isSliderDown());
        const double half = movie->duration() / 2;
        // The movie must end within 10 percent of its duration of the middle.
        QTRY_VERIFY_WITH_TIMEOUT(std::fabs(movie->position() - half) < 0.1 * movie->duration(), TestSupport::patienceMs);
    }

    // Tab reaches the bar's controls in the order they are laid out; Space works the play button
    // and the arrows, Home and End move along the movie.
    void controllerBarFromTheKeyboard()
    {
        auto player = shownPlayer(640, 360);
        player->setController(2);
        player->setMovie(open(QStringLiteral("colorbars.mp4")));
        const auto movie = player->movie();
        QVERIFY(movie);
        player->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(player.get()));

        const QStringList order{"stepBackButton", "playPauseButton", "stepForwardButton", "positionSlider",
                                "speakerButton",  "volumeSlider"};
        // From no focus at all: an activated window may already have handed it to the first control.
        if (QWidget *focused = QApplication::focusWidget())
            focused->clearFocus();
        for (const QString &name : order) {
            // Tab goes to whichever widget has focus, or to the player when none does.
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : player.get(), Qt::Key_Tab);
            QVERIFY(QApplication::focusWidget());
            QCOMPARE(QApplication::focusWidget()->objectName(), name);
        }

        auto *playButton = player->findChild<QToolButton *>(QStringLiteral("playPauseButton"));
        playButton->setFocus(Qt::TabFocusReason);
        QTest::keyClick(playButton, Qt::Key_Space);
        QVERIFY(player->isPlaying());
        QTest::keyClick(playButton, Qt::Key_Space);
        QVERIFY(!player->isPlaying());

        auto *slider = player->findChild<QSlider *>(QStringLiteral("positionSlider"));
        slider->setFocus(Qt::TabFocusReason);
        const double duration = movie->duration();
        QTest::keyClick(slider, Qt::Key_End);
        QTRY_VERIFY_WITH_TIMEOUT(std::fabs(movie->position() - duration) < 0.2, TestSupport::patienceMs);
        // End goes to the end, Home to the start; Right then steps 5 s, checked to within 0.1, and
        // Left steps back to the start.
        QTest::keyClick(slider, Qt::Key_Home);
        QTRY_VERIFY_WITH_TIMEOUT(movie->position() < 0.05, TestSupport::patienceMs);
        QTest::keyClick(slider, Qt::Key_Right);
        QTRY_VERIFY_WITH_TIMEOUT(movie->position() > 0.5, TestSupport::patienceMs);
        const double stepped = movie->position();
        QVERIFY2(std::fabs(stepped - 5.0) < 0.1, qPrintable(QString::number(stepped)));
        QTest::keyClick(slider, Qt::Key_Left);
        QTRY_VERIFY_WITH_TIMEOUT(movie->position() < 0.05, TestSupport::patienceMs);
    }

    // The position slider's keys step by time, as the README says: the arrows 5 s, the Page keys
    // a minute, in a short movie as in a long one; a step past either end stops there.
    void controllerBarKeysStepByTime_data()
    {
        QTest::addColumn<QString>("file"); // a fixture, or "long": two and a half minutes made here
        QTest::addColumn<int>("from");     // milliseconds
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("to"); // -1: the movie's end

        QTest::newRow("Right, long movie") << "long" << 0 << int(Qt::Key_Right) << 5000;
        QTest::newRow("Left, long movie") << "long" << 70000 << int(Qt::Key_Left) << 65000;
        QTest::newRow("Page Up, long movie") << "long" << 0 << int(Qt::Key_PageUp) << 60000;
        // Page Down from 70 s goes back a minute to 10 s. The rows with -1 run past the end and
        // stop there, and Left from 3 s stops at 0.
        QTest::newRow("Page Down, long movie") << "long" << 70000 << int(Qt::Key_PageDown) << 10000;
        QTest::newRow("Right, 20 s movie") << "colorbars.mp4" << 0 << int(Qt::Key_Right) << 5000;
        QTest::newRow("Page Up, 20 s movie, to the end") << "colorbars.mp4" << 0 << int(Qt::Key_PageUp) << -1;
        QTest::newRow("Right, 2 s movie, to the end") << "pattern_352x240.mp4" << 0 << int(Qt::Key_Right) << -1;
        QTest::newRow("Left, near the start") << "colorbars.mp4" << 3000 << int(Qt::Key_Left) << 0;
    }

    void controllerBarKeysStepByTime()
    {
        QFETCH(QString, file);
        QFETCH(int, from);
        QFETCH(int, key);
        QFETCH(int, to);
        QString path = mediaPath(file);
        if (file == QLatin1String("long")) {
            // One picture a second, a key frame every ten: quick to make, exact to seek.
            path = TestSupport::makeMovie(
                scratch_.filePath(QStringLiteral("long_150s.mp4")),
                {"-f", "lavfi", "-i", "testsrc2=size=160x120:rate=1:duration=150", "-c:v", "libx264", "-g", "10",
                 "-pix_fmt", "yuv420p"});
            // makeMovie gives an empty path when the movie couldn't be made.
            QVERIFY2(!path.isEmpty(), "ffmpeg could not make the movie");
        }
        auto player = shownPlayer(640, 360);
        player->setController(2);
        player->setMovie(TestSupport::openAsMovie(path));
        const auto movie = player->movie();
        QVERIFY(movie);
        auto *slider = player->findChild<QSlider *>(QStringLiteral("positionSlider"));
        QVERIFY(slider);
        const int end = slider->maximum();
        // The slider's maximum is the duration in milliseconds, within 1 ms of rounding.
        QVERIFY2(std::abs(end - int(movie->duration() * 1000)) <= 1, qPrintable(QString::number(end)));
        if (from > 0) {
            slider->setValue(from);
            // The seek has landed, so the position it reports can't move the slider back later.
            QTRY_VERIFY_WITH_TIMEOUT(std::fabs(movie->position() - from / 1000.0) < 0.05, 5000);
            QCOMPARE(slider->value(), from);
        }
        slider->setFocus(Qt::TabFocusReason);
        QTest::keyClick(slider, Qt::Key(key));
        const int expected = to < 0 ? end : to;
        // The slider moves at once on the key; -1 rows expect its maximum.
        QCOMPARE(slider->value(), expected);
        // The movie then reaches the new place, within 0.1 s.
        QTRY_VERIFY_WITH_TIMEOUT(std::fabs(movie->position() - expected / 1000.0) < 0.1, 5000);
    }

    // The file named at launch starts loading before the window asks for it; the window's open
    // of that file takes the core over, whether its load has ended by then or not.
    void earlyOpenIsTakenOver_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("loadEndsFirst");
        QTest::addColumn<bool>("readEarly");
        QTest::addColumn<bool>("opens");
        QTest::addColumn<QSize>("natural");

        for (const bool first : {false, true}) {
            const char *when = first ? ", taken once its load has ended" : ", taken while it loads";
            QTest::addRow("a movie%s", when) << "pattern_640x480.mp4" << first << true << true << QSize(640, 480);
            QTest::addRow("rotated 90%s", when) << "rotated_90.mp4" << first << true << true << QSize(480, 640);
            QTest::addRow("audio only%s", when) << "audio_only.m4a" << first << true << true << QSize(0, 0);
            // A file named like a movie but holding text is still read early: reading early
            // doesn't judge the contents, and the open that follows yields no movie.
            QTest::addRow("text named like a movie%s", when) << "notamovie.mp4" << first << true << false << QSize();
            QTest::addRow("truncated header%s", when) << "truncated.mp4" << first << true << false << QSize();
        }
        QTest::newRow("empty file: not read early") << "empty.mp4" << false << false << false << QSize();
        QTest::newRow("folder: not read early") << "folder.mp4" << false << false << false << QSize();
        QTest::newRow("missing file: not read early") << "no_such_movie.mp4" << false << false << false << QSize();
        QTest::newRow("named pipe: not read early") << "fifo" << false << false << false << QSize();
    }

    void earlyOpenIsTakenOver()
    {
        QFETCH(QString, file);
        QFETCH(bool, loadEndsFirst);
        QFETCH(bool, readEarly);
        QFETCH(bool, opens);
        QFETCH(QSize, natural);

        QString path = mediaPath(file);
        if (file == u"fifo") {
            path = scratch_.filePath(QStringLiteral("early.fifo"));
            // A named pipe made here. The row stops once it has checked that nothing was read
            // early, and removes the pipe without opening it.
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        }
        Platform::EarlyOpen::start(path);
        const auto early = Platform::EarlyOpen::waiting();
        QCOMPARE(early != nullptr, readEarly);
        if (file == u"fifo") {
            QFile::remove(path);
            return;
        }
        if (loadEndsFirst)
            QTRY_VERIFY_WITH_TIMEOUT(early->loadEnded(), TestSupport::patienceMs);

        const OpenResult result = openLikeTheWindow(path);
        // After the window's open, nothing is left waiting: the early core was taken over.
        QVERIFY(!Platform::EarlyOpen::waiting());
        // An open starts when the file opens or was read early; a file read early but not a movie
        // starts and yields no movie, while a file neither read early nor opening doesn't start at
        // all.
        QCOMPARE(result.started, opens || readEarly);
        QCOMPARE(result.coreWasReading, readEarly);
        QCOMPARE(result.movie != nullptr, opens);
        if (!opens)
            return;
        // The movie's engine is the same object as the core read early, compared by address.
        QVERIFY(&result.movie->engine() == early.get());
        QCOMPARE(QSize(result.movie->baseMovieWidth(), result.movie->baseMovieHeight()), natural);
        QCOMPARE(result.movie->position(), 0.0);
    }

    // A player shown the core read early draws its picture and plays it, as any other.
    void earlyOpenShowsItsPicture()
    {
        auto player = shownPlayer(480, 120);
        QSignalSpy frames(player.get(), &MoviePlayer::frameShown);
        const QString path = mediaPath(QStringLiteral("colorbars.mp4"));
        Platform::EarlyOpen::start(path);
        QVERIFY(Platform::EarlyOpen::waiting());
        // The player is passed so that prepare connects its surface to the core taken over; the
        // grey left edge shows its picture is drawn.
        const OpenResult result = openLikeTheWindow(path, player.get());
        QVERIFY(result.coreWasReading);
        player->setMovie(result.movie);
        QVERIFY(player->movie());
        player->play();
        QTRY_VERIFY_WITH_TIMEOUT(frames.count() > 5, TestSupport::patienceMs);
        const QImage picture = player->grab().toImage();
        const QColor left = picture.pixelColor(2, picture.height() / 3);
        QVERIFY2(left.red() > 120 && left.green() > 120 && left.blue() > 120, qPrintable(left.name()));
    }

    // An open of another file, or of the same name after the file was replaced, lets the early
    // core go and reads the file it is given.
    void earlyOpenOfAnotherFileIsLetGo_data()
    {
        QTest::addColumn<QString>("opened");

        QTest::newRow("another file") << "other";
        QTest::newRow("the same name, replaced since") << "replaced";
    }

    void earlyOpenOfAnotherFileIsLetGo()
    {
        QFETCH(QString, opened);

        const QString early = scratch_.filePath(QStringLiteral("early.mp4"));
        const QString other = scratch_.filePath(QStringLiteral("other.mp4"));
        // The scratch folder is shared by the rows, and QFile::copy doesn't overwrite an existing
        // file, so both files are removed first.
        QFile::remove(early);
        QFile::remove(other);
        QVERIFY(QFile::copy(mediaPath(QStringLiteral("pattern_640x480.mp4")), early));
        QVERIFY(QFile::copy(mediaPath(QStringLiteral("pattern_352x240.mp4")), other));
        Platform::EarlyOpen::start(early);
        QVERIFY(Platform::EarlyOpen::waiting());

        QString path = other;
        if (opened == u"replaced") {
            // The early file is deleted and the other renamed into its place: same path, different
            // contents. The 352 by 240 size then shows the new file was read, not the early core's
            // 640 by 480.
            QVERIFY(QFile::remove(early));
            QVERIFY(QFile::rename(other, early));
            path = early;
        }
        const OpenResult result = openLikeTheWindow(path);
        QVERIFY(!Platform::EarlyOpen::waiting());
        QVERIFY(!result.coreWasReading);
        QVERIFY(result.movie);
        QCOMPARE(QSize(result.movie->baseMovieWidth(), result.movie->baseMovieHeight()), QSize(352, 240));
    }

    void videoBackendIsSoftwareOffscreen()
    {
        // The player draws through the software video backend here.
        QCOMPARE(MoviePlayer::videoBackend(), QStringLiteral("software"));
    }
};

QTEST_MAIN(TestMoviePlayer)
#include "tst_movieplayer.moc"
