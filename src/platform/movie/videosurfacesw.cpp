#include "platform/movie/videosurfacesw.h"

#include "platform/movie/softwarerenderer.h"

#include <QPainter>
#include <QTimer>
#include <algorithm>

namespace Platform {

namespace {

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
    renderer_.reset();
    if (engine) {
        renderer_ = SoftwareRenderer::create(std::move(engine));
        if (renderer_) {
            connect(renderer_.get(), &SoftwareRenderer::pictureReady, this, &VideoSurfaceSw::onPictureReady);
            retarget();
            // libmpv gives a picture up when it is not drawn within 200 ms; paused, no other would
            // come. Draw the current one again then.
            QTimer::singleShot(400, renderer_.get(), &SoftwareRenderer::redraw);
        }
    }
    update();
}

QImage VideoSurfaceSw::picture() const { return renderer_ ? renderer_->picture() : QImage(); }

void VideoSurfaceSw::retarget()
{
    if (!renderer_)
        return;
    const bool canShow = isVisible() && !size().isEmpty();
    renderer_->setTarget(canShow ? renderSize(size() * devicePixelRatio()) : QSize());
    if (canShow)
        renderer_->redraw();
}

void VideoSurfaceSw::onPictureReady(bool newFrame)
{
    update();
    if (newFrame && frameShown)
        frameShown();
}

void VideoSurfaceSw::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QImage frame = picture();
    if (frame.isNull()) {
        painter.fillRect(rect(), Qt::black);
        return;
    }
    // Replaces what was there: the picture is opaque, or transparent black before libmpv has one
    // (black on the opaque window). At the widget's size this is a plain copy; a picture of the
    // size before a resize (the new one is on its way) or of a player larger than drawn is
    // stretched over it.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(rect(), frame);
}

void VideoSurfaceSw::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    retarget();
}

void VideoSurfaceSw::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    retarget();
}

void VideoSurfaceSw::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    retarget();
}

} // namespace Platform
