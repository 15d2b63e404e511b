#pragma once

#include <QHash>
#include <QString>
#include <functional>

// Menu commands travel by item name. The movie window's handler for a name runs first; unless
// it returns true, the application's handler for that name runs.
class MenuDispatcher {
public:
    using Handler = std::function<bool()>;

    static MenuDispatcher &instance();

    void registerWindowHandler(const QString &name, Handler handler);
    void registerApplicationHandler(const QString &name, Handler handler);
    // The movie window's handlers go when it is destroyed.
    void clearWindowHandlers();

    bool hasWindowHandler(const QString &name) const { return window_.contains(name); }
    bool hasApplicationHandler(const QString &name) const { return application_.contains(name); }

    // Runs the command of that name, guarded; true when a handler reported it handled.
    bool dispatch(const QString &name);

private:
    QHash<QString, Handler> window_;
    QHash<QString, Handler> application_;
};
