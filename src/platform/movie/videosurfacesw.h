#pragma once

#include "platform/movie/videosurface.h"

#include <QImage>
#include <QPointer>
#include <QRegion>
#include <QWidget>
#include <memory>
#include <vector>

namespace Platform {

class SoftwareRenderer;
class X11PictureWindow;

// The software back-end: libmpv draws each picture, at the widget's size in device pixels, on a
// render thread of its own (SoftwareRenderer). On a local X server the render thread puts each
// picture itself into a native window over the widget (X11PictureWindow), past Qt's backing
// store; what lies over the picture (the controller bar, the menu bar floating in full screen) is
// cut out of that window and Qt paints it there over the picture as before, translucent. The
// widget paints the whole picture wherever that can't be had: Wayland, the offscreen platform, a
// remote display, no MIT-SHM, a player drawn smaller than it is and scaled (larger than 4096
// pixels), and while a picture of a new size is on its way. A picture is finished (and put) before
// frameShown runs, so a grab() or a screenshot then sees it.
class VideoSurfaceSw : public QWidget, public VideoSurface {
    Q_OBJECT
public:
    explicit VideoSurfaceSw(QWidget *parent = nullptr);
    ~VideoSurfaceSw() override;

    QWidget *widget() override { return this; }
    void setEngine(std::shared_ptr<MovieEngine> engine) override;
    // The last picture finished (null before the first and without a movie).
    QImage picture() const;
    // Whether the picture now reaches the screen through the native picture window rather than
    // Qt's painting.
    bool showsPictureDirectly() const { return direct_; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void frameShownChanged() override;

private:
    void onPictureReady(bool newFrame);
    void onOutputFailed();
    // Tells the renderer the size to draw at now, and draws the current picture again at it.
    void retarget();
    // Places the picture window over the widget, cut around what lies over it, and shows it
    // while it can show the picture as Qt would paint it; soon, once the widgets have settled.
    void schedulePlacement();
    // Makes the picture window where there can be one and there is none (or Qt made the
    // top-level's native window anew) and hands it to the renderer.
    void ensureOutput();
    void updatePlacement();
    // A widget stacked over the picture, and the part of this widget it lies over.
    struct Cover {
        QWidget *widget;
        QRect area;
    };
    // The part of the widget a person sees of it: inside every ancestor and under no widget
    // stacked above it or above an ancestor (which are watched from now on, and listed in covers).
    QRegion uncoveredRegion(std::vector<Cover> *covers);
    // Whether widget's painting covers every pixel of it, so that nothing of the picture beneath
    // shows through: known once asked, until its look may have changed (forgetCoverage).
    bool hidesPictureBeneath(QWidget *widget);
    void forgetCoverage(const QObject *widget);
    // Tells the renderer whether this surface needs word of each finished picture.
    void updateNotifying();
    // Whether paintEvent paints into the window's backing store (rather than a grab()'s pixmap).
    bool paintsBackingStore() const;

    // Declared first, destroyed last: the renderer's thread puts into it until the renderer goes.
    std::shared_ptr<X11PictureWindow> output_;
    bool outputUnavailable_ = false;
    std::unique_ptr<SoftwareRenderer> renderer_;
    bool direct_ = false;
    // While direct_: the window shows black, as there is no picture yet.
    bool blankShown_ = false;
    bool placementQueued_ = false;
    // While direct_: the part of the widget Qt paints (under what lies over the picture).
    QRegion painted_;
    // While direct_: the part of painted_ where the picture shows through what lies over it (the
    // translucent controller bar), painted again with every new picture. Under an opaque widget
    // (the menu bar of most styles) the picture is never seen, and the widget needn't be painted
    // again for it.
    QRegion seenThrough_;
    struct Coverage {
        QPointer<QWidget> widget;
        bool hidesPicture;
    };
    std::vector<Coverage> coverage_;
};

} // namespace Platform
