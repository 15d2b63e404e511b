#include "platform/window/x11blackwindow.h"

#include <QGuiApplication>
#include <QWidget>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>

#include <cstdlib>
#include <vector>
#include <xcb/shape.h>
#include <xcb/shm.h>
#include <xcb/xcb.h>

namespace Platform {

namespace {

// Qt's connection to the X server, while there is one.
xcb_connection_t *qtConnection()
{
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

// Whether the display is on this machine (":0", "unix:0", a socket's path): only there does Qt
// draw its windows in memory it shares with the server.
bool isLocalDisplay(const QByteArray &name)
{
    return name.startsWith(':') || name.startsWith("unix:") || name.startsWith('/');
}

// Whether a window of that visual shows pixel 0 as opaque black: true colour of depth 24 (a
// 32-bit visual's pixel 0 is transparent).
bool blackIsPixelZero(xcb_connection_t *connection, xcb_visualid_t id)
{
    for (auto screens = xcb_setup_roots_iterator(xcb_get_setup(connection)); screens.rem; xcb_screen_next(&screens)) {
        for (auto depths = xcb_screen_allowed_depths_iterator(screens.data); depths.rem; xcb_depth_next(&depths)) {
            for (auto visuals = xcb_depth_visuals_iterator(depths.data); visuals.rem; xcb_visualtype_next(&visuals)) {
                if (visuals.data->visual_id == id)
                    return depths.data->depth == 24 && visuals.data->_class == XCB_VISUAL_CLASS_TRUE_COLOR;
            }
        }
    }
    return false;
}

} // namespace

std::unique_ptr<X11BlackWindow> X11BlackWindow::create(QWidget *topLevel)
{
    if (!topLevel || QGuiApplication::platformName() != QLatin1String("xcb"))
        return nullptr;
    const QWindow *handle = topLevel->windowHandle();
    const auto parent = uint32_t(topLevel->internalWinId());
    // Drawn with OpenGL, the window's picture is composed differently; it stays as it was.
    if (!handle || !parent || handle->surfaceType() != QSurface::RasterSurface)
        return nullptr;
    xcb_connection_t *c = qtConnection();
    if (!c || xcb_connection_has_error(c) || !isLocalDisplay(qgetenv("DISPLAY")))
        return nullptr;
    const xcb_query_extension_reply_t *shm = xcb_get_extension_data(c, &xcb_shm_id);
    const xcb_query_extension_reply_t *shape = xcb_get_extension_data(c, &xcb_shape_id);
    if (!shm || !shm->present || !shape || !shape->present)
        return nullptr;
    // An input shape needs SHAPE 1.1.
    xcb_shape_query_version_reply_t *version = xcb_shape_query_version_reply(c, xcb_shape_query_version(c), nullptr);
    const bool inputShapes = version && (version->major_version > 1 || version->minor_version >= 1);
    std::free(version);
    if (!inputShapes)
        return nullptr;
    xcb_get_window_attributes_reply_t *attributes =
        xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, parent), nullptr);
    const bool black = attributes && blackIsPixelZero(c, attributes->visual);
    std::free(attributes);
    if (!black)
        return nullptr;

    const uint32_t window = xcb_generate_id(c);
    const uint32_t background[] = {0};
    xcb_generic_error_t *error = xcb_request_check(
        c, xcb_create_window_checked(c, XCB_COPY_FROM_PARENT, window, parent, 0, 0, 1, 1, 0,
                                     XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, XCB_CW_BACK_PIXEL,
                                     background));
    if (error) {
        std::free(error);
        return nullptr;
    }
    // Nothing of the pointer's lands here.
    xcb_shape_rectangles(c, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_INPUT, XCB_CLIP_ORDERING_UNSORTED, window, 0, 0, 0, nullptr);
    // Beneath every other child of the top-level (the movie's picture window among them).
    const uint32_t below[] = {XCB_STACK_MODE_BELOW};
    xcb_configure_window(c, window, XCB_CONFIG_WINDOW_STACK_MODE, below);
    xcb_flush(c);
    return std::unique_ptr<X11BlackWindow>(new X11BlackWindow(parent, window));
}

X11BlackWindow::~X11BlackWindow()
{
    xcb_connection_t *c = qtConnection();
    if (forgotten_ || !c)
        return;
    xcb_destroy_window(c, window_);
    xcb_flush(c);
}

void X11BlackWindow::place(const QSize &size, const QRegion &black)
{
    xcb_connection_t *c = qtConnection();
    if (forgotten_ || !c || size.isEmpty())
        return;
    bool sent = false;
    if (size != size_) {
        const uint32_t values[] = {uint32_t(size.width()), uint32_t(size.height())};
        xcb_configure_window(c, window_, XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, values);
        size_ = size;
        sent = true;
    }
    const bool shown = !black.isEmpty();
    if (shown && black != black_) {
        std::vector<xcb_rectangle_t> rectangles;
        // X's coordinates are 16-bit.
        for (const QRect &r : black & QRect(0, 0, 32767, 32767))
            rectangles.push_back({int16_t(r.x()), int16_t(r.y()), uint16_t(r.width()), uint16_t(r.height())});
        xcb_shape_rectangles(c, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_BOUNDING, XCB_CLIP_ORDERING_YX_BANDED, window_, 0, 0,
                             uint32_t(rectangles.size()), rectangles.data());
        black_ = black;
        sent = true;
    }
    if (shown != mapped_) {
        shown ? xcb_map_window(c, window_) : xcb_unmap_window(c, window_);
        mapped_ = shown;
        sent = true;
    }
    if (sent)
        xcb_flush(c);
}

} // namespace Platform
