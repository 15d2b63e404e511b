#include "player/mainwindow.h"

#include "menu/menu.h"
#include "menu/menudispatcher.h"
#include "platform/movie/movie.h"
#include "platform/movie/movieengine.h"
#include "platform/movie/movieplayer.h"
#include "platform/process/appidentity.h"
#include "platform/process/exception.h"
#include "platform/process/filename.h"
#include "platform/process/localisation.h"
#include "platform/process/usermessage.h"
#include "platform/window/services.h"
#include "platform/window/timer.h"
#include "player/filetypes.h"
#include "player/layout.h"
#include "prefs/displaymode.h"
#include "prefs/preferencesmodule.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <cstdint>

namespace {

MainWindow *theWindow = nullptr;

} // namespace

MainWindow *MainWindow::instance()
{
    if (!theWindow) {
        theWindow = new MainWindow;
        theWindow->Event_Open();
    }
    return theWindow;
}

MainWindow *MainWindow::existingInstance()
{
    return theWindow;
}

MainWindow::MainWindow()
{
    setAttribute(Qt::WA_DeleteOnClose, false);
    setTitle(QString());

    mainMoviePlayer_ = new Platform::MoviePlayer(content());
    mainMoviePlayer_->setObjectName(QStringLiteral("MainMoviePlayer"));
    mainMoviePlayer_->setGeometry(0, 0, 320, 200);
    mainMoviePlayer_->setVisible(false);

    mainTimer_ = new Platform::Timer(this);
    mainTimer_->setObjectName(QStringLiteral("MainTimer"));
    mainTimer_->action = [this](Platform::Timer &timer) { MainTimer_Action(timer); };
    mainTimer_->setPeriod(100);
    mainTimer_->setMode(Platform::Timer::ModeMultiple);

    secondTimer_ = new Platform::Timer(this);
    secondTimer_->setObjectName(QStringLiteral("SecondTimer"));
    secondTimer_->action = [this](Platform::Timer &timer) { SecondTimer_Action(timer); };
    secondTimer_->setPeriod(5000);
    secondTimer_->setMode(Platform::Timer::ModeMultiple);

    // The application's bar, which start-up built and App owns: this window holds it, its
    // switching captions follow this window and its commands reach this window's handlers, for as
    // long as the window exists.
    bar_ = Menu::existingInstance();
    if (bar_) {
        setMenuBar(bar_);
        bar_->setEnableMenuItemsHandler([this] { Event_EnableMenuItems(); });
    }

    AddMenuHandlers();
}

MainWindow::~MainWindow()
{
    if (bar_) {
        bar_->dispatcher().clearWindowHandlers();
        bar_->setEnableMenuItemsHandler({});
    }
    // The menu bar belongs to the application and outlives this window.
    if (menuBar())
        menuBar()->setParent(nullptr);
    if (theWindow == this)
        theWindow = nullptr;
}

void MainWindow::AddMenuHandlers()
{
    static const MenuDispatcher::Binding<MainWindow> bindings[] = {
        {"FileOpen", &MainWindow::FileOpen_Action},
        {"MoviePlay", &MainWindow::MoviePlay_Action},
        {"MovieStop", &MainWindow::MovieStop_Action},
        {"MovieBeginning", &MainWindow::MovieBeginning_Action},
        {"SizeFullScreenWindow", &MainWindow::SizeFullScreenWindow_Action},
        {"SizeEnlarge", &MainWindow::SizeEnlarge_Action},
        {"SizeReduce", &MainWindow::SizeReduce_Action},
        {"VolumeIncrease", &MainWindow::VolumeIncrease_Action},
        {"VolumeDecrease", &MainWindow::VolumeDecrease_Action},
        {"MovieShowHideController", &MainWindow::MovieShowHideController_Action},
        {"MovieEnd", &MainWindow::MovieEnd_Action},
        {"MovieIncreaseRate", &MainWindow::MovieIncreaseRate_Action},
        {"MovieDecreaseRate", &MainWindow::MovieDecreaseRate_Action},
        {"MovieResetRate", &MainWindow::MovieResetRate_Action},
        {"VolumeMaximum", &MainWindow::VolumeMaximum_Action},
        {"MovieReverse", &MainWindow::MovieReverse_Action},
        {"SizeRestoreProportions", &MainWindow::SizeRestoreProportions_Action},
        {"SizeIncreaseWidth", &MainWindow::SizeIncreaseWidth_Action},
        {"SizeDecreaseWidth", &MainWindow::SizeDecreaseWidth_Action},
        {"SizeIncreaseHeight", &MainWindow::SizeIncreaseHeight_Action},
        {"SizeDecreaseHeight", &MainWindow::SizeDecreaseHeight_Action},
        {"VolumeMute", &MainWindow::VolumeMute_Action},
        {"SizeRestoreSize", &MainWindow::SizeRestoreSize_Action},
    };
    if (!bar_)
        return;
    // A command chosen while a movie opens runs once the open is done, in its turn.
    for (const auto &row : bindings) {
        const auto handler = row.handler;
        bar_->dispatcher().registerWindowHandler(QString::fromLatin1(row.name), [this, handler] {
            whenFree([this, handler] { (this->*handler)(); });
            return false;
        });
    }
}

void MainWindow::Event_Open()
{
    setTitle(Platform::applicationName());
    applyDisplayMode();
    acceptFileDrop(true);
}

void MainWindow::Event_Close()
{
    // The window never refuses to close; quitting runs App's Close event.
    QCoreApplication::exit(0);
}

void MainWindow::Event_DropObject(const QString &localFile)
{
    if (!localFile.isEmpty())
        loadMovie(localFile);
}

void MainWindow::Event_Resized() { fitPlayerToWindow(); }
void MainWindow::Event_Resizing() { fitPlayerToWindow(); }

void MainWindow::fitPlayerToWindow()
{
    mainMoviePlayer_->setLeft(0);
    mainMoviePlayer_->setTop(0);
    mainMoviePlayer_->setWidth(Width());
    mainMoviePlayer_->setHeight(Height());
}

void MainWindow::MainTimer_Action(Platform::Timer &timer)
{
    auto &services = Platform::Services::instance();
    std::int32_t h = menuBarHeight();
    const std::int32_t y = services.pointerPosition().y();
    bool hide = false;
    if (h < y) {
        const std::int32_t t = Top();
        h = menuBarHeight();
        hide = t < h;
    }
    setMenuBarVisible(!hide);

    // Ten ticks a second would keep a paused movie waking the machine for nothing. Everything
    // read here but the pointer changes only with an event (the window moved, the bar changed,
    // a menu closed); the pointer does too while it is over Reelview. So when this tick read and
    // left what the last one did, the next would as well until some event comes: rest till then.
    const BarReading reading{y, Top(), h, menuBarVisible()};
    if (lastBarReading_ == reading && services.pointerFollowed())
        timer.rest();
    lastBarReading_ = reading;
}

void MainWindow::SecondTimer_Action(Platform::Timer &)
{
    auto &services = Platform::Services::instance();
    const QPoint pointer = services.pointerPosition();
    const std::int32_t x = pointer.x();
    const std::int32_t y = pointer.y();
    if (x == previousMouseX_ && y == previousMouseY_) {
        if (services.frontmost()) {
            services.obscureCursor();
            setResizable(false);
        }
    } else {
        previousMouseX_ = x;
        previousMouseY_ = y;
        setResizable(true);
    }
}

QString MainWindow::FileNotExistMessage()
{
    //% "The file does not exist."
    return Platform::localizedText(QT_TRID_NOOP("MainWindow.FileNotExistMessage"),
                                   QStringLiteral("The file does not exist."));
}

QString MainWindow::FileNotOpenedMessage()
{
    //% "The file \"%FILENAME%\" could not be opened as a movie."
    return Platform::localizedText(QT_TRID_NOOP("MainWindow.FileNotOpenedMessage"),
                                   QStringLiteral("The file \"%FILENAME%\" could not be opened as a movie."));
}

bool MainWindow::FileOpen_Action()
{
    // Where the last movie came from, for this run: people open the next episode from beside
    // the last one far more often than from their home folder.
    const auto chosen = Platform::Services::instance().openFileDialog(FileTypes::nameFiltersFor(FileTypes::All()),
                                                                      lastMovieFolder_);
    if (chosen)
        loadMovie(*chosen);
    return false;
}

int MainWindow::baseMovieWidth() const
{
    const auto movie = mainMoviePlayer_->movie();
    return movie ? movie->baseMovieWidth() : 320;
}

int MainWindow::baseMovieHeight() const
{
    const auto movie = mainMoviePlayer_->movie();
    return movie ? movie->baseMovieHeight() : 200;
}

void MainWindow::loadMovie(const QString &file)
{
    whenFree([this, file] { startOpen(file); });
}

void MainWindow::whenFree(std::function<void()> work)
{
    if (busy_)
        waiting_.push_back(std::move(work));
    else
        work();
}

void MainWindow::startOpen(const QString &file)
{
    const QFileInfo info(file);
    if (file.isEmpty() || !Platform::fileStatus(file).exists) {
        Platform::displayMessage(FileNotExistMessage());
        return;
    }
    Platform::MoviePlayer *player = mainMoviePlayer_;
    const QString path = info.absoluteFilePath();
    // The player's surface is connected before libmpv reads the file, so the first picture is
    // decoded once, for it.
    auto opening = Platform::Movie::open(
        path, [player](const std::shared_ptr<Platform::MovieEngine> &engine) { player->prepareFor(engine); },
        [this, path](std::shared_ptr<Platform::Movie> movie) { finishOpen(path, std::move(movie)); });
    busy_ = true;
    if (opening)
        opening_ = std::move(opening);
    else
        finishOpen(path, nullptr);
}

void MainWindow::finishOpen(const QString &file, std::shared_ptr<Platform::Movie> movie)
{
    opening_.reset();
    const QFileInfo info(file);
    // Assigned before it is tested: a file that is no movie leaves the player empty.
    mainMoviePlayer_->setMovie(std::move(movie));
    if (!mainMoviePlayer_->movie()) {
        QString message = FileNotOpenedMessage();
        const qsizetype at = message.indexOf(QStringLiteral("%FILENAME%"));
        if (at >= 0)
            message.replace(at, 10, info.fileName());
        Platform::runGuarded([&message] { Platform::displayMessage(message); });
    } else {
        lastMovieFolder_ = info.absolutePath();
        setTitle(info.fileName());
        applyDisplayMode();
        mainMoviePlayer_->setVisible(true);
        if (PreferencesModule::automaticPlay_)
            mainMoviePlayer_->play();
    }
    runWaiting();
}

void MainWindow::runWaiting()
{
    // Still busy while the waiting work runs: what arrives meanwhile queues behind it.
    while (!opening_ && !waiting_.empty()) {
        const std::function<void()> next = std::move(waiting_.front());
        waiting_.pop_front();
        Platform::runGuarded(next);
    }
    if (!opening_ && busy_) {
        busy_ = false;
        Q_EMIT openingFinished();
    }
}

void MainWindow::applyDisplayMode()
{
    switch (PreferencesModule::display_) {
    case DisplayMode::fullScreenWithoutProportions:
        setFullScreen(true);
        fitPlayerToWindow();
        break;
    case DisplayMode::fullScreenWithProportions:
        setFullScreen(true);
        mainMoviePlayer_->setLeft(0);
        mainMoviePlayer_->setWidth(Layout::boundedSize(Width()));
        mainMoviePlayer_->setHeight(Layout::boundedSize(Layout::proportionalHeight(
            mainMoviePlayer_->width(), mainMoviePlayer_->height(), baseMovieWidth(), baseMovieHeight())));
        mainMoviePlayer_->setTop(Layout::centredOrigin(mainScreenHeight(), mainMoviePlayer_->height()));
        break;
    case DisplayMode::windowWithProportions:
        showInWindowAtNaturalSize();
        fitPlayerToWindow();
        break;
    default:
        break;
    }
}

void MainWindow::showInWindowAtNaturalSize()
{
    setFullScreen(false);
    setLeft(Layout::centredOrigin(mainScreenWidth(), baseMovieWidth()));
    setTop(Layout::centredOrigin(mainScreenHeight(), baseMovieHeight()));
    setWidth(Layout::boundedSize(baseMovieWidth()));
    setHeight(Layout::boundedSize(baseMovieHeight()));
}
