#pragma once

#include <QObject>
#include <QPoint>

class QCoreApplication;

namespace Platform {

// Watches every event of the application. It gives the pointer back with the first mouse move
// after it was hidden, wherever the pointer is, and keeps where the pointer was last seen: the
// movie window's timers ask ten times a second, and asking the X server is a round trip that
// wakes it and Reelview each time. While the pointer is over one of Reelview's windows every
// move reaches the application; once it has left them, where it is is asked each time, as its
// moves reach Reelview no more.
// Installed once per application object at start-up (installWindowSystemHooks), as its child: it
// goes with the application. UI thread only.
class PointerWatcher : public QObject {
public:
    // Makes the watcher of app and installs it as app's event filter.
    static void install(QCoreApplication &app);
    // The watcher of the application that runs; nullptr while none is installed (no application
    // object, or one whose start-up did not install it).
    static PointerWatcher *instance();

    // The pointer's position in global screen coordinates.
    QPoint position();
    // Whether every move of the pointer reaches the application as an event, so the position
    // changes only with one: the pointer is over one of Reelview's windows.
    bool follows() const { return known_; }

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit PointerWatcher(QObject *parent);

    // Whether the pointer is over one of Reelview's windows: Qt marks the window under the
    // pointer from the window system's enter and leave events.
    static bool overReelview();
    void seen(QEvent *event);

    QPoint position_;
    // Whether position_ follows the pointer: it is over one of Reelview's windows, whose events
    // bring every move here.
    bool known_ = false;
};

} // namespace Platform
