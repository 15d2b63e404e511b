#include "app/startup.h"

#include "app/app.h"
#include "menu/menu.h"
#include "menu/menudispatcher.h"
#include "platform/process/exception.h"
#include "platform/process/localisation.h"
#include "player/filetypes.h"

#include <QTimer>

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

void queueLaunchEvents(App &app, const QStringList &files)
{
    QTimer::singleShot(0, &app, [&app, files] {
        Platform::runGuarded([&app] { app.Event_Open(); });
        for (const QString &file : files)
            Platform::runGuarded([&app, file] { app.Event_OpenDocument(file); });
    });
}
