#pragma once

#include <QString>
#include <functional>
#include <memory>
#include <optional>

class QWidget;

namespace Platform {

class MovieEngine;

// Where the player's picture is drawn: a child widget that fills the player and renders one
// core's video through a libmpv render context. Two back-ends, chosen once per run: libmpv's
// software renderer into an image where OpenGL is missing or is itself a software rasteriser
// (cheaper there than mpv's GL on the CPU), OpenGL where a hardware driver is present.
class VideoSurface {
public:
    enum class Backend { Software, OpenGL };

    // Starts deciding the back-end: at once where the X server offers no direct rendering (only
    // software GL there), otherwise in a child process, which loads the GL driver instead of this
    // one. Call it first thing in main, while the process has one thread, with main's arguments
    // (the child makes an application object of its own from them).
    static void startBackendCheck(int argc, char **argv);
    // Decided on first use (by the child's answer when one was started) and kept for the run.
    static Backend backend();
    // The back-end when it is decided, or can be without waiting for the check; nothing otherwise.
    static std::optional<Backend> decidedBackend();
    // Chooses the back-end instead; only before the first surface is made (tests force the
    // OpenGL path where Mesa's software GL is all there is).
    static void setBackend(Backend backend);
    // Whether this process can make an OpenGL context at all (tests skip the OpenGL path without).
    static bool openGLAvailable();
    static QString backendName(Backend backend);
    // A surface owned by parent as its child widget. While the check started by
    // startBackendCheck is still running, one that chooses the back-end when it first gets a
    // movie to show, so the start never waits for the check.
    static VideoSurface *create(QWidget *parent);
    // A surface of the back-end chosen now.
    static VideoSurface *createChosen(QWidget *parent);

    virtual ~VideoSurface() = default;
    virtual QWidget *widget() = 0;
    // Shows engine's picture from now on; nullptr shows black.
    virtual void setEngine(std::shared_ptr<MovieEngine> engine) = 0;

    // Called on the UI thread after each new picture was drawn, while one is set. Set an empty
    // one while nobody waits for pictures: a surface may then spare the UI thread the word of
    // each.
    void setFrameShown(std::function<void()> shown)
    {
        frameShown = std::move(shown);
        frameShownChanged();
    }

protected:
    virtual void frameShownChanged() {}

    std::function<void()> frameShown;
};

} // namespace Platform
