#pragma once

#include "platform/movie/movie.h"

#include <QString>
#include <QWidget>
#include <memory>

namespace Platform {

// The kinds of controller the player shows with its movie: its Controller property. Kept as the
// plain integer it was given; the commands switch between these two, and any other value shows
// the bar as well.
namespace ControllerKind {
inline constexpr int none = 0;
inline constexpr int bar = 2;
} // namespace ControllerKind

// The movie-player control: shows the movie it holds, plays it, keeps Rate, Volume and Controller
// as stored values that drive libmpv and read back exactly what they were given.
class MoviePlayer : public QWidget {
    Q_OBJECT
public:
    explicit MoviePlayer(QWidget *parent = nullptr);
    ~MoviePlayer() override;

    std::shared_ptr<Movie> movie() const;
    // Replaces the movie held (nullptr empties the player); assigning the same movie again shows
    // it afresh with the controller setting now in force.
    void setMovie(std::shared_ptr<Movie> movie);
    // Shows the picture of a core that is about to load a file, before the movie is put into the
    // player: libmpv then decodes the first picture once, straight for this player's surface.
    // The movie held so far stops and is no longer shown.
    void prepareFor(const std::shared_ptr<MovieEngine> &engine);

    void play();
    void stop();
    bool isPlaying() const;

    // Factor of normal speed; negative plays backwards; 0 holds the picture.
    double rate() const;
    void setRate(double rate);
    // 0 silent .. 256 full.
    int volume() const;
    void setVolume(int volume);
    // A ControllerKind: none, or the controller bar over the bottom of the picture.
    int controller() const;
    void setController(int controller);

    // Geometry in the parent's coordinates, as the window's layouts set and read it back.
    int left() const { return x(); }
    int top() const { return y(); }
    void setLeft(int left) { move(left, y()); }
    void setTop(int top) { move(x(), top); }
    void setWidth(int width) { resize(width, height()); }
    void setHeight(int height) { resize(width(), height); }

    // The video back-end chosen once for this machine: "software" or "opengl".
    static QString videoBackend();

    static QString BackwardUnavailableMessage();

Q_SIGNALS:
    // A new picture was drawn (tests and the end-to-end check wait on it). The surface reports
    // its pictures only while something is connected here.
    void frameShown();
    // Movie, playing state, rate or volume changed (the controller bar follows it).
    void stateChanged();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void connectNotify(const QMetaMethod &signal) override;
    void disconnectNotify(const QMetaMethod &signal) override;

private:
    // Rate drives libmpv's speed and direction; Volume its percentage; a stopped player or a
    // rate with no speed (0, NaN) pauses it.
    void applyRate();
    void applyVolume();
    void applyPause();
    void applyController();
    void placeChildren();
    void rewindIfAtEnd();
    void onPauseChanged(bool paused);
    void onEndReached();
    void onBackwardUnavailable();
    void disconnectMovie();
    // The surface shows engine's picture (nullptr: black), connected once per core.
    void showEngine(const std::shared_ptr<MovieEngine> &engine);
    // Whether the surface reports each new picture: while frameShown has a listener, and only
    // then.
    void reportFrames(bool reported);

    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace Platform
