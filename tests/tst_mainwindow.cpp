// The movie window: opening movies and their failures, drops, the two timers, closing.
#include "app/app.h"
#include "dialogs/preferenceswindow.h"
#include "menu/menudispatcher.h"
#include "platform/movie/movieplayer.h"
#include "platform/window/services.h"
#include "platform/window/timer.h"
#include "player/mainwindow.h"
#include "prefs/preferencesmodule.h"
#include "testsupport.h"

#include <QApplication>
#include <QDir>
#include <QDropEvent>
#include <QMenuBar>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QEventLoop>
#include <QMimeData>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QUrl>

using TestSupport::mediaPath;

namespace {

// The message for a missing file and for an empty file name; when it shows, the movie already
// loaded stays.
const QString kNotExist = QStringLiteral("The file does not exist.");

// Takes just the file's name, not its path, as the failures rows pass it.
QString notOpened(const QString &name)
{
    return QStringLiteral("The file \"%1\" could not be opened as a movie.").arg(name);
}

// Both events go through sendEvent, which delivers at once, so the stack-held QMimeData outlives
// their handling; the drag-enter comes first, as in a real drag, before the drop itself.
void drop(QWidget *target, const QList<QUrl> &urls)
{
    QMimeData data;
    data.setUrls(urls);
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &enter);
    QDropEvent dropEvent(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &dropEvent);
}

} // namespace

// Most tests call freshWindow, and cleanup restarts the application after each test, so every test
// gets a window of its own with preferences set just before that window is created.
class TestMainWindow : public QObject {
    Q_OBJECT
private:
    // Holds the files made in initTestCase, which the failures and keys tests open by name.
    QTemporaryDir scratch_;

    // Restarts first so that instance() makes a new window, which then sees the display mode and
    // automatic-play values stored just before it.
    MainWindow *freshWindow(int display = 2, bool automaticPlay = true)
    {
        TestSupport::restartApp();
        PreferencesModule::display_ = display;
        PreferencesModule::automaticPlay_ = automaticPlay;
        MainWindow *w = MainWindow::instance();
        w->show();
        return w;
    }

private Q_SLOTS:
    // Makes three things that are no movie: a text file, a zero-byte file named .mp4, and a folder
    // named .mov; each is a row of failures.
    void initTestCase()
    {
        QVERIFY(scratch_.isValid());
        QFile text(scratch_.filePath(QStringLiteral("notes.txt")));
        QVERIFY(text.open(QIODevice::WriteOnly));
        text.write("These are not the frames you are looking for.\n");
        text.close();
        QFile empty(scratch_.filePath(QStringLiteral("empty.mp4")));
        QVERIFY(empty.open(QIODevice::WriteOnly));
        empty.close();
        QVERIFY(QDir(scratch_.path()).mkdir(QStringLiteral("folder.mov")));
    }

    void cleanup() { TestSupport::restartApp(); }

    // Display 0 makes the window full screen already at creation, before it is ever shown.
    void createdHiddenWithTheApplicationsName()
    {
        QVERIFY(!MainWindow::existingInstance());
        PreferencesModule::display_ = 0;
        MainWindow *w = MainWindow::instance();
        QVERIFY(!w->isVisible());
        QCOMPARE(w->title(), QStringLiteral("Reelview"));
        QVERIFY(w->fullScreen());
        QVERIFY(!w->MainMoviePlayer()->isVisible());
        QVERIFY(w->acceptDrops());
        QCOMPARE(MainWindow::instance(), w);
        QCOMPARE(w->MainTimer()->period(), 100);
        // Main timer period 100 ms, second timer 5000 ms; later tests set each timer's mode to 0
        // and call fire() by hand, so that every tick comes when the test asks for it.
        QCOMPARE(w->SecondTimer()->period(), 5000);
        QCOMPARE(w->MainTimer()->mode(), 2);
        QCOMPARE(w->SecondTimer()->mode(), 2);
    }

    // With automatic play on, the loaded movie plays, and in mode 2 the window takes the movie's
    // own size.
    void openingAMovie()
    {
        TestSupport::RecordingServices services;
        MainWindow *w = freshWindow(2, true);
        QVERIFY(TestSupport::loadMovieAndWait(w, mediaPath(QStringLiteral("pattern_640x480.mp4"))));
        QVERIFY(services.messages.isEmpty());
        QCOMPARE(w->title(), QStringLiteral("pattern_640x480.mp4"));
        QVERIFY(w->MainMoviePlayer()->isVisible());
        QVERIFY(w->MainMoviePlayer()->isPlaying());
        QCOMPARE(w->baseMovieWidth(), 640);
        QCOMPARE(w->baseMovieHeight(), 480);
        QCOMPARE(w->Width(), 640);
        QCOMPARE(w->MainMoviePlayer()->geometry(), QRect(0, 0, 640, 480));

        // The same movie with automatic play off: shown, but not playing.
        QVERIFY(TestSupport::loadMovieAndWait(freshWindow(2, false), mediaPath(QStringLiteral("pattern_640x480.mp4"))));
        QVERIFY(MainWindow::instance()->MainMoviePlayer()->isVisible());
        QVERIFY(!MainWindow::instance()->MainMoviePlayer()->isPlaying());
    }

    // A file is empty, absolute, relative to scratch_, or a fixture behind "media:"; movieKept
    // says the earlier movie is still in the player afterwards.
    void failures_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("movieKept");
        QTest::newRow("no file") << QString() << kNotExist << true;
        QTest::newRow("missing") << "/nonexistent/clip.mp4" << kNotExist << true;
        QTest::newRow("text file") << "notes.txt" << notOpened("notes.txt") << false;
        QTest::newRow("empty file") << "empty.mp4" << notOpened("empty.mp4") << false;
        QTest::newRow("folder") << "folder.mov" << notOpened("folder.mov") << false;
        QTest::newRow("truncated") << "media:truncated.mp4" << notOpened("truncated.mp4") << false;
    }

    // A missing file changes nothing; a file that is no movie empties the player and leaves
    // title, geometry and the player's visibility as they were.
    void failures()
    {
        QFETCH(QString, file);
        QFETCH(QString, message);
        QFETCH(bool, movieKept);
        // "media:truncated.mp4" becomes the fixture's path; any other relative name is looked up
        // in scratch_.
        if (file.startsWith(QLatin1String("media:")))
            file = mediaPath(file.mid(6));
        else if (!file.isEmpty() && !file.startsWith(u'/'))
            file = scratch_.filePath(file);

        MainWindow *w = freshWindow(2, false);
        QVERIFY(TestSupport::loadMovieAndWait(w, mediaPath(QStringLiteral("pattern_640x480.mp4"))));
        // Moves the window away from where layout put it, so the comparisons below show that a
        // failure doesn't lay the window out again.
        w->setLeft(100);
        w->setTop(90);
        const QRect before(w->Left(), w->Top(), w->Width(), w->Height());
        const QRect playerBefore = w->MainMoviePlayer()->geometry();

        // Made after the good movie has loaded, so the lists compared below hold only what the
        // failing load produced.
        TestSupport::RecordingServices services;
        QVERIFY(TestSupport::loadMovieAndWait(w, file));
        QCOMPARE(services.messages, QStringList{message});
        QCOMPARE(services.calls, (QStringList{"front", "beep", "box"}));
        QCOMPARE(w->MainMoviePlayer()->movie() != nullptr, movieKept);
        QCOMPARE(w->title(), QStringLiteral("pattern_640x480.mp4"));
        QCOMPARE(QRect(w->Left(), w->Top(), w->Width(), w->Height()), before);
        QCOMPARE(w->MainMoviePlayer()->geometry(), playerBefore);
        QVERIFY(w->MainMoviePlayer()->isVisible());
        // Once the player is emptied, the base movie size falls back to 320 x 200, the size of the
        // no-movie window.
        QCOMPARE(w->baseMovieWidth(), movieKept ? 640 : 320);
        QCOMPARE(w->baseMovieHeight(), movieKept ? 480 : 200);
    }

    void fileOpenCommand()
    {
        TestSupport::RecordingServices services;
        MainWindow *w = freshWindow(2, false);
        // No answer stands for a cancelled dialog: nothing is opened and no message shows.
        services.dialogAnswer = std::nullopt;
        QVERIFY(!MenuDispatcher::instance().dispatch(QStringLiteral("FileOpen")));
        QCOMPARE(services.dialogsShown, 1);
        QVERIFY(services.messages.isEmpty());
        QVERIFY(!w->MainMoviePlayer()->movie());
        // The first filter accepts any file; the second lists the video extensions, checked here
        // by its two ends.
        QCOMPARE(services.lastDialogFilters.value(0), QStringLiteral("Any (*)"));
        QVERIFY(services.lastDialogFilters.value(1).startsWith(QLatin1String("Video (*.3gp *.3gpp *.avi")));
        QVERIFY(services.lastDialogFilters.value(1).endsWith(QLatin1String("*.vfw *.wmv)")));

        services.dialogAnswer = mediaPath(QStringLiteral("pattern_352x240.mp4"));
        QVERIFY(!MenuDispatcher::instance().dispatch(QStringLiteral("FileOpen")));
        // Opening goes on while the event loop runs, so the title is checked only once the window
        // is no longer opening.
        QVERIFY(QTest::qWaitFor([w] { return !w->isOpening(); }, TestSupport::patienceMs));
        QCOMPARE(w->title(), QStringLiteral("pattern_352x240.mp4"));
        QCOMPARE(w->Width(), 352);
    }

    // Only the first dropped item is opened; if it is no local file, nothing opens, no message
    // shows, and the title stays the application's name.
    void drops_data()
    {
        QTest::addColumn<QList<QUrl>>("urls");
        QTest::addColumn<QString>("title");
        const QUrl first = QUrl::fromLocalFile(mediaPath(QStringLiteral("pattern_352x240.mp4")));
        const QUrl second = QUrl::fromLocalFile(mediaPath(QStringLiteral("pattern_640x480.mp4")));
        QTest::newRow("several files open the first") << QList<QUrl>{first, second} << "pattern_352x240.mp4";
        QTest::newRow("first item is no file") << QList<QUrl>{QUrl("https://example.org/a.mp4"), second} << "Reelview";
    }

    void drops()
    {
        QFETCH(QList<QUrl>, urls);
        QFETCH(QString, title);
        TestSupport::RecordingServices services;
        MainWindow *w = freshWindow(2, false);
        drop(w, urls);
        QVERIFY(QTest::qWaitFor([w] { return !w->isOpening(); }, TestSupport::patienceMs));
        QCOMPARE(w->title(), title);
        QVERIFY(services.messages.isEmpty());
    }

    // Offsets are relative to the band, the menu bar's height: with a 24 px band, a pointer at y
    // 24 is on the edge and shows the bar, and one at y 25 hides it.
    void menuBarAutoHide_data()
    {
        QTest::addColumn<bool>("full");
        QTest::addColumn<int>("windowTopFromBand"); // window Top relative to the band's height
        QTest::addColumn<int>("pointerFromBand");   // pointer y relative to the band's height
        QTest::addColumn<bool>("visible");
        QTest::newRow("full screen, pointer below the band") << true << 0 << 1 << false;
        QTest::newRow("full screen, pointer on the band's edge") << true << 0 << 0 << true;
        QTest::newRow("full screen, pointer in the band") << true << 0 << -5 << true;
        // In a window, the bar's visibility depends on the window's top against the band, whatever
        // the pointer: a top at band - 1 hides it, while a top at band or lower shows it.
        QTest::newRow("window top on the band's edge") << false << 0 << 300 << true;
        QTest::newRow("window top just above the edge") << false << -1 << 300 << false;
        QTest::newRow("window below the band") << false << 200 << 300 << true;
    }

    void menuBarAutoHide()
    {
        QFETCH(bool, full);
        QFETCH(int, windowTopFromBand);
        QFETCH(int, pointerFromBand);
        QFETCH(bool, visible);
        MainWindow *w = freshWindow(full ? 0 : 2);
        const int band = w->menuBarHeight();
        QVERIFY(band > 0);
        if (!full)
            w->setTop(band + windowTopFromBand);
        w->MainTimer()->setMode(0);
        // The lambda reads band and the row's offset by reference, so the tick sees them as set
        // here.
        Platform::Services::instance().pointerPosition = [&] { return QPoint(50, band + pointerFromBand); };
        // Starts from the opposite state, so only the tick can bring about the expected one.
        w->setMenuBarVisible(!visible);
        w->MainTimer()->fire();
        QCOMPARE(w->menuBarVisible(), visible);
        QCOMPARE(w->menuBar()->isVisible(), visible);
    }

    // A paused movie must not wake the machine ten times a second: the bar's timer rests once
    // two ticks read the same, as long as the pointer's moves reach Reelview as events; the
    // next move brings it back, and the bar still comes when the pointer reaches the top.
    void menuBarTimerRestsUntilThePointerMoves_data()
    {
        QTest::addColumn<bool>("followed");
        QTest::newRow("pointer over the window") << true;
        QTest::newRow("pointer elsewhere, asked each tick") << false;
    }

    // Without pointerFollowed, each tick has to ask for the pointer, so the timer never rests;
    // four reads show that it kept ticking.
    void menuBarTimerRestsUntilThePointerMoves()
    {
        QFETCH(bool, followed);
        MainWindow *w = freshWindow(0);
        // Mid-screen, far from the band, so the bar stays hidden while the timer settles.
        QPoint pointer(50, TestSupport::screenHeight() / 2);
        int reads = 0;
        auto &services = Platform::Services::instance();
        services.pointerPosition = [&] {
            ++reads;
            return pointer;
        };
        services.pointerFollowed = [&] { return followed; };
        Platform::Timer *timer = w->MainTimer();
        QCOMPARE(timer->mode(), int(Platform::Timer::ModeMultiple));
        if (!followed) {
            QTRY_VERIFY_WITH_TIMEOUT(reads >= 4, TestSupport::patienceMs);
            QVERIFY(!timer->isResting());
            QVERIFY(!w->menuBarVisible());
            return;
        }
        QTRY_VERIFY_WITH_TIMEOUT(timer->isResting(), TestSupport::patienceMs);
        QVERIFY(!w->menuBarVisible());

        // The pointer goes to the top of the screen: its move reaches the window.
        pointer = QPoint(50, 0);
        QVERIFY(w->windowHandle());
        // The move is sent to the window handle, as the window system delivers it; the pointer
        // value has already changed, so the woken timer finds it at the top.
        QMouseEvent move(QEvent::MouseMove, QPointF(pointer), QPointF(pointer), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QApplication::sendEvent(w->windowHandle(), &move);
        QTRY_VERIFY_WITH_TIMEOUT(w->menuBarVisible(), TestSupport::patienceMs);
        QVERIFY(w->menuBar()->isVisible());
        // And it rests again with the bar up.
        QTRY_VERIFY_WITH_TIMEOUT(timer->isResting(), TestSupport::patienceMs);
        QVERIFY(w->menuBarVisible());
    }

    // In full screen the bar floats over the picture: showing it never moves the player.
    void menuBarFloatsOverThePictureInFullScreen()
    {
        MainWindow *w = freshWindow(0);
        const QRect player = w->MainMoviePlayer()->geometry();
        // In full screen both the window and the bar start at y 0, so the bar overlaps the picture
        // instead of pushing it down.
        QCOMPARE(w->Top(), 0);
        w->setMenuBarVisible(true);
        QCOMPARE(w->MainMoviePlayer()->geometry(), player);
        QCOMPARE(w->MainMoviePlayer()->mapTo(w, QPoint(0, 0)), QPoint(0, 0));
        QCOMPARE(w->menuBar()->geometry().top(), 0);
    }

    // Each tick reads its own entry of both lists; obscured counts the hides and resizable is the
    // state after the last tick.
    void pointerIdle_data()
    {
        QTest::addColumn<QList<QPoint>>("positions"); // one per tick
        QTest::addColumn<QList<bool>>("frontmost");   // one per tick
        QTest::addColumn<int>("obscured");
        QTest::addColumn<bool>("resizable");
        QTest::newRow("first tick at 0,0 counts as rest") << QList<QPoint>{{0, 0}} << QList<bool>{true} << 1 << false;
        QTest::newRow("first tick elsewhere is a move") << QList<QPoint>{{5, 5}} << QList<bool>{true} << 0 << true;
        QTest::newRow("rest hides at the second tick") << QList<QPoint>{{5, 5}, {5, 5}} << QList<bool>{true, true} << 1 << false;
        QTest::newRow("every resting tick hides again") << QList<QPoint>{{5, 5}, {5, 5}, {5, 5}} << QList<bool>{true, true, true} << 2 << false;
        QTest::newRow("one axis is a move") << QList<QPoint>{{5, 5}, {5, 5}, {5, 6}} << QList<bool>{true, true, true} << 1 << true;
        QTest::newRow("rest while not frontmost changes nothing") << QList<QPoint>{{5, 5}, {5, 5}} << QList<bool>{true, false} << 0 << true;
        // The rest at tick two hides the pointer once and turns resizing off; the rests at ticks
        // three and four, while not frontmost, leave it off; the move at tick five turns it back
        // on.
        QTest::newRow("resizing stays off until a move") << QList<QPoint>{{5, 5}, {5, 5}, {5, 5}, {9, 5}} << QList<bool>{true, true, false, false} << 1 << true;
    }

    void pointerIdle()
    {
        QFETCH(QList<QPoint>, positions);
        QFETCH(QList<bool>, frontmost);
        QFETCH(int, obscured);
        QFETCH(bool, resizable);
        MainWindow *w = freshWindow(2);
        w->SecondTimer()->setMode(0);
        int hides = 0;
        qsizetype tick = 0;
        auto &services = Platform::Services::instance();
        // Both lambdas read tick by reference, so each fire() sees the entry for its own tick.
        services.pointerPosition = [&] { return positions.at(tick); };
        services.frontmost = [&] { return frontmost.at(tick); };
        services.obscureCursor = [&] { ++hides; };
        for (tick = 0; tick < positions.size(); ++tick)
            w->SecondTimer()->fire();
        QCOMPARE(hides, obscured);
        QCOMPARE(w->isResizable(), resizable);
        // Resizing is off exactly when the minimum and maximum sizes are equal.
        QCOMPARE(w->minimumSize() == w->maximumSize(), !resizable);
    }

    // The pointer a resting mouse hid comes back with the next move, over any window of the
    // program, and a second hide before that move needs only one move to undo.
    void hiddenPointerReturnsWithTheNextMove()
    {
        freshWindow(2);
        QWidget other;
        other.show();
        auto &services = Platform::Services::instance();
        // Hidden twice, yet the single move below clears the override cursor.
        services.obscureCursor();
        services.obscureCursor();
        QVERIFY(QGuiApplication::overrideCursor());
        QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::BlankCursor);
        const auto moveOver = [](QWidget *widget, QPoint at) {
            QMouseEvent move(QEvent::MouseMove, at, widget->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                             Qt::NoModifier);
            QApplication::sendEvent(widget, &move);
        };
        // The move goes to a widget other than the movie window, to show that any window of the
        // program undoes the hide.
        moveOver(&other, QPoint(10, 10));
        QVERIFY(!QGuiApplication::overrideCursor());
        services.obscureCursor();
        QVERIFY(QGuiApplication::overrideCursor());
        moveOver(&other, QPoint(20, 20));
        QVERIFY(!QGuiApplication::overrideCursor());
    }

    // The timers read the pointer from the mouse events Reelview receives while the pointer is
    // over one of its windows, without asking the X server each tick; once the pointer has left
    // Reelview's windows they ask where it is.
    void pointerPositionFollowsTheMouse()
    {
        MainWindow *w = freshWindow(2);
        auto &services = Platform::Services::instance();
        // A position that no event below uses, so after Leave it shows that the answer comes from
        // QCursor::pos().
        QCursor::setPos(7, 9);
        QVERIFY(w->windowHandle());
        // The pointer enters the window and moves over it, as the window system reports it.
        const QPointF inside(40, 30), further(45, 30);
        QEnterEvent enter(inside, inside, w->mapToGlobal(inside));
        QApplication::sendEvent(w->windowHandle(), &enter);
        QMouseEvent move(QEvent::MouseMove, further, w->mapToGlobal(further), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QApplication::sendEvent(w->windowHandle(), &move);
        QVERIFY(w->underMouse());
        // While the pointer is over the window, its position is the global point of the last move
        // event.
        QCOMPARE(services.pointerPosition(), w->mapToGlobal(further).toPoint());
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(w->windowHandle(), &leave);
        QCOMPARE(services.pointerPosition(), QCursor::pos());
    }

    // The band's height is kept between ticks, and follows the bar when its font changes.
    void menuBarHeightFollowsTheBar()
    {
        MainWindow *w = freshWindow(2);
        QMenuBar *bar = w->menuBar();
        QVERIFY(bar);
        const QFont font = bar->font();
        QCOMPARE(w->menuBarHeight(), bar->sizeHint().height());
        QFont larger = font;
        // A doubled point size changes the bar's size hint; the band follows it, then follows back
        // when the font is restored.
        larger.setPointSizeF(font.pointSizeF() * 2);
        bar->setFont(larger);
        QVERIFY(w->menuBarHeight() > 0);
        QCOMPARE(w->menuBarHeight(), bar->sizeHint().height());
        bar->setFont(font);
        QCOMPARE(w->menuBarHeight(), bar->sizeHint().height());
    }

    // A modal box or the Preferences window goes, and the movie window is given the keys back:
    // no controller button takes them unless the person had tabbed to it, so Space works none.
    void keysComeBackToNoControllerButton_data()
    {
        QTest::addColumn<QString>("away");   // "message" (a real modal box) or "preferences"
        QTest::addColumn<QString>("opened"); // what was opened last
        QTest::addColumn<QString>("tabbedTo"); // the controller control the person tabbed to, or ""
        const QString movie = QStringLiteral("pattern_640x480.mp4");
        QTest::newRow("message about a file that is no movie") << "message" << "notes.txt" << "";
        QTest::newRow("message while a movie shows") << "message" << movie << "";
        QTest::newRow("Preferences window, movie") << "preferences" << movie << "";
        QTest::newRow("Preferences window, no movie") << "preferences" << "notes.txt" << "";
        QTest::newRow("message, tabbed to play") << "message" << movie << "playPauseButton";
        QTest::newRow("Preferences window, tabbed to the speaker") << "preferences" << movie << "speakerButton";
    }

    void keysComeBackToNoControllerButton()
    {
        QFETCH(QString, away);
        QFETCH(QString, opened);
        QFETCH(QString, tabbedTo);
        MainWindow *w = freshWindow(2, false);
        QVERIFY(TestSupport::loadMovieAndWait(w, mediaPath(QStringLiteral("pattern_640x480.mp4"))));
        // Brings up the controller bar, whose buttons could take the keys; its visibility is
        // checked next.
        QCOMPARE(TestSupport::chooseMenuCommand(QStringLiteral("MovieShowHideController")), QStringLiteral("unhandled"));
        auto *bar = w->MainMoviePlayer()->findChild<QWidget *>(QStringLiteral("ControllerBar"));
        QVERIFY(bar && bar->isVisible());
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w));
        if (!tabbedTo.isEmpty()) {
            auto *control = bar->findChild<QWidget *>(tabbedTo);
            QVERIFY(control);
            control->setFocus(Qt::TabFocusReason);
            QCOMPARE(QApplication::focusWidget(), control);
        }

        // The real box, dismissed with Return once it is up, as a person does.
        QTimer dismiss;
        connect(&dismiss, &QTimer::timeout, this, [] {
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget()); box && box->isVisible())
                QTest::keyClick(box, Qt::Key_Return);
        });
        dismiss.start(0);
        // The failing load brings up its own box; a movie row with away "message" shows one
        // through displayMessage, and a movie row with away "preferences" shows none.
        if (opened == QLatin1String("notes.txt")) {
            QVERIFY(TestSupport::loadMovieAndWait(w, scratch_.filePath(opened)));
        } else if (away == QLatin1String("message")) {
            App::registered()->displayMessage(QStringLiteral("Something to read."));
        }
        dismiss.stop();
        QVERIFY(!QApplication::activeModalWidget());
        if (away == QLatin1String("preferences")) {
            PreferencesWindow *prefs = PreferencesWindow::instance();
            // Shown modeless and closed through its OK button, as a click would close it.
            prefs->showModeless();
            QVERIFY(QTest::qWaitForWindowActive(prefs));
            QTest::mouseClick(prefs->OKPushButton(), Qt::LeftButton);
            QVERIFY(!prefs->isVisible());
        }
        // What the window system does as the box or window goes: the movie window is active again.
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w));

        QWidget *focused = QApplication::focusWidget();
        const QString focusedName = focused ? focused->objectName() : QStringLiteral("(none)");
        if (tabbedTo.isEmpty())
            QVERIFY2(!focused || !bar->isAncestorOf(focused), qPrintable(focusedName));
        else
            QCOMPARE(focusedName, tabbedTo);

        // Space then works no button the person didn't choose: the sound and the place stay.
        const int volume = w->MainMoviePlayer()->volume();
        const bool playing = w->MainMoviePlayer()->isPlaying();
        // Space goes to the widget that holds the keys, or to the window if none does; unless the
        // person had tabbed to a button, neither the volume nor playing may change.
        QTest::keyClick(focused ? focused : static_cast<QWidget *>(w), Qt::Key_Space);
        if (tabbedTo.isEmpty()) {
            QCOMPARE(w->MainMoviePlayer()->volume(), volume);
            QCOMPARE(w->MainMoviePlayer()->isPlaying(), playing);
        }
    }

    // Closing the window by its close box ends the event loop with status 0.
    void closingQuitsWithZero()
    {
        MainWindow *w = freshWindow(2);
        QEventLoop loop;
        QTimer::singleShot(0, &loop, [w] { w->close(); });
        // Exit status 98 only if nothing else ends the loop within 5 s, so a close that doesn't
        // quit fails the comparison instead of hanging.
        QTimer::singleShot(5000, &loop, [&] { loop.exit(98); });
        QCOMPARE(loop.exec(), 0);
    }
};

REELVIEW_TEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
