#pragma once

#include <QImage>
#include <QObject>
#include <atomic>
#include <cstdint>
#include <memory>

struct mpv_render_context;

namespace Platform {

class MovieEngine;

// One libmpv render context: the link between a core and a video surface. Creating it turns
// the core's video output on (vo=libmpv); destroying it turns the output off again, clears the
// update callback and frees the context, while the shared reference keeps the core alive.
// On the OpenGL path the surface's GL context must be current while it is created, used and
// destroyed. Lives on the UI thread.
class MpvRenderContext : public QObject {
    Q_OBJECT
public:
    using GetProcAddress = void *(*)(void *context, const char *name);

    // nullptr when libmpv refuses (the surface then shows black).
    static std::unique_ptr<MpvRenderContext> createSoftware(std::shared_ptr<MovieEngine> engine);
    static std::unique_ptr<MpvRenderContext> createOpenGL(std::shared_ptr<MovieEngine> engine,
                                                          GetProcAddress getProcAddress, void *procContext);
    ~MpvRenderContext() override;
    MpvRenderContext(const MpvRenderContext &) = delete;
    MpvRenderContext &operator=(const MpvRenderContext &) = delete;

    // After updateRequested: true when a new picture is waiting to be rendered.
    bool hasNewFrame();
    // Renders the current picture upright into target (Format_RGB32, every pixel opaque),
    // stretched to its size.
    bool renderSoftware(QImage &target);
    // Renders into the framebuffer object fbo of width x height device pixels.
    bool renderOpenGL(int fbo, int width, int height);
    // Takes the waiting picture without drawing it, so playback keeps its pace while nothing
    // can be seen (a hidden or minimised surface).
    void skipFrame();
    void reportSwap();

Q_SIGNALS:
    // Something new to draw; call hasNewFrame to learn whether it is a picture.
    void updateRequested();

private:
    MpvRenderContext(std::shared_ptr<MovieEngine> engine, mpv_render_context *context);
    static std::unique_ptr<MpvRenderContext> connectOutput(std::shared_ptr<MovieEngine> engine,
                                                           mpv_render_context *context);
    static int takeOverRotation(MovieEngine &engine);
    bool renderStored(QImage &target);
    void emitUpdate();
    // Runs on libmpv's render thread: only posts a queued emitUpdate.
    static void onUpdate(void *self);

    std::shared_ptr<MovieEngine> engine_;
    mpv_render_context *context_ = nullptr;
    std::atomic<bool> updateQueued_ = false;
    // Software path: clockwise degrees (0, 90, 180, 270) Reelview turns libmpv's picture by, and
    // the picture as stored when it must be turned.
    int rotation_ = 0;
    QImage stored_;
};

} // namespace Platform
