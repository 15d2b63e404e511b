#pragma once

#include <QImage>
#include <QObject>
#include <QSize>
#include <atomic>
#include <memory>
#include <mutex>

class QThread;

namespace Platform {

class MovieEngine;
class MpvRenderContext;
class X11PictureWindow;

// Draws one core's pictures with libmpv's software renderer on a thread of its own and hands
// each finished picture to the UI thread, so a large picture (tens of milliseconds at 4K) never
// holds up input or the next frame there.
// With a picture window (X11PictureWindow) the render thread also puts each finished picture of
// the window's size into it itself, before it hands the picture over: the UI thread then needn't
// paint it.
// Threads: made, driven and destroyed on the UI thread. Its render thread makes every render call
// of the context and no other libmpv call; libmpv's update callback only wakes it. Pictures pass
// between the threads under a lock: the render thread draws into a picture nobody else holds
// and then swaps it with the published one. The render thread alone puts pictures into the
// picture window and reads its connection's events.
class SoftwareRenderer : public QObject {
    Q_OBJECT
public:
    // nullptr when libmpv refuses.
    static std::unique_ptr<SoftwareRenderer> create(std::shared_ptr<MovieEngine> engine);
    // Turns the core's output off, then stops the render thread and frees the context.
    ~SoftwareRenderer() override;
    SoftwareRenderer(const SoftwareRenderer &) = delete;
    SoftwareRenderer &operator=(const SoftwareRenderer &) = delete;

    // The size in pixels new pictures are drawn at; an empty size (nothing can be seen) takes
    // libmpv's pictures without drawing them, so playback keeps its pace.
    void setTarget(const QSize &size);
    // The size pictures will be drawn at once they can be seen (the surface's while it is hidden),
    // or empty. Meanwhile the render thread makes its picture of that size ready, in the picture
    // window's memory, so the first picture shown needn't wait for it.
    void setExpectedTarget(const QSize &size);
    // Draws the current picture again (a new size, shown again, a picture libmpv gave up on).
    void redraw();
    // The last picture finished (null before the first). A shallow copy: cheap, and safe to keep.
    QImage picture() const;
    // The window new pictures of its size are put into from now on (nullptr: none); pictures are
    // then drawn into memory its X server reads.
    void setOutput(std::shared_ptr<X11PictureWindow> output);
    // Whether the UI thread wants pictureReady (it does at first). Without, finished pictures are
    // only published (and put into the picture window): one that reaches the screen by itself,
    // with nothing over it to paint and nobody waiting for it, needs no word on the UI thread.
    void setNotifying(bool notifying);

Q_SIGNALS:
    // On the UI thread, after one or more pictures were finished since the last time (while it
    // is notifying); newFrame when one of them was a new picture of the movie rather than the
    // same one drawn again.
    void pictureReady(bool newFrame);
    // On the UI thread: the picture window can show nothing more (its connection broke, or the
    // server refused a picture); it is no longer used.
    void outputFailed();

private:
    explicit SoftwareRenderer(std::shared_ptr<MovieEngine> engine);
    // The render thread's loop.
    void run();
    void publish(bool newFrame);
    void notifyPictureReady();
    // Render thread: sleeps until woken or until the window's connection has something.
    void waitForWork(const X11PictureWindow *output);
    // Render thread: a picture of target's size to draw into, nobody else's.
    void prepareDrawing(const QSize &target, X11PictureWindow *output);
    // Render thread: the two pictures that playback at that size draws into in turn, made while
    // nothing is drawn yet.
    void prepareAhead(const QSize &size, X11PictureWindow *output);
    // Runs on libmpv's threads: only wakes the render thread.
    void wake();
    // Any thread: the render thread goes round its loop once more.
    void signalWork();

    std::unique_ptr<MpvRenderContext> context_;
    std::unique_ptr<QThread> thread_;
    // Written to wake the render thread, which waits on it and the window's connection at once.
    int wakeFd_ = -1;

    mutable std::mutex mutex_;
    // Guarded by mutex_.
    bool stop_ = false;
    bool updatePending_ = false;
    bool redrawPending_ = false;
    QSize target_;
    QSize expectedTarget_;
    QImage published_;
    std::shared_ptr<X11PictureWindow> output_;

    // The render thread's own.
    QImage drawing_;
    // The second picture made ahead, until a picture of its size is wanted.
    QImage spare_;
    bool warmedUp_ = false;

    std::atomic<bool> notifying_ = true;
    std::atomic<bool> notifyQueued_ = false;
    std::atomic<bool> newFrameSinceNotify_ = false;
};

} // namespace Platform
