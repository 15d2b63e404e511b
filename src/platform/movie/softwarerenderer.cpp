#include "platform/movie/softwarerenderer.h"

#include "platform/movie/mpvrendercontext.h"
#include "platform/movie/x11picturewindow.h"

#include <QMetaObject>
#include <QThread>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>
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
    wakeFd_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (wakeFd_ < 0)
        return;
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
    if (!context_) {
        if (wakeFd_ >= 0)
            ::close(wakeFd_);
        return;
    }
    // The render thread keeps taking pictures while the core closes its output: the core waits
    // for the picture it handed over to be taken before it lets the output go.
    context_->disconnectOutput();
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    signalWork();
    thread_->wait();
    context_.reset();
    ::close(wakeFd_);
}

void SoftwareRenderer::signalWork()
{
    const uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = ::write(wakeFd_, &one, sizeof one);
}

void SoftwareRenderer::wake()
{
    {
        std::lock_guard lock(mutex_);
        updatePending_ = true;
    }
    signalWork();
}

void SoftwareRenderer::setTarget(const QSize &size)
{
    std::lock_guard lock(mutex_);
    target_ = size;
}

void SoftwareRenderer::setExpectedTarget(const QSize &size)
{
    {
        std::lock_guard lock(mutex_);
        if (expectedTarget_ == size)
            return;
        expectedTarget_ = size;
    }
    signalWork();
}

void SoftwareRenderer::redraw()
{
    {
        std::lock_guard lock(mutex_);
        redrawPending_ = true;
    }
    signalWork();
}

void SoftwareRenderer::setOutput(std::shared_ptr<X11PictureWindow> output)
{
    {
        std::lock_guard lock(mutex_);
        output_ = std::move(output);
    }
    signalWork();
}

void SoftwareRenderer::setNotifying(bool notifying) { notifying_ = notifying; }

QImage SoftwareRenderer::picture() const
{
    std::lock_guard lock(mutex_);
    return published_;
}

void SoftwareRenderer::run()
{
    bool failureReported = false;
    const X11PictureWindow *blankChecked = nullptr;
    for (;;) {
        bool update = false;
        bool redraw = false;
        QSize target;
        QSize expectedTarget;
        std::shared_ptr<X11PictureWindow> output;
        {
            std::lock_guard lock(mutex_);
            if (stop_)
                return;
            update = std::exchange(updatePending_, false);
            redraw = std::exchange(redrawPending_, false);
            target = target_;
            expectedTarget = expectedTarget_;
            output = output_;
        }
        const bool exposed = output && output->takeEvents();
        if (output && output->failed()) {
            if (!std::exchange(failureReported, true))
                QMetaObject::invokeMethod(this, &SoftwareRenderer::outputFailed, Qt::QueuedConnection);
            output.reset();
        }
        // A window that showed another core's pictures shows black until this core has one, as
        // the surface would be painted.
        if (output && output.get() != blankChecked) {
            blankChecked = output.get();
            if (picture().isNull())
                output->blank();
        }
        // Nothing can be seen yet: the picture to draw into once something can (a shared memory
        // segment of 8 MB at 1920 x 1080 takes tens of milliseconds to make and touch).
        if (target.isEmpty() && !expectedTarget.isEmpty() && output)
            prepareAhead(expectedTarget, output.get());
        if (!update && !redraw && !exposed) {
            waitForWork(output.get());
            continue;
        }

        const bool newFrame = update && context_->hasNewFrame();
        bool drawn = false;
        if (newFrame || redraw) {
            // Not drawn the wrong way round before the rotation is known: drawn again then.
            if (target.isEmpty() || !context_->rotationKnown()) {
                if (newFrame && !target.isEmpty() && !warmedUp_) {
                    // The file's first picture, drawn unseen as soon as libmpv hands it over.
                    // libmpv's first draw sets its converter up (100 to 300 ms at 4K, about 20
                    // at 1080p, against 10 to 25 and 3 for the next); left until the rotation
                    // is known (the file loaded, when Play follows at once), it fell on the
                    // first moments of playback, and libmpv's output, which waits for each
                    // picture to be taken, dropped the pictures that came late meanwhile.
                    prepareDrawing(target, output.get());
                    if (!drawing_.isNull())
                        context_->renderSoftware(drawing_);
                    warmedUp_ = true;
                } else if (newFrame) {
                    context_->skipFrame();
                }
            } else {
                prepareDrawing(target, output.get());
                // Here the wait for a new picture's display time blocks nobody: it reaches the
                // screen when it is due, as with mpv's own outputs.
                if (!drawing_.isNull() && context_->renderSoftware(drawing_, newFrame)) {
                    // Put before it is handed over: once frameShown runs, it is on screen.
                    if (output && output->size() == target)
                        output->put(drawing_);
                    publish(newFrame);
                    drawn = true;
                }
            }
        }
        // Part of the window was uncovered (or it was mapped): the last picture again.
        if (exposed && !drawn && output) {
            const QImage last = picture();
            if (last.size() == output->size() && output->ownsBuffer(last))
                output->put(last);
        }
    }
}

// Render thread.
void SoftwareRenderer::prepareDrawing(const QSize &target, X11PictureWindow *output)
{
    // A picture still held by the UI thread (the one published before the last) would be copied
    // by the first write into it: draw into a fresh one instead. With a picture window, into
    // memory its server reads, so the picture can be put as it is drawn.
    const bool shared = output && output->ownsBuffer(drawing_);
    if (drawing_.size() == target && drawing_.isDetached() && shared == (output != nullptr))
        return;
    drawing_ = QImage();
    if (output && spare_.size() == target && output->ownsBuffer(spare_)) {
        drawing_ = std::exchange(spare_, QImage());
        return;
    }
    spare_ = QImage();
    if (output)
        drawing_ = output->buffer(target);
    if (drawing_.isNull())
        drawing_ = blackPicture(target);
}

// Render thread.
void SoftwareRenderer::prepareAhead(const QSize &size, X11PictureWindow *output)
{
    prepareDrawing(size, output);
    // The picture published last is the other one of the pair.
    if (spare_.size() != size || !output->ownsBuffer(spare_)) {
        const bool published = output->ownsBuffer(picture()) && picture().size() == size;
        spare_ = published ? QImage() : output->buffer(size);
    }
}

// Render thread.
void SoftwareRenderer::waitForWork(const X11PictureWindow *output)
{
    pollfd ready[2] = {{wakeFd_, POLLIN, 0}, {output ? output->fd() : -1, POLLIN, 0}};
    while (::poll(ready, output ? 2 : 1, -1) < 0 && errno == EINTR) {
    }
    uint64_t count = 0;
    [[maybe_unused]] const ssize_t read = ::read(wakeFd_, &count, sizeof count);
}

// Render thread.
void SoftwareRenderer::publish(bool newFrame)
{
    {
        std::lock_guard lock(mutex_);
        std::swap(published_, drawing_);
    }
    if (!notifying_)
        return;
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
