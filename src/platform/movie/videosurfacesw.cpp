#include "platform/movie/videosurfacesw.h"

#include "platform/movie/mpvrendercontext.h"

#include <QPainter>
#include <QTimer>
#include <algorithm>
#include <cstdlib>

namespace Platform {

namespace {

// libmpv's software renderer is fastest with lines and buffer on 64-byte boundaries.
QImage alignedImage(const QSize &size)
{
    constexpr qsizetype alignment = 64;
    const qsizetype stride = (qsizetype(size.width()) * 4 + alignment - 1) / alignment * alignment;
    void *buffer = std::aligned_alloc(alignment, size_t(stride * size.height()));
    if (!buffer)
        return {};
    return QImage(static_cast<uchar *>(buffer), size.width(), size.height(), stride, QImage::Format_RGB32,
                  [](void *data) { std::free(data); }, buffer);
}

// The size of the picture libmpv draws for a surface of `pixels`. A player far larger than the
// screen (the Size commands can make one) is drawn at most this large and scaled when painted:
// most of it lies off screen, and libmpv's software scaler fails on frames of gigabytes.
constexpr int kLargestRender = 4096;

QSize renderSize(const QSize &pixels)
{
    const int longest = std::max(pixels.width(), pixels.height());
    if (longest <= kLargestRender)
        return pixels;
    return QSize(std::max(1, int(qint64(pixels.width()) * kLargestRender / longest)),
                 std::max(1, int(qint64(pixels.height()) * kLargestRender / longest)));
}

} // namespace

VideoSurfaceSw::VideoSurfaceSw(QWidget *parent) : QWidget(parent)
{
    // Every pixel is painted each time: nothing beneath needs drawing first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

VideoSurfaceSw::~VideoSurfaceSw() = default;

void VideoSurfaceSw::setEngine(std::shared_ptr<MovieEngine> engine)
{
    render_.reset();
    frame_ = QImage();
    if (engine) {
        render_ = MpvRenderContext::createSoftware(std::move(engine));
        if (render_) {
            connect(render_.get(), &MpvRenderContext::updateRequested, this, &VideoSurfaceSw::onUpdate);
            // libmpv gives a picture up when it is not drawn within 200 ms (the UI thread was busy
            // opening a file, say); paused, no other would come. Draw the current one again then.
            QTimer::singleShot(400, render_.get(), [this] { renderFrame(); });
        }
    }
    update();
}

bool VideoSurfaceSw::canShow() const { return isVisible() && !size().isEmpty(); }

void VideoSurfaceSw::onUpdate()
{
    if (!render_ || !render_->hasNewFrame())
        return;
    if (!canShow()) {
        render_->skipFrame();
        return;
    }
    if (renderFrame() && frameShown)
        frameShown();
}

bool VideoSurfaceSw::renderFrame()
{
    if (!render_ || !canShow())
        return false;
    const QSize pixels = renderSize(size() * devicePixelRatio());
    if (frame_.size() != pixels)
        frame_ = alignedImage(pixels);
    if (frame_.isNull() || !render_->renderSoftware(frame_))
        return false;
    update();
    return true;
}

void VideoSurfaceSw::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    if (frame_.isNull() || frame_.size() != renderSize(size() * devicePixelRatio()))
        painter.fillRect(rect(), Qt::black);
    else
        painter.drawImage(rect(), frame_);
}

void VideoSurfaceSw::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    renderFrame();
}

void VideoSurfaceSw::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    renderFrame();
}

} // namespace Platform
