#include "platform/movie/x11picturewindow.h"

#include "platform/movie/movielog.h"

#include <QGuiApplication>
#include <QSysInfo>

#include <cstdlib>
#include <cstring>
#include <map>
#include <utility>
#include <vector>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <xcb/shape.h>
#include <xcb/shm.h>
#include <xcb/xcb.h>

namespace Platform {

// One connection to the X server of its own, shared by a picture window and every buffer made for
// it (a buffer may outlive the window: the surface's last picture is kept for reading).
class X11Connection {
public:
    explicit X11Connection(xcb_connection_t *connection) : connection(connection) {}
    ~X11Connection() { xcb_disconnect(connection); }

    xcb_connection_t *const connection;
    uint8_t completionEvent = 0;

    // The MIT-SHM segment of each buffer still alive, by its first pixel's address.
    std::mutex mutex;
    std::map<const void *, uint32_t> segments;
};

namespace {

struct Segment {
    std::shared_ptr<X11Connection> connection;
    uint32_t id = 0;
    void *memory = nullptr;
};

// Any thread: the last reference to a buffer went.
void releaseSegment(void *info)
{
    auto *segment = static_cast<Segment *>(info);
    {
        std::lock_guard lock(segment->connection->mutex);
        segment->connection->segments.erase(segment->memory);
    }
    xcb_shm_detach(segment->connection->connection, segment->id);
    xcb_flush(segment->connection->connection);
    ::shmdt(segment->memory);
    delete segment;
}

// Memory of that many bytes which the server has attached as MIT-SHM segment id; nullptr when the
// server can't (a segment it can't see, as on a display across the network). The segment is
// marked for removal at once: it goes with its last user, also when Reelview ends abruptly.
void *attachSegment(xcb_connection_t *connection, size_t bytes, uint32_t *id)
{
    const int shmId = ::shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
    if (shmId < 0)
        return nullptr;
    void *memory = ::shmat(shmId, nullptr, 0);
    if (memory == reinterpret_cast<void *>(-1)) {
        ::shmctl(shmId, IPC_RMID, nullptr);
        return nullptr;
    }
    *id = xcb_generate_id(connection);
    xcb_generic_error_t *error = xcb_request_check(connection, xcb_shm_attach_checked(connection, *id, uint32_t(shmId), 0));
    ::shmctl(shmId, IPC_RMID, nullptr);
    if (error) {
        std::free(error);
        ::shmdt(memory);
        return nullptr;
    }
    return memory;
}

template <typename Reply>
struct Freed {
    Reply *reply;
    ~Freed() { std::free(reply); }
    Reply *operator->() const { return reply; }
    explicit operator bool() const { return reply != nullptr; }
};

// The visual of that id on the connection's screens, or nullptr.
const xcb_visualtype_t *findVisual(xcb_connection_t *connection, xcb_visualid_t id, uint8_t *depth)
{
    for (auto screens = xcb_setup_roots_iterator(xcb_get_setup(connection)); screens.rem; xcb_screen_next(&screens)) {
        for (auto depths = xcb_screen_allowed_depths_iterator(screens.data); depths.rem; xcb_depth_next(&depths)) {
            for (auto visuals = xcb_depth_visuals_iterator(depths.data); visuals.rem; xcb_visualtype_next(&visuals)) {
                if (visuals.data->visual_id == id) {
                    *depth = depths.data->depth;
                    return visuals.data;
                }
            }
        }
    }
    return nullptr;
}

// Whether the server takes a picture of that depth as 32-bit pixels 0xAARRGGBB (Qt's ARGB32) in
// this machine's byte order.
bool takesQtPixels(xcb_connection_t *connection, const xcb_visualtype_t &visual, uint8_t depth)
{
    const xcb_setup_t *setup = xcb_get_setup(connection);
    const bool littleEndian = QSysInfo::ByteOrder == QSysInfo::LittleEndian;
    if (setup->image_byte_order != (littleEndian ? XCB_IMAGE_ORDER_LSB_FIRST : XCB_IMAGE_ORDER_MSB_FIRST))
        return false;
    bool thirtyTwoBits = false;
    for (auto formats = xcb_setup_pixmap_formats_iterator(setup); formats.rem; xcb_format_next(&formats))
        thirtyTwoBits = thirtyTwoBits || (formats.data->depth == depth && formats.data->bits_per_pixel == 32);
    return thirtyTwoBits && visual._class == XCB_VISUAL_CLASS_TRUE_COLOR && visual.red_mask == 0xff0000
        && visual.green_mask == 0xff00 && visual.blue_mask == 0xff;
}

} // namespace

bool X11PictureWindow::isLocalDisplay(const QByteArray &displayName)
{
    // ":0", "unix:0" and a socket's path (as some systems name theirs) are on this machine; a host
    // before the colon ("localhost:10.0" of a forwarded session too) is reached by the network,
    // where the server can't see this machine's shared memory.
    return displayName.startsWith(':') || displayName.startsWith("unix:") || displayName.startsWith('/');
}

std::unique_ptr<X11PictureWindow> X11PictureWindow::create(uint32_t parent)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb") || !parent)
        return nullptr;
    const QByteArray display = qgetenv("DISPLAY");
    if (!isLocalDisplay(display)) {
        qCInfo(lcMovie) << "display" << display << "is not local: pictures are painted by Qt";
        return nullptr;
    }
    xcb_connection_t *raw = xcb_connect(display.constData(), nullptr);
    auto connection = std::make_shared<X11Connection>(raw);
    if (xcb_connection_has_error(raw))
        return nullptr;
    const xcb_query_extension_reply_t *shm = xcb_get_extension_data(raw, &xcb_shm_id);
    const xcb_query_extension_reply_t *shape = xcb_get_extension_data(raw, &xcb_shape_id);
    if (!shm || !shm->present || !shape || !shape->present) {
        qCInfo(lcMovie) << "the X server lacks MIT-SHM or SHAPE: pictures are painted by Qt";
        return nullptr;
    }
    connection->completionEvent = shm->first_event + XCB_SHM_COMPLETION;
    // An input shape needs SHAPE 1.1.
    Freed<xcb_shape_query_version_reply_t> shapeVersion{xcb_shape_query_version_reply(raw, xcb_shape_query_version(raw), nullptr)};
    if (!shapeVersion || (shapeVersion->major_version == 1 && shapeVersion->minor_version < 1))
        return nullptr;
    // The parent must be on this server (Qt may have been told another display than DISPLAY).
    Freed<xcb_get_window_attributes_reply_t> attributes{
        xcb_get_window_attributes_reply(raw, xcb_get_window_attributes(raw, parent), nullptr)};
    if (!attributes)
        return nullptr;
    uint8_t depth = 0;
    const xcb_visualtype_t *visual = findVisual(raw, attributes->visual, &depth);
    if (!visual || !takesQtPixels(raw, *visual, depth)) {
        qCInfo(lcMovie) << "the screen's pixels are not 32-bit RGB: pictures are painted by Qt";
        return nullptr;
    }
    uint32_t probe = 0;
    void *memory = attachSegment(raw, 4096, &probe);
    if (!memory) {
        qCInfo(lcMovie) << "the X server can't attach shared memory: pictures are painted by Qt";
        return nullptr;
    }
    xcb_shm_detach(raw, probe);
    ::shmdt(memory);

    const uint32_t window = xcb_generate_id(raw);
    const uint32_t gc = xcb_generate_id(raw);
    // Black (pixel 0 on the true-colour screens taken) until the first picture is put, as Qt
    // paints the surface before it has one: the server fills it in, and Qt's backing store under
    // it is never drawn into. Then none (see put).
    const uint32_t values[] = {0, XCB_EVENT_MASK_EXPOSURE};
    xcb_generic_error_t *error = xcb_request_check(
        raw, xcb_create_window_checked(raw, XCB_COPY_FROM_PARENT, window, parent, 0, 0, 1, 1, 0,
                                       XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT,
                                       XCB_CW_BACK_PIXEL | XCB_CW_EVENT_MASK, values));
    if (error) {
        std::free(error);
        return nullptr;
    }
    // Nothing of the pointer's lands here: events, enter and leave, drops and the cursor are the
    // parent's, exactly as without this window.
    xcb_shape_rectangles(raw, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_INPUT, XCB_CLIP_ORDERING_UNSORTED, window, 0, 0, 0, nullptr);
    const uint32_t noExposures[] = {0};
    xcb_create_gc(raw, gc, window, XCB_GC_GRAPHICS_EXPOSURES, noExposures);
    xcb_flush(raw);
    return std::unique_ptr<X11PictureWindow>(new X11PictureWindow(std::move(connection), parent, window, gc, depth));
}

X11PictureWindow::X11PictureWindow(std::shared_ptr<X11Connection> connection, uint32_t parent, uint32_t window,
                                   uint32_t gc, uint8_t depth)
    : connection_(std::move(connection)), parent_(parent), window_(window), gc_(gc), depth_(depth)
{
}

X11PictureWindow::~X11PictureWindow()
{
    // The parent may be gone already (and this window with it): an error nobody reads.
    xcb_free_gc(connection_->connection, gc_);
    xcb_destroy_window(connection_->connection, window_);
    xcb_flush(connection_->connection);
}

void X11PictureWindow::place(const QRect &geometry, const QRegion &shown, bool mapped)
{
    xcb_connection_t *c = connection_->connection;
    bool sent = false;
    QRect previous;
    {
        std::lock_guard lock(mutex_);
        previous = geometry_;
        geometry_ = geometry;
    }
    if (geometry != previous && !geometry.isEmpty()) {
        const uint32_t values[] = {uint32_t(geometry.x()), uint32_t(geometry.y()), uint32_t(geometry.width()),
                                   uint32_t(geometry.height())};
        xcb_configure_window(c, window_,
                             XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT,
                             values);
        sent = true;
    }
    const bool whole = shown == QRegion(QRect(QPoint(), geometry.size()));
    if (whole ? shaped_ : (shown != shown_ || !shaped_)) {
        if (whole) {
            // Unshaped: the server's cheapest case, while nothing lies over the picture.
            xcb_shape_mask(c, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_BOUNDING, window_, 0, 0, XCB_NONE);
        } else {
            std::vector<xcb_rectangle_t> rectangles;
            for (const QRect &r : shown)
                rectangles.push_back({int16_t(r.x()), int16_t(r.y()), uint16_t(r.width()), uint16_t(r.height())});
            xcb_shape_rectangles(c, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_BOUNDING, XCB_CLIP_ORDERING_YX_BANDED, window_, 0, 0,
                                 uint32_t(rectangles.size()), rectangles.data());
        }
        shaped_ = !whole;
        shown_ = shown;
        sent = true;
    }
    if (mapped != mapped_) {
        mapped ? xcb_map_window(c, window_) : xcb_unmap_window(c, window_);
        mapped_ = mapped;
        sent = true;
    }
    if (sent)
        xcb_flush(c);
}

QSize X11PictureWindow::size() const
{
    std::lock_guard lock(mutex_);
    return geometry_.size();
}

QImage X11PictureWindow::buffer(const QSize &size)
{
    if (size.isEmpty() || failed_)
        return {};
    constexpr qsizetype alignment = 64;
    const qsizetype stride = (qsizetype(size.width()) * 4 + alignment - 1) / alignment * alignment;
    auto *segment = new Segment{connection_, 0, nullptr};
    segment->memory = attachSegment(connection_->connection, size_t(stride * size.height()), &segment->id);
    if (!segment->memory) {
        delete segment;
        qCInfo(lcMovie) << "no shared memory for a picture of" << size;
        return {};
    }
    {
        std::lock_guard lock(connection_->mutex);
        connection_->segments[segment->memory] = segment->id;
    }
    QImage picture(static_cast<uchar *>(segment->memory), size.width(), size.height(), stride,
                   QImage::Format_ARGB32_Premultiplied, &releaseSegment, segment);
    picture.fill(Qt::black);
    return picture;
}

bool X11PictureWindow::ownsBuffer(const QImage &picture) const
{
    std::lock_guard lock(connection_->mutex);
    return connection_->segments.count(picture.constBits()) != 0;
}

bool X11PictureWindow::put(const QImage &picture)
{
    xcb_connection_t *c = connection_->connection;
    uint32_t segment = 0;
    {
        std::lock_guard lock(connection_->mutex);
        const auto found = connection_->segments.find(picture.constBits());
        if (found == connection_->segments.end())
            return false;
        segment = found->second;
    }
    if (failed_)
        return false;
    const xcb_void_cookie_t put = xcb_shm_put_image(
        c, window_, gc_, uint16_t(picture.bytesPerLine() / 4), uint16_t(picture.height()), 0, 0,
        uint16_t(picture.width()), uint16_t(picture.height()), 0, 0, depth_, XCB_IMAGE_FORMAT_Z_PIXMAP, 1, segment, 0);
    xcb_flush(c);
    // The server reads the picture while it handles the request and says so with the completion
    // event; an error for it comes instead when it refused. Either comes in the order of requests.
    for (;;) {
        xcb_generic_event_t *event = xcb_wait_for_event(c);
        if (!event) {
            failed_ = true;
            return false;
        }
        const uint8_t type = event->response_type & 0x7f;
        if (type == connection_->completionEvent
            && reinterpret_cast<xcb_shm_completion_event_t *>(event)->shmseg == segment) {
            std::free(event);
            if (!std::exchange(showsPicture_, true)) {
                // No background from now on: the screen keeps what it showed (the picture Qt
                // painted, the last one put) until a picture is put, so mapping, moving and
                // reshaping never flash.
                const uint32_t none[] = {XCB_BACK_PIXMAP_NONE};
                xcb_change_window_attributes(c, window_, XCB_CW_BACK_PIXMAP, none);
                xcb_flush(c);
            }
            return true;
        }
        if (type == 0 && reinterpret_cast<xcb_generic_error_t *>(event)->sequence == uint16_t(put.sequence)) {
            qCInfo(lcMovie) << "the X server refused a picture: error"
                            << reinterpret_cast<xcb_generic_error_t *>(event)->error_code;
            failed_ = true;
            std::free(event);
            return false;
        }
        handle(event);
    }
}

void X11PictureWindow::blank()
{
    if (failed_ || !showsPicture_)
        return;
    xcb_connection_t *c = connection_->connection;
    const uint32_t black[] = {0};
    xcb_change_window_attributes(c, window_, XCB_CW_BACK_PIXEL, black);
    xcb_clear_area(c, 0, window_, 0, 0, 0, 0);
    xcb_flush(c);
    showsPicture_ = false;
}

bool X11PictureWindow::takeEvents()
{
    xcb_connection_t *c = connection_->connection;
    while (xcb_generic_event_t *event = xcb_poll_for_event(c))
        handle(event);
    if (xcb_connection_has_error(c))
        failed_ = true;
    return std::exchange(exposed_, false);
}

int X11PictureWindow::fd() const { return xcb_get_file_descriptor(connection_->connection); }

void X11PictureWindow::handle(void *raw)
{
    auto *event = static_cast<xcb_generic_event_t *>(raw);
    const uint8_t type = event->response_type & 0x7f;
    if (type == XCB_EXPOSE) {
        if (reinterpret_cast<xcb_expose_event_t *>(event)->window == window_)
            exposed_ = true;
    } else if (type == 0) {
        const auto *error = reinterpret_cast<xcb_generic_error_t *>(event);
        qCInfo(lcMovie) << "X error" << error->error_code << "for request" << error->major_code << "on"
                        << error->resource_id;
        // The window went with its parent (Qt made the top-level's window anew): nothing more
        // can be shown here.
        if (error->resource_id == window_)
            failed_ = true;
    }
    std::free(event);
}

} // namespace Platform
