#include "platform/window/windowsystemhooks.h"

#include "platform/window/pointerwatcher.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

namespace Platform {

namespace {

// Qt's X11 back-end sends what it asked of the X server (a window's opacity, its properties)
// when it next handles X events or paints, not before the event loop sleeps. Reelview used to
// ask the X server for the pointer ten times a second, which sent them as a side effect; without
// that, a fading window would wait for the next mouse move. Sent before every sleep instead (a
// write only when something is waiting).
void sendWindowSystemRequestsBeforeSleeping(QApplication &app)
{
    auto *x11 = app.nativeInterface<QNativeInterface::QX11Application>();
    QAbstractEventDispatcher *dispatcher = QAbstractEventDispatcher::instance(app.thread());
    if (!x11 || !x11->connection() || !dispatcher)
        return;
    xcb_connection_t *connection = x11->connection();
    // The connection is the application's: with it as context, the hook goes with it.
    QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, &app, [connection] { xcb_flush(connection); });
}

} // namespace

void installWindowSystemHooks(QApplication &app)
{
    sendWindowSystemRequestsBeforeSleeping(app);
    PointerWatcher::install(app);
}

} // namespace Platform
