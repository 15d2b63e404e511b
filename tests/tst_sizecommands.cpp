// The Size menu's commands: in a window they size the window around its centre, in full screen
// they size and centre the player, and SizeFullScreenWindow switches between the two. Natural
// sizes come from real movies; the test runs once per main-screen size and each full-screen row
// belongs to one.
#include "platform/movie/movieplayer.h"
#include "platform/window/services.h"
#include "platform/window/timer.h"
#include "player/mainwindow.h"
#include "prefs/preferencesmodule.h"
#include "testsupport.h"

#include <QTemporaryDir>
#include <QTest>

namespace {

QRect windowRect(const MainWindow *w)
{
    return QRect(w->Left(), w->Top(), w->Width(), w->Height());
}

QRect playerRect(const MainWindow *w)
{
    const Platform::MoviePlayer *p = w->MainMoviePlayer();
    return QRect(p->left(), p->top(), p->width(), p->height());
}

QSize mainScreen()
{
    return QSize(TestSupport::screenWidth(), TestSupport::screenHeight());
}

// Shorthand for the commands column.
QStringList run(std::initializer_list<const char *> names)
{
    QStringList list;
    for (const char *name : names)
        list << QString::fromLatin1(name);
    return list;
}

} // namespace

class TestSizeCommands : public QObject {
    Q_OBJECT
private:
    QTemporaryDir scratch_;

    // A real movie of that natural size: the shared fixture when there is one, else made here by
    // ffmpeg (lossless, two frames). An empty size stands for a movie with sound only.
    QString movie(const QSize &natural)
    {
        const bool audioOnly = natural.isEmpty();
        const QString fixture =
            audioOnly ? QStringLiteral("audio_only.m4a")
                      : QStringLiteral("pattern_%1x%2.mp4").arg(natural.width()).arg(natural.height());
        if (QFile::exists(TestSupport::mediaPath(fixture)))
            return TestSupport::mediaPath(fixture);
        const QString path = scratch_.filePath(
            audioOnly ? QStringLiteral("audio_only.m4a")
                      : QStringLiteral("movie_%1x%2.mkv").arg(natural.width()).arg(natural.height()));
        const QString source = QStringLiteral("testsrc2=s=%1x%2:r=5:d=0.4").arg(natural.width()).arg(natural.height());
        return TestSupport::makeMovie(
            path, audioOnly ? QStringList{"-f", "lavfi", "-i", "sine=frequency=440:duration=0.5", "-c:a", "aac"}
                            : QStringList{"-f", "lavfi", "-i", source, "-c:v", "ffv1"});
    }

    // The movie window in the layout of that display mode, holding a movie of that natural size
    // (an invalid size: none; an empty one: sound only).
    MainWindow *openWindow(int display, const QSize &natural)
    {
        PreferencesModule::display_ = display;
        PreferencesModule::automaticPlay_ = false;
        MainWindow *w = MainWindow::instance();
        w->show();
        if (natural.isValid()) {
            const QString path = movie(natural);
            if (path.isEmpty()) {
                qWarning("ffmpeg could not make a %dx%d movie", natural.width(), natural.height());
                return nullptr;
            }
            if (!TestSupport::loadMovieAndWait(w, path) || !w->MainMoviePlayer()->movie()) {
                qWarning("%s did not open", qPrintable(path));
                return nullptr;
            }
            if (w->baseMovieWidth() != natural.width() || w->baseMovieHeight() != natural.height()) {
                qWarning("%s has a natural size of %dx%d", qPrintable(path), w->baseMovieWidth(), w->baseMovieHeight());
                return nullptr;
            }
        }
        return w;
    }

    static void placeWindow(MainWindow *w, const QRect &r)
    {
        w->setLeft(r.left());
        w->setTop(r.top());
        w->setWidth(r.width());
        w->setHeight(r.height());
        w->fitPlayerToWindow();
    }

    static void placePlayer(MainWindow *w, const QRect &r)
    {
        Platform::MoviePlayer *p = w->MainMoviePlayer();
        p->setLeft(r.left());
        p->setTop(r.top());
        p->setWidth(r.width());
        p->setHeight(r.height());
    }

    // Chooses each command by name; every one must say it did not handle the command.
    static bool press(const QStringList &commands)
    {
        for (const QString &name : commands) {
            if (TestSupport::chooseMenuCommand(name) != QLatin1String("unhandled"))
                return false;
        }
        return true;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(scratch_.isValid());
    }

    void cleanup() { TestSupport::restartApp(); }

    // In a window: the window changes around its centre and the player fills it; no screen size
    // enters, so every row runs on every screen.
    void inAWindow_data()
    {
        QTest::addColumn<QSize>("natural"); // invalid: no movie
        QTest::addColumn<QRect>("start");
        QTest::addColumn<QStringList>("commands");
        QTest::addColumn<QRect>("expected");

        const QSize none;
        QTest::newRow("enlarge, no movie")
            << none << QRect(480, 300, 320, 200) << run({"SizeEnlarge"}) << QRect(470, 294, 340, 212);
        QTest::newRow("enlarge then reduce comes back")
            << none << QRect(480, 300, 320, 200) << run({"SizeEnlarge", "SizeReduce"}) << QRect(480, 300, 320, 200);
        QTest::newRow("increase width, odd width")
            << none << QRect(100, 300, 321, 200) << run({"SizeIncreaseWidth"}) << QRect(90, 300, 341, 200);
        QTest::newRow("restore size past the screen's corner")
            << QSize(640, 480) << QRect(100, 100, 320, 200) << run({"SizeRestoreSize"}) << QRect(-60, -40, 640, 480);
        QTest::newRow("restore proportions 640x480")
            << QSize(640, 480) << QRect(100, 300, 320, 200) << run({"SizeRestoreProportions"})
            << QRect(100, 280, 320, 240);
        QTest::newRow("enlarge with a 640x360 movie")
            << QSize(640, 360) << QRect(200, 100, 640, 360) << run({"SizeEnlarge"}) << QRect(190, 95, 660, 371);
        QTest::newRow("decrease height")
            << none << QRect(480, 300, 400, 300) << run({"SizeDecreaseHeight"}) << QRect(480, 310, 400, 280);
        QTest::newRow("increase height")
            << none << QRect(480, 300, 400, 301) << run({"SizeIncreaseHeight"}) << QRect(480, 290, 400, 321);
        // The window's minimum holds, and the window centres on the size it really took.
        QTest::newRow("decrease width at the minimum")
            << none << QRect(480, 300, 330, 200) << run({"SizeDecreaseWidth"}) << QRect(485, 300, 320, 200);
        QTest::newRow("reduce at the minimum")
            << none << QRect(480, 300, 320, 200) << run({"SizeReduce"}) << QRect(480, 300, 320, 200);
        QTest::newRow("decrease height at the minimum")
            << none << QRect(480, 300, 320, 210) << run({"SizeDecreaseHeight"}) << QRect(480, 305, 320, 200);
        // The same ceiling as the player's in full screen; the window stays centred on it.
        QTest::newRow("increase width stops at the ceiling")
            << none << QRect(0, 300, 16380, 200) << run({"SizeIncreaseWidth"}) << QRect(-2, 300, 16384, 200);
        QTest::newRow("restore size of a small movie held at the minimum")
            << QSize(176, 144) << QRect(480, 300, 640, 480) << run({"SizeRestoreSize"}) << QRect(640, 440, 320, 200);
    }

    void inAWindow()
    {
        QFETCH(QSize, natural);
        QFETCH(QRect, start);
        QFETCH(QStringList, commands);
        QFETCH(QRect, expected);

        MainWindow *w = openWindow(2, natural);
        QVERIFY(w);
        placeWindow(w, start);
        QCOMPARE(windowRect(w), start);

        QVERIFY(press(commands));
        QVERIFY(!w->fullScreen());
        QCOMPARE(windowRect(w), expected);
        QCOMPARE(playerRect(w), QRect(QPoint(0, 0), expected.size()));
    }

    // In full screen: the player changes and is centred on the main screen along the axes it
    // changed; the window keeps covering the screen.
    void inFullScreen_data()
    {
        QTest::addColumn<QSize>("screen");
        QTest::addColumn<QSize>("natural");
        QTest::addColumn<QRect>("start"); // the player's; null: as the layout left it
        QTest::addColumn<QStringList>("commands");
        QTest::addColumn<QRect>("expected");

        const QSize s800(800, 600);
        QTest::newRow("enlarge truncates toward zero")
            << s800 << QSize(640, 480) << QRect() << run({"SizeEnlarge"}) << QRect(-10, -7, 820, 615);
        QTest::newRow("reduce") << s800 << QSize(640, 480) << QRect() << run({"SizeReduce"}) << QRect(10, 7, 780, 585);
        QTest::newRow("restore size centres")
            << s800 << QSize(640, 480) << QRect() << run({"SizeRestoreSize"}) << QRect(80, 60, 640, 480);
        QTest::newRow("restore proportions 640x360")
            << s800 << QSize(640, 360) << QRect() << run({"SizeRestoreProportions"}) << QRect(0, 75, 800, 450);
        QTest::newRow("increase height leaves the horizontal axis")
            << s800 << QSize(640, 480) << QRect(13, 17, 700, 500) << run({"SizeIncreaseHeight"})
            << QRect(13, 40, 700, 520);
        QTest::newRow("decrease width leaves the vertical axis")
            << s800 << QSize(640, 480) << QRect(13, 17, 700, 501) << run({"SizeDecreaseWidth"})
            << QRect(60, 17, 680, 501);
        QTest::newRow("restore size, then enlarge")
            << s800 << QSize(640, 480) << QRect() << run({"SizeRestoreSize", "SizeEnlarge"}) << QRect(70, 52, 660, 495);
        QTest::newRow("enlarge 352x240 on 1024x768")
            << QSize(1024, 768) << QSize(352, 240) << QRect() << run({"SizeEnlarge"}) << QRect(-10, 28, 1044, 711);
        QTest::newRow("restore size, then increase width")
            << QSize(1024, 768) << QSize(960, 720) << QRect() << run({"SizeRestoreSize", "SizeIncreaseWidth"})
            << QRect(22, 24, 980, 720);
        // Growing stops at 16384 a side, and the player stays centred there.
        QTest::newRow("increase width stops at the ceiling")
            << s800 << QSize(640, 480) << QRect(0, 0, 16380, 600) << run({"SizeIncreaseWidth", "SizeIncreaseWidth"})
            << QRect(-7792, 0, 16384, 600);
        QTest::newRow("increase height stops at the ceiling")
            << s800 << QSize(640, 480) << QRect(0, 0, 800, 16380) << run({"SizeIncreaseHeight"})
            << QRect(0, -7892, 800, 16384);
    }

    void inFullScreen()
    {
        QFETCH(QSize, screen);
        QFETCH(QSize, natural);
        QFETCH(QRect, start);
        QFETCH(QStringList, commands);
        QFETCH(QRect, expected);
        if (screen != mainScreen())
            QSKIP("written for another main screen");

        MainWindow *w = openWindow(0, natural);
        QVERIFY(w);
        QVERIFY(w->fullScreen());
        QCOMPARE(playerRect(w), QRect(QPoint(0, 0), screen));
        if (!start.isNull())
            placePlayer(w, start);

        QVERIFY(press(commands));
        QCOMPARE(playerRect(w), expected);
        QVERIFY(w->fullScreen());
        QCOMPARE(windowRect(w), QRect(QPoint(0, 0), screen));
    }

    void switchingFullScreenAndWindow_data()
    {
        QTest::addColumn<QSize>("screen");
        QTest::addColumn<QSize>("natural");
        QTest::addColumn<int>("display");
        QTest::addColumn<QStringList>("before"); // size commands run before the switch
        QTest::addColumn<bool>("fullScreen");    // after the switch
        QTest::addColumn<QRect>("window");

        const QSize s800(800, 600);
        QTest::newRow("leave, 640x480")
            << s800 << QSize(640, 480) << 0 << QStringList() << false << QRect(80, 60, 640, 480);
        QTest::newRow("leave, 960x720 past the corner")
            << s800 << QSize(960, 720) << 0 << QStringList() << false << QRect(-80, -60, 960, 720);
        QTest::newRow("leave forgets the player's size")
            << s800 << QSize(640, 480) << 1 << run({"SizeEnlarge", "SizeIncreaseHeight"}) << false
            << QRect(80, 60, 640, 480);
        QTest::newRow("enter from a moved window")
            << s800 << QSize(640, 480) << 2 << run({"SizeEnlarge", "SizeDecreaseHeight"}) << true
            << QRect(0, 0, 800, 600);
        QTest::newRow("enter, 960x720")
            << s800 << QSize(960, 720) << 2 << QStringList() << true << QRect(0, 0, 800, 600);
        QTest::newRow("leave, no movie, 1024x768")
            << QSize(1024, 768) << QSize() << 0 << QStringList() << false << QRect(352, 284, 320, 200);
    }

    void switchingFullScreenAndWindow()
    {
        QFETCH(QSize, screen);
        QFETCH(QSize, natural);
        QFETCH(int, display);
        QFETCH(QStringList, before);
        QFETCH(bool, fullScreen);
        QFETCH(QRect, window);
        if (screen != mainScreen())
            QSKIP("written for another main screen");

        MainWindow *w = openWindow(display, natural);
        QVERIFY(w);
        QVERIFY(press(before));
        QCOMPARE(w->fullScreen(), !fullScreen);

        QVERIFY(!w->SizeFullScreenWindow_Action());
        QCOMPARE(w->fullScreen(), fullScreen);
        QCOMPARE(windowRect(w), window);
        // Stretched over the whole window, also after a proportional full-screen layout.
        QCOMPARE(playerRect(w), QRect(QPoint(0, 0), window.size()));
    }

    void switchingBackAndForth()
    {
        const QSize screen = mainScreen();
        MainWindow *w = openWindow(1, QSize(640, 480));
        QVERIFY(w);
        for (int round = 0; round < 2; ++round) {
            QVERIFY(!w->SizeFullScreenWindow_Action());
            QVERIFY(!w->fullScreen());
            const QRect natural((screen.width() - 640) / 2, (screen.height() - 480) / 2, 640, 480);
            QCOMPARE(windowRect(w), natural);
            QCOMPARE(playerRect(w), QRect(0, 0, 640, 480));
            QVERIFY(press(run({"SizeEnlarge"})));
            QVERIFY(!w->SizeFullScreenWindow_Action());
            QVERIFY(w->fullScreen());
            QCOMPARE(windowRect(w), QRect(QPoint(0, 0), screen));
            QCOMPARE(playerRect(w), QRect(QPoint(0, 0), screen));
        }
    }

    // A movie with sound only has a natural width of 0: the proportional height is left as it is
    // instead of being divided by zero; everything else works as usual.
    void movieWithoutPicture_data()
    {
        QTest::addColumn<bool>("fullScreen");
        QTest::addColumn<QRect>("start"); // the window's in a window, the player's in full screen
        QTest::addColumn<QStringList>("commands");
        QTest::addColumn<QRect>("expected");

        QTest::newRow("window: enlarge")
            << false << QRect(480, 300, 320, 200) << run({"SizeEnlarge"}) << QRect(470, 300, 340, 200);
        QTest::newRow("window: reduce")
            << false << QRect(480, 300, 400, 300) << run({"SizeReduce"}) << QRect(490, 300, 380, 300);
        QTest::newRow("window: restore proportions")
            << false << QRect(480, 300, 400, 301) << run({"SizeRestoreProportions"}) << QRect(480, 300, 400, 301);
        QTest::newRow("window: restore size holds the minimum")
            << false << QRect(480, 300, 400, 300) << run({"SizeRestoreSize"}) << QRect(520, 350, 320, 200);
        QTest::newRow("full screen: enlarge")
            << true << QRect(0, 0, 800, 600) << run({"SizeEnlarge"}) << QRect(-10, 0, 820, 600);
        QTest::newRow("full screen: reduce")
            << true << QRect(0, 0, 800, 600) << run({"SizeReduce"}) << QRect(10, 0, 780, 600);
        QTest::newRow("full screen: restore proportions")
            << true << QRect(0, 0, 800, 500) << run({"SizeRestoreProportions"}) << QRect(0, 50, 800, 500);
        QTest::newRow("full screen: restore size keeps a point")
            << true << QRect(0, 0, 800, 600) << run({"SizeRestoreSize"}) << QRect(399, 299, 1, 1);
    }

    void movieWithoutPicture()
    {
        QFETCH(bool, fullScreen);
        QFETCH(QRect, start);
        QFETCH(QStringList, commands);
        QFETCH(QRect, expected);
        if (fullScreen && mainScreen() != QSize(800, 600))
            QSKIP("written for another main screen");

        MainWindow *w = openWindow(fullScreen ? 0 : 2, QSize(0, 0));
        QVERIFY(w);
        if (fullScreen)
            placePlayer(w, start);
        else
            placeWindow(w, start);

        QVERIFY(press(commands));
        QCOMPARE(w->fullScreen(), fullScreen);
        if (fullScreen) {
            QCOMPARE(playerRect(w), expected);
        } else {
            QCOMPARE(windowRect(w), expected);
            QCOMPARE(playerRect(w), QRect(QPoint(0, 0), expected.size()));
        }
    }

    // Shrinking in full screen stops at a 1 x 1 player in the middle of the screen, and the
    // player grows back from there.
    void hundredReductionsInFullScreen()
    {
        const QSize screen = mainScreen();
        MainWindow *w = openWindow(0, QSize(640, 480));
        QVERIFY(w);
        for (int i = 0; i < 100; ++i)
            QVERIFY(!w->SizeReduce_Action());
        QCOMPARE(playerRect(w), QRect((screen.width() - 1) / 2, (screen.height() - 1) / 2, 1, 1));
        QVERIFY(w->fullScreen());
        QCOMPARE(windowRect(w), QRect(QPoint(0, 0), screen));

        QVERIFY(!w->SizeEnlarge_Action());
        QCOMPARE(playerRect(w), QRect((screen.width() - 21) / 2, (screen.height() - 15) / 2, 21, 15));
    }

    // The idle pointer turns user resizing off; the person's own commands still resize.
    void commandsWorkWhileThePointerRests()
    {
        auto &services = Platform::Services::instance();
        services.pointerPosition = [] { return QPoint(0, 0); };
        services.frontmost = [] { return true; };
        services.obscureCursor = [] {};

        MainWindow *w = openWindow(2, QSize(640, 480));
        QVERIFY(w);
        placeWindow(w, QRect(480, 300, 320, 200));
        w->SecondTimer_Action(*w->SecondTimer()); // the pointer at 0, 0 counts as at rest
        QVERIFY(!w->isResizable());

        QVERIFY(press(run({"SizeEnlarge"})));
        QCOMPARE(windowRect(w), QRect(470, 273, 340, 255));
        QVERIFY(press(run({"SizeRestoreSize"})));
        QCOMPARE(windowRect(w), QRect(320, 160, 640, 480));
        QCOMPARE(playerRect(w), QRect(0, 0, 640, 480));
        QVERIFY(!w->isResizable());

        // Once the mouse moves the person can resize again, within the window's limits.
        services.pointerPosition = [] { return QPoint(5, 5); };
        w->SecondTimer_Action(*w->SecondTimer());
        QVERIFY(w->isResizable());
        QCOMPARE(w->minimumWidth(), 320);
        QVERIFY(w->maximumWidth() > 640);
    }
};

REELVIEW_TEST_MAIN(TestSizeCommands)
#include "tst_sizecommands.moc"
