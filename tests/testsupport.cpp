#include "testsupport.h"

#include "app/app.h"
#include "app/startup.h"
#include "platform/process/appidentity.h"
#include "menu/menudispatcher.h"
#include "platform/movie/movie.h"
#include "platform/movie/movieengine.h"
#include "platform/process/exception.h"
#include "platform/window/services.h"
#include "player/mainwindow.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <QGuiApplication>
#include <QScreen>

#include <utility>

#include <xcb/xcb.h>

namespace TestSupport {

namespace {
// Far longer than any core takes to shut down; only a core stuck in a decoder would reach it.
constexpr int kShutdownWait = 30000;

// The tests are about other things than the open's limit (tst_realworld holds it and sets its
// own): an open that a busy machine slows down is not to end as "not a movie" in their midst.
// Set for programs without an application object here, and for each one startApp() makes.
void setGenerousOpenLimit()
{
    Platform::Movie::setOpenTimeout(std::chrono::milliseconds(patienceMs));
}
const bool generousOpenLimit = [] {
    setGenerousOpenLimit();
    return true;
}();

// The arguments every application object of the program is made with; QApplication keeps
// references to both.
int appArgc = 0;
char **appArgv = nullptr;
std::unique_ptr<App> currentApp;

// The recorder made last that has not gone yet.
RecordingServices *liveRecorder = nullptr;

// An X server resets once its last client has gone, and turns connections away meanwhile: the
// next application object could not reach it. The program keeps a connection of its own open
// while application objects come and go.
xcb_connection_t *heldDisplay = nullptr;

void holdTheDisplay()
{
    if (!heldDisplay && QGuiApplication::platformName() == QLatin1String("xcb"))
        heldDisplay = xcb_connect(nullptr, nullptr);
}

void releaseTheDisplay()
{
    if (heldDisplay)
        xcb_disconnect(std::exchange(heldDisplay, nullptr));
}
} // namespace

QString mediaPath(const QString &name)
{
    return QStringLiteral(REELVIEW_TEST_MEDIA_DIR "/") + name;
}

RecordingServices::RecordingServices()
    : previous_(std::exchange(liveRecorder, this)),
      replaced_(std::make_unique<Platform::Services>(Platform::Services::instance()))
{
    install();
}

void RecordingServices::install()
{
    auto &s = Platform::Services::instance();
    s.messageBox = [this](const QString &text) {
        calls << QStringLiteral("box");
        messages << text;
    };
    s.beep = [this] {
        calls << QStringLiteral("beep");
        ++beeps;
    };
    s.bringToFront = [this] {
        calls << QStringLiteral("front");
        ++frontRequests;
    };
    s.openFileDialog = [this](const QStringList &filters, const QString &startFolder) {
        ++dialogsShown;
        lastDialogFilters = filters;
        lastDialogFolder = startFolder;
        return dialogAnswer;
    };
    s.showUrl = [this](const QString &address, const std::function<void()> &failed) {
        urls << address;
        if (browserMissing && failed)
            failed();
    };
}

RecordingServices::~RecordingServices()
{
    liveRecorder = previous_;
    Platform::Services::instance() = *replaced_;
}

void endApp()
{
    if (currentApp)
        holdTheDisplay();
    currentApp.reset();
}

App &startApp()
{
    // One application object at a time: the one there is goes before the next is made.
    endApp();
    currentApp = std::make_unique<App>(appArgc, appArgv);
    Startup(*currentApp);
    setGenerousOpenLimit();
    if (liveRecorder)
        liveRecorder->install();
    return *currentApp;
}

App &restartApp()
{
    endApp();
    return startApp();
}

int runWithApp(int argc, char **argv, QObject *testObject)
{
    Platform::MovieEngine::limitMallocArenas();
    QTemporaryDir preferences;
    Platform::setPreferencesFolderOverride(preferences.path());
    // No sound card here, and no test listens.
    Platform::MovieEngine::setAudioOutput("null");
    appArgc = argc;
    appArgv = argv;
    startApp();
    const int status = QTest::qExec(testObject, appArgc, appArgv);
    endApp();
    releaseTheDisplay();
    // The cores of the movies the tests opened finish shutting down before the program ends.
    Platform::MovieEngine::waitForShutdowns(QDeadlineTimer(kShutdownWait));
    return status;
}

QString makeMovie(const QString &path, const QStringList &arguments)
{
    if (QFile::exists(path))
        return path;
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"),
                 QStringList{"-nostdin", "-loglevel", "error", "-y"} + arguments + QStringList{path});
    if (!ffmpeg.waitForFinished(60000) || ffmpeg.exitStatus() != QProcess::NormalExit || ffmpeg.exitCode() != 0)
        return {};
    return path;
}

std::shared_ptr<Platform::Movie> openAsMovie(const QString &path)
{
    std::shared_ptr<Platform::Movie> movie;
    QEventLoop loop;
    const auto opening = Platform::Movie::open(path, {}, [&](std::shared_ptr<Platform::Movie> opened) {
        movie = std::move(opened);
        loop.quit();
    });
    if (opening)
        loop.exec();
    return movie;
}

bool loadMovieAndWait(MainWindow *window, const QString &file)
{
    window->loadMovie(file);
    return QTest::qWaitFor([window] { return !window->isOpening(); }, TestSupport::patienceMs);
}

double settledPosition(const Platform::Movie &movie)
{
    double last = movie.position();
    const bool settled = QTest::qWaitFor(
        [&movie, &last] {
            QTest::qWait(100);
            const double now = movie.position();
            return std::exchange(last, now) == now;
        },
        patienceMs);
    if (!settled)
        qWarning("the movie's position never stopped changing (%f)", last);
    return last;
}

QString chooseMenuCommand(const QString &name)
{
    MenuDispatcher &dispatcher = MenuDispatcher::instance();
    if (!dispatcher.hasWindowHandler(name))
        return QStringLiteral("unbound");
    bool threw = false;
    const Platform::UnhandledExceptionHandler previous = Platform::unhandledExceptionHandler();
    const auto restore = qScopeGuard([&previous] { Platform::setUnhandledExceptionHandler(previous); });
    Platform::setUnhandledExceptionHandler([&threw, &name](const std::exception *error) {
        threw = true;
        qWarning("%s threw: %s", qPrintable(name), error ? error->what() : "an unknown exception");
    });
    const bool handled = dispatcher.dispatch(name);
    if (threw)
        return QStringLiteral("threw");
    return handled ? QStringLiteral("handled") : QStringLiteral("unhandled");
}

int screenWidth() { return QGuiApplication::primaryScreen()->geometry().width(); }
int screenHeight() { return QGuiApplication::primaryScreen()->geometry().height(); }

} // namespace TestSupport
