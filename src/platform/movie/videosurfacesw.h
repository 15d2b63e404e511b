#pragma once

#include "platform/movie/videosurface.h"

#include <QImage>
#include <QWidget>

namespace Platform {

class MpvRenderContext;

// The software back-end: libmpv draws each picture into an image of the widget's size in
// device pixels, which the widget paints. Renders on the UI thread as soon as libmpv has a
// picture, so a grab() or a screenshot sees it without waiting for a paint.
class VideoSurfaceSw : public QWidget, public VideoSurface {
    Q_OBJECT
public:
    explicit VideoSurfaceSw(QWidget *parent = nullptr);
    ~VideoSurfaceSw() override;

    QWidget *widget() override { return this; }
    void setEngine(std::shared_ptr<MovieEngine> engine) override;
    // The last picture drawn (null before the first).
    QImage picture() const { return frame_; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void onUpdate();
    // Draws the current picture again at the current size (after a resize or being shown).
    bool renderFrame();
    bool canShow() const;

    std::unique_ptr<MpvRenderContext> render_;
    QImage frame_;
};

} // namespace Platform
