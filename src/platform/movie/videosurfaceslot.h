#pragma once

#include "platform/movie/videosurface.h"

#include <QWidget>

namespace Platform {

// A video surface whose back-end is chosen when it first gets a movie to show: until then it is
// an empty widget over the player's black. The OpenGL check (in a child process) then has the
// time Reelview takes to start and open the first movie, instead of holding up the start.
class VideoSurfaceSlot : public QWidget, public VideoSurface {
    Q_OBJECT
public:
    explicit VideoSurfaceSlot(QWidget *parent = nullptr);

    QWidget *widget() override { return this; }
    void setEngine(std::shared_ptr<MovieEngine> engine) override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void frameShownChanged() override;

private:
    VideoSurface *surface_ = nullptr;
};

} // namespace Platform
