#include "menu/menudispatcher.h"

#include "menu/menu.h"
#include "platform/process/exception.h"

MenuDispatcher &MenuDispatcher::instance()
{
    Menu *bar = Menu::existingInstance();
    if (!bar)
        throw Platform::NilObjectException();
    return bar->dispatcher();
}

void MenuDispatcher::registerWindowHandler(const QString &name, Handler handler)
{
    window_.insert(name, std::move(handler));
}

void MenuDispatcher::registerApplicationHandler(const QString &name, Handler handler)
{
    application_.insert(name, std::move(handler));
}

void MenuDispatcher::clearWindowHandlers()
{
    window_.clear();
}

bool MenuDispatcher::dispatch(const QString &name)
{
    // One guard around both: a handler that throws ends the command, as any event handler's
    // exception ends its event, and the application's handler does not run after it.
    // Copies: a handler may register or clear handlers while it runs.
    return Platform::runGuardedBool([this, &name] {
        if (const auto it = window_.constFind(name); it != window_.cend()) {
            const Handler handler = it.value();
            if (handler())
                return true;
        }
        if (const auto it = application_.constFind(name); it != application_.cend()) {
            const Handler handler = it.value();
            return handler();
        }
        return false;
    });
}
