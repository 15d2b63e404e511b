#pragma once

#include <QPoint>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace Platform {

// The desktop services Reelview asks for, each replaceable so a test can record what a person
// would have seen instead of waiting for one. The defaults talk to the real desktop.
struct Services {
    // Modal: returns when the person dismisses the box.
    std::function<void(const QString &text)> messageBox;
    std::function<void()> beep;
    // Brings the application to the front (raise and activate its active window).
    std::function<void()> bringToFront;
    // Modal open-file dialog, opening on startFolder when that is an existing folder (the
    // person's home folder otherwise); nullopt when cancelled.
    std::function<std::optional<QString>(const QStringList &nameFilters, const QString &startFolder)> openFileDialog;
    // Opens address (a host and a path, no scheme) in the person's web browser. Calls failed, on
    // the UI thread, at once or once the desktop has answered, when it could not open it; never
    // once the application is closing down.
    std::function<void(const QString &address, std::function<void()> failed)> showUrl;
    // Pointer position in global screen coordinates.
    std::function<QPoint()> pointerPosition;
    // Whether pointerPosition changes only with an event the application receives (the pointer
    // is over one of its windows), so what is read from it stays until some event comes.
    std::function<bool()> pointerFollowed;
    // Hides the pointer until the mouse next moves.
    std::function<void()> obscureCursor;
    // Whether Reelview is the active application.
    std::function<bool()> frontmost;

    // The services in force, process-wide; UI thread. Whoever replaces one (a test's recorder,
    // the quit by signal that sends messages to the standard error stream) does so for the
    // application object that runs: it puts them back (reset) as it goes.
    static Services &instance();
    // Puts every service back to the real desktop's.
    void reset();
};

// Opens a page of the web through showUrl; when the desktop can't open it, tells the person so,
// with the address, through displayMessage. UI thread.
void showWebPage(const QString &address);
// The message then shown, for the address as the browser would have been given it.
QString WebPageNotOpenedMessage(const QString &address);

} // namespace Platform
