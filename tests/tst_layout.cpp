// How the movie window and its player are laid out for each display mode, on real main-screen
// sizes (the test runs once per screen; each row belongs to one).
#include "platform/movie/movieplayer.h"
#include "player/mainwindow.h"
#include "prefs/preferencesmodule.h"
#include "testsupport.h"

#include <QMenuBar>
#include <QTemporaryDir>
#include <QTest>

using TestSupport::mediaPath;

// Rows store PreferencesModule::display_ before calling MainWindow::instance(), and cleanup
// restarts the application after each one, so every row meets a window built anew for its own
// mode.
class TestLayout : public QObject {
    Q_OBJECT
private:
    // Holds the movies oddSizedMovie makes, for as long as the test object lives.
    QTemporaryDir scratch_;

    // A movie of an odd natural size that the shared fixtures don't have (lossless RGB, two
    // frames, made here by ffmpeg; the colour source itself only makes even sizes).
    QString oddSizedMovie(int width, int height)
    {
        // The colour source renders one pixel larger each way, and the scale filter brings the
        // picture down to the size asked for: for 1921 x 1081 the source is 1922 x 1082. layouts
        // takes an empty path from makeMovie as ffmpeg's failure.
        return TestSupport::makeMovie(
            scratch_.filePath(QStringLiteral("odd_%1x%2.mkv").arg(width).arg(height)),
            {"-f", "lavfi", "-i",
             QStringLiteral("color=c=blue:s=%1x%2:r=5:d=0.4,format=rgb24,scale=%3:%4")
                 .arg(width + 1).arg(height + 1).arg(width).arg(height),
             "-c:v", "ffv1", "-pix_fmt", "bgr0"});
    }

private Q_SLOTS:
    void cleanup() { TestSupport::restartApp(); }

    void layouts_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QSize>("screen");
        QTest::addColumn<QString>("movie"); // "" none, "odd:WxH" made here, else a fixture
        QTest::addColumn<QRect>("window");  // picture area; null: not checked
        QTest::addColumn<QRect>("player");
        QTest::addColumn<bool>("full");

        // Mode 2 centres the 320 x 200 picture area when there is no movie: (1024 - 320) / 2 = 352
        // and (768 - 200) / 2 = 284.
        QTest::newRow("window centred, no movie") << 2 << QSize(1024, 768) << QString()
                                                  << QRect(352, 284, 320, 200) << QRect(0, 0, 320, 200) << false;
        // (1023 - 320) / 2 = 351.5, and the expected left edge is 351.
        QTest::newRow("odd screen width truncates") << 2 << QSize(1023, 768) << QString()
                                                    << QRect(351, 284, 320, 200) << QRect(0, 0, 320, 200) << false;
        // Centring still holds when the movie is larger than the screen, so the offsets go
        // negative: (1280 - 1921) / 2 = -320.5 gives -320, and (1024 - 1081) / 2 = -28.5 gives
        // -28.
        QTest::newRow("movie larger than the screen") << 2 << QSize(1280, 1024) << "odd:1921x1081"
                                                      << QRect(-320, -28, 1921, 1081) << QRect(0, 0, 1921, 1081) << false;
        // Mode 1 fills the width and keeps the movie's proportions: 1024 * 240 / 352 = 698.2 gives
        // a height of 698, centred at (768 - 698) / 2 = 35.
        QTest::newRow("proportions 352x240") << 1 << QSize(1024, 768) << "pattern_352x240.mp4"
                                             << QRect(0, 0, 1024, 768) << QRect(0, 35, 1024, 698) << true;
        // A movie that comes out taller than the screen at full width overflows it evenly: 1280 *
        // 480 / 640 = 960, so the player starts at (800 - 960) / 2 = -80.
        QTest::newRow("proportions past the screen") << 1 << QSize(1280, 800) << "pattern_640x480.mp4"
                                                     << QRect(0, 0, 1280, 800) << QRect(0, -80, 1280, 960) << true;
        QTest::newRow("full screen stretched") << 0 << QSize(800, 600) << "pattern_640x480.mp4"
                                               << QRect(0, 0, 800, 600) << QRect(0, 0, 800, 600) << true;
        QTest::newRow("full screen, no movie") << 0 << QSize(1024, 768) << QString()
                                               << QRect(0, 0, 1024, 768) << QRect(0, 0, 1024, 768) << true;
        // The null player rectangle skips the player's geometry check for this movie, which has no
        // picture.
        QTest::newRow("audio only keeps proportions undivided") << 1 << QSize(800, 600) << "audio_only.m4a"
                                                                << QRect(0, 0, 800, 600) << QRect() << true;
    }

    void layouts()
    {
        QFETCH(int, mode);
        QFETCH(QSize, screen);
        QFETCH(QString, movie);
        QFETCH(QRect, window);
        QFETCH(QRect, player);
        QFETCH(bool, full);
        // Each row carries the screen size it was worked out for; on any other main screen the row
        // is skipped rather than failed.
        if (screen != QSize(TestSupport::screenWidth(), TestSupport::screenHeight()))
            QSKIP("written for another main screen");

        // Set before instance() so the window it creates is laid out for this mode.
        PreferencesModule::display_ = mode;
        MainWindow *w = MainWindow::instance();
        w->show();
        if (!movie.isEmpty()) {
            QString path;
            // The size is split at the x: "odd:1921x1081" becomes 1921 and 1081.
            if (movie.startsWith(QLatin1String("odd:"))) {
                const QStringList size = movie.mid(4).split(u'x');
                path = oddSizedMovie(size[0].toInt(), size[1].toInt());
                QVERIFY2(!path.isEmpty(), "ffmpeg could not make the movie");
            } else {
                path = mediaPath(movie);
            }
            QVERIFY(TestSupport::loadMovieAndWait(w, path));
            QVERIFY(w->MainMoviePlayer()->movie());
        }
        QCOMPARE(w->fullScreen(), full);
        // Left, Top, Width and Height give the picture area, which is compared with the row's
        // window rectangle.
        QCOMPARE(QRect(w->Left(), w->Top(), w->Width(), w->Height()), window);
        if (!player.isNull())
            QCOMPARE(w->MainMoviePlayer()->geometry(), player);
    }

    // Display values other than 0, 1 and 2, including a negative one and values past the known
    // modes.
    void otherModesLeaveTheLayoutAlone_data()
    {
        QTest::addColumn<int>("mode");
        QTest::newRow("3") << 3;
        QTest::newRow("-1") << -1;
        QTest::newRow("7") << 7;
    }

    // The window stays 320 x 200 where the platform placed it: its menu bar on the screen, where
    // the pointer reaches it, never pushed above the screen's top edge.
    void otherModesLeaveTheLayoutAlone()
    {
        QFETCH(int, mode);
        PreferencesModule::display_ = mode;
        MainWindow *w = MainWindow::instance();
        w->show();
        // Waits until the window system has placed the window, so the menu bar's global position
        // read below is its real one.
        QVERIFY(QTest::qWaitForWindowExposed(w));
        QVERIFY(!w->fullScreen());
        QCOMPARE(w->Width(), 320);
        QCOMPARE(w->Height(), 200);
        const QRect screen(0, 0, TestSupport::screenWidth(), TestSupport::screenHeight());
        const QRect bar(w->menuBar()->mapToGlobal(QPoint(0, 0)), w->menuBar()->size());
        QVERIFY(w->menuBar()->isVisible());
        QVERIFY2(screen.contains(bar), qPrintable(QStringLiteral("menu bar at %1,%2").arg(bar.x()).arg(bar.y())));
        QVERIFY(screen.contains(w->frameGeometry()));
        // The picture area starts on the line just below the menu bar.
        QCOMPARE(w->Top(), bar.bottom() + 1);
        // Loading a 640 x 480 movie in these modes must leave this rectangle unchanged.
        const QRect before(w->Left(), w->Top(), w->Width(), w->Height());
        QVERIFY(TestSupport::loadMovieAndWait(w, mediaPath(QStringLiteral("pattern_640x480.mp4"))));
        QCOMPARE(w->title(), QStringLiteral("pattern_640x480.mp4"));
        QVERIFY(w->MainMoviePlayer()->isVisible());
        QCOMPARE(QRect(w->Left(), w->Top(), w->Width(), w->Height()), before);
        QVERIFY(!w->fullScreen());
    }
};

REELVIEW_TEST_MAIN(TestLayout)
#include "tst_layout.moc"
