#include "platform/movie/softwarerenderer.h"

#include "platform/movie/mpvrendercontext.h"

#include <QMetaObject>
#include <QThread>
#include <cstdlib>
#include <utility>

namespace Platform {

namespace {

// A black picture of that size whose lines and buffer lie on 64-byte boundaries, where libmpv's
// software renderer is fastest. Black, because libmpv leaves the picture untouched when it has
// nothing to draw yet.
QImage blackPicture(const QSize &size)
{
    constexpr qsizetype alignment = 64;
    const qsizetype stride = (qsizetype(size.width()) * 4 + alignment - 1) / alignment * alignment;
    void *buffer = std::aligned_alloc(alignment, size_t(stride * size.height()));
    if (!buffer)
        return {};
    QImage picture(static_cast<uchar *>(buffer), size.width(), size.height(), stride,
                   QImage::Format_ARGB32_Premultiplied,
                   [](void *data) { std::free(data); }, buffer);
    picture.fill(Qt::black);
    return picture;
}

} // namespace

std::unique_ptr<SoftwareRenderer> SoftwareRenderer::create(std::shared_ptr<MovieEngine> engine)
{
    std::unique_ptr<SoftwareRenderer> renderer(new SoftwareRenderer(std::move(engine)));
    if (!renderer->context_)
        return nullptr;
    return renderer;
}

SoftwareRenderer::SoftwareRenderer(std::shared_ptr<MovieEngine> engine)
{
    context_ = MpvRenderContext::createSoftware(std::move(engine), [this] { wake(); });
    if (!context_)
        return;
    connect(context_.get(), &MpvRenderContext::rotationFound, this, &SoftwareRenderer::redraw);
    thread_.reset(QThread::create([this] { run(); }));
    thread_->setObjectName(QStringLiteral("reelview-render"));
    thread_->start();
}

SoftwareRenderer::~SoftwareRenderer()
{
    if (!context_)
        return;
    // The render thread keeps taking pictures while the core closes its output: the core waits
    // for the picture it handed over to be taken before it lets the output go.
    context_->disconnectOutput();
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    woken_.notify_one();
    thread_->wait();
    context_.reset();
}

void SoftwareRenderer::wake()
{
    {
        std::lock_guard lock(mutex_);
        updatePending_ = true;
    }
    woken_.notify_one();
}

void SoftwareRenderer::setTarget(const QSize &size)
{
    std::lock_guard lock(mutex_);
    target_ = size;
}

void SoftwareRenderer::redraw()
{
    {
        std::lock_guard lock(mutex_);
        redrawPending_ = true;
    }
    woken_.notify_one();
}

QImage SoftwareRenderer::picture() const
{
    std::lock_guard lock(mutex_);
    return published_;
}

void SoftwareRenderer::run()
{
    std::unique_lock lock(mutex_);
    for (;;) {
        woken_.wait(lock, [this] { return stop_ || updatePending_ || redrawPending_; });
        if (stop_)
            return;
        const bool update = std::exchange(updatePending_, false);
        const bool redraw = std::exchange(redrawPending_, false);
        const QSize target = target_;
        lock.unlock();

        const bool newFrame = update && context_->hasNewFrame();
        if (newFrame || redraw) {
            // Not drawn the wrong way round before the rotation is known: drawn again then.
            if (target.isEmpty() || !context_->rotationKnown()) {
                if (newFrame)
                    context_->skipFrame();
            } else {
                // A picture still held by the UI thread (the one published before the last)
                // would be copied by the first write into it: draw into a fresh one instead.
                if (drawing_.size() != target || !drawing_.isDetached())
                    drawing_ = blackPicture(target);
                // Here the wait for a new picture's display time blocks nobody: it reaches the
                // screen when it is due, as with mpv's own outputs.
                if (!drawing_.isNull() && context_->renderSoftware(drawing_, newFrame))
                    publish(newFrame);
            }
        }
        lock.lock();
    }
}

// Render thread.
void SoftwareRenderer::publish(bool newFrame)
{
    {
        std::lock_guard lock(mutex_);
        std::swap(published_, drawing_);
    }
    if (newFrame)
        newFrameSinceNotify_ = true;
    if (!notifyQueued_.exchange(true))
        QMetaObject::invokeMethod(this, &SoftwareRenderer::notifyPictureReady, Qt::QueuedConnection);
}

// UI thread.
void SoftwareRenderer::notifyPictureReady()
{
    notifyQueued_ = false;
    Q_EMIT pictureReady(newFrameSinceNotify_.exchange(false));
}

} // namespace Platform
