#include "platform/movie/videosurfacesw.h"

#include "platform/movie/earlyopen.h"
#include "platform/movie/movielog.h"
#include "platform/movie/softwarerenderer.h"
#include "platform/movie/x11picturewindow.h"

#include <QBackingStore>
#include <QEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <limits>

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

// A region in the widget's coordinates in device pixels.
QRegion scaled(const QRegion &region, qreal ratio)
{
    if (ratio == 1.0)
        return region;
    QRegion result;
    for (const QRect &r : region) {
        const QPoint from(int(std::floor(r.left() * ratio)), int(std::floor(r.top() * ratio)));
        const QPoint to(int(std::ceil((r.right() + 1) * ratio)), int(std::ceil((r.bottom() + 1) * ratio)));
        result += QRect(from, to - QPoint(1, 1));
    }
    return result;
}

bool fitsX11Coordinate(int value)
{
    return value >= std::numeric_limits<int16_t>::min() && value <= std::numeric_limits<int16_t>::max();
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
        // The renderer made with the core when it was read at launch, else a new one.
        renderer_ = EarlyOpen::takeRenderer(*engine);
        if (!renderer_)
            renderer_ = SoftwareRenderer::create(std::move(engine));
        if (renderer_) {
            connect(renderer_.get(), &SoftwareRenderer::pictureReady, this, &VideoSurfaceSw::onPictureReady);
            connect(renderer_.get(), &SoftwareRenderer::outputFailed, this, &VideoSurfaceSw::onOutputFailed);
            renderer_->setOutput(output_);
            ensureOutput();
            retarget();
            // libmpv gives a picture up when it is not drawn within 200 ms; paused, no other would
            // come. Draw the current one again then.
            QTimer::singleShot(400, renderer_.get(), &SoftwareRenderer::redraw);
        }
    }
    updatePlacement();
    update();
}

QImage VideoSurfaceSw::picture() const { return renderer_ ? renderer_->picture() : QImage(); }

void VideoSurfaceSw::retarget()
{
    if (!renderer_)
        return;
    const bool canShow = isVisible() && !size().isEmpty();
    const QSize pixels = size().isEmpty() ? QSize() : renderSize(size() * devicePixelRatio());
    renderer_->setTarget(canShow ? pixels : QSize());
    // Hidden while its movie opens: shown at this size, unless the layout changes it.
    renderer_->setExpectedTarget(pixels);
    if (canShow)
        renderer_->redraw();
}

void VideoSurfaceSw::onPictureReady(bool newFrame)
{
    // A picture of a new size may be the first the window can show; the first picture of all
    // may be one it can't (drawn before the window was there).
    if (output_ && (!direct_ || blankShown_))
        updatePlacement();
    if (!direct_)
        update();
    else if (!seenThrough_.isEmpty())
        update(seenThrough_);
    if (newFrame && frameShown)
        frameShown();
}

void VideoSurfaceSw::frameShownChanged() { updateNotifying(); }

void VideoSurfaceSw::updateNotifying()
{
    // Pictures the window shows by itself need the UI thread only where Qt paints over them, or
    // for frameShown. Until the window shows them (a new size, the first picture) each one may
    // be the one that lets it.
    if (renderer_)
        renderer_->setNotifying(!direct_ || blankShown_ || !seenThrough_.isEmpty() || frameShown);
}

void VideoSurfaceSw::onOutputFailed()
{
    // Painted by Qt for the rest of this surface's life.
    output_.reset();
    outputUnavailable_ = true;
    if (renderer_)
        renderer_->setOutput(nullptr);
    direct_ = false;
    seenThrough_ = QRegion();
    updateNotifying();
    update();
}

void VideoSurfaceSw::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    // Under the picture window Qt's backing store is never seen: left undrawn, its memory is
    // never touched (8 MB at 1920 x 1080). grab() and render() still get the whole picture.
    if (direct_ && paintsBackingStore()) {
        const QRegion part = event->region() & painted_;
        if (part.isEmpty())
            return;
        painter.setClipRegion(part);
    }
    const QImage frame = picture();
    if (frame.isNull()) {
        painter.fillRect(rect(), Qt::black);
        return;
    }
    // Replaces what was there: the picture is opaque, or transparent black before libmpv has one
    // (black on the opaque window). At the widget's size this is a plain copy of the part asked
    // for; a picture of the size before a resize (the new one is on its way) or of a player
    // larger than drawn is stretched over it.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    const qreal ratio = devicePixelRatio();
    if (frame.size() == size() * ratio && ratio == 1.0) {
        const QRect part = event->rect() & rect();
        painter.drawImage(part, frame, part);
        return;
    }
    painter.drawImage(rect(), frame);
}

void VideoSurfaceSw::schedulePlacement()
{
    if (std::exchange(placementQueued_, true))
        return;
    QMetaObject::invokeMethod(
        this,
        [this] {
            placementQueued_ = false;
            updatePlacement();
        },
        Qt::QueuedConnection);
}

QRegion VideoSurfaceSw::uncoveredRegion(std::vector<Cover> *covers)
{
    QRegion region(rect());
    for (QWidget *level = this; level && !level->isWindow(); level = level->parentWidget()) {
        QWidget *parent = level->parentWidget();
        if (!parent)
            break;
        // The widget's own moves and resizes come to its handlers.
        if (level != this)
            level->installEventFilter(this);
        parent->installEventFilter(this);
        const QPoint offset = mapTo(parent, QPoint());
        region &= QRect(-offset, parent->size());
        // Children later in the list are stacked above the earlier ones.
        const QObjectList &children = parent->children();
        for (qsizetype i = children.indexOf(level) + 1; i > 0 && i < children.size(); ++i) {
            auto *sibling = qobject_cast<QWidget *>(children.at(i));
            if (!sibling || sibling->isWindow())
                continue;
            sibling->installEventFilter(this);
            if (sibling->isVisible()) {
                const QRect area = sibling->geometry().translated(-offset) & rect();
                region -= area;
                if (!area.isEmpty())
                    covers->push_back({sibling, area});
            }
        }
    }
    return region;
}

void VideoSurfaceSw::ensureOutput()
{
    const WId parentWindow = window()->internalWinId();
    if (output_ && output_->parent() != parentWindow) {
        // Qt made the top-level's native window anew (and so destroyed this one's).
        if (renderer_)
            renderer_->setOutput(nullptr);
        output_.reset();
    }
    if (!output_ && !outputUnavailable_ && renderer_ && parentWindow) {
        output_ = X11PictureWindow::create(uint32_t(parentWindow));
        outputUnavailable_ = !output_;
        if (output_) {
            renderer_->setOutput(output_);
            // The picture drawn so far lies in memory the server can't read; a paused movie
            // brings no other.
            renderer_->redraw();
        }
    }
}

void VideoSurfaceSw::updatePlacement()
{
    QWidget *top = window();
    ensureOutput();
    const bool wasDirect = direct_;
    direct_ = false;
    if (output_) {
        const qreal ratio = devicePixelRatio();
        const QSize pixels = size() * ratio;
        const QPoint origin = mapTo(top, QPoint()) * ratio;
        std::vector<Cover> covers;
        const QRegion uncovered = uncoveredRegion(&covers);
        // Shown only where it shows exactly what Qt would paint: the picture at the widget's
        // size (not one of another size on its way, nor one drawn smaller and scaled).
        const QImage frame = picture();
        const bool canShow = renderer_ && isVisible() && !pixels.isEmpty() && renderSize(pixels) == pixels
                          && fitsX11Coordinate(origin.x()) && fitsX11Coordinate(origin.y());
        // Before the first picture the window is black, as Qt would paint it.
        direct_ = canShow && !uncovered.isEmpty()
               && (frame.isNull() || (frame.size() == pixels && output_->ownsBuffer(frame)));
        blankShown_ = direct_ && frame.isNull();
        output_->place(QRect(origin, pixels.isEmpty() ? QSize(1, 1) : pixels), scaled(uncovered, ratio), direct_);
        painted_ = QRegion(rect()) - uncovered;
        seenThrough_ = QRegion();
        if (direct_) {
            seenThrough_ = painted_;
            for (const Cover &cover : covers) {
                if (hidesPictureBeneath(cover.widget))
                    seenThrough_ -= cover.area;
            }
        }
    } else {
        seenThrough_ = QRegion();
    }
    updateNotifying();
    if (wasDirect != direct_)
        qCDebug(lcMovie) << (direct_ ? "the picture window shows the picture" : "Qt paints the picture");
    // Qt paints the whole picture again from now on.
    if (wasDirect && !direct_)
        update();
}

bool VideoSurfaceSw::hidesPictureBeneath(QWidget *widget)
{
    for (const Coverage &known : coverage_) {
        if (known.widget == widget)
            return known.hidesPicture;
    }
    // What the widget paints, with its children, on nothing: opaque everywhere, it hides what lies
    // beneath. The style decides (Fusion paints the menu bar opaque, others leave it see-through),
    // so it is looked at rather than assumed.
    const qreal ratio = widget->devicePixelRatio();
    QImage painted(widget->size() * ratio, QImage::Format_ARGB32_Premultiplied);
    bool hides = !painted.isNull();
    if (hides) {
        painted.setDevicePixelRatio(ratio);
        painted.fill(Qt::transparent);
        widget->render(&painted, QPoint(), QRegion(), QWidget::DrawChildren);
        for (int y = 0; y < painted.height() && hides; ++y) {
            const auto *line = reinterpret_cast<const QRgb *>(painted.constScanLine(y));
            hides = std::all_of(line, line + painted.width(), [](QRgb pixel) { return qAlpha(pixel) == 255; });
        }
    }
    std::erase_if(coverage_, [](const Coverage &known) { return !known.widget; });
    coverage_.push_back({widget, hides});
    return hides;
}

void VideoSurfaceSw::forgetCoverage(const QObject *widget)
{
    std::erase_if(coverage_, [widget](const Coverage &known) { return !known.widget || known.widget == widget; });
}

bool VideoSurfaceSw::paintsBackingStore() const
{
    // Qt redirects a widget's painting to the top-level's backing store, or to the pixmap of a
    // grab().
    QPoint offset;
    QBackingStore *store = window()->backingStore();
    return store && redirected(&offset) == store->paintDevice();
}

bool VideoSurfaceSw::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::Paint:
        // An opaque widget over the picture is painted only when it changes (nothing beneath it
        // is seen): looked at again afterwards, in case it no longer is. A see-through one is
        // painted with every picture, and stays so until its look changes otherwise.
        if (std::any_of(coverage_.cbegin(), coverage_.cend(),
                        [watched](const Coverage &known) { return known.widget == watched && known.hidesPicture; })) {
            forgetCoverage(watched);
            schedulePlacement();
        }
        break;
    case QEvent::StyleChange:
    case QEvent::PaletteChange:
    case QEvent::FontChange:
    case QEvent::LanguageChange:
    case QEvent::EnabledChange:
    case QEvent::ActionAdded:
    case QEvent::ActionChanged:
    case QEvent::ActionRemoved:
        forgetCoverage(watched);
        if (output_)
            schedulePlacement();
        break;
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::ZOrderChange:
    case QEvent::ChildAdded:
    case QEvent::ChildRemoved:
    case QEvent::ParentChange:
    case QEvent::WinIdChange:
    case QEvent::ScreenChangeInternal:
        forgetCoverage(watched);
        if (output_ || !outputUnavailable_)
            schedulePlacement();
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

void VideoSurfaceSw::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    retarget();
    schedulePlacement();
}

void VideoSurfaceSw::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The window before the first picture is drawn: drawn into memory the server reads, it needs
    // no painting by Qt (nor a buffer of its own).
    ensureOutput();
    retarget();
    schedulePlacement();
}

void VideoSurfaceSw::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    retarget();
    // At once: nothing of it may stay on screen.
    updatePlacement();
}

} // namespace Platform
