// Desktop conventions with the real application object and movie window: the menus from the
// keyboard (F10, the arrow keys, Return), in a window and in full screen with the floating bar;
// the desktop's Quit and Preferences keys; where the open dialog starts; the window icon.
#include "app/app.h"
#include "menu/menu.h"
#include "menu/menudispatcher.h"
#include "platform/process/appidentity.h"
#include "platform/window/services.h"
#include "platform/window/timer.h"
#include "player/mainwindow.h"
#include "testsupport.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QFileDialog>
#include <QMenu>
#include <QScopeGuard>
#include <QStyleOptionMenuItem>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

// Qt keeps the text a menu draws for an item (caption, tab, key) behind initStyleOption.
class MenuPeek : public QMenu {
public:
    using QMenu::initStyleOption;
};

QString shownText(QAction *item)
{
    MenuPeek peek;
    peek.addAction(item);
    QStyleOptionMenuItem option;
    peek.initStyleOption(&option, item);
    return option.text;
}

QKeySequence ctrl(Qt::Key key)
{
    return QKeySequence(QKeyCombination(Qt::ControlModifier, key));
}

QString activeName(const QWidget *menuOrBar)
{
    const QAction *active = nullptr;
    if (const auto *menu = qobject_cast<const QMenu *>(menuOrBar))
        active = menu->activeAction();
    else if (const auto *bar = qobject_cast<const QMenuBar *>(menuOrBar))
        active = bar->activeAction();
    return active ? active->objectName() : QString();
}

// Where a key goes as a person presses it: the open menu, or else the window.
void press(QWidget *window, Qt::Key key)
{
    QWidget *target = QApplication::activePopupWidget();
    QTest::keyClick(target ? target : window, key);
}

} // namespace

class TestDesktop : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanup();

    void quitAndPreferencesKeys_data();
    void quitAndPreferencesKeys();
    void noKeyNamesTwoCommands();

    void f10OpensTheFirstMenu_data();
    void f10OpensTheFirstMenu();
    void arrowsReachEveryMenuAndWrap();

    void openDialogStartsBesideTheLastMovie();
    void realDialogOpensOnTheFolder_data();
    void realDialogOpensOnTheFolder();

    void windowIconIsReelviews();

private:
    void activate();

    MainWindow *window_ = nullptr;
    Menu *bar_ = nullptr;
};

void TestDesktop::initTestCase()
{
    window_ = MainWindow::instance();
    bar_ = Menu::instance();
    QVERIFY(window_);
    QCOMPARE(window_->menuBar(), bar_);
    // The 100 ms timer's rule runs when the test says, with the pointer where the test says.
    window_->MainTimer()->setMode(Platform::Timer::ModeOff);
    window_->show();
    activate();
}

void TestDesktop::cleanup()
{
    while (QWidget *popup = QApplication::activePopupWidget())
        popup->close();
}

void TestDesktop::activate()
{
    window_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window_));
}

void TestDesktop::quitAndPreferencesKeys_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("standard");
    QTest::addColumn<QKeySequence>("unbound");
    QTest::newRow("Quit") << "AppleQuit" << "Quit" << int(QKeySequence::Quit) << ctrl(Qt::Key_Q);
    QTest::newRow("Preferences") << "ApplePreferences" << "Preferences..." << int(QKeySequence::Preferences)
                                 << ctrl(Qt::Key_Comma);
}

void TestDesktop::quitAndPreferencesKeys()
{
    QFETCH(QString, name);
    QFETCH(QString, caption);
    QFETCH(int, standard);
    QFETCH(QKeySequence, unbound);

    QAction *item = bar_->findItem(name);
    QVERIFY(item);
    // The bar's table gives these items no shortcut text; the keys are the desktop's.
    QCOMPARE(Menu::keyboardShortcut(item), QString());
    const QList<QKeySequence> keys = item->shortcuts();
    const QList<QKeySequence> desktop = QKeySequence::keyBindings(QKeySequence::StandardKey(standard));
    QVERIFY(!keys.isEmpty());
    for (const QKeySequence &key : desktop)
        QVERIFY2(keys.contains(key), qPrintable(key.toString()));
    if (desktop.isEmpty())
        QCOMPARE(keys, QList<QKeySequence>{unbound});
    if (name == QLatin1String("AppleQuit"))
        QVERIFY(keys.contains(ctrl(Qt::Key_Q)));
    // Pressed in any of Reelview's windows, like every other command.
    QCOMPARE(item->shortcutContext(), Qt::ApplicationShortcut);
    // The menu shows the first key beside the caption.
    QCOMPARE(shownText(item), caption + u'\t' + keys.first().toString(QKeySequence::NativeText));
}

void TestDesktop::noKeyNamesTwoCommands()
{
    QHash<QKeySequence, QString> owner;
    for (QAction *item : bar_->commandActions()) {
        for (const QKeySequence &key : item->shortcuts()) {
            QVERIFY2(!owner.contains(key), qPrintable(key.toString() + " names " + owner.value(key) + " and "
                                                      + item->objectName()));
            owner.insert(key, item->objectName());
        }
    }
    QVERIFY(!owner.contains(QKeySequence(Qt::Key_F10)));
    QCOMPARE(owner.value(ctrl(Qt::Key_Q)), QStringLiteral("AppleQuit"));
    QCOMPARE(owner.value(ctrl(Qt::Key_Less)), QStringLiteral("MovieDecreaseRate"));
    QCOMPARE(owner.value(ctrl(Qt::Key_Greater)), QStringLiteral("MovieIncreaseRate"));
}

void TestDesktop::f10OpensTheFirstMenu_data()
{
    QTest::addColumn<bool>("fullScreen");
    QTest::newRow("window") << false;
    QTest::newRow("full screen, bar hidden") << true;
}

void TestDesktop::f10OpensTheFirstMenu()
{
    QFETCH(bool, fullScreen);
    TestSupport::RecordingServices services;
    // The pointer rests in the middle of the picture, well below the bar.
    Platform::Services::instance().pointerPosition = [] {
        return QPoint(TestSupport::screenWidth() / 2, TestSupport::screenHeight() / 2);
    };
    window_->setFullScreen(fullScreen);
    if (!fullScreen) {
        // Clear of the band at the top of the screen, where the timer hides a window's bar too.
        window_->setLeft(100);
        window_->setTop(150);
    }
    activate();
    window_->MainTimer()->fire();
    QCOMPARE(window_->menuBarVisible(), !fullScreen);
    QCOMPARE(bar_->isVisible(), !fullScreen);

    QTest::keyClick(window_, Qt::Key_F10);
    QMenu *file = bar_->child(QStringLiteral("File"));
    QCOMPARE(QApplication::activePopupWidget(), file);
    QCOMPARE(activeName(bar_), QStringLiteral("File"));
    QCOMPARE(activeName(file), QStringLiteral("FileOpen"));
    QVERIFY(bar_->isVisible());
    QVERIFY(window_->menuBarVisible());
    // The menu hangs from its title in the bar.
    QCOMPARE(file->geometry().top(), bar_->mapToGlobal(QPoint(0, bar_->height())).y());

    // The timer's next ticks leave the bar up while a menu of it is open.
    window_->MainTimer()->fire();
    window_->MainTimer()->fire();
    QVERIFY(bar_->isVisible());
    QCOMPARE(QApplication::activePopupWidget(), file);

    // Left from the first menu wraps round to Help; Return chooses its first item.
    press(window_, Qt::Key_Left);
    QMenu *help = bar_->child(QStringLiteral("Help"));
    QCOMPARE(QApplication::activePopupWidget(), help);
    QCOMPARE(activeName(help), QStringLiteral("HelpWebsite"));
    window_->MainTimer()->fire();
    QVERIFY(bar_->isVisible());
    press(window_, Qt::Key_Return);
    QCOMPARE(services.urls, QStringList{Platform::webHost()});
    QVERIFY(!QApplication::activePopupWidget());
    QCOMPARE(activeName(bar_), QString());

    // With the menus closed, the timer's rule holds again.
    window_->MainTimer()->fire();
    QCOMPARE(window_->menuBarVisible(), !fullScreen);
    QCOMPARE(bar_->isVisible(), !fullScreen);
}

void TestDesktop::arrowsReachEveryMenuAndWrap()
{
    window_->setFullScreen(false);
    activate();
    QTest::keyClick(window_, Qt::Key_F10);
    QStringList visited{activeName(bar_)};
    for (int i = 0; i < 6; ++i) {
        press(window_, Qt::Key_Right);
        visited << activeName(bar_);
        QCOMPARE(QApplication::activePopupWidget(), bar_->child(visited.last()));
    }
    QCOMPARE(visited, (QStringList{"File", "Edit", "MovieMenu", "Size", "VolumeMenu", "Help", "File"}));

    // In Help, Up from the first item wraps to Quit; separators are stepped over.
    press(window_, Qt::Key_Left);
    QMenu *help = bar_->child(QStringLiteral("Help"));
    press(window_, Qt::Key_Up);
    QCOMPARE(activeName(help), QStringLiteral("AppleQuit"));
    press(window_, Qt::Key_Up);
    press(window_, Qt::Key_Up);
    QCOMPARE(activeName(help), QStringLiteral("AppleAbout"));
    press(window_, Qt::Key_Up);
    QCOMPARE(activeName(help), QStringLiteral("HelpTranslate"));

    press(window_, Qt::Key_Escape);
    QVERIFY(!QApplication::activePopupWidget());
}

void TestDesktop::openDialogStartsBesideTheLastMovie()
{
    TestSupport::RecordingServices services;
    const QString source = TestSupport::mediaPath(QStringLiteral("pattern_352x240.mp4"));
    QTemporaryDir home;
    QVERIFY(home.isValid());
    // Folders as people name them: spaces, accents.
    const QString holidays = home.path() + QStringLiteral("/Vidéos de vacances");
    const QString phone = home.path() + QStringLiteral("/Phone clips");
    QVERIFY(QDir().mkpath(holidays));
    QVERIFY(QDir().mkpath(phone));
    QVERIFY(QFile::copy(source, holidays + QStringLiteral("/beach day.mp4")));
    QVERIFY(QFile::copy(TestSupport::mediaPath(QStringLiteral("pattern_640x480.mp4")), phone + QStringLiteral("/VID_0001.mp4")));
    QVERIFY(QFile::copy(TestSupport::mediaPath(QStringLiteral("notamovie.txt")), phone + QStringLiteral("/notes.mp4")));

    auto chooseOpen = [this, &services](const std::optional<QString> &answer) {
        services.dialogAnswer = answer;
        QCOMPARE(TestSupport::chooseMenuCommand(QStringLiteral("FileOpen")), QStringLiteral("unhandled"));
        QVERIFY(QTest::qWaitFor([this] { return !window_->isOpening(); }, TestSupport::patienceMs));
    };

    // No movie yet this run: no folder (the dialog opens on the home folder).
    chooseOpen(std::nullopt);
    QCOMPARE(services.lastDialogFolder, QString());

    // Opened through the dialog.
    chooseOpen(holidays + QStringLiteral("/beach day.mp4"));
    QCOMPARE(window_->title(), QStringLiteral("beach day.mp4"));
    chooseOpen(std::nullopt);
    QCOMPARE(services.lastDialogFolder, holidays);
    // The filters stay as they are.
    QCOMPARE(services.lastDialogFilters.value(0), QStringLiteral("Any (*)"));
    QVERIFY(services.lastDialogFilters.value(1).startsWith(QLatin1String("Video (*.3gp")));

    // Opened another way (a drop, the file manager, a second launch all reach loadMovie).
    QVERIFY(TestSupport::loadMovieAndWait(window_, phone + QStringLiteral("/VID_0001.mp4")));
    QCOMPARE(window_->title(), QStringLiteral("VID_0001.mp4"));
    chooseOpen(std::nullopt);
    QCOMPARE(services.lastDialogFolder, phone);

    // What did not open as a movie moves nothing.
    services.messages.clear();
    QVERIFY(TestSupport::loadMovieAndWait(window_, holidays + QStringLiteral("/missing.mp4")));
    chooseOpen(holidays + QStringLiteral("/../Phone clips/notes.mp4"));
    QCOMPARE(services.messages.size(), 2);
    chooseOpen(std::nullopt);
    QCOMPARE(services.lastDialogFolder, phone);

    // A cancelled dialog changes nothing either; the folder is given clean.
    chooseOpen(holidays + QStringLiteral("/../Vidéos de vacances/beach day.mp4"));
    chooseOpen(std::nullopt);
    chooseOpen(std::nullopt);
    QCOMPARE(services.lastDialogFolder, holidays);
    window_->setFullScreen(false);
}

void TestDesktop::realDialogOpensOnTheFolder_data()
{
    QTest::addColumn<QString>("asked"); // "" none, else a folder under the scratch folder
    QTest::addColumn<bool>("folderExists");
    QTest::addColumn<bool>("showsHome"); // else the folder asked for
    QTest::newRow("folder there") << "Films" << true << false;
    QTest::newRow("folder removed since") << "Films" << false << true;
    QTest::newRow("no movie yet") << "" << false << true;
}

void TestDesktop::realDialogOpensOnTheFolder()
{
    QFETCH(QString, asked);
    QFETCH(bool, folderExists);
    QFETCH(bool, showsHome);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString start = asked.isEmpty() ? QString() : folder.path() + u'/' + asked;
    if (folderExists)
        QVERIFY(QDir().mkpath(start));
    // A home folder of its own, and Reelview started from somewhere else: the dialog must not
    // simply open where the program happened to be started.
    const QString home = folder.path() + QStringLiteral("/home");
    const QString started = folder.path() + QStringLiteral("/started here");
    QVERIFY(QDir().mkpath(home));
    QVERIFY(QDir().mkpath(started));
    const QByteArray oldHome = qgetenv("HOME");
    const QString oldCurrent = QDir::currentPath();
    qputenv("HOME", QFile::encodeName(home));
    QVERIFY(QDir::setCurrent(started));
    const auto restore = qScopeGuard([&] {
        qputenv("HOME", oldHome);
        QDir::setCurrent(oldCurrent);
    });

    QString shownFolder;
    QStringList shownFilters;
    bool seen = false;
    // The dialog is modal: looked at, then cancelled, from inside its own event loop.
    QTimer::singleShot(0, this, [&] {
        QFileDialog *dialog = nullptr;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *d = qobject_cast<QFileDialog *>(w); d && d->isVisible())
                dialog = d;
        if (!dialog)
            return;
        seen = true;
        shownFolder = dialog->directory().absolutePath();
        shownFilters = dialog->nameFilters();
        dialog->reject();
    });
    const QStringList filters{QStringLiteral("Any (*)"), QStringLiteral("Video (*.mp4 *.mkv)")};
    const std::optional<QString> chosen = Platform::Services::instance().openFileDialog(filters, start);
    QVERIFY(seen);
    QVERIFY(!chosen);
    QCOMPARE(shownFilters, filters);
    QCOMPARE(shownFolder, showsHome ? home : start);
}

void TestDesktop::windowIconIsReelviews()
{
    const QIcon icon = QApplication::windowIcon();
    QVERIFY(!icon.isNull());
    const QList<QSize> sizes = icon.availableSizes();
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256})
        QVERIFY2(sizes.contains(QSize(size, size)), qPrintable(QString::number(size)));

    // Drawn from the icon rendered into the theme folder beside the data folder.
    const QString file = Platform::dataFolder() + QStringLiteral("/../icons/hicolor/48x48/apps/reelview.png");
    const QImage expected = QImage(file).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QVERIFY(!expected.isNull());
    QCOMPARE(icon.pixmap(QSize(48, 48)).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied), expected);
    // Its middle is the reel's play mark, not a transparent hole.
    QCOMPARE(expected.pixelColor(24, 24).alpha(), 255);

    // Every window shows it: the movie window and a dialog alike.
    QCOMPARE(window_->windowIcon().cacheKey(), icon.cacheKey());
    QDialog dialog;
    QCOMPARE(dialog.windowIcon().cacheKey(), icon.cacheKey());
}

REELVIEW_TEST_MAIN(TestDesktop)
#include "tst_desktop.moc"
