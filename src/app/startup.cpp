#include "app/startup.h"

#include "app/app.h"
#include "menu/menu.h"
#include "menu/menudispatcher.h"
#include "platform/process/exception.h"
#include "platform/process/filename.h"
#include "platform/process/localisation.h"
#include "platform/window/services.h"
#include "player/filetypes.h"
#include "player/mainwindow.h"

#include <QTimer>

#include <cstdio>
#include <memory>
#include <utility>

namespace {

void NewAppInstance(App &app)
{
    app.setMenuBar(Menu::instance());
    app.registerAsApplicationObject();
}

void ApplicationAddMenuHandlers()
{
    App *app = App::registered();
    if (!app)
        throw Platform::NilObjectException();
    static const MenuDispatcher::Binding<App> bindings[] = {
        {"HelpDocumentation", &App::HelpDocumentation_Action},
        {"HelpTranslate", &App::HelpTranslate_Action},
        {"AppleAbout", &App::AppleAbout_Action},
        {"AppleQuit", &App::AppleQuit_Action},
        {"HelpContact", &App::HelpContact_Action},
        {"HelpWebsite", &App::HelpWebsite_Action},
        {"ApplePreferences", &App::ApplePreferences_Action},
    };
    MenuDispatcher::instance().bind(app, bindings, &MenuDispatcher::registerApplicationHandler);
}

} // namespace

void Startup(App &app)
{
    Platform::installTranslations();
    FileTypes::Initialize();
    NewAppInstance(app);
    ApplicationAddMenuHandlers();
}

bool quitting()
{
    const MainWindow *window = MainWindow::existingInstance();
    return window && !window->isVisible();
}

DocumentQueue::Opener documentOpener(App &app)
{
    return [&app](const QString &file, const std::function<void()> &finished) {
        if (quitting()) {
            std::fprintf(stderr, "reelview: quitting; not opened: %s\n", qUtf8Printable(Platform::printableText(file)));
            return finished();
        }
        Platform::runGuarded([&app, &file] { app.Event_OpenDocument(file); });
        MainWindow *window = MainWindow::existingInstance();
        if (!window || !window->isOpening())
            return finished(); // done already: a file that isn't there has had its message
        // libmpv reads the file while the event loop runs: the next file's turn comes once this
        // open, its message (if any) and whatever waited for it are over.
        auto connection = std::make_shared<QMetaObject::Connection>();
        *connection = QObject::connect(window, &MainWindow::openingFinished, window, [connection, finished] {
            QObject::disconnect(*connection);
            finished();
        });
    };
}

void queueLaunchEvents(App &app, DocumentQueue &documents)
{
    QTimer::singleShot(0, &documents, [&app, &documents] {
        // Marked before the event runs: a quit that comes while its message (no preferences
        // folder) is up must end that box, not wait behind it.
        app.launch().opened = true;
        Platform::runGuarded([&app] { app.Event_Open(); });
        documents.start();
        if (std::exchange(app.launch().quitAfterOpen, false))
            quitOnSignal(app);
    });
}

void quitOnSignal(App &app)
{
    // A message may hold a file name, which may hold anything: shown escaped, on one line.
    Platform::Services::instance().messageBox = [](const QString &text) {
        std::fprintf(stderr, "reelview: %s\n", qUtf8Printable(Platform::printableText(text)));
    };
    // Before the Open event the preferences aren't loaded: quitting now would save the defaults
    // over the user's file, and the Open event would show the closed movie window again.
    if (!app.launch().opened) {
        app.launch().quitAfterOpen = true;
        return;
    }
    Platform::runGuarded([&app] { app.Event_HandleAppleEvent(QStringLiteral("aevt"), QStringLiteral("quit")); });
    // Ends every event loop, a message box's too: a quit by signal that came while a box was up
    // (the Quit command's message about the preference file, say) doesn't wait on a person.
    QCoreApplication::exit(0);
}
