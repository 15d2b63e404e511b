#pragma once

#include <QString>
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

} // namespace Platform
