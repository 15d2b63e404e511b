#pragma once

#include <QImage>
#include <QRect>
#include <QRegion>
#include <QString>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

namespace Platform {

class X11Connection;

// A native X window, a child of one of Reelview's top-level windows and unknown to Qt, into which
// the software renderer's thread puts each finished picture itself through MIT-SHM: the picture
// reaches the X server without the copy into Qt's backing store and Qt's repaint on the UI thread.
// It takes no input at all (an empty input shape): pointer events, enter and leave, drops and the
// cursor stay those of the window beneath, as if it were not there. Until a picture is put it is
// black, as Qt paints the surface then; from the first picture on its background is none, so
// whatever the screen showed stays until the next picture is put, and nothing flashes when it is
// mapped, moved or reshaped.
// Threads: made, placed and destroyed on the UI thread; buffers, puts and the connection's events
// belong to one render thread. The UI thread only sends requests that have no reply.
class X11PictureWindow {
public:
    // nullptr where it can't work: not on X11, a display reached over the network, a server
    // without MIT-SHM or SHAPE, a screen whose pixels are not 32-bit xRGB in this machine's byte
    // order, or a parent the server does not know. parent is the native window of a top-level.
    static std::unique_ptr<X11PictureWindow> create(uint32_t parent);
    ~X11PictureWindow();
    X11PictureWindow(const X11PictureWindow &) = delete;
    X11PictureWindow &operator=(const X11PictureWindow &) = delete;

    // Whether MIT-SHM pictures can be put on the display named (DISPLAY's form): a local one.
    static bool isLocalDisplay(const QByteArray &displayName);

    uint32_t parent() const { return parent_; }
    uint32_t window() const { return window_; }

    // UI thread. geometry: where the window lies in its parent (pixels); shown: the part of it that
    // shows the picture, in the window's own coordinates (the rest is left to the parent, where
    // Qt draws what lies over the picture); mapped: whether it is on screen at all. Sends only
    // what changed.
    void place(const QRect &geometry, const QRegion &shown, bool mapped);
    // The window's size as last placed (any thread).
    QSize size() const;
    bool isMapped() const { return mapped_; }

    // Render thread. A black picture of that size in memory the X server reads (null when that
    // can't be had). It keeps the connection for as long as it lives, wherever it is released.
    QImage buffer(const QSize &size);
    // Render thread. Whether picture is one of buffer()'s.
    bool ownsBuffer(const QImage &picture) const;
    // Render thread. Puts picture (one of buffer()'s, of the window's size) at the window's
    // origin and returns once the server has read it (its completion event came): the buffer may
    // be drawn into again then, and the picture is on screen. False when the server refused.
    bool put(const QImage &picture);
    // Render thread. Shows black until the next picture is put (a new movie with no picture yet).
    void blank();
    // Render thread. Handles the events that have come, without waiting: true when part of the
    // window was exposed (the last picture must be put again).
    bool takeEvents();
    // The connection's file descriptor: readable when events may have come.
    int fd() const;
    // Whether the connection broke or the server refused a picture: the window shows nothing
    // more, and the surface goes back to painting.
    bool failed() const { return failed_; }

private:
    X11PictureWindow(std::shared_ptr<X11Connection> connection, uint32_t parent, uint32_t window, uint32_t gc,
                     uint8_t depth);
    // Render thread: handles one event; frees it.
    void handle(void *event);

    std::shared_ptr<X11Connection> connection_;
    uint32_t parent_ = 0;
    uint32_t window_ = 0;
    uint32_t gc_ = 0;
    uint8_t depth_ = 24;

    mutable std::mutex mutex_;
    QRect geometry_;     // guarded by mutex_
    QRegion shown_;      // UI thread
    bool shaped_ = false; // UI thread
    std::atomic<bool> mapped_ = false;
    std::atomic<bool> failed_ = false;
    bool exposed_ = false; // render thread
    bool showsPicture_ = false; // render thread: a picture was put since the window was black
};

} // namespace Platform
