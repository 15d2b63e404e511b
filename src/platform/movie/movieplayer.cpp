#include "platform/movie/movieplayer.h"

#include "platform/movie/controllerbar.h"
#include "platform/movie/movieengine.h"
#include "platform/movie/videosurface.h"
#include "platform/process/exception.h"
#include "platform/process/localisation.h"
#include "platform/process/usermessage.h"

#include <QMetaMethod>
#include <QPalette>
#include <QResizeEvent>
#include <algorithm>
#include <cmath>

namespace Platform {

namespace {

// libmpv's accepted speed range; a rate outside it plays at the nearest end.
constexpr double minimumSpeed = 0.01;
constexpr double maximumSpeed = 100.0;
constexpr int fullVolume = 256;

// 0 (either sign) and NaN have no speed to play at: the picture holds.
bool isPlayableRate(double rate) { return rate != 0 && !std::isnan(rate); }

} // namespace

struct MoviePlayer::Private {
    std::shared_ptr<Movie> movie;
    VideoSurface *surface = nullptr;
    std::shared_ptr<MovieEngine> surfaceEngine;
    ControllerBar *bar = nullptr;
    double rate = 1.0;
    int volume = fullVolume;
    int controller = ControllerKind::none;
    bool playing = false;
    bool framesReported = false;
    std::vector<QMetaObject::Connection> movieConnections;
};

MoviePlayer::MoviePlayer(QWidget *parent) : QWidget(parent), d(std::make_unique<Private>())
{
    QPalette black = palette();
    black.setColor(QPalette::Window, Qt::black);
    setPalette(black);
    setAutoFillBackground(true);

    d->surface = VideoSurface::create(this);
    d->bar = new ControllerBar(this);
    d->bar->hide();
    placeChildren();
}

MoviePlayer::~MoviePlayer()
{
    // The movie may outlive its player (someone else holds it): it stops, and its core lets go
    // of this player's surface before the surface goes.
    disconnectMovie();
    if (d->movie)
        d->movie->engine().setPaused(true);
    showEngine(nullptr);
}

std::shared_ptr<Movie> MoviePlayer::movie() const { return d->movie; }

void MoviePlayer::prepareFor(const std::shared_ptr<MovieEngine> &engine)
{
    if (d->movie)
        d->movie->engine().setPaused(true);
    // Qt holds a hidden player's resize back: the surface takes the size the player has now
    // (the layout's so far), and its renderer gets ready to draw at it.
    placeChildren();
    showEngine(engine);
}

void MoviePlayer::showEngine(const std::shared_ptr<MovieEngine> &engine)
{
    // A new render context for the same core would make libmpv decode the picture again.
    if (engine == d->surfaceEngine)
        return;
    d->surfaceEngine = engine;
    d->surface->setEngine(engine);
}

QString MoviePlayer::BackwardUnavailableMessage()
{
    //% "This movie cannot be played backward."
    return localizedText(QT_TRID_NOOP("MoviePlayer.BackwardUnavailableMessage"),
                         QStringLiteral("This movie cannot be played backward."));
}

void MoviePlayer::setMovie(std::shared_ptr<Movie> movie)
{
    if (movie != d->movie) {
        disconnectMovie();
        if (d->movie)
            d->movie->engine().setPaused(true);
        d->movie = std::move(movie);
        // A movie put into the player waits for Play.
        d->playing = false;
        if (d->movie) {
            MovieEngine *engine = &d->movie->engine();
            d->movieConnections = {
                connect(engine, &MovieEngine::pauseChanged, this, &MoviePlayer::onPauseChanged),
                connect(engine, &MovieEngine::endReached, this, &MoviePlayer::onEndReached),
                connect(engine, &MovieEngine::backwardBecameUnavailable, this, &MoviePlayer::onBackwardUnavailable,
                        Qt::QueuedConnection),
            };
            applyRate();
            applyVolume();
            applyPause();
        }
    } else if (d->movie) {
        applyRate();
        applyVolume();
        applyPause();
    }
    showEngine(d->movie ? d->movie->sharedEngine() : nullptr);
    applyController();
    update();
    Q_EMIT stateChanged();
}

void MoviePlayer::play()
{
    d->playing = true;
    if (d->movie) {
        // Direction first: libmpv turns round with a seek of its own that would undo ours.
        applyRate();
        rewindIfAtEnd();
        applyPause();
    }
    Q_EMIT stateChanged();
}

void MoviePlayer::stop()
{
    d->playing = false;
    applyPause();
    Q_EMIT stateChanged();
}

bool MoviePlayer::isPlaying() const { return d->playing; }

double MoviePlayer::rate() const { return d->rate; }

void MoviePlayer::setRate(double rate)
{
    d->rate = rate;
    applyRate();
    applyPause();
    Q_EMIT stateChanged();
}

int MoviePlayer::volume() const { return d->volume; }

void MoviePlayer::setVolume(int volume)
{
    d->volume = volume;
    applyVolume();
    Q_EMIT stateChanged();
}

int MoviePlayer::controller() const { return d->controller; }

void MoviePlayer::setController(int controller)
{
    d->controller = controller;
    applyController();
    Q_EMIT stateChanged();
}

QString MoviePlayer::videoBackend() { return VideoSurface::backendName(VideoSurface::backend()); }

void MoviePlayer::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeChildren();
}

void MoviePlayer::connectNotify(const QMetaMethod &signal)
{
    if (signal == QMetaMethod::fromSignal(&MoviePlayer::frameShown))
        reportFrames(true);
}

void MoviePlayer::disconnectNotify(const QMetaMethod &signal)
{
    // Qt calls this holding its lock on the connections, which isSignalConnected takes too:
    // whether a listener is left is asked once Qt has let go. An invalid method: everything was
    // disconnected at once.
    if (!signal.isValid() || signal == QMetaMethod::fromSignal(&MoviePlayer::frameShown)) {
        QMetaObject::invokeMethod(
            this, [this] { reportFrames(isSignalConnected(QMetaMethod::fromSignal(&MoviePlayer::frameShown))); },
            Qt::QueuedConnection);
    }
}

void MoviePlayer::reportFrames(bool reported)
{
    if (reported == d->framesReported)
        return;
    d->framesReported = reported;
    d->surface->setFrameShown(reported ? std::function<void()>([this] { Q_EMIT frameShown(); }) : nullptr);
}

void MoviePlayer::placeChildren()
{
    // Also while hidden, when Qt holds resize events back: the bar must sit right when shown.
    d->surface->widget()->setGeometry(rect());
    d->bar->setGeometry(0, height() - ControllerBar::barHeight, width(), ControllerBar::barHeight);
    d->bar->raise();
}

void MoviePlayer::applyRate()
{
    if (!d->movie || !isPlayableRate(d->rate))
        return;
    MovieEngine &engine = d->movie->engine();
    engine.setBackward(std::signbit(d->rate));
    engine.setSpeed(std::clamp(std::fabs(d->rate), minimumSpeed, maximumSpeed));
}

void MoviePlayer::applyVolume()
{
    if (d->movie)
        d->movie->engine().setVolumePercent(std::clamp(d->volume, 0, fullVolume) * 100.0 / fullVolume);
}

void MoviePlayer::applyPause()
{
    if (!d->movie)
        return;
    // A movie libmpv can't play backward holds its picture at a negative rate.
    const bool heldBackward = std::signbit(d->rate) && d->movie->engine().backwardUnavailable();
    d->movie->engine().setPaused(!(d->playing && isPlayableRate(d->rate)) || heldBackward);
}

void MoviePlayer::applyController()
{
    placeChildren();
    const bool shown = d->controller != ControllerKind::none;
    d->bar->setVisible(shown);
    if (shown) {
        d->bar->raise();
        d->bar->refresh();
    }
}

void MoviePlayer::rewindIfAtEnd()
{
    if (!isPlayableRate(d->rate))
        return;
    MovieEngine &engine = d->movie->engine();
    const double position = engine.position();
    const double half = engine.duration() / 2;
    // Play at the end starts over, like any player's play button; backwards from the end.
    if (d->rate > 0 && engine.eofReached() && position >= half)
        d->movie->goToBeginning();
    else if (d->rate < 0 && !engine.backwardUnavailable() && (position <= 0.001 || (engine.eofReached() && position < half)))
        d->movie->goToEnd();
}

void MoviePlayer::onPauseChanged(bool paused)
{
    // libmpv paused by itself (the end was reached, a frame step): the player has stopped.
    // Events arrive late, so the core's present state decides, not the event's value.
    if (paused && d->playing && isPlayableRate(d->rate) && d->movie && d->movie->engine().isPaused()) {
        d->playing = false;
        Q_EMIT stateChanged();
    }
}

void MoviePlayer::onEndReached()
{
    onPauseChanged(true);
}

void MoviePlayer::onBackwardUnavailable()
{
    // The core has turned forward and paused where it was; the player stops there, usable.
    if (d->playing) {
        d->playing = false;
        Q_EMIT stateChanged();
    }
    runGuarded([] { displayMessage(BackwardUnavailableMessage()); });
}

void MoviePlayer::disconnectMovie()
{
    for (const auto &connection : d->movieConnections)
        disconnect(connection);
    d->movieConnections.clear();
}

} // namespace Platform
