#pragma once

#include "platform/movie/videosurface.h"

#include <QOpenGLWidget>

namespace Platform {

class MpvRenderContext;

// The OpenGL back-end: libmpv's GL renderer draws into the widget's framebuffer in paintGL.
// The render context exists only while the widget's GL context does; it is made again when Qt
// replaces the GL context (the widget moved to another window).
class VideoSurfaceGl : public QOpenGLWidget, public VideoSurface {
    Q_OBJECT
public:
    explicit VideoSurfaceGl(QWidget *parent = nullptr);
    ~VideoSurfaceGl() override;

    QWidget *widget() override { return this; }
    void setEngine(std::shared_ptr<MovieEngine> engine) override;

protected:
    void initializeGL() override;
    void paintGL() override;

private:
    void createRenderContext();
    void releaseRenderContext();
    void onUpdate();
    void onFrameSwapped();

    std::shared_ptr<MovieEngine> engine_;
    std::unique_ptr<MpvRenderContext> render_;
    bool frameWaiting_ = false;
};

} // namespace Platform
