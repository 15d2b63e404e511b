#include "platform/movie/mpvrendercontext.h"

#include "platform/movie/movieengine.h"
#include "platform/movie/movielog.h"
#include "platform/movie/mpvnames.h"

#include <QImage>
#include <QMetaObject>
#include <mpv/render.h>
#include <mpv/render_gl.h>

namespace Platform {

namespace {
// The UI thread renders; it must never sleep there waiting for a frame's display time.
int noBlocking = 0;
} // namespace

std::unique_ptr<MpvRenderContext> MpvRenderContext::createSoftware(std::shared_ptr<MovieEngine> engine)
{
    if (!engine || !engine->isValid())
        return nullptr;
    char apiType[] = MPV_RENDER_API_TYPE_SW;
    mpv_render_param params[] = {
        {MPV_RENDER_PARAM_API_TYPE, apiType},
        {MPV_RENDER_PARAM_INVALID, nullptr},
    };
    mpv_render_context *context = nullptr;
    if (const int error = mpv_render_context_create(&context, engine->handle(), params); error < 0) {
        qCWarning(lcMovie) << "libmpv software render context:" << mpv_error_string(error);
        return nullptr;
    }
    return connectOutput(std::move(engine), context);
}

std::unique_ptr<MpvRenderContext> MpvRenderContext::createOpenGL(std::shared_ptr<MovieEngine> engine,
                                                                 GetProcAddress getProcAddress,
                                                                 void *procContext)
{
    if (!engine || !engine->isValid())
        return nullptr;
    char apiType[] = MPV_RENDER_API_TYPE_OPENGL;
    mpv_opengl_init_params glParams{};
    glParams.get_proc_address = getProcAddress;
    glParams.get_proc_address_ctx = procContext;
    mpv_render_param params[] = {
        {MPV_RENDER_PARAM_API_TYPE, apiType},
        {MPV_RENDER_PARAM_OPENGL_INIT_PARAMS, &glParams},
        {MPV_RENDER_PARAM_INVALID, nullptr},
    };
    mpv_render_context *context = nullptr;
    if (const int error = mpv_render_context_create(&context, engine->handle(), params); error < 0) {
        qCWarning(lcMovie) << "libmpv OpenGL render context:" << mpv_error_string(error);
        return nullptr;
    }
    return connectOutput(std::move(engine), context);
}

std::unique_ptr<MpvRenderContext> MpvRenderContext::connectOutput(std::shared_ptr<MovieEngine> engine,
                                                                  mpv_render_context *context)
{
    std::unique_ptr<MpvRenderContext> owner(new MpvRenderContext(std::move(engine), context));
    mpv_render_context_set_update_callback(context, &MpvRenderContext::onUpdate, owner.get());
    // Turning the output on makes libmpv decode the current picture again for this surface.
    if (!owner->engine_->setVideoOutput(MpvNames::Value::libmpv))
        qCWarning(lcMovie) << "libmpv refused the render output";
    return owner;
}

MpvRenderContext::MpvRenderContext(std::shared_ptr<MovieEngine> engine, mpv_render_context *context)
    : engine_(std::move(engine)), context_(context)
{
}

MpvRenderContext::~MpvRenderContext()
{
    // The core stops using the context before it goes; the same movie may be shown again later.
    engine_->setVideoOutput(MpvNames::Value::null);
    // Clearing the callback waits for one that is running, so none can post to a dead object.
    mpv_render_context_set_update_callback(context_, nullptr, nullptr);
    mpv_render_context_free(context_);
}

void MpvRenderContext::onUpdate(void *self)
{
    auto *owner = static_cast<MpvRenderContext *>(self);
    if (!owner->updateQueued_.exchange(true))
        QMetaObject::invokeMethod(owner, &MpvRenderContext::emitUpdate, Qt::QueuedConnection);
}

void MpvRenderContext::emitUpdate()
{
    updateQueued_ = false;
    Q_EMIT updateRequested();
}

bool MpvRenderContext::hasNewFrame()
{
    return mpv_render_context_update(context_) & MPV_RENDER_UPDATE_FRAME;
}

bool MpvRenderContext::renderSoftware(QImage &target)
{
    if (target.isNull() || target.format() != QImage::Format_RGB32)
        return false;
    int size[2] = {target.width(), target.height()};
    // Format_RGB32 is 0xffRRGGBB in native order: blue first in memory on little-endian machines.
    char format[] = "bgr0";
    size_t stride = size_t(target.bytesPerLine());
    mpv_render_param params[] = {
        {MPV_RENDER_PARAM_SW_SIZE, size},
        {MPV_RENDER_PARAM_SW_FORMAT, format},
        {MPV_RENDER_PARAM_SW_STRIDE, &stride},
        {MPV_RENDER_PARAM_SW_POINTER, target.bits()},
        {MPV_RENDER_PARAM_BLOCK_FOR_TARGET_TIME, &noBlocking},
        {MPV_RENDER_PARAM_INVALID, nullptr},
    };
    if (const int error = mpv_render_context_render(context_, params); error < 0) {
        qCInfo(lcMovie) << "libmpv software render:" << mpv_error_string(error);
        return false;
    }
    // libmpv leaves the fourth byte undefined; Qt reads it as alpha in some paths.
    for (int y = 0; y < target.height(); ++y) {
        auto *line = reinterpret_cast<quint32 *>(target.scanLine(y));
        for (int x = 0; x < target.width(); ++x)
            line[x] |= 0xff000000u;
    }
    return true;
}

bool MpvRenderContext::renderOpenGL(int fbo, int width, int height)
{
    mpv_opengl_fbo target{};
    target.fbo = fbo;
    target.w = width;
    target.h = height;
    int flipY = 1;
    mpv_render_param params[] = {
        {MPV_RENDER_PARAM_OPENGL_FBO, &target},
        {MPV_RENDER_PARAM_FLIP_Y, &flipY},
        {MPV_RENDER_PARAM_BLOCK_FOR_TARGET_TIME, &noBlocking},
        {MPV_RENDER_PARAM_INVALID, nullptr},
    };
    return mpv_render_context_render(context_, params) >= 0;
}

void MpvRenderContext::skipFrame()
{
    int skip = 1;
    mpv_render_param params[] = {
        {MPV_RENDER_PARAM_SKIP_RENDERING, &skip},
        {MPV_RENDER_PARAM_BLOCK_FOR_TARGET_TIME, &noBlocking},
        {MPV_RENDER_PARAM_INVALID, nullptr},
    };
    mpv_render_context_render(context_, params);
}

void MpvRenderContext::reportSwap() { mpv_render_context_report_swap(context_); }

} // namespace Platform
