#include "app/menudispatcher.h"

#include "platform/exception.h"

MenuDispatcher &MenuDispatcher::instance()
{
    static MenuDispatcher dispatcher;
    return dispatcher;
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
    // Copies: a handler may register or clear handlers while it runs.
    if (const auto it = window_.constFind(name); it != window_.cend()) {
        const Handler handler = it.value();
        if (Platform::runGuardedBool(handler))
            return true;
    }
    if (const auto it = application_.constFind(name); it != application_.cend()) {
        const Handler handler = it.value();
        return Platform::runGuardedBool(handler);
    }
    return false;
}
