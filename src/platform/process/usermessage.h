#pragma once

#include <QString>
#include <functional>

namespace Platform {

// How every room below the application object tells the person something: the application
// object installs itself here once it is registered (its displayMessage: front, beep, modal box)
// and removes itself when it goes.
using DisplayMessageHandler = std::function<void(const QString &text)>;
void setDisplayMessageHandler(DisplayMessageHandler handler);

// Shows text through the installed handler; raises NilObjectException while none is installed
// (before start-up has registered the application object), as any missing object does.
void displayMessage(const QString &text);

} // namespace Platform
