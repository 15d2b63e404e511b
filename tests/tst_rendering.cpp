// The picture as a person sees it: movies with a display rotation (every phone clip has one)
// play upright at their displayed size in every display mode and through every size command,
// and the software surface's picture is opaque.
// Run once on the offscreen platform (software surface) and once under Xvfb with the OpenGL
// surface forced onto Mesa's software GL.
#include "platform/movie/movie.h"
#include "platform/movie/movieplayer.h"
#include "platform/movie/videosurface.h"
#include "platform/movie/videosurfacesw.h"
#include "player/mainwindow.h"
#include "prefs/preferencesmodule.h"
#include "testsupport.h"

#include <QImage>
#include <QPainter>
#include <QSignalSpy>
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

} // namespace

class TestRendering : public QObject {
    Q_OBJECT
private:
    bool opengl_ = false;

    MainWindow *openWindow(int display, const QString &file)
    {
        delete MainWindow::existingInstance();
        PreferencesModule::display_ = display;
        PreferencesModule::automaticPlay_ = false;
        MainWindow *w = MainWindow::instance();
        w->show();
        if (!TestSupport::loadMovieAndWait(w, mediaPath(file)))
            qWarning("%s did not open in time", qPrintable(file));
        return w;
    }

    // Waits until the player shows the upright picture (a resize is drawn again a moment later).
    static bool showsUpright(MainWindow *w, const QImage &upright, QString *why)
    {
        for (int attempt = 0; attempt < 50; ++attempt) {
            if (attempt > 0)
                QTest::qWait(100);
            if (isUpright(w->MainMoviePlayer()->grab().toImage(), upright, why))
                return true;
        }
        return false;
    }

private Q_SLOTS:
    void initTestCase()
    {
        opengl_ = qEnvironmentVariable("REELVIEW_TEST_SURFACE") == QLatin1String("opengl");
        if (opengl_) {
            if (!Platform::VideoSurface::openGLAvailable())
                QSKIP("no OpenGL here");
            Platform::VideoSurface::setBackend(Platform::VideoSurface::Backend::OpenGL);
        }
        QCOMPARE(Platform::MoviePlayer::videoBackend(),
                 opengl_ ? QStringLiteral("opengl") : QStringLiteral("software"));
    }

    void cleanup()
    {
        delete MainWindow::existingInstance();
        PreferencesModule::display_ = 0;
        PreferencesModule::automaticPlay_ = true;
    }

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
        QTRY_VERIFY_WITH_TIMEOUT(frames.count() > 3, 5000);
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
        bool shown = false;
        for (int attempt = 0; attempt < 50 && !shown; ++attempt) {
            QTest::qWait(100);
            shown = isUpright(player.grab().toImage(), upright, &why);
        }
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
        QTRY_VERIFY_WITH_TIMEOUT(drawn(), 5000);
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
};

REELVIEW_TEST_MAIN(TestRendering)
#include "tst_rendering.moc"
