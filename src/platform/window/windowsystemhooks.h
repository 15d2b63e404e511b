#pragma once

class QApplication;

namespace Platform {

// What Reelview adds to the application's handling of the window system, installed once by each
// application object as it is made, before any window exists. Everything installed is owned by
// app (a child of it, or a connection with it as context) and goes with it:
// - on X11, what Qt has asked of the X server is sent before the event loop sleeps;
// - the pointer watcher (PointerWatcher), which sees every mouse event of the application.
// UI thread.
void installWindowSystemHooks(QApplication &app);

} // namespace Platform
