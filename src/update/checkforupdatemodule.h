#pragma once

#include <QString>

#include <chrono>
#include <functional>

class QObject;

// Starts the update check at launch. UI thread only.
namespace CheckForUpdateModule {

// When the update check is on, starts one worker and returns at once; when it is off, does
// nothing at all (no thread, no connection). A notice the worker finds due reaches the
// receiver set below, on the receiver's thread.
void checkForUpdate();

// Where the notice goes: show(notice) runs as a queued call on receiver's thread. A notice
// arriving after the receiver was replaced, cleared (nullptr) or destroyed is dropped; the
// owner clears it before the user interface is torn down.
void setNoticeReceiver(QObject *receiver, std::function<void(const QString &notice)> show);

// Tests ask their own server ("127.0.0.1:port") with their own time-out; an empty address
// goes back to the maker's host and 10 s. The application object does so as it goes.
void setServerOverride(const QString &address, std::chrono::milliseconds timeout = std::chrono::seconds(10));

} // namespace CheckForUpdateModule
