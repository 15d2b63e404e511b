// The installed menu bar with the real application object and movie window: which handler each
// item reaches, the captions the movie window switches, and commands from menu and keyboard.
#include "app/app.h"
#include "menu/menu.h"
#include "menu/menudispatcher.h"
#include "menu/menuitems.h"
#include "platform/process/appidentity.h"
#include "platform/movie/movieplayer.h"
#include "player/mainwindow.h"
#include "testsupport.h"

#include <QAction>
#include <QMenu>
#include <QTest>

class TestMenuWindow : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();

    void everyItemReachesItsHandler_data();
    void everyItemReachesItsHandler();
    void accessorsFindTheInstalledItems();

    void captionsFollowControllerAndFullScreen_data();
    void captionsFollowControllerAndFullScreen();
    void everyMenuUpdatesTheCaptionsBeforeShowing_data();
    void everyMenuUpdatesTheCaptionsBeforeShowing();

    void fileOpenFromMenuAndKeyboard();
    void helpCommandReachesTheApplication();

private:
    // Set once in initTestCase; the window is shared by every test, so each test sets the
    // controller and full-screen state it depends on.
    MainWindow *window_ = nullptr;
};

void TestMenuWindow::initTestCase()
{
    window_ = MainWindow::instance();
    QVERIFY(window_);
    window_->show();
    window_->activateWindow();
    // The window must be active for the keyboard shortcut tests to reach it.
    QVERIFY(QTest::qWaitForWindowActive(window_));
}

void TestMenuWindow::everyItemReachesItsHandler_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("handler");
    // The rows fall into three groups: items the window handles, items the application handles,
    // and Edit items that are in the bar but have no handler in either.
    const char *window[] = {"FileOpen", "MoviePlay", "MovieStop", "MovieReverse", "MovieBeginning", "MovieEnd",
                            "MovieIncreaseRate", "MovieDecreaseRate", "MovieResetRate",
                            "MovieShowHideController", "SizeFullScreenWindow", "SizeRestoreSize",
                            "SizeEnlarge", "SizeReduce", "SizeIncreaseWidth", "SizeDecreaseWidth",
                            "SizeIncreaseHeight", "SizeDecreaseHeight", "SizeRestoreProportions",
                            "VolumeMaximum", "VolumeIncrease", "VolumeDecrease", "VolumeMute"};
    const char *application[] = {"HelpWebsite", "HelpContact", "HelpDocumentation", "HelpTranslate",
                                 "AppleAbout", "ApplePreferences", "AppleQuit"};
    const char *none[] = {"EditCut", "EditCopy", "EditPaste", "EditClear", "EditSelectAll"};
    for (const char *name : window)
        QTest::newRow(name) << QString::fromLatin1(name) << "window";
    for (const char *name : application)
        QTest::newRow(name) << QString::fromLatin1(name) << "application";
    for (const char *name : none)
        QTest::newRow(name) << QString::fromLatin1(name) << "none";
}

void TestMenuWindow::everyItemReachesItsHandler()
{
    QFETCH(QString, name);
    QFETCH(QString, handler);
    // The bar must hold the item the handler is bound to: a misspelt name fails here.
    QAction *item = Menu::instance()->findItem(name);
    QVERIFY(item);
    // The item must also be one of the bar's command actions, not just a child found by name.
    QVERIFY(Menu::instance()->commandActions().contains(item));
    const auto &dispatcher = MenuDispatcher::instance();
    // Each row checks both kinds of handler, so an item handled in both places, or in the wrong
    // one, fails.
    QCOMPARE(dispatcher.hasWindowHandler(name), handler == QLatin1String("window"));
    QCOMPARE(dispatcher.hasApplicationHandler(name), handler == QLatin1String("application"));
}

void TestMenuWindow::accessorsFindTheInstalledItems()
{
    // The free accessor functions must return the very actions in the installed bar: the first
    // item of Size and the last of MovieMenu.
    QCOMPARE(App::registered()->menuBar(), Menu::instance());
    QCOMPARE(SizeFullScreenWindow(), Menu::instance()->child(QStringLiteral("Size"))->actions().first());
    QCOMPARE(MovieShowHideController(), Menu::instance()->child(QStringLiteral("MovieMenu"))->actions().last());
}

void TestMenuWindow::captionsFollowControllerAndFullScreen_data()
{
    QTest::addColumn<int>("controller");
    QTest::addColumn<bool>("fullScreen");
    QTest::addColumn<QString>("controllerCaption");
    QTest::addColumn<QString>("sizeCaption");
    // Controller 0 means none and gives Show; rows 1 and 2 show that any nonzero controller gives
    // Hide. The size caption depends only on full screen.
    QTest::newRow("no controller, full screen") << 0 << true << "Show controller" << "Display in a window";
    QTest::newRow("no controller, window") << 0 << false << "Show controller" << "Display full screen";
    QTest::newRow("controller 1, full screen") << 1 << true << "Hide controller" << "Display in a window";
    QTest::newRow("controller 1, window") << 1 << false << "Hide controller" << "Display full screen";
    QTest::newRow("controller bar, full screen") << 2 << true << "Hide controller" << "Display in a window";
    QTest::newRow("controller bar, window") << 2 << false << "Hide controller" << "Display full screen";
}

void TestMenuWindow::captionsFollowControllerAndFullScreen()
{
    QFETCH(int, controller);
    QFETCH(bool, fullScreen);
    QFETCH(QString, controllerCaption);
    QFETCH(QString, sizeCaption);

    window_->MainMoviePlayer()->setController(controller);
    window_->setFullScreen(fullScreen);
    // Setting the state alone changes no caption; they are rewritten only when
    // Event_EnableMenuItems runs.
    window_->Event_EnableMenuItems();
    QCOMPARE(MovieShowHideController()->text(), controllerCaption);
    QCOMPARE(SizeFullScreenWindow()->text(), sizeCaption);

    // Only the two switched items change.
    QCOMPARE(Menu::instance()->findItem(QStringLiteral("MoviePlay"))->text(), QStringLiteral("Play"));
    QCOMPARE(Menu::instance()->findItem(QStringLiteral("SizeRestoreSize"))->text(),
             QStringLiteral("Restore original size"));
}

void TestMenuWindow::everyMenuUpdatesTheCaptionsBeforeShowing_data()
{
    QTest::addColumn<QString>("menu");
    // Menus other than Movie and Size are included: opening any menu must refresh both switched
    // captions.
    for (const char *name : {"File", "Edit", "MovieMenu", "Size", "VolumeMenu", "Help"})
        QTest::newRow(name) << QString::fromLatin1(name);
}

void TestMenuWindow::everyMenuUpdatesTheCaptionsBeforeShowing()
{
    QFETCH(QString, menu);
    window_->MainMoviePlayer()->setController(0);
    window_->setFullScreen(false);
    // Stale text is set first, so a pass proves the popup rewrote both captions.
    MovieShowHideController()->setText(QStringLiteral("stale"));
    SizeFullScreenWindow()->setText(QStringLiteral("stale"));

    QMenu *shown = Menu::instance()->child(menu);
    QVERIFY(shown);
    shown->popup(window_->mapToGlobal(QPoint(0, 0)));
    // Visibility is read before hiding, and the menu is hidden before the checks, so a failing
    // compare doesn't leave a popup open.
    const bool visible = shown->isVisible();
    shown->hide();
    QVERIFY(visible);
    QCOMPARE(MovieShowHideController()->text(), QStringLiteral("Show controller"));
    QCOMPARE(SizeFullScreenWindow()->text(), QStringLiteral("Display full screen"));
}

void TestMenuWindow::fileOpenFromMenuAndKeyboard()
{
    TestSupport::RecordingServices services;
    // With the dialog cancelled, each open only adds one to dialogsShown.
    services.dialogAnswer = std::nullopt; // the person cancels: nothing is opened

    window_->setFullScreen(false);
    window_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window_));

    Menu::instance()->findItem(QStringLiteral("FileOpen"))->trigger();
    QCOMPARE(services.dialogsShown, 1);

    // Ctrl+O from the keyboard goes the same way as the menu item and counts a second dialog.
    QTest::keyClick(window_, Qt::Key_O, Qt::ControlModifier);
    QCOMPARE(services.dialogsShown, 2);

    // Full screen with the menu bar hidden: the shortcut still reaches the window.
    window_->setFullScreen(true);
    window_->setMenuBarVisible(false);
    QTest::keyClick(window_, Qt::Key_O, Qt::ControlModifier);
    QCOMPARE(services.dialogsShown, 3);

    // Another of Reelview's windows in front.
    QWidget other;
    other.show();
    other.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&other));
    QTest::keyClick(&other, Qt::Key_O, Qt::ControlModifier);
    QCOMPARE(services.dialogsShown, 4);

    // The menu bar is shown again because the window is shared with the test that follows.
    window_->setMenuBarVisible(true);
    // A cancelled open reports no message.
    QVERIFY(services.messages.isEmpty());
}

void TestMenuWindow::helpCommandReachesTheApplication()
{
    TestSupport::RecordingServices services;
    Menu::instance()->findItem(QStringLiteral("HelpContact"))->trigger();
    // The contact item opens one URL, the web host followed by /contacts.php, which the recording
    // services keep instead of opening it.
    QCOMPARE(services.urls, QStringList{Platform::webHost() + QStringLiteral("/contacts.php")});
}

// The application object as the program starts it; its preference folder a temporary one, so
// nothing here touches the user's real preference file.
REELVIEW_TEST_MAIN(TestMenuWindow)

#include "tst_menu_window.moc"
