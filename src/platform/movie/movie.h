#pragma once

#include <QObject>
#include <QString>
#include <QTimer>
#include <chrono>
#include <functional>
#include <memory>

namespace Platform {

class MovieEngine; // libmpv core behind one opened movie (movieengine.h)
class MovieOpening;

// An opened movie: a libmpv core holding one file, loaded and paused. The player that holds it
// draws its picture and drives its playback; dropping the last reference closes the file.
class Movie {
public:
    // Runs with the new core before it reads the file: the place to connect a video surface.
    using Prepare = std::function<void(const std::shared_ptr<MovieEngine> &engine)>;
    // Runs once the open has ended: the movie, or nullptr when the file is not a movie (text,
    // empty, a folder, a truncated header, a list of other files) or did not load in time.
    using Done = std::function<void(std::shared_ptr<Movie> movie)>;

    // Starts opening path and returns at once; the event loop runs while libmpv reads the file,
    // and done follows through it. nullptr when the open could not even start (no such file, a
    // folder, an empty file): done is then not called. Destroying the opening abandons it.
    static std::unique_ptr<MovieOpening> open(const QString &path, Prepare prepare, Done done);

    // How long an open may take before it ends as "not a movie": long enough for a large file
    // on a slow disk, short enough that a stuck open is reported. Opens started later use
    // another limit once one is set (tests do, to reach the end of a stuck open at once or to
    // give an artificially slow disk all the time it needs; the application object puts the
    // default back as it goes). UI thread only.
    static constexpr std::chrono::milliseconds defaultOpenTimeout{10000};
    static std::chrono::milliseconds openTimeout();
    static void setOpenTimeout(std::chrono::milliseconds timeout);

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
    friend class MovieOpening;
    explicit Movie(std::shared_ptr<MovieEngine> engine);
    std::shared_ptr<MovieEngine> engine_;
};

// One open under way (Movie::open). Lives on the UI thread.
class MovieOpening : public QObject {
    Q_OBJECT
public:
    ~MovieOpening() override;

private:
    friend class Movie;
    MovieOpening(std::shared_ptr<MovieEngine> engine, Movie::Done done);
    void finish(bool loaded);

    std::shared_ptr<MovieEngine> engine_;
    Movie::Done done_;
    QTimer deadline_;
};

} // namespace Platform
