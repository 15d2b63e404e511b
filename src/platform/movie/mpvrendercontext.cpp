#include "platform/movie/mpvrendercontext.h"

#include "platform/movie/movieengine.h"
#include "platform/movie/movielog.h"
#include "platform/movie/mpvnames.h"

#include <QImage>
#include <QMetaObject>
#include <QPainter>
#include <QSysInfo>
#include <QTimer>
#include <chrono>
#include <mpv/client.h>
#include <mpv/render.h>
#include <mpv/render_gl.h>
#include <utility>

namespace Platform {

namespace {
// The UI thread must never sleep in a render call waiting for a picture's display time.
int noBlocking = 0;
int blocking = 1;
// Long enough for the first picture of a 4K movie on a busy machine.
constexpr std::chrono::milliseconds kFirstPictureDeadline{1500};
} // namespace

std::unique_ptr<MpvRenderContext> MpvRenderContext::createSoftware(std::shared_ptr<MovieEngine> engine,
                                                                   UpdateHandler onUpdate)
{
    if (!engine || !engine->isValid())
        return nullptr;
    // libmpv's software renderer draws every picture as stored, yet the render API's video output
    // tells the core that it turns pictures by quarter turns itself, so the core adds no turning
    // filter: a quarter-turned picture (every phone clip) reaches the renderer with the sides of its
    // source rectangle swapped and libmpv aborts the process (mp_image_crop's assertion), and a
    // half-turned one shows upside down. So on this path libmpv hands pictures over as stored and
    // Reelview turns them. Before the file is read that costs nothing; on a movie already shown
    // it makes the core decode the picture again, so it is done there only for a turned one.
    const bool loaded = engine->isLoaded();
    const bool unturned = !loaded || quarterTurn(*engine) != 0;
    if (unturned && engine->stringProperty(MpvNames::Property::videoRotate) != QLatin1String(MpvNames::Value::no))
        mpv_set_property_string(engine->handle(), MpvNames::Property::videoRotate, MpvNames::Value::no);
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
    auto owner = connectOutput(std::move(engine), context, std::move(onUpdate));
    owner->picturesUnturned_ = unturned;
    if (loaded)
        owner->takeRotation();
    else
        // The rotation is the file's: known once libmpv has read it.
        connect(owner->engine_.get(), &MovieEngine::loadFinished, owner.get(), &MpvRenderContext::takeRotation);
    return owner;
}

int MpvRenderContext::quarterTurn(const MovieEngine &engine)
{
    const int degrees = int(engine.doubleProperty(MpvNames::Property::trackRotation));
    const int rotation = (degrees % 360 + 360) % 360;
    // Other angles (which no camera writes) are shown as stored.
    return rotation % 90 == 0 ? rotation : 0;
}

void MpvRenderContext::takeRotation()
{
    rotation_ = picturesUnturned_ ? quarterTurn(*engine_) : 0;
    rotationKnown_ = true;
    Q_EMIT rotationFound();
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
    return connectOutput(std::move(engine), context, {});
}

std::unique_ptr<MpvRenderContext> MpvRenderContext::connectOutput(std::shared_ptr<MovieEngine> engine,
                                                                  mpv_render_context *context, UpdateHandler onUpdate)
{
    std::unique_ptr<MpvRenderContext> owner(new MpvRenderContext(std::move(engine), context));
    MpvRenderContext *self = owner.get();
    // Set before libmpv can call back: the callback reads it without a lock.
    owner->updateHandler_ = onUpdate ? std::move(onUpdate) : UpdateHandler([self] {
        if (!self->updateQueued_.exchange(true))
            QMetaObject::invokeMethod(self, &MpvRenderContext::emitUpdate, Qt::QueuedConnection);
    });
    mpv_render_context_set_update_callback(context, &MpvRenderContext::onUpdate, self);
    // Turning the output on makes libmpv decode the current picture again for this surface.
    owner->connected_ = true;
    if (!owner->engine_->setVideoOutput(MpvNames::Value::libmpv))
        qCWarning(lcMovie) << "libmpv refused the render output";
    // libmpv 0.35 turns an output on for a movie already read with a "refresh seek" of the video
    // track that now and then never delivers a packet (its demuxer does not start reading again;
    // seen about once in a hundred connects to a paused movie whose file was read to its end),
    // which leaves the picture black for good. A plain seek to the same place, which later libmpv
    // versions make instead of the refresh seek, brings the picture. Only when none came: it
    // decodes the picture again.
    if (owner->engine_->isLoaded())
        QTimer::singleShot(kFirstPictureDeadline, self, &MpvRenderContext::recoverFirstPicture);
    return owner;
}

MpvRenderContext::MpvRenderContext(std::shared_ptr<MovieEngine> engine, mpv_render_context *context)
    : engine_(std::move(engine)), context_(context)
{
}

MpvRenderContext::~MpvRenderContext()
{
    disconnectOutput();
    // Clearing the callback waits for one that is running, so none can post to a dead object.
    mpv_render_context_set_update_callback(context_, nullptr, nullptr);
    mpv_render_context_free(context_);
}

void MpvRenderContext::disconnectOutput()
{
    // The core stops using the context before it goes; the same movie may be shown again later.
    if (std::exchange(connected_, false))
        engine_->setVideoOutput(MpvNames::Value::null);
}

void MpvRenderContext::onUpdate(void *self)
{
    static_cast<MpvRenderContext *>(self)->updateHandler_();
}

void MpvRenderContext::emitUpdate()
{
    updateQueued_ = false;
    Q_EMIT updateRequested();
}

bool MpvRenderContext::hasNewFrame()
{
    const bool frame = mpv_render_context_update(context_) & MPV_RENDER_UPDATE_FRAME;
    if (frame)
        pictureArrived_ = true;
    return frame;
}

void MpvRenderContext::recoverFirstPicture()
{
    if (pictureArrived_ || !connected_ || engine_->naturalSize().isEmpty())
        return;
    qCInfo(lcMovie) << "no picture since the output was turned on: seeking to the same place";
    const char *args[] = {MpvNames::Command::seek, "0", MpvNames::Value::relativeExact, nullptr};
    mpv_command(engine_->handle(), args);
}

bool MpvRenderContext::renderSoftware(QImage &target, bool waitForDisplayTime)
{
    if (target.isNull() || target.format() != QImage::Format_ARGB32_Premultiplied)
        return false;
    const int rotation = rotation_;
    if (rotation == 0)
        return renderStored(target, waitForDisplayTime);
    // Drawn as stored into a picture of the turned shape, then turned into place (Qt turns quarter
    // turns of same-sized pictures with its fast rotation routines).
    const QSize stored = rotation == 180 ? target.size() : target.size().transposed();
    if (stored_.size() != stored)
        stored_ = QImage(stored, QImage::Format_ARGB32_Premultiplied);
    if (stored_.isNull() || !renderStored(stored_, waitForDisplayTime))
        return false;
    QPainter painter(&target);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.translate(target.width() / 2.0, target.height() / 2.0);
    painter.rotate(rotation);
    painter.translate(-stored.width() / 2.0, -stored.height() / 2.0);
    painter.drawImage(0, 0, stored_);
    return true;
}

bool MpvRenderContext::renderStored(QImage &target, bool waitForDisplayTime)
{
    int size[2] = {target.width(), target.height()};
    // Qt's 32-bit formats are 0xAARRGGBB in native order; libmpv names a format's bytes in memory
    // order. With an alpha format libmpv writes the movie's pixels opaque at no extra cost (its
    // "bgr0" leaves the fourth byte 0, which Qt takes for transparent wherever it reads alpha), and
    // clears to transparent black while it has no picture: premultiplied alpha holds both as they
    // are.
    char littleEndianFormat[] = "bgra";
    char bigEndianFormat[] = "argb";
    char *format = QSysInfo::ByteOrder == QSysInfo::LittleEndian ? littleEndianFormat : bigEndianFormat;
    size_t stride = size_t(target.bytesPerLine());
    mpv_render_param params[] = {
        {MPV_RENDER_PARAM_SW_SIZE, size},
        {MPV_RENDER_PARAM_SW_FORMAT, format},
        {MPV_RENDER_PARAM_SW_STRIDE, &stride},
        {MPV_RENDER_PARAM_SW_POINTER, target.bits()},
        {MPV_RENDER_PARAM_BLOCK_FOR_TARGET_TIME, waitForDisplayTime ? &blocking : &noBlocking},
        {MPV_RENDER_PARAM_INVALID, nullptr},
    };
    if (const int error = mpv_render_context_render(context_, params); error < 0) {
        qCInfo(lcMovie) << "libmpv software render:" << mpv_error_string(error);
        return false;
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
