#include "platform/movie/videosurfaceslot.h"

namespace Platform {

VideoSurfaceSlot::VideoSurfaceSlot(QWidget *parent) : QWidget(parent) {}

void VideoSurfaceSlot::setEngine(std::shared_ptr<MovieEngine> engine)
{
    if (!surface_) {
        if (!engine)
            return;
        surface_ = VideoSurface::createChosen(this);
        frameShownChanged();
        surface_->widget()->setGeometry(rect());
        surface_->widget()->show();
    }
    surface_->setEngine(std::move(engine));
}

void VideoSurfaceSlot::frameShownChanged()
{
    if (!surface_)
        return;
    if (!frameShown) {
        surface_->setFrameShown({});
        return;
    }
    surface_->setFrameShown([this] {
        if (frameShown)
            frameShown();
    });
}

void VideoSurfaceSlot::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (surface_)
        surface_->widget()->setGeometry(rect());
}

} // namespace Platform
