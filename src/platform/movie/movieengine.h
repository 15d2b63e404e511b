#pragma once

#include "platform/movie/playdirection.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <QObject>
#include <QSize>
#include <QString>
#include <atomic>
#include <memory>
#include <optional>

struct mpv_handle;
struct mpv_event;

namespace Platform {

// One libmpv core holding one file. Owns the handle and turns the core's events into typed
// signals on the UI thread. Has no widget: its picture goes nowhere (vo=null) until a render
// context connects a video surface to it. Connect the surface before load: turning the output on
// later makes libmpv decode the picture again and can leave the file unable to play backward.
// Backward play and seeking follow PlayDirection's rules; the engine feeds them libmpv's events.
// Lives on the UI thread; every member is called there. Destroying it never waits for libmpv:
// the core is shut down on a thread of its own.
class MovieEngine : public QObject {
    Q_OBJECT
public:
    MovieEngine();
    ~MovieEngine() override;
    MovieEngine(const MovieEngine &) = delete;
    MovieEngine &operator=(const MovieEngine &) = delete;

    // Bounds the memory that the threads of many cores, one after another, leave with the C
    // library. Call first thing in main, before any thread starts; later it changes nothing.
    static void limitMallocArenas();

    // libmpv's audio output for cores made from now on; empty (the default) tries the desktop's
    // (PipeWire, PulseAudio, ALSA, JACK) and plays silently without any. Tests use "null" so they
    // neither probe nor need a sound device.
    static void setAudioOutput(const QByteArray &name);
    static QByteArray audioOutput();

    // Waits until every core whose engine is gone has finished shutting down on its thread, or
    // until the deadline passes; true when none is left. Reelview itself never waits for them.
    // A test program does before it ends: a core still shutting down as the process exits leaves
    // its half-freed memory to the leak checker of the sanitizer build. Any thread.
    static bool waitForShutdowns(QDeadlineTimer deadline);

    // False when libmpv could not be created or initialised.
    bool isValid() const { return handle_ != nullptr; }
    mpv_handle *handle() const { return handle_; }

    // Starts loading the file, paused, and returns at once; false when libmpv refused to start.
    // loadFinished follows once, through the event loop: true when libmpv has the first picture
    // ready (or knows there is no video), false when the file is no movie Reelview plays.
    bool load(const QString &path);
    bool isLoaded() const { return loadState_ == LoadState::Loaded; }
    // loadFinished has been emitted: the file loaded or proved no movie.
    bool loadEnded() const { return loadState_ == LoadState::Loaded || loadState_ == LoadState::Failed; }
    // True once libmpv has given up playing this file backward; it then plays forward only.
    bool backwardUnavailable() const { return direction_.backwardUnavailable(); }

    QString path() const { return path_; }
    // Display size of the picture (pixel aspect and rotation applied); 0 x 0 without video.
    QSize naturalSize() const { return naturalSize_; }
    double duration() const;
    // The current time; while a seek Reelview asked for has not landed yet, its target.
    double position() const;
    // At the end in the direction of play (backward: at the first picture).
    bool eofReached() const;

    void setPaused(bool paused);
    bool isPaused() const;
    void setSpeed(double speed);
    void setBackward(bool backward);
    // Percent: 0 silent, 100 full.
    void setVolumePercent(double percent);
    void seekTo(double seconds, bool exact);
    // To the last picture; keep-open holds it there.
    void seekToEnd();
    // One frame later or earlier in time, whatever the direction of play; pauses there.
    void frameStep();
    void frameBackStep();

    // A property as libmpv reports it now (names in mpvnames.h); 0 or empty when it has none.
    double doubleProperty(const char *name) const;
    QString stringProperty(const char *name) const;

    // The video output: "null" for none, "libmpv" once a render context exists.
    bool setVideoOutput(const char *name);

Q_SIGNALS:
    // libmpv's time as it changes, with every picture while the movie plays. libmpv is asked for
    // it only while something is connected here: without a listener (the controller bar hidden)
    // nothing wakes the UI thread for it.
    void positionChanged(double seconds);
    void durationChanged(double seconds);
    void pauseChanged(bool paused);
    // The end in the direction of play was reached; keep-open holds the last picture there.
    void endReached();
    void loadFinished(bool loaded);
    // libmpv gave up playing backward (once per core); the core has turned forward again.
    void backwardBecameUnavailable();

protected:
    void connectNotify(const QMetaMethod &signal) override;
    void disconnectNotify(const QMetaMethod &signal) override;

private:
    enum class LoadState { Idle, Loading, Loaded, Failed };
    enum ReplyId : unsigned long long { NoReply = 0, TimePosReply, DurationReply, PauseReply, EofReply };
    // libmpv as PlayDirection's core (movieengine.cpp).
    class DirectionCore;

    void configure();
    void drainEvents();
    void handleEvent(const mpv_event &event);
    void finishLoad(bool loaded);
    bool videoReady();
    // Only demuxers that read the one file they are given; never a timeline of other files.
    bool readsOnlyItsOwnFile();
    void readNaturalSize();
    // Whether libmpv reports its time: while positionChanged has a listener, and only then.
    void observeTime(bool observed);
    void command(std::initializer_list<const char *> args);
    void setFlag(const char *name, bool value);
    void setDouble(const char *name, double value);
    // Runs on libmpv's thread: only posts a queued drainEvents.
    static void wakeup(void *self);

    mpv_handle *handle_ = nullptr;
    QString path_;
    QSize naturalSize_;
    LoadState loadState_ = LoadState::Idle;
    bool fileLoaded_ = false;
    bool restarted_ = false;
    bool timeObserved_ = false;
    std::optional<double> speed_;
    const std::unique_ptr<DirectionCore> directionCore_;
    PlayDirection direction_;
    std::atomic<bool> drainQueued_ = false;
};

} // namespace Platform
