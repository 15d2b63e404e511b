// A listener of the end-to-end scripts' own on the X server: it writes down, as the server
// reports them, every top-level window created, mapped and destroyed, and every value its
// _NET_WM_WINDOW_OPACITY takes, each with the time it was seen. A script that polls between
// screenshots misses steps on a busy machine; this misses none, and the script reads the record
// at its leisure.
//   e2e_xwatch [--grab X Y FROM TO]
// Lines on standard output, flushed one by one; T is milliseconds since the epoch, windows are
// in decimal (as xdotool prints them):
//   ready                           the root window is watched: windows made from now on are seen
//   T created WINDOW WIDTHxHEIGHT
//   T mapped WINDOW
//   T opacity WINDOW VALUE          VALUE 0 .. 4294967295, or "none" when the window has none
//   T grab WINDOW R G B AFTER       with --grab, once: the first time a window's opacity lies in
//                                   [FROM, TO), the screen's pixel at X,Y at that moment, then
//                                   the window's opacity read again right after
//   T destroyed WINDOW
// It ends when the X server goes away.
#include <xcb/xcb.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <set>
#include <string>

namespace {

template <typename T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;

long long now()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

xcb_atom_t intern(xcb_connection_t *c, const char *name)
{
    Reply<xcb_intern_atom_reply_t> reply(
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name), nullptr), &std::free);
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

// The window's opacity now; nullopt when it has none (or is gone).
std::optional<uint32_t> opacity(xcb_connection_t *c, xcb_window_t window, xcb_atom_t atom)
{
    Reply<xcb_get_property_reply_t> reply(
        xcb_get_property_reply(c, xcb_get_property(c, 0, window, atom, XCB_ATOM_CARDINAL, 0, 1), nullptr), &std::free);
    if (!reply || reply->format != 32 || xcb_get_property_value_length(reply.get()) < 4)
        return std::nullopt;
    return *static_cast<const uint32_t *>(xcb_get_property_value(reply.get()));
}

std::string text(std::optional<uint32_t> value)
{
    return value ? std::to_string(*value) : std::string("none");
}

// Each channel of a pixel as 0..255, by the root visual's masks.
int channel(uint32_t pixel, uint32_t mask)
{
    if (mask == 0)
        return 0;
    int shift = 0;
    while (!((mask >> shift) & 1u))
        ++shift;
    const uint32_t max = mask >> shift;
    return int(((pixel & mask) >> shift) * 255u / max);
}

const xcb_visualtype_t *rootVisual(const xcb_screen_t *screen)
{
    for (auto depths = xcb_screen_allowed_depths_iterator(screen); depths.rem; xcb_depth_next(&depths))
        for (auto visuals = xcb_depth_visuals_iterator(depths.data); visuals.rem; xcb_visualtype_next(&visuals))
            if (visuals.data->visual_id == screen->root_visual)
                return visuals.data;
    return nullptr;
}

struct Grab {
    bool wanted = false;
    bool done = false;
    int16_t x = 0;
    int16_t y = 0;
    uint32_t from = 0;
    uint32_t to = 0;
};

} // namespace

int main(int argc, char **argv)
{
    Grab grab;
    if (argc == 6 && std::strcmp(argv[1], "--grab") == 0) {
        grab.wanted = true;
        grab.x = int16_t(std::atoi(argv[2]));
        grab.y = int16_t(std::atoi(argv[3]));
        grab.from = uint32_t(std::strtoul(argv[4], nullptr, 10));
        grab.to = uint32_t(std::strtoul(argv[5], nullptr, 10));
    } else if (argc != 1) {
        std::fprintf(stderr, "usage: e2e_xwatch [--grab X Y FROM TO]\n");
        return 2;
    }

    int screenNumber = 0;
    xcb_connection_t *c = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(c)) {
        std::fprintf(stderr, "e2e_xwatch: no X server\n");
        return 1;
    }
    auto screens = xcb_setup_roots_iterator(xcb_get_setup(c));
    for (int i = 0; i < screenNumber && screens.rem; ++i)
        xcb_screen_next(&screens);
    const xcb_screen_t *screen = screens.data;
    const xcb_window_t root = screen->root;
    const xcb_visualtype_t *visual = rootVisual(screen);
    const xcb_atom_t opacityAtom = intern(c, "_NET_WM_WINDOW_OPACITY");

    const uint32_t rootMask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    if (xcb_generic_error_t *error =
            xcb_request_check(c, xcb_change_window_attributes_checked(c, root, XCB_CW_EVENT_MASK, &rootMask))) {
        std::free(error);
        std::fprintf(stderr, "e2e_xwatch: cannot watch the root window\n");
        return 1;
    }
    std::printf("ready\n");
    std::fflush(stdout);

    auto report = [&](xcb_window_t window, std::optional<uint32_t> value) {
        std::printf("%lld opacity %u %s\n", now(), window, text(value).c_str());
        if (grab.wanted && !grab.done && value && *value >= grab.from && *value < grab.to) {
            grab.done = true;
            Reply<xcb_get_image_reply_t> image(
                xcb_get_image_reply(c, xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, root, grab.x, grab.y, 1, 1, ~0u),
                                    nullptr),
                &std::free);
            const long long at = now();
            const std::optional<uint32_t> after = opacity(c, window, opacityAtom);
            if (image && visual && xcb_get_image_data_length(image.get()) >= 4) {
                uint32_t pixel = 0;
                std::memcpy(&pixel, xcb_get_image_data(image.get()), 4);
                std::printf("%lld grab %u %d %d %d %s\n", at, window, channel(pixel, visual->red_mask),
                            channel(pixel, visual->green_mask), channel(pixel, visual->blue_mask), text(after).c_str());
            } else {
                std::printf("%lld grab %u failed\n", at, window);
            }
        }
        std::fflush(stdout);
    };

    std::set<xcb_window_t> destroyed;
    while (xcb_generic_event_t *event = xcb_wait_for_event(c)) {
        switch (event->response_type & 0x7f) {
        case XCB_CREATE_NOTIFY: {
            const auto *e = reinterpret_cast<xcb_create_notify_event_t *>(event);
            if (e->parent != root)
                break;
            // Selected before the first read: a change after the read is reported, one before it is in it.
            const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE | XCB_EVENT_MASK_STRUCTURE_NOTIFY;
            xcb_change_window_attributes(c, e->window, XCB_CW_EVENT_MASK, &mask);
            std::printf("%lld created %u %ux%u\n", now(), e->window, e->width, e->height);
            report(e->window, opacity(c, e->window, opacityAtom));
            break;
        }
        case XCB_MAP_NOTIFY: {
            const auto *e = reinterpret_cast<xcb_map_notify_event_t *>(event);
            // Reported to the window itself (and to the root for its children): once.
            if (e->event == e->window) {
                std::printf("%lld mapped %u\n", now(), e->window);
                std::fflush(stdout);
            }
            break;
        }
        case XCB_PROPERTY_NOTIFY: {
            const auto *e = reinterpret_cast<xcb_property_notify_event_t *>(event);
            if (e->atom == opacityAtom)
                report(e->window, e->state == XCB_PROPERTY_DELETE ? std::nullopt : opacity(c, e->window, opacityAtom));
            break;
        }
        case XCB_DESTROY_NOTIFY: {
            const auto *e = reinterpret_cast<xcb_destroy_notify_event_t *>(event);
            if (destroyed.insert(e->window).second) {
                std::printf("%lld destroyed %u\n", now(), e->window);
                std::fflush(stdout);
            }
            break;
        }
        default:
            // Errors for windows gone before they could be watched: nothing to report.
            break;
        }
        std::free(event);
    }
    return 0;
}
