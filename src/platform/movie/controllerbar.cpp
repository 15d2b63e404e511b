#include "platform/movie/controllerbar.h"

#include "platform/movie/movieengine.h"
#include "platform/movie/movieplayer.h"
#include "platform/process/localisation.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QToolButton>
#include <algorithm>
#include <cmath>
#include <utility>

namespace Platform {

namespace {

// The bar's tool tips, looked up like every other text of Reelview: by their full name.
QString StepBackText()
{
    //% "Step back"
    return localizedText(QT_TRID_NOOP("ControllerBar.StepBackText"), QStringLiteral("Step back"));
}

QString StepForwardText()
{
    //% "Step forward"
    return localizedText(QT_TRID_NOOP("ControllerBar.StepForwardText"), QStringLiteral("Step forward"));
}

QString PlayText()
{
    //% "Play"
    return localizedText(QT_TRID_NOOP("ControllerBar.PlayText"), QStringLiteral("Play"));
}

QString PauseText()
{
    //% "Pause"
    return localizedText(QT_TRID_NOOP("ControllerBar.PauseText"), QStringLiteral("Pause"));
}

QString MuteText()
{
    //% "Mute"
    return localizedText(QT_TRID_NOOP("ControllerBar.MuteText"), QStringLiteral("Mute"));
}

QString SoundOnText()
{
    //% "Sound on"
    return localizedText(QT_TRID_NOOP("ControllerBar.SoundOnText"), QStringLiteral("Sound on"));
}

enum class Glyph { Play, Pause, StepBack, StepForward, Speaker, SpeakerMuted };

constexpr int iconSize = 18;

// White glyphs drawn here rather than the style's icons: the style's are made for light
// backgrounds and vanish on the dark bar.
QIcon glyphIcon(Glyph glyph)
{
    constexpr int scale = 2; // sharp on high-density screens too
    QPixmap pixmap(iconSize * scale, iconSize * scale);
    pixmap.fill(Qt::transparent);
    pixmap.setDevicePixelRatio(scale);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(245, 245, 245));
    const qreal s = iconSize;
    auto triangle = [&](qreal left, qreal right, bool pointsRight) {
        QPainterPath path;
        const qreal tip = pointsRight ? right : left;
        const qreal base = pointsRight ? left : right;
        path.moveTo(base, s * 0.18);
        path.lineTo(tip, s * 0.5);
        path.lineTo(base, s * 0.82);
        path.closeSubpath();
        p.drawPath(path);
    };
    switch (glyph) {
    case Glyph::Play:
        triangle(s * 0.26, s * 0.82, true);
        break;
    case Glyph::Pause:
        p.drawRoundedRect(QRectF(s * 0.24, s * 0.18, s * 0.18, s * 0.64), 1.5, 1.5);
        p.drawRoundedRect(QRectF(s * 0.58, s * 0.18, s * 0.18, s * 0.64), 1.5, 1.5);
        break;
    case Glyph::StepBack:
        p.drawRect(QRectF(s * 0.18, s * 0.22, s * 0.12, s * 0.56));
        triangle(s * 0.34, s * 0.80, false);
        break;
    case Glyph::StepForward:
        triangle(s * 0.20, s * 0.66, true);
        p.drawRect(QRectF(s * 0.70, s * 0.22, s * 0.12, s * 0.56));
        break;
    case Glyph::Speaker:
    case Glyph::SpeakerMuted: {
        QPainterPath body;
        body.moveTo(s * 0.10, s * 0.38);
        body.lineTo(s * 0.28, s * 0.38);
        body.lineTo(s * 0.50, s * 0.18);
        body.lineTo(s * 0.50, s * 0.82);
        body.lineTo(s * 0.28, s * 0.62);
        body.lineTo(s * 0.10, s * 0.62);
        body.closeSubpath();
        p.drawPath(body);
        QPen pen(QColor(245, 245, 245), 1.6, Qt::SolidLine, Qt::RoundCap);
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        if (glyph == Glyph::Speaker) {
            p.drawArc(QRectF(s * 0.40, s * 0.32, s * 0.28, s * 0.36), -50 * 16, 100 * 16);
            p.drawArc(QRectF(s * 0.36, s * 0.18, s * 0.50, s * 0.64), -50 * 16, 100 * 16);
        } else {
            p.drawLine(QPointF(s * 0.62, s * 0.36), QPointF(s * 0.88, s * 0.64));
            p.drawLine(QPointF(s * 0.88, s * 0.36), QPointF(s * 0.62, s * 0.64));
        }
        break;
    }
    }
    return QIcon(pixmap);
}

QString timeText(double seconds)
{
    const qint64 total = std::isfinite(seconds) && seconds > 0 ? qint64(seconds) : 0;
    const qint64 hours = total / 3600, minutes = total / 60 % 60, secs = total % 60;
    if (hours > 0)
        return QStringLiteral("%1:%2:%3").arg(hours).arg(minutes, 2, 10, QLatin1Char('0')).arg(secs, 2, 10, QLatin1Char('0'));
    return QStringLiteral("%1:%2").arg(minutes).arg(secs, 2, 10, QLatin1Char('0'));
}

const char *const sliderStyle = R"(
QSlider { background: transparent; }
QSlider::groove:horizontal { height: 4px; border-radius: 2px; background: rgba(255, 255, 255, 70); }
QSlider::sub-page:horizontal { height: 4px; border-radius: 2px; background: rgb(235, 235, 235); }
QSlider::handle:horizontal { width: 12px; height: 12px; margin: -4px 0; border-radius: 6px; background: white; }
QSlider::handle:horizontal:hover, QSlider::handle:horizontal:focus { background: rgb(200, 225, 255); }
QSlider:focus { border: 1px solid rgba(200, 225, 255, 160); border-radius: 3px; }
QSlider::groove:horizontal:disabled { background: rgba(255, 255, 255, 35); }
QSlider::sub-page:horizontal:disabled { background: rgba(255, 255, 255, 35); }
QSlider::handle:horizontal:disabled { background: rgba(255, 255, 255, 60); }
)";

const char *const buttonStyle = R"(
QToolButton { border: none; border-radius: 4px; background: transparent; padding: 3px; }
QToolButton:hover { background: rgba(255, 255, 255, 38); }
QToolButton:focus { border: 1px solid rgba(200, 225, 255, 160); }
QToolButton:pressed { background: rgba(255, 255, 255, 70); }
QToolButton:disabled { background: transparent; }
)";

} // namespace

ControllerBar::ControllerBar(MoviePlayer *player) : QWidget(player), player_(player)
{
    setObjectName(QStringLiteral("ControllerBar"));
    // The picture shows through the bar's translucent background.
    setAttribute(Qt::WA_NoSystemBackground);
    setAutoFillBackground(false);

    stepBackButton_ = makeButton(QStringLiteral("stepBackButton"), StepBackText());
    stepBackButton_->setIcon(glyphIcon(Glyph::StepBack));
    playButton_ = makeButton(QStringLiteral("playPauseButton"), PlayText());
    stepForwardButton_ = makeButton(QStringLiteral("stepForwardButton"), StepForwardText());
    stepForwardButton_->setIcon(glyphIcon(Glyph::StepForward));
    speakerButton_ = makeButton(QStringLiteral("speakerButton"), MuteText());

    positionSlider_ = new QSlider(Qt::Horizontal, this);
    positionSlider_->setObjectName(QStringLiteral("positionSlider"));
    volumeSlider_ = new QSlider(Qt::Horizontal, this);
    volumeSlider_->setObjectName(QStringLiteral("volumeSlider"));
    volumeSlider_->setRange(0, 256);
    volumeSlider_->setFixedWidth(72);
    for (QSlider *slider : {positionSlider_, volumeSlider_}) {
        // Tab reaches it; a click leaves the keys where they were.
        slider->setFocusPolicy(Qt::TabFocus);
        slider->setStyleSheet(QString::fromLatin1(sliderStyle));
        slider->setCursor(Qt::PointingHandCursor);
        slider->installEventFilter(this);
    }
    volumeSlider_->setSingleStep(16);
    volumeSlider_->setPageStep(64);
    // In milliseconds: the arrows go 5 s, the Page keys a minute, as players do, whatever the
    // movie's length (in a short movie a step stops at its end).
    positionSlider_->setSingleStep(5000);
    positionSlider_->setPageStep(60000);

    timeLabel_ = new QLabel(this);
    timeLabel_->setObjectName(QStringLiteral("timeLabel"));
    timeLabel_->setStyleSheet(QStringLiteral("color: rgb(230, 230, 230); background: transparent;"));
    QFont small = timeLabel_->font();
    small.setPointSizeF(small.pointSizeF() * 0.9);
    timeLabel_->setFont(small);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(8, 4, 10, 4);
    layout->setSpacing(4);
    layout->addWidget(stepBackButton_);
    layout->addWidget(playButton_);
    layout->addWidget(stepForwardButton_);
    layout->addSpacing(6);
    layout->addWidget(positionSlider_, 1);
    layout->addSpacing(6);
    layout->addWidget(timeLabel_);
    layout->addSpacing(4);
    layout->addWidget(speakerButton_);
    layout->addWidget(volumeSlider_);
    // Tab goes along the bar as it is laid out.
    QWidget *const tabOrder[] = {stepBackButton_, playButton_, stepForwardButton_, positionSlider_, speakerButton_,
                                 volumeSlider_};
    for (size_t i = 1; i < std::size(tabOrder); ++i)
        QWidget::setTabOrder(tabOrder[i - 1], tabOrder[i]);

    connect(playButton_, &QToolButton::clicked, this, [this] {
        if (player_->isPlaying())
            player_->stop();
        else
            player_->play();
    });
    connect(stepBackButton_, &QToolButton::clicked, this, [this] {
        if (auto movie = player_->movie()) {
            player_->stop();
            movie->stepBackward();
        }
    });
    connect(stepForwardButton_, &QToolButton::clicked, this, [this] {
        if (auto movie = player_->movie()) {
            player_->stop();
            movie->stepForward();
        }
    });
    connect(positionSlider_, &QSlider::valueChanged, this, [this] {
        if (!showing_)
            seekToSlider();
    });
    // While dragging the seeks land on keyframes to keep up; the final one is exact.
    connect(positionSlider_, &QSlider::sliderReleased, this, &ControllerBar::seekOnRelease);
    connect(speakerButton_, &QToolButton::clicked, this, &ControllerBar::toggleMute);
    connect(volumeSlider_, &QSlider::valueChanged, this, [this](int value) {
        if (!showing_)
            player_->setVolume(value);
    });
    connect(player_, &MoviePlayer::stateChanged, this, &ControllerBar::refresh);

    refresh();
}

QToolButton *ControllerBar::makeButton(const QString &name, const QString &toolTip)
{
    auto *button = new QToolButton(this);
    button->setObjectName(name);
    button->setToolTip(toolTip);
    button->setAutoRaise(true);
    // Tab reaches it and Space presses it; a click leaves the keys where they were (the movie
    // window's menu shortcuts work wherever they are).
    button->setFocusPolicy(Qt::TabFocus);
    button->setIconSize(QSize(iconSize, iconSize));
    button->setStyleSheet(QString::fromLatin1(buttonStyle));
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

void ControllerBar::refresh()
{
    followMovie();
    const bool hasMovie = player_->movie() != nullptr;
    const bool playing = player_->isPlaying();
    playButton_->setIcon(glyphIcon(playing ? Glyph::Pause : Glyph::Play));
    playButton_->setToolTip(playing ? PauseText() : PlayText());
    for (QWidget *control : {static_cast<QWidget *>(playButton_), static_cast<QWidget *>(stepBackButton_),
                             static_cast<QWidget *>(stepForwardButton_), static_cast<QWidget *>(positionSlider_)})
        control->setEnabled(hasMovie);

    const int volume = player_->volume();
    showing_ = true;
    volumeSlider_->setValue(std::clamp(volume, 0, 256));
    showing_ = false;
    speakerButton_->setIcon(glyphIcon(volume <= 0 ? Glyph::SpeakerMuted : Glyph::Speaker));
    speakerButton_->setToolTip(volume <= 0 ? SoundOnText() : MuteText());
}

void ControllerBar::followMovie()
{
    // Hidden, the bar follows nothing: the time it would show changes with every picture, and
    // without a listener libmpv doesn't even report it (see MovieEngine::positionChanged). Shown
    // again, it shows the movie's present time and length at once.
    if (!isVisible()) {
        stopFollowing();
        return;
    }
    const auto movie = player_->movie();
    MovieEngine *engine = movie ? &movie->engine() : nullptr;
    if (following_ && engine == followed_)
        return;
    stopFollowing();
    following_ = true;
    followed_ = engine;
    if (!movie) {
        showDuration(0);
        showPosition(0);
        return;
    }
    positionConnection_ = connect(engine, &MovieEngine::positionChanged, this, &ControllerBar::showPosition);
    durationConnection_ = connect(engine, &MovieEngine::durationChanged, this, &ControllerBar::showDuration);
    showDuration(movie->duration());
    showPosition(movie->position());
}

void ControllerBar::stopFollowing()
{
    disconnect(positionConnection_);
    disconnect(durationConnection_);
    following_ = false;
}

void ControllerBar::showDuration(double seconds)
{
    duration_ = std::isfinite(seconds) && seconds > 0 ? seconds : 0;
    const int milliseconds = int(std::min(duration_ * 1000.0, double(INT_MAX)));
    showing_ = true;
    positionSlider_->setRange(0, milliseconds);
    showing_ = false;
    updateTimeText();
}

void ControllerBar::showPosition(double seconds)
{
    position_ = std::isfinite(seconds) && seconds > 0 ? seconds : 0;
    if (!positionSlider_->isSliderDown()) {
        showing_ = true;
        positionSlider_->setValue(int(std::min(position_ * 1000.0, double(INT_MAX))));
        showing_ = false;
    }
    updateTimeText();
}

void ControllerBar::updateTimeText()
{
    timeLabel_->setText(timeText(position_) + QStringLiteral(" / ") + timeText(duration_));
}

void ControllerBar::seekToSlider()
{
    if (auto movie = player_->movie())
        movie->seek(positionSlider_->value() / 1000.0, !positionSlider_->isSliderDown());
}

void ControllerBar::seekOnRelease()
{
    // A click on the groove already went exactly there; only a drag onwards needs a seek.
    if (std::exchange(pressSeekValue_, -1) != positionSlider_->value())
        seekToSlider();
}

bool ControllerBar::eventFilter(QObject *watched, QEvent *event)
{
    auto *slider = qobject_cast<QSlider *>(watched);
    if (slider && slider->isEnabled() && event->type() == QEvent::MouseButtonPress) {
        const auto *press = static_cast<QMouseEvent *>(event);
        // The style's own answer to a click on the groove is a page step (a few milliseconds of
        // movie here). Moving the handle under the pointer first seeks there (the value changes
        // while the slider is not held), and the press then goes on to the handle: holding it
        // drags from there.
        if (press->button() == Qt::LeftButton && jumpToPress(slider, press->position().toPoint())
            && slider == positionSlider_)
            pressSeekValue_ = slider->value();
    }
    return QWidget::eventFilter(watched, event);
}

bool ControllerBar::jumpToPress(QSlider *slider, const QPoint &at)
{
    QStyleOptionSlider option;
    option.initFrom(slider);
    option.orientation = slider->orientation();
    option.minimum = slider->minimum();
    option.maximum = slider->maximum();
    option.sliderPosition = slider->sliderPosition();
    option.sliderValue = slider->value();
    option.singleStep = slider->singleStep();
    option.pageStep = slider->pageStep();
    option.upsideDown = slider->invertedAppearance() != (option.direction == Qt::RightToLeft);
    option.state |= QStyle::State_Horizontal;
    QStyle *style = slider->style();
    const QRect handle = style->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, slider);
    if (handle.contains(at))
        return false;
    const QRect groove = style->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderGroove, slider);
    // The handle's centre goes under the pointer: its half width is the travel lost at each end.
    const int span = std::max(1, groove.width() - handle.width());
    const int offset = at.x() - groove.x() - handle.width() / 2;
    slider->setValue(QStyle::sliderValueFromPosition(slider->minimum(), slider->maximum(), offset, span,
                                                     option.upsideDown));
    return true;
}

void ControllerBar::toggleMute()
{
    const int volume = player_->volume();
    if (volume > 0) {
        volumeBeforeMute_ = volume;
        player_->setVolume(0);
    } else {
        player_->setVolume(volumeBeforeMute_ > 0 ? volumeBeforeMute_ : 256);
    }
}

void ControllerBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    QLinearGradient shade(0, 0, 0, height());
    shade.setColorAt(0, QColor(16, 16, 18, 150));
    shade.setColorAt(1, QColor(8, 8, 10, 215));
    painter.fillRect(rect(), shade);
    painter.setPen(QColor(255, 255, 255, 28));
    painter.drawLine(0, 0, width(), 0);
}

void ControllerBar::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    followMovie();
}

void ControllerBar::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // Nothing of the player is asked: it may be going (its window closes as it is destroyed).
    stopFollowing();
}

void ControllerBar::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // On a narrow player the slider keeps the room; the extras give way first.
    timeLabel_->setVisible(width() >= 440);
    volumeSlider_->setVisible(width() >= 300);
}

} // namespace Platform
