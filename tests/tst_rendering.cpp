// The picture as a person sees it: movies with a display rotation (every phone clip has one)
// play upright at their displayed size in every display mode and through every size command,
// and the software surface's picture is opaque.
// Run on the offscreen platform (software surface), under Xvfb with the OpenGL surface forced
// onto Mesa's software GL, and under Xvfb with the software surface twice: where the render
// thread puts its pictures into a native window itself (REELVIEW_TEST_PICTURE=window) and on an
// X server without MIT-SHM, where Qt paints them (REELVIEW_TEST_PICTURE=painted). There the
// screen itself is read back and must show what Qt's own rendering of the player shows.
#include "platform/movie/movie.h"
#include "platform/movie/movieplayer.h"
#include "platform/movie/videosurface.h"
#include "platform/movie/videosurfacesw.h"
#include "platform/movie/x11picturewindow.h"
#include "platform/window/timer.h"
#include "player/mainwindow.h"
#include "prefs/preferencesmodule.h"
#include "testsupport.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QMenuBar>
#include <QPainter>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using TestSupport::mediaPath;

namespace {

// Mean difference per channel (0..255) between two pictures compared at the same relative places,
// so a picture stretched to another shape still matches the original.
double pictureDifference(const QImage &a, const QImage &b)
{
    constexpr int grid = 24;
    double sum = 0;
    for (int j = 0; j < grid; ++j) {
        for (int i = 0; i < grid; ++i) {
            const double fx = (i + 0.5) / grid, fy = (j + 0.5) / grid;
            const QColor ca = a.pixelColor(int(fx * a.width()), int(fy * a.height()));
            const QColor cb = b.pixelColor(int(fx * b.width()), int(fy * b.height()));
            sum += std::abs(ca.red() - cb.red()) + std::abs(ca.green() - cb.green()) + std::abs(ca.blue() - cb.blue());
        }
    }
    return sum / (grid * grid * 3);
}

// Upright: close to the picture ffmpeg shows, and much closer to it than to that picture turned
// half round (a sideways or upside-down picture fails one or the other).
bool isUpright(const QImage &shown, const QImage &upright, QString *why)
{
    const double same = pictureDifference(shown, upright);
    const double turned = pictureDifference(shown, upright.transformed(QTransform().rotate(180)));
    *why = QStringLiteral("difference %1 from the upright picture, %2 from it turned round").arg(same).arg(turned);
    return same < 30 && turned > same + 40;
}

// Share of pixels (0..1) where two pictures of one size differ by more than a little in a channel.
double differingShare(const QImage &a, const QImage &b)
{
    if (a.size() != b.size() || a.isNull())
        return 1.0;
    const QImage x = a.convertToFormat(QImage::Format_RGB32);
    const QImage y = b.convertToFormat(QImage::Format_RGB32);
    qint64 differing = 0;
    for (int row = 0; row < x.height(); ++row) {
        const auto *p = reinterpret_cast<const QRgb *>(x.constScanLine(row));
        const auto *q = reinterpret_cast<const QRgb *>(y.constScanLine(row));
        for (int col = 0; col < x.width(); ++col) {
            differing += std::abs(qRed(p[col]) - qRed(q[col])) > 6 || std::abs(qGreen(p[col]) - qGreen(q[col])) > 6
                      || std::abs(qBlue(p[col]) - qBlue(q[col])) > 6;
        }
    }
    return double(differing) / (qint64(x.width()) * x.height());
}

// What the X server shows of a widget's visible part (its rectangle on screen, in global
// coordinates), read back from the screen.
QImage onScreen(const QRect &global)
{
    return QGuiApplication::primaryScreen()->grabWindow(0, global.x(), global.y(), global.width(), global.height()).toImage();
}

} // namespace

class TestRendering : public QObject {
    Q_OBJECT
private:
    QTemporaryDir scratch_;
    bool opengl_ = false;
    // Under an X server with the software surface: "window" where pictures must reach the screen
    // through the native picture window, "painted" where Qt must paint them; empty elsewhere.
    QString expectedPath_;

    // The software surface's X checks run only where the entry says which path to expect.
    void requireX11Software()
    {
        if (expectedPath_.isEmpty())
            QSKIP("the software surface on an X server only");
    }

    // The player's part on screen (in global coordinates) and what Qt's own rendering of it
    // shows there: the picture with whatever lies over it, as painted today.
    static QRect visibleOnScreen(QWidget *widget)
    {
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        QRect visible(widget->mapToGlobal(QPoint()), widget->size());
        // Inside its window, and the window inside the screen.
        visible &= QRect(widget->window()->mapToGlobal(QPoint()), widget->window()->size());
        return visible & screen;
    }

    // What a person sees over the player (screen read back) equals Qt's own rendering of the
    // player with everything over it: the picture, the controller bar translucent over it, the
    // floating menu bar. Waits for it; says how far apart they were last.
    static bool screenShowsWidget(QWidget *player, QWidget *overlayRoot, QString *why)
    {
        double share = 1;
        for (int attempt = 0; attempt < 100; ++attempt) {
            if (attempt > 0)
                QTest::qWait(50);
            const QRect visible = visibleOnScreen(player);
            if (visible.isEmpty())
                continue;
            // Qt's rendering of the same part of the window, overlays included.
            QWidget *top = overlayRoot;
            const QRect inTop(top->mapFromGlobal(visible.topLeft()), visible.size());
            const QImage expected = top->grab(inTop).toImage();
            share = differingShare(onScreen(visible), expected);
            if (share < 0.002)
                return true;
        }
        *why = QStringLiteral("%1 % of the pixels on screen differ from Qt's rendering").arg(share * 100);
        return false;
    }

    Platform::VideoSurfaceSw *softwareSurface(MainWindow *w)
    {
        return w->MainMoviePlayer()->findChild<Platform::VideoSurfaceSw *>();
    }

    MainWindow *openWindow(int display, const QString &file)
    {
        TestSupport::restartApp();
        PreferencesModule::display_ = display;
        PreferencesModule::automaticPlay_ = false;
        MainWindow *w = MainWindow::instance();
        w->show();
        const QString path = QFileInfo(file).isAbsolute() ? file : mediaPath(file);
        if (!TestSupport::loadMovieAndWait(w, path))
            qWarning("%s did not open in time", qPrintable(file));
        return w;
    }

    MainWindow *emptyWindow(int display)
    {
        TestSupport::restartApp();
        PreferencesModule::display_ = display;
        MainWindow *w = MainWindow::instance();
        w->show();
        return w;
    }

    // Waits until the player shows the upright picture (a resize is drawn again a moment later).
    static bool showsUpright(MainWindow *w, const QImage &upright, QString *why)
    {
        return QTest::qWaitFor([&] { return isUpright(w->MainMoviePlayer()->grab().toImage(), upright, why); },
                               TestSupport::patienceMs);
    }

private Q_SLOTS:
    void initTestCase()
    {
        opengl_ = qEnvironmentVariable("REELVIEW_TEST_SURFACE") == QLatin1String("opengl");
        if (opengl_) {
            if (!Platform::VideoSurface::openGLAvailable())
                QSKIP("no OpenGL here");
            Platform::VideoSurface::setBackend(Platform::VideoSurface::Backend::OpenGL);
        } else if (qEnvironmentVariable("REELVIEW_TEST_SURFACE") == QLatin1String("software")) {
            Platform::VideoSurface::setBackend(Platform::VideoSurface::Backend::Software);
            expectedPath_ = qEnvironmentVariable("REELVIEW_TEST_PICTURE");
            QVERIFY(expectedPath_ == QLatin1String("window") || expectedPath_ == QLatin1String("painted"));
            QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
        }
        QCOMPARE(Platform::MoviePlayer::videoBackend(),
                 opengl_ ? QStringLiteral("opengl") : QStringLiteral("software"));
    }

    void cleanup() { TestSupport::restartApp(); }

    void rotatedMoviePlaysUpright_data()
    {
        QTest::addColumn<QString>("clip");
        QTest::addColumn<QSize>("natural");
        QTest::addColumn<int>("display");
        const struct {
            const char *clip;
            QSize natural;
        } clips[] = {
            {"rotated_90", QSize(480, 640)},
            {"rotated_180", QSize(640, 480)},
            {"rotated_270", QSize(480, 640)},
            {"rotated_90_640x360", QSize(360, 640)},
        };
        const char *const modes[] = {"full screen stretched", "full screen with proportions", "window"};
        for (const auto &c : clips) {
            for (int display = 0; display < 3; ++display)
                QTest::addRow("%s, %s", c.clip, modes[display]) << QString::fromLatin1(c.clip) << c.natural << display;
        }
    }

    // Opened, then through every Size command in turn: still running, still upright.
    void rotatedMoviePlaysUpright()
    {
        QFETCH(QString, clip);
        QFETCH(QSize, natural);
        QFETCH(int, display);
        const QImage upright(mediaPath(clip + QStringLiteral("_upright.png")));
        QVERIFY(!upright.isNull());
        QCOMPARE(upright.size(), natural);

        MainWindow *w = openWindow(display, clip + QStringLiteral(".mp4"));
        QVERIFY(w->MainMoviePlayer()->movie());
        QCOMPARE(QSize(w->baseMovieWidth(), w->baseMovieHeight()), natural);
        if (display == 2)
            QCOMPARE(QSize(w->Width(), w->Height()), natural);
        QString why;
        QVERIFY2(showsUpright(w, upright, &why), qPrintable(why));

        const char *const commands[] = {
            "SizeEnlarge",        "SizeReduce",        "SizeIncreaseWidth",      "SizeDecreaseWidth",
            "SizeIncreaseHeight", "SizeDecreaseHeight", "SizeRestoreProportions", "SizeRestoreSize",
            "SizeFullScreenWindow", "SizeFullScreenWindow",
        };
        for (const char *command : commands) {
            QCOMPARE(TestSupport::chooseMenuCommand(QString::fromLatin1(command)), QStringLiteral("unhandled"));
            QVERIFY2(showsUpright(w, upright, &why), qPrintable(QStringLiteral("after %1: %2").arg(command, why)));
        }
        // Playing draws new pictures the same way round.
        w->MainMoviePlayer()->play();
        QSignalSpy frames(w->MainMoviePlayer(), &Platform::MoviePlayer::frameShown);
        QTRY_VERIFY_WITH_TIMEOUT(frames.count() > 3, TestSupport::patienceMs);
        w->MainMoviePlayer()->stop();
        QVERIFY(w->MainMoviePlayer()->movie());
    }

    // A rotated movie read before any surface showed it (the player shows a movie already open):
    // upright too.
    void rotatedMovieOpenedBeforeItIsShown()
    {
        const QImage upright(mediaPath(QStringLiteral("rotated_90_upright.png")));
        const auto movie = TestSupport::openAsMovie(mediaPath(QStringLiteral("rotated_90.mp4")));
        QVERIFY(movie);
        QCOMPARE(QSize(movie->baseMovieWidth(), movie->baseMovieHeight()), upright.size());
        Platform::MoviePlayer player;
        player.resize(upright.size());
        player.show();
        player.setMovie(movie);
        QString why;
        const bool shown =
            QTest::qWaitFor([&] { return isUpright(player.grab().toImage(), upright, &why); }, TestSupport::patienceMs);
        QVERIFY2(shown, qPrintable(why));
    }

    // Once the movie's picture is drawn, the software surface hands Qt a picture whose every
    // pixel is opaque: drawn over a transparent background (a translucent window, a compositor)
    // it covers it. (Before that libmpv has nothing to draw and clears it to transparent black.)
    void softwarePictureIsOpaque()
    {
        if (opengl_)
            QSKIP("the software surface only");
        MainWindow *w = openWindow(2, QStringLiteral("pattern_640x480.mp4"));
        QVERIFY(w->MainMoviePlayer()->movie());
        auto *surface = w->MainMoviePlayer()->findChild<Platform::VideoSurfaceSw *>();
        QVERIFY(surface);
        QImage picture;
        const auto drawn = [&] {
            picture = surface->picture();
            return !picture.isNull() && qAlpha(picture.pixel(picture.width() / 2, picture.height() / 2)) != 0;
        };
        QTRY_VERIFY_WITH_TIMEOUT(drawn(), TestSupport::patienceMs);
        QImage canvas(picture.size(), QImage::Format_ARGB32_Premultiplied);
        canvas.fill(Qt::transparent);
        QPainter(&canvas).drawImage(0, 0, picture);
        int transparent = 0;
        for (int y = 0; y < canvas.height(); ++y) {
            const auto *line = reinterpret_cast<const QRgb *>(canvas.constScanLine(y));
            for (int x = 0; x < canvas.width(); ++x)
                transparent += qAlpha(line[x]) != 255;
        }
        QCOMPARE(transparent, 0);
    }

    void screenShowsThePicture_data()
    {
        QTest::addColumn<int>("display");
        QTest::addColumn<QString>("clip");
        QTest::addColumn<bool>("controller");
        QTest::addColumn<bool>("menuBar");
        QTest::addRow("window") << 2 << "pattern_640x480.mp4" << false << false;
        QTest::addRow("window, controller bar") << 2 << "pattern_640x480.mp4" << true << false;
        QTest::addRow("full screen") << 0 << "colorbars.mp4" << false << false;
        QTest::addRow("full screen, controller bar") << 0 << "colorbars.mp4" << true << false;
        QTest::addRow("full screen, floating menu bar") << 0 << "colorbars.mp4" << false << true;
        QTest::addRow("full screen, both bars") << 0 << "colorbars.mp4" << true << true;
        QTest::addRow("with proportions, rotated") << 1 << "rotated_90.mp4" << true << true;
    }

    // What reaches the screen is the movie's picture with the bars over it exactly as Qt draws
    // them (the controller bar translucent over the picture), on the path this X server allows.
    void screenShowsThePicture()
    {
        requireX11Software();
        QFETCH(int, display);
        QFETCH(QString, clip);
        QFETCH(bool, controller);
        QFETCH(bool, menuBar);
        MainWindow *w = openWindow(display, clip);
        QVERIFY(w->MainMoviePlayer()->movie());
        Platform::VideoSurfaceSw *surface = softwareSurface(w);
        QVERIFY(surface);
        QTRY_VERIFY_WITH_TIMEOUT(!surface->picture().isNull(), 5000);
        const bool direct = expectedPath_ == QLatin1String("window");
        QTRY_COMPARE_WITH_TIMEOUT(surface->showsPictureDirectly(), direct, 5000);
        QString why;
        QVERIFY2(screenShowsWidget(w->MainMoviePlayer(), w, &why), qPrintable(why));

        // The menu bar stays as set: the timer would show or hide it by where the pointer is.
        w->MainTimer()->setMode(0);
        w->MainMoviePlayer()->setController(controller ? 2 : 0);
        if (menuBar)
            w->setMenuBarVisible(true);
        QVERIFY2(screenShowsWidget(w->MainMoviePlayer(), w, &why), qPrintable(QStringLiteral("with the bars: ") + why));
        // The picture itself still reaches the screen the same way while bars lie over part of it.
        QCOMPARE(surface->showsPictureDirectly(), direct);
        // And the bars go again.
        w->MainMoviePlayer()->setController(0);
        QVERIFY2(screenShowsWidget(w->MainMoviePlayer(), w, &why), qPrintable(QStringLiteral("bars gone: ") + why));
    }

    void screenFollowsThePictureUnderTheBars_data()
    {
        QTest::addColumn<bool>("controller");
        QTest::addColumn<bool>("menuBar");
        QTest::addRow("controller bar") << true << false;
        QTest::addRow("floating menu bar") << false << true;
        QTest::addRow("both bars") << true << true;
    }

    // While the bars lie over it, each new picture reaches the screen everywhere a person sees
    // it, the translucent controller bar included, with nobody waiting for frameShown; the bars
    // look as Qt draws them. Each picture of the clip differs from the one before all over.
    void screenFollowsThePictureUnderTheBars()
    {
        requireX11Software();
        QFETCH(bool, controller);
        QFETCH(bool, menuBar);
        const QString clip = TestSupport::makeMovie(
            scratch_.filePath(QStringLiteral("alternating.mp4")),
            {"-f", "lavfi", "-i", "color=c=red:size=320x240:rate=4:duration=3,hue=H=PI*n", "-c:v", "libx264",
             "-pix_fmt", "yuv420p"});
        QVERIFY2(!clip.isEmpty(), "ffmpeg could not make the movie");
        MainWindow *w = openWindow(0, clip);
        Platform::MoviePlayer *player = w->MainMoviePlayer();
        QVERIFY(player->movie());
        Platform::VideoSurfaceSw *surface = softwareSurface(w);
        QVERIFY(surface);
        QTRY_VERIFY_WITH_TIMEOUT(!surface->picture().isNull(), 5000);
        QTRY_COMPARE_WITH_TIMEOUT(surface->showsPictureDirectly(), expectedPath_ == QLatin1String("window"), 5000);
        player->setController(controller ? 2 : 0);
        if (menuBar)
            w->setMenuBarVisible(true);
        QString why;
        QVERIFY2(screenShowsWidget(player, w, &why), qPrintable(why));
        for (int step = 0; step < 3; ++step) {
            const qint64 shown = surface->picture().cacheKey();
            player->movie()->stepForward();
            QTRY_VERIFY_WITH_TIMEOUT(surface->picture().cacheKey() != shown, 5000);
            QVERIFY2(screenShowsWidget(player, w, &why), qPrintable(QStringLiteral("step %1: %2").arg(step).arg(why)));
        }
    }

    // A player larger than the largest picture drawn (4096 pixels) is drawn smaller and scaled
    // by Qt, on either path, and shows as it did.
    void largePlayerIsPaintedScaled()
    {
        requireX11Software();
        MainWindow *w = openWindow(0, QStringLiteral("pattern_640x480.mp4"));
        Platform::VideoSurfaceSw *surface = softwareSurface(w);
        QVERIFY(surface);
        Platform::MoviePlayer *player = w->MainMoviePlayer();
        QTRY_COMPARE_WITH_TIMEOUT(surface->showsPictureDirectly(), expectedPath_ == QLatin1String("window"), 5000);
        // As the Size commands leave it in full screen after many an Enlarge: centred, far larger.
        const QRect natural = player->geometry();
        player->setGeometry(QRect(natural.center() - QPoint(2600, 1950), QSize(5200, 3900)));
        QTRY_VERIFY_WITH_TIMEOUT(surface->picture().width() == 4096, 5000);
        QVERIFY(!surface->showsPictureDirectly());
        QString why;
        QVERIFY2(screenShowsWidget(player, w, &why), qPrintable(why));
        // Back to the screen's size: the picture window (where there is one) shows it again.
        player->setGeometry(natural);
        QTRY_COMPARE_WITH_TIMEOUT(surface->showsPictureDirectly(), expectedPath_ == QLatin1String("window"), 5000);
        QVERIFY2(screenShowsWidget(w->MainMoviePlayer(), w, &why), qPrintable(QStringLiteral("restored: ") + why));
    }

    // A window that covered part of the picture goes: the picture is drawn there again (the
    // picture window has no background the server would fill in).
    void uncoveredPictureIsDrawnAgain()
    {
        requireX11Software();
        MainWindow *w = openWindow(2, QStringLiteral("pattern_640x480.mp4"));
        Platform::VideoSurfaceSw *surface = softwareSurface(w);
        QVERIFY(surface);
        QTRY_COMPARE_WITH_TIMEOUT(surface->showsPictureDirectly(), expectedPath_ == QLatin1String("window"), 5000);
        QString why;
        QVERIFY2(screenShowsWidget(w->MainMoviePlayer(), w, &why), qPrintable(why));

        const QRect player(w->MainMoviePlayer()->mapToGlobal(QPoint()), w->MainMoviePlayer()->size());
        QWidget cover(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint);
        QPalette red = cover.palette();
        red.setColor(QPalette::Window, Qt::red);
        cover.setPalette(red);
        cover.setAutoFillBackground(true);
        cover.setGeometry(QRect(player.topLeft() + QPoint(40, 40), QSize(200, 150)));
        cover.show();
        const auto coveredRed = [&] {
            const QImage shown = onScreen(QRect(player.topLeft() + QPoint(100, 100), QSize(20, 20)));
            return !shown.isNull() && shown.pixel(10, 10) == qRgb(255, 0, 0);
        };
        QTRY_VERIFY_WITH_TIMEOUT(coveredRed(), 5000);
        cover.hide();
        QVERIFY2(screenShowsWidget(w->MainMoviePlayer(), w, &why), qPrintable(QStringLiteral("uncovered: ") + why));
    }

    void screenShowsTheWholeWindow_data()
    {
        QTest::addColumn<int>("display");
        QTest::addColumn<QString>("clip");
        QTest::addColumn<QString>("command");
        QTest::addColumn<bool>("controller");
        QTest::addColumn<bool>("menuBar");
        QTest::addRow("no movie, full screen") << 0 << QString() << QString() << false << true;
        QTest::addRow("no movie, full screen, menu bar hidden") << 0 << QString() << QString() << false << false;
        QTest::addRow("no movie, window") << 2 << QString() << QString() << false << true;
        // 16:9 on the 4:3 screen: black above and below.
        QTest::addRow("letterboxed") << 1 << "pattern_640x360.mp4" << QString() << false << false;
        QTest::addRow("letterboxed, both bars") << 1 << "pattern_640x360.mp4" << QString() << true << true;
        QTest::addRow("reduced in full screen") << 0 << "pattern_640x480.mp4" << "SizeReduce" << false << false;
        QTest::addRow("reduced in full screen, both bars") << 0 << "pattern_640x480.mp4" << "SizeReduce" << true << true;
        QTest::addRow("narrowed in a window") << 2 << "pattern_640x480.mp4" << "SizeDecreaseWidth" << true << true;
    }

    // Where no picture lies the window is black, and what lies on it (the menu bar, the player
    // with its controller bar) shows exactly as Qt draws it, whoever paints the black.
    void screenShowsTheWholeWindow()
    {
        requireX11Software();
        QFETCH(int, display);
        QFETCH(QString, clip);
        QFETCH(QString, command);
        QFETCH(bool, controller);
        QFETCH(bool, menuBar);
        MainWindow *w = clip.isEmpty() ? emptyWindow(display) : openWindow(display, clip);
        QVERIFY(QTest::qWaitForWindowExposed(w));
        QVERIFY(clip.isEmpty() || w->MainMoviePlayer()->movie());
        if (!command.isEmpty())
            QCOMPARE(TestSupport::chooseMenuCommand(command), QStringLiteral("unhandled"));
        // The menu bar stays as set: the timer would show or hide it by where the pointer is.
        w->MainTimer()->setMode(0);
        w->MainMoviePlayer()->setController(controller ? 2 : 0);
        w->setMenuBarVisible(menuBar);
        QCOMPARE(w->menuBar()->isVisible(), menuBar);
        QString why;
        QVERIFY2(screenShowsWidget(w, w, &why), qPrintable(why));
        // And back: the bars go, the menu bar comes.
        w->MainMoviePlayer()->setController(0);
        w->setMenuBarVisible(!menuBar);
        QVERIFY2(screenShowsWidget(w, w, &why), qPrintable(QStringLiteral("bars switched: ") + why));
    }

    // The server shows the window's black only where the picture window can be had too (Qt's
    // backing store is then shared memory the server reads); elsewhere, and on the OpenGL path,
    // Qt paints it as before.
    void blackShownByServerOnlyWithSharedMemory()
    {
        MainWindow *w = emptyWindow(0);
        QVERIFY(QTest::qWaitForWindowExposed(w));
        QCOMPARE(w->blackShownByServer(), !opengl_ && expectedPath_ == QLatin1String("window"));
    }

    void sharedMemoryOnlyOnThisMachine_data()
    {
        QTest::addColumn<QByteArray>("display");
        QTest::addColumn<bool>("local");
        QTest::newRow("local") << QByteArray(":0") << true;
        QTest::newRow("local, screen given") << QByteArray(":1.0") << true;
        QTest::newRow("unix socket") << QByteArray("unix:0") << true;
        QTest::newRow("socket path") << QByteArray("/tmp/launch-x/org.xquartz:0") << true;
        QTest::newRow("forwarded over ssh") << QByteArray("localhost:10.0") << false;
        QTest::newRow("another host") << QByteArray("studio.example:0") << false;
        QTest::newRow("over TCP by address") << QByteArray("127.0.0.1:0") << false;
        QTest::newRow("none") << QByteArray() << false;
    }

    // The picture window puts pictures through shared memory, which a server on another machine
    // can't see (one reached over the network could even attach another segment of its own
    // machine's): only a display on this machine gets it.
    void sharedMemoryOnlyOnThisMachine()
    {
        QFETCH(QByteArray, display);
        QFETCH(bool, local);
        QCOMPARE(Platform::X11PictureWindow::isLocalDisplay(display), local);
    }

    // frameShown comes once the new picture is on screen, where the render thread puts it.
    void frameShownAfterThePictureIsOnScreen()
    {
        requireX11Software();
        if (expectedPath_ != QLatin1String("window"))
            QSKIP("where the picture window shows the picture");
        MainWindow *w = openWindow(2, QStringLiteral("pattern_640x480.mp4"));
        Platform::VideoSurfaceSw *surface = softwareSurface(w);
        QVERIFY(surface);
        QTRY_VERIFY_WITH_TIMEOUT(surface->showsPictureDirectly(), 5000);
        Platform::MoviePlayer *player = w->MainMoviePlayer();
        QImage shownThen;
        QImage pictureThen;
        connect(player, &Platform::MoviePlayer::frameShown, this, [&] {
            pictureThen = surface->picture();
            shownThen = onScreen(QRect(player->mapToGlobal(QPoint()), player->size()));
        });
        for (int step = 0; step < 3; ++step) {
            QSignalSpy frames(player, &Platform::MoviePlayer::frameShown);
            player->movie()->stepForward();
            QVERIFY(frames.wait(5000));
            QVERIFY(!pictureThen.isNull());
            QVERIFY2(differingShare(shownThen, pictureThen) < 0.002,
                     qPrintable(QStringLiteral("step %1: the screen did not show the new picture yet").arg(step)));
        }
    }
};

REELVIEW_TEST_MAIN(TestRendering)
#include "tst_rendering.moc"
