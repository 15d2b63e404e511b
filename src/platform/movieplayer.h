#pragma once

#include <QString>
#include <QWidget>
#include <memory>

namespace Platform {

class MovieEngine; // libmpv core behind one opened movie (movieengine.h)

// An opened movie: a libmpv core holding one file, loaded and paused. The player that holds it
// draws its picture and drives its playback; dropping the last reference closes the file.
class Movie {
public:
    // Opens path as a movie, waiting (bounded) for libmpv to say loaded or failed. nullptr when
    // the file is not a movie (text, empty, a folder, a truncated header) or does not load in time.
    static std::shared_ptr<Movie> openAsMovie(const QString &path);

    ~Movie();

    // Natural size: display size with pixel aspect and rotation applied; 0 x 0 for audio only.
    int baseMovieWidth() const;
    int baseMovieHeight() const;

    // Seconds.
    double duration() const;
    double position() const;

    // Exact seek to the first frame; to the last frame (the file stays open at its end).
    void goToBeginning();
    void goToEnd();

    QString path() const;
    MovieEngine &engine() const { return *engine_; }
    // For owners that must keep the core alive as long as they are (a render context).
    std::shared_ptr<MovieEngine> sharedEngine() const { return engine_; }

    // Seek to seconds: exact lands on that frame, otherwise on the keyframe before (cheap while
    // a slider is dragged).
    void seek(double seconds, bool exact);
    // One frame forward or back; playback stops there.
    void stepForward();
    void stepBackward();

private:
    explicit Movie(std::unique_ptr<MovieEngine> engine);
    std::shared_ptr<MovieEngine> engine_;
};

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

    void play();
    void stop();
    bool isPlaying() const;

    // Factor of normal speed; negative plays backwards; 0 holds the picture.
    double rate() const;
    void setRate(double rate);
    // 0 silent .. 256 full.
    int volume() const;
    void setVolume(int volume);
    // 0 no controller bar, 2 the controller bar.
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

Q_SIGNALS:
    // A new picture was drawn (tests and the end-to-end check wait on it).
    void frameShown();
    // Movie, playing state, rate or volume changed (the controller bar follows it).
    void stateChanged();

protected:
    void resizeEvent(QResizeEvent *event) override;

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
    void disconnectMovie();

    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace Platform
