#include "platform/movie/playdirection.h"

#include <algorithm>
#include <utility>

namespace Platform {

double PlayDirection::position() const { return pendingSeek_ ? *pendingSeek_ : core_.time(); }

bool PlayDirection::eofReached() const
{
    if (heldAtStart())
        return atFirstPicture(position());
    return core_.endOfFile();
}

void PlayDirection::setPaused(bool paused)
{
    resumeAfterTurn_ = false;
    if (!paused && heldAtStart()) {
        // A frame step may have taken the picture off the first one: turn round now.
        if (turnFor(position()) && pendingSeek_)
            seekTo(*pendingSeek_, true);
        if (heldAtStart()) {
            core_.setPaused(true);
            if (pendingSeek_ && !atFirstPicture(*pendingSeek_))
                resumeAfterTurn_ = true; // plays once the seek has landed and libmpv turned
            else // backward from the first picture there is nothing to play: the end is reached
                core_.reportEndReached();
            return;
        }
    }
    core_.setPaused(paused);
}

void PlayDirection::finishTurn()
{
    const bool resume = std::exchange(resumeAfterTurn_, false);
    turnFor(position());
    if (resume)
        setPaused(false);
}

void PlayDirection::setBackward(bool backward)
{
    if (backward_ == backward || (backward && backwardUnavailable_))
        return;
    backward_ = backward;
    // libmpv turns round with a seek to the current time, which replaces a seek still queued.
    if (turnFor(position()) && pendingSeek_)
        seekTo(*pendingSeek_, true);
    else if (heldAtStart() && !core_.isPaused())
        setPaused(false);
}

bool PlayDirection::atFirstPicture(double seconds) const { return seconds < 1.0 / framesPerSecond(); }

double PlayDirection::framesPerSecond() const
{
    const double fps = core_.framesPerSecond();
    return fps > 0 ? fps : 25.0;
}

bool PlayDirection::turnFor(double seconds)
{
    // A backward seek that lands on the first picture leaves libmpv 0.35 with one frame and the
    // end of the file, which it then takes for a still image for as long as the file is open (a
    // movie without sound never plays again). Nothing lies before the first picture to play
    // backward anyway: libmpv stays forward there. It turns with a seek of its own to its
    // present time (or to the target of a seek under way), so it turns only once that is off
    // the first picture too; until then a seek that takes the picture away finishes the turn.
    const bool backward = backward_ && !atFirstPicture(seconds);
    // Changing direction makes libmpv seek; only do it when the direction really changes.
    if (backward == mpvBackward_)
        return false;
    if (backward && (atFirstPicture(core_.time()) || (pendingSeek_ && atFirstPicture(*pendingSeek_))))
        return false;
    mpvBackward_ = backward;
    // The queue's new limit is in force before libmpv's seek for the turn starts the decoder:
    // backward, libmpv decodes each group of pictures forward and hands it out reversed, and
    // only a queue lets it decode the next group while this one is shown.
    core_.setDecoderQueueOpen(backward);
    core_.setPlayBackward(backward);
    return true;
}

template <typename Issue>
void PlayDirection::seek(double target, Issue issue)
{
    // Turning first: the seek below replaces the one libmpv queues for the turn.
    turnFor(target);
    pendingSeek_ = target;
    pendingSeekStarted_ = false;
    issue();
    // Playing backward, a seek to the first picture reaches the end; one away from it while
    // libmpv still plays forward waits for the turn.
    if (heldAtStart() && !core_.isPaused())
        setPaused(false);
}

void PlayDirection::seekTo(double seconds, bool exact)
{
    seek(seconds, [&] { core_.seek(seconds, exact); });
}

void PlayDirection::seekToEnd()
{
    seek(core_.duration(), [&] { core_.seekToEnd(); });
}

void PlayDirection::step(int frames)
{
    // A frame step queued behind a seek that has not run yet would be cancelled by it and leave
    // the movie playing; step from the seek's target instead.
    if (pendingSeek_) {
        seekTo(std::max(0.0, *pendingSeek_ + frames / framesPerSecond()), true);
        return;
    }
    // libmpv steps in the direction of play: backward, its steps are mirrored in time.
    const bool later = (frames > 0) != mpvBackward_;
    if (later)
        core_.frameStep();
    else
        core_.frameBackStep();
}

void PlayDirection::seekStarted()
{
    if (pendingSeek_)
        pendingSeekStarted_ = true;
}

void PlayDirection::playbackRestarted()
{
    // The restart that ends Reelview's seek follows a seek start; one before that ends an
    // earlier seek, and the target still stands.
    if (!pendingSeekStarted_)
        return;
    pendingSeek_.reset();
    pendingSeekStarted_ = false;
    if (heldAtStart())
        finishTurn();
}

void PlayDirection::backwardGivenUp()
{
    if (backwardUnavailable_)
        return;
    backwardUnavailable_ = true;
    // Left backward, the core would hold its picture for good and ignore Play and Go to end.
    if (backward_) {
        backward_ = false;
        mpvBackward_ = false;
        resumeAfterTurn_ = false;
        core_.setDecoderQueueOpen(false);
        core_.setPlayBackward(false);
        core_.setPaused(true);
        pendingSeek_.reset();
        pendingSeekStarted_ = false;
    }
    core_.reportBackwardUnavailable();
}

} // namespace Platform
