#pragma once

#include <QImage>
#include <QObject>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

struct mpv_render_context;

namespace Platform {

class MovieEngine;

// One libmpv render context: the link between a core and a video surface. Creating it turns
// the core's video output on (vo=libmpv); destroying it turns the output off again, clears the
// update callback and frees the context, while the shared reference keeps the core alive.
// Threads: made, disconnected and destroyed on the UI thread. The render calls (hasNewFrame,
// render*, skipFrame, reportSwap) come from one thread at a time, which calls no other libmpv
// function while it renders: the UI thread on the OpenGL path (with the surface's GL context
// current, also while it is made and destroyed), a render thread of its own on the software path.
class MpvRenderContext : public QObject {
    Q_OBJECT
public:
    using GetProcAddress = void *(*)(void *context, const char *name);
    // Runs on libmpv's threads when there may be something new to draw: it may only signal (no
    // libmpv call, no waiting on anything that calls libmpv).
    using UpdateHandler = std::function<void()>;

    // nullptr when libmpv refuses (the surface then shows black). The software context calls
    // onUpdate; the OpenGL one emits updateRequested on the UI thread.
    static std::unique_ptr<MpvRenderContext> createSoftware(std::shared_ptr<MovieEngine> engine,
                                                            UpdateHandler onUpdate);
    static std::unique_ptr<MpvRenderContext> createOpenGL(std::shared_ptr<MovieEngine> engine,
                                                          GetProcAddress getProcAddress, void *procContext);
    ~MpvRenderContext() override;
    MpvRenderContext(const MpvRenderContext &) = delete;
    MpvRenderContext &operator=(const MpvRenderContext &) = delete;

    // Turns the core's video output off; the render thread may go on rendering meanwhile (the
    // core waits for the picture it handed over to be taken). Done by the destructor otherwise.
    void disconnectOutput();

    // After an update: true when a new picture is waiting to be rendered.
    bool hasNewFrame();
    // Software path: false until the file's rotation is known (libmpv has read the file); until
    // then a picture can't be drawn the right way round.
    bool rotationKnown() const { return rotationKnown_; }
    // Renders the current picture upright into target (Format_ARGB32_Premultiplied), stretched
    // to its size: opaque, or transparent black while libmpv has no picture yet. With waitForDisplayTime a new picture returns at the moment it is
    // due on screen (only where the wait blocks nothing else).
    bool renderSoftware(QImage &target, bool waitForDisplayTime = false);
    // Renders into the framebuffer object fbo of width x height device pixels.
    bool renderOpenGL(int fbo, int width, int height);
    // Takes the waiting picture without drawing it, so playback keeps its pace while nothing
    // can be seen (a hidden or minimised surface).
    void skipFrame();
    void reportSwap();

Q_SIGNALS:
    // OpenGL path: something new to draw; call hasNewFrame to learn whether it is a picture.
    void updateRequested();
    // Software path, on the UI thread: rotationKnown has become true.
    void rotationFound();

private:
    MpvRenderContext(std::shared_ptr<MovieEngine> engine, mpv_render_context *context);
    static std::unique_ptr<MpvRenderContext> connectOutput(std::shared_ptr<MovieEngine> engine,
                                                           mpv_render_context *context, UpdateHandler onUpdate);
    // The file's display rotation as a quarter turn clockwise: 0, 90, 180 or 270.
    static int quarterTurn(const MovieEngine &engine);
    // UI thread.
    void takeRotation();
    // UI thread, a while after the output was turned on.
    void recoverFirstPicture();
    bool renderStored(QImage &target, bool waitForDisplayTime);
    void emitUpdate();
    // Runs on libmpv's threads: only calls the update handler.
    static void onUpdate(void *self);

    std::shared_ptr<MovieEngine> engine_;
    mpv_render_context *context_ = nullptr;
    UpdateHandler updateHandler_;
    bool connected_ = false;
    // Set by the render thread once libmpv has handed over a picture.
    std::atomic<bool> pictureArrived_ = false;
    std::atomic<bool> updateQueued_ = false;
    // Software path: whether libmpv hands pictures over as stored (video-rotate=no); the clockwise
    // degrees (0, 90, 180, 270) Reelview then turns them by, set by the UI thread before it lets
    // the render thread draw; the picture as stored when it must be turned (render thread).
    bool picturesUnturned_ = false;
    std::atomic<int> rotation_ = 0;
    std::atomic<bool> rotationKnown_ = false;
    QImage stored_;
};

} // namespace Platform
