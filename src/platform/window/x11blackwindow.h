#pragma once

#include <QRegion>
#include <QSize>
#include <cstdint>
#include <memory>

class QWidget;

namespace Platform {

// A native X window the X server keeps black, a child of one of Reelview's top-level windows and
// unknown to Qt: it shows the black a window shows where nothing lies, so Qt's backing store
// there is never painted (a full-screen window's is 8 MB, in memory shared with the server and
// counted only once touched). It lies over the top-level, cut to the part where Qt paints
// nothing but black; Qt goes on painting the rest (the menu bar, the movie player) and, under it,
// the black itself. It takes no input at all (an empty input shape): pointer events, enter and
// leave, drops and the cursor stay the top-level's, as if it were not there.
// It goes with the top-level's native window: the owner makes it anew when Qt makes that anew.
// Threads: UI thread only. It sends its requests over Qt's own connection, so the server takes
// a change of its shape before whatever Qt paints after it.
class X11BlackWindow {
public:
    // nullptr where Qt paints the black as before: not on X11, a display reached over the
    // network or a server without MIT-SHM (Qt's backing store then is not shared memory),
    // without SHAPE 1.1, a top-level drawn with OpenGL or whose pixels are not 24-bit true colour.
    static std::unique_ptr<X11BlackWindow> create(QWidget *topLevel);
    ~X11BlackWindow();
    X11BlackWindow(const X11BlackWindow &) = delete;
    X11BlackWindow &operator=(const X11BlackWindow &) = delete;

    // The native window it lies in.
    uint32_t parent() const { return parent_; }
    // size: the top-level's size in pixels; black: the part of it the server keeps black, in
    // pixels. Sends only what changed.
    void place(const QSize &size, const QRegion &black);
    // The top-level's native window went (and this window with it): nothing more is sent.
    void forget() { forgotten_ = true; }

private:
    X11BlackWindow(uint32_t parent, uint32_t window) : parent_(parent), window_(window) {}

    uint32_t parent_ = 0;
    uint32_t window_ = 0;
    bool forgotten_ = false;
    QSize size_;
    QRegion black_;
    bool mapped_ = false;
};

} // namespace Platform
