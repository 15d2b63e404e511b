#pragma once

#include <QHash>
#include <QString>
#include <cstddef>
#include <functional>

// Menu commands travel by item name. The movie window's handler for a name runs first; unless
// it returns true, the application's handler for that name runs. Each menu bar owns one (see
// Menu::dispatcher): the handlers go with the bar. UI thread only.
class MenuDispatcher {
public:
    using Handler = std::function<bool()>;

    // The application's bar's (Menu::existingInstance); raises Platform::NilObjectException
    // while no bar is built.
    static MenuDispatcher &instance();

    void registerWindowHandler(const QString &name, Handler handler);
    void registerApplicationHandler(const QString &name, Handler handler);
    // The movie window's handlers go when it is destroyed.
    void clearWindowHandlers();

    bool hasWindowHandler(const QString &name) const { return window_.contains(name); }
    bool hasApplicationHandler(const QString &name) const { return application_.contains(name); }

    // Runs the command of that name, guarded; true when a handler reported it handled.
    bool dispatch(const QString &name);

    // One row of a handler table: an item name and the member that handles it.
    template <class Owner>
    struct Binding {
        const char *name;
        bool (Owner::*handler)();
    };

    // Registers every row of table on owner, through registerWindowHandler or
    // registerApplicationHandler.
    template <class Owner, std::size_t N>
    void bind(Owner *owner, const Binding<Owner> (&table)[N],
              void (MenuDispatcher::*registration)(const QString &, Handler))
    {
        for (const Binding<Owner> &row : table) {
            const auto handler = row.handler;
            (this->*registration)(QString::fromLatin1(row.name), [owner, handler] { return (owner->*handler)(); });
        }
    }

private:
    QHash<QString, Handler> window_;
    QHash<QString, Handler> application_;
};
