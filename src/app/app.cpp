#include "app/app.h"

#include "dialogs/aboutwindow.h"
#include "dialogs/preferenceswindow.h"
#include "menu/menu.h"
#include "platform/movie/earlyopen.h"
#include "platform/movie/movie.h"
#include "platform/process/appidentity.h"
#include "platform/process/exception.h"
#include "platform/process/usermessage.h"
#include "platform/window/appicon.h"
#include "platform/window/services.h"
#include "platform/window/windowsystemhooks.h"
#include "player/filetypes.h"
#include "player/mainwindow.h"
#include "prefs/commonpreferencesmodule.h"
#include "prefs/preferencesmodule.h"
#include "update/checkforupdatemodule.h"

#include <QMouseEvent>
#include <QThread>

#include <clocale>
#include <typeinfo>

namespace {
App *registeredApp = nullptr;
}

App::App(int &argc, char **argv) : QApplication(argc, argv)
{
    // Qt takes the locale from the environment; libmpv refuses to work unless numbers use ".".
    std::setlocale(LC_NUMERIC, "C");
    setApplicationName(Platform::applicationName());
    // No display name: Qt would add it to every window title on X11 ("clip.mp4 — Reelview"),
    // and the titles are the movie's name, "Reelview" and "Preferences" alone.
    setApplicationVersion(Platform::versionText());
    setDesktopFileName(QStringLiteral("reelview"));
    // Every window of the program, dialogs included, shows it.
    setWindowIcon(Platform::applicationIcon());
    // Before any window exists; they go with this object.
    Platform::installWindowSystemHooks(*this);
    Platform::setUnhandledExceptionHandler([this](const std::exception *error) { Event_UnhandledException(error); });
    // The update notice comes from the worker as a queued call. Closing the movie window is
    // quitting: a notice that comes in after that is dropped, and from aboutToQuit on none is
    // delivered at all.
    CheckForUpdateModule::setNoticeReceiver(this, [this](const QString &notice) {
        const MainWindow *window = MainWindow::existingInstance();
        if (window && window->isVisible())
            displayMessage(notice);
    });
    connect(this, &QCoreApplication::aboutToQuit, this, [] { CheckForUpdateModule::setNoticeReceiver(nullptr, {}); });
    connect(this, &QCoreApplication::aboutToQuit, this, [this] { Platform::runGuarded([this] { Event_Close(); }); });
}

App::~App()
{
    // The windows first, while the window system is still there for them: an About window
    // stands above the movie window, the Preferences window is on its own, and the movie window
    // gives the bar back (and its handlers with it) as it goes. Then the bar itself, with the
    // application's handlers.
    AboutWindow::deleteAll();
    delete PreferencesWindow::existingInstance();
    delete MainWindow::existingInstance();
    delete menuBar_;
    // The movie read at launch, when its open never came (a quit before it).
    Platform::EarlyOpen::discard();

    // The values of the run, as the process releases them at its end: the preference dictionary
    // and the file types; then the preference values as a launch finds them, the desktop's own
    // services in place of a replacement (a recorder's, the quit by signal's), and what tests set
    // for the run (the update check's server, the open's limit) back to Reelview's own.
    CommonPreferencesModule::release();
    FileTypes::Release();
    PreferencesModule::restoreDefaults();
    Platform::Services::instance().reset();
    CheckForUpdateModule::setNoticeReceiver(nullptr, {});
    CheckForUpdateModule::setServerOverride({});
    Platform::Movie::setOpenTimeout(Platform::Movie::defaultOpenTimeout);
    Platform::setUnhandledExceptionHandler({});
    if (registeredApp == this) {
        registeredApp = nullptr;
        Platform::setDisplayMessageHandler({});
    }
}

App *App::registered()
{
    return registeredApp;
}

void App::registerAsApplicationObject()
{
    registeredApp = this;
    // From now on the rooms below reach displayMessage without knowing the application object.
    Platform::setDisplayMessageHandler([this](const QString &text) { displayMessage(text); });
}

void App::setMenuBar(Menu *bar)
{
    menuBar_ = bar;
}

Menu *App::menuBar() const
{
    return menuBar_;
}

void App::displayMessage(const QString &text)
{
    auto &services = Platform::Services::instance();
    services.bringToFront();
    services.beep();
    services.messageBox(text);
}

void App::quitApplication()
{
    MainWindow *window = MainWindow::instance();
    if (!window)
        throw Platform::NilObjectException();
    window->close();
}

void App::Event_Open()
{
    PreferencesModule::loadPreferences();
    CheckForUpdateModule::checkForUpdate();
    MainWindow *window = MainWindow::instance();
    if (!window)
        throw Platform::NilObjectException();
    window->show();
}

void App::Event_OpenDocument(const QString &file)
{
    MainWindow *window = MainWindow::instance();
    if (!window)
        throw Platform::NilObjectException();
    window->show();
    MainWindow::instance()->loadMovie(file);
}

void App::Event_Close()
{
    PreferencesModule::savePreferences();
}

bool App::Event_HandleAppleEvent(const QString &eventClass, const QString &eventID)
{
    if (eventClass == QLatin1String("aevt") && eventID == QLatin1String("quit")) {
        quitApplication();
        return true;
    }
    return false;
}

QString App::unhandledExceptionReport(const std::exception *error)
{
    const QString heading = QStringLiteral("Unhandled exception");
    if (!error)
        return heading;
    const QString eol = QStringLiteral("\n");
    const auto *own = dynamic_cast<const Platform::RuntimeException *>(error);
    const QString typeName = own ? own->typeName() : Platform::demangledName(typeid(*error).name());
    const int number = own ? own->errorNumber() : 0;
    const QString message = own ? own->message() : QString::fromLocal8Bit(error->what());
    const QStringList stack = own ? own->stack() : QStringList();

    QString report = QStringLiteral("Type: ") + typeName;
    report += eol + QStringLiteral("Number: ") + QString::number(number);
    if (!message.isEmpty())
        report += eol + QStringLiteral("Message: ") + message;
    for (qsizetype i = 0; i <= std::min<qsizetype>(3, stack.size() - 1); ++i) {
        report += eol + (i == 0 ? QStringLiteral("Stack: ") : QStringLiteral("- ")) + stack.at(i);
        QThread::yieldCurrentThread();
    }
    return heading + eol + report;
}

bool App::Event_UnhandledException(const std::exception *error)
{
    displayMessage(unhandledExceptionReport(error));
    return true;
}

bool App::HelpDocumentation_Action()
{
    Platform::showWebPage(Platform::webHost() + QStringLiteral("/contentsgrid.php"));
    return true;
}

bool App::HelpTranslate_Action()
{
    Platform::showWebPage(Platform::webHost() + QStringLiteral("/translate.php"));
    return true;
}

bool App::HelpContact_Action()
{
    Platform::showWebPage(Platform::webHost() + QStringLiteral("/contacts.php"));
    return true;
}

bool App::HelpWebsite_Action()
{
    Platform::showWebPage(Platform::webHost());
    return true;
}

bool App::AppleQuit_Action()
{
    quitApplication();
    return true;
}

// An About window that already exists is only shown again: its fade goes on where it is.
bool App::AppleAbout_Action()
{
    AboutWindow *window = AboutWindow::instance();
    if (!window)
        throw Platform::NilObjectException();
    window->stayAbove(MainWindow::existingInstance());
    window->show();
    window->raise();
    return true;
}

bool App::ApplePreferences_Action()
{
    PreferencesWindow *window = PreferencesWindow::instance();
    if (!window)
        throw Platform::NilObjectException();
    window->showModeless();
    return true;
}

bool App::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        Platform::reportCurrentException();
        return false;
    }
}
