#pragma once

#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

class QObject;

class App;
class MainWindow;
namespace Platform {
class Movie;
struct Services;
}

// Shared helpers for Reelview's tests.
namespace TestSupport {

// How long a test waits for something that takes a moment on a quiet machine (a picture, a
// reply, a position reached): far longer, so that a busy two-core machine passes too. Every such
// wait ends as soon as what it waits for has happened, so a quick machine never pays for it.
constexpr int patienceMs = 60000;

// A generated fixture movie by file name (see make_media.sh).
QString mediaPath(const QString &name);

// Replaces the desktop services with recorders for the lifetime of the object: message boxes,
// beeps, front requests and opened addresses are recorded; the open-file dialog answers with
// dialogAnswer (nullopt: cancelled). An application object that goes puts the desktop's own
// services back; the recorder made last (and not yet gone) is put in again for the next one
// startApp() makes, so a recorder records across restartApp(). Its end brings back the services
// it replaced.
class RecordingServices {
public:
    RecordingServices();
    ~RecordingServices();
    RecordingServices(const RecordingServices &) = delete;
    RecordingServices &operator=(const RecordingServices &) = delete;

    // Puts the recorders in place of the services in force.
    void install();

    QStringList messages;
    QStringList urls;
    // The desktop can't open addresses: each one's failure is reported as it is asked for.
    bool browserMissing = false;
    int beeps = 0;
    int frontRequests = 0;
    int dialogsShown = 0;
    QStringList lastDialogFilters;
    // The folder the dialog was asked to open on (empty: none, the dialog opens on the home folder).
    QString lastDialogFolder;
    std::optional<QString> dialogAnswer;
    // The order in which front, beep and box happened ("front", "beep", "box").
    QStringList calls;

private:
    RecordingServices *previous_ = nullptr;
    std::unique_ptr<Platform::Services> replaced_;
};

// Makes a movie at path with ffmpeg from `arguments` (its inputs and codec options, everything
// between the global options and the output file), or keeps the file already there. The path, or
// the empty text when ffmpeg failed. For sizes and shapes the shared fixtures don't have.
QString makeMovie(const QString &path, const QStringList &arguments);

// Chooses the menu command of that name through the dispatcher, as the menu item does. Says what
// came of it: "unhandled" (a handler ran and did not claim the command), "handled", "unbound"
// (no window handler has that name) or "threw" (a handler's exception, which a message box would
// otherwise report, is printed as a warning instead).
QString chooseMenuCommand(const QString &name);

// The file opened as a movie, waiting for the end of the open while the event loop runs (the
// program itself never waits: it goes on with the rest of the open when libmpv has read the file).
// nullptr when it is no movie.
std::shared_ptr<Platform::Movie> openAsMovie(const QString &path);

// MainWindow::loadMovie, waiting until the open and whatever waited for it have run. False when
// it had not ended within the patience.
bool loadMovieAndWait(MainWindow *window, const QString &file);

// The movie's position once it has stopped changing (after a stop, the frame already on its way
// still lands): the same reading twice, 100 ms apart, within the patience.
double settledPosition(const Platform::Movie &movie);

// The size of the offscreen main screen this run was started with.
int screenWidth();
int screenHeight();

// A test program with Reelview's real application object, started as the program starts it
// (file types, menu bar, application handlers) and with its preference folder in a temporary
// folder, never the user's.
int runWithApp(int argc, char **argv, QObject *testObject);

// The application object of a runWithApp program. Tests start from a launch's state by making a
// new one rather than by undoing what another test did: the application object that goes takes
// its windows, its menu bar with the handlers bound to it and the values of its run with it (see
// App), and the next one starts as a launch does.
//
// Ends the application object and makes a fresh one: App, then Startup, in the test program's
// setting (the process's preference folder and silent sound, which runWithApp chose; the tests'
// limit for an open, set again for each application object). The App it returns lasts until the
// next restartApp() or endApp().
App &restartApp();
// Only ends it: for a test of what happens while there is none. startApp() makes the next one.
void endApp();
App &startApp();

} // namespace TestSupport

#define REELVIEW_TEST_MAIN(TestClass)                                                              \
    int main(int argc, char **argv)                                                                \
    {                                                                                              \
        TestClass test;                                                                            \
        return TestSupport::runWithApp(argc, argv, &test);                                         \
    }
