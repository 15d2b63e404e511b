#pragma once

#include <optional>

namespace Platform {

// Backward play and seeking over one libmpv core: the direction asked for against libmpv's own
// play-dir, the seek Reelview waits for, and the turn that waits for that seek. libmpv 0.35 is
// fragile here (a backward seek that lands on the first picture wedges a movie without sound;
// backward play needs a larger decoder queue; libmpv may give backward play of a file up), so
// the rules live apart from libmpv's C API: they read the core and command it through Core, and
// the core's events come in through the functions below. The engine adapts libmpv to Core; a
// test drives the same rules against a fake one.
// Lives on the UI thread with its core; every member is called there.
class PlayDirection {
public:
    // What the rules read of a core and the commands they give it. Reads answer at once with
    // libmpv's present state; commands take effect in the order given.
    class Core {
    public:
        virtual ~Core() = default;

        // libmpv's present time (time-pos), whatever seek is under way; 0 when it has none.
        virtual double time() const = 0;
        // The container's pictures per second; 0 when the file doesn't say.
        virtual double framesPerSecond() const = 0;
        virtual double duration() const = 0;
        virtual bool isPaused() const = 0;
        // libmpv's eof-reached: at the end in libmpv's own direction of play.
        virtual bool endOfFile() const = 0;

        virtual void setPaused(bool paused) = 0;
        // libmpv's play-dir. libmpv turns with a seek of its own to its present time (or to the
        // target of a seek still queued), which replaces a seek queued before the turn.
        virtual void setPlayBackward(bool backward) = 0;
        // The decoder queue's limit: opened while libmpv plays backward, held otherwise.
        virtual void setDecoderQueueOpen(bool open) = 0;
        // Exact lands on that picture, otherwise on the keyframe before.
        virtual void seek(double seconds, bool exact) = 0;
        // Exactly to the last picture.
        virtual void seekToEnd() = 0;
        // libmpv's frame steps, in its direction of play: backward, frameStep goes earlier in time.
        virtual void frameStep() = 0;
        virtual void frameBackStep() = 0;

        // To the core's owner: the end in the direction of play was reached. Told from inside a
        // command, so the owner reports it later, through its event loop.
        virtual void reportEndReached() = 0;
        // To the core's owner: libmpv gave backward play of this file up, once per core.
        virtual void reportBackwardUnavailable() = 0;
    };

    explicit PlayDirection(Core &core) : core_(core) {}
    PlayDirection(const PlayDirection &) = delete;
    PlayDirection &operator=(const PlayDirection &) = delete;

    // What the player asks for.
    void setPaused(bool paused);
    void setBackward(bool backward);
    void seekTo(double seconds, bool exact);
    void seekToEnd();
    // One frame later or earlier in time, whatever the direction of play; pauses there.
    void frameStep() { step(+1); }
    void frameBackStep() { step(-1); }

    // libmpv's events, in the order the core delivered them.
    // MPV_EVENT_SEEK: a seek has started.
    void seekStarted();
    // MPV_EVENT_PLAYBACK_RESTART: playback has settled after a seek (or after loading).
    void playbackRestarted();
    // libmpv logged that it gives backward play of this file up.
    void backwardGivenUp();

    // The current time; while a seek Reelview asked for has not landed yet, its target.
    double position() const;
    // At the end in the direction of play (backward: at the first picture).
    bool eofReached() const;
    // True once libmpv has given up playing this file backward; it then plays forward only.
    bool backwardUnavailable() const { return backwardUnavailable_; }

private:
    // Sets libmpv's direction for a picture at seconds: backward only off the first picture.
    // True when it turned (libmpv then queued a seek of its own to its present time).
    bool turnFor(double seconds);
    // After a seek landed: the turn that waited for it, and the play asked for meanwhile.
    void finishTurn();
    // Backward is asked for but libmpv plays forward: the picture is (or is going) off the first.
    bool heldAtStart() const { return backward_ && !mpvBackward_; }
    // Earlier than the second picture: a backward seek there would land on the first.
    bool atFirstPicture(double seconds) const;
    // The container's rate, or 25 when it doesn't say.
    double framesPerSecond() const;
    void step(int frames);
    // Aims at target and has issue() give libmpv the seek command.
    template <typename Issue>
    void seek(double target, Issue issue);

    Core &core_;
    // The direction asked for, and libmpv's play-dir (they differ only at the first picture).
    bool backward_ = false;
    bool mpvBackward_ = false;
    // Play was asked for while libmpv waits to turn backward.
    bool resumeAfterTurn_ = false;
    bool backwardUnavailable_ = false;
    // Seek target until the core has started and finished that seek.
    std::optional<double> pendingSeek_;
    bool pendingSeekStarted_ = false;
};

} // namespace Platform
