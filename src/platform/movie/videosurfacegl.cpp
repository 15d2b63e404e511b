#include "platform/movie/videosurfacegl.h"

#include "platform/movie/mpvrendercontext.h"

#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QTimer>

namespace Platform {

namespace {

void *procAddress(void *, const char *name)
{
    QOpenGLContext *context = QOpenGLContext::currentContext();
    return context ? reinterpret_cast<void *>(context->getProcAddress(name)) : nullptr;
}

} // namespace

VideoSurfaceGl::VideoSurfaceGl(QWidget *parent) : QOpenGLWidget(parent)
{
    connect(this, &QOpenGLWidget::frameSwapped, this, &VideoSurfaceGl::onFrameSwapped);
}

VideoSurfaceGl::~VideoSurfaceGl()
{
    releaseRenderContext();
    // ~QOpenGLWidget destroys the GL context after this destructor has run, and the context
    // then says so: by that time this object is only a QOpenGLWidget, and the slot must not run.
    if (QOpenGLContext *gl = context())
        disconnect(gl, &QOpenGLContext::aboutToBeDestroyed, this, &VideoSurfaceGl::releaseRenderContext);
}

void VideoSurfaceGl::setEngine(std::shared_ptr<MovieEngine> engine)
{
    engine_ = std::move(engine);
    // Before the first show there is no GL context yet: initializeGL creates the render context.
    if (context()) {
        makeCurrent();
        createRenderContext();
        doneCurrent();
    }
    update();
}

void VideoSurfaceGl::initializeGL()
{
    connect(context(), &QOpenGLContext::aboutToBeDestroyed, this, &VideoSurfaceGl::releaseRenderContext,
            Qt::UniqueConnection);
    createRenderContext();
}

// Runs with the widget's GL context current.
void VideoSurfaceGl::createRenderContext()
{
    render_.reset();
    frameWaiting_ = false;
    if (!engine_)
        return;
    render_ = MpvRenderContext::createOpenGL(engine_, &procAddress, nullptr);
    if (render_) {
        connect(render_.get(), &MpvRenderContext::updateRequested, this, &VideoSurfaceGl::onUpdate);
        // libmpv gives a picture up when it is not drawn within 200 ms; paused, no other would
        // come. Paint the current one again then.
        QTimer::singleShot(400, render_.get(), [this] { update(); });
    }
}

void VideoSurfaceGl::releaseRenderContext()
{
    if (!render_)
        return;
    // libmpv frees its GL objects here, so the context they belong to must be current.
    makeCurrent();
    render_.reset();
    doneCurrent();
}

void VideoSurfaceGl::paintGL()
{
    const qreal ratio = devicePixelRatio();
    if (render_ && render_->renderOpenGL(int(defaultFramebufferObject()), int(width() * ratio),
                                          int(height() * ratio)))
        return;
    QOpenGLFunctions *gl = context()->functions();
    gl->glClearColor(0, 0, 0, 1);
    gl->glClear(GL_COLOR_BUFFER_BIT);
}

void VideoSurfaceGl::onUpdate()
{
    if (!render_ || !render_->hasNewFrame())
        return;
    // No paint comes while hidden or minimised; take the picture so playback keeps its pace.
    if (!isVisible() || window()->isMinimized() || !context()) {
        if (context()) {
            makeCurrent();
            render_->skipFrame();
            doneCurrent();
        }
        return;
    }
    frameWaiting_ = true;
    update();
}

void VideoSurfaceGl::onFrameSwapped()
{
    if (render_)
        render_->reportSwap();
    if (frameWaiting_) {
        frameWaiting_ = false;
        if (frameShown)
            frameShown();
    }
}

} // namespace Platform
