#pragma once

#include "platform/movie/videosurface.h"

#include <QImage>
#include <QWidget>

namespace Platform {

class SoftwareRenderer;

// The software back-end: libmpv draws each picture, at the widget's size in device pixels, on a
// render thread of its own (SoftwareRenderer); the widget paints the last finished picture. A
// picture is finished before frameShown runs, so a grab() or a screenshot then sees it.
class VideoSurfaceSw : public QWidget, public VideoSurface {
    Q_OBJECT
public:
    explicit VideoSurfaceSw(QWidget *parent = nullptr);
    ~VideoSurfaceSw() override;

    QWidget *widget() override { return this; }
    void setEngine(std::shared_ptr<MovieEngine> engine) override;
    // The last picture finished (null before the first and without a movie).
    QImage picture() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void onPictureReady(bool newFrame);
    // Tells the renderer the size to draw at now, and draws the current picture again at it.
    void retarget();

    std::unique_ptr<SoftwareRenderer> renderer_;
};

} // namespace Platform
