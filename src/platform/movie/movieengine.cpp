#include "platform/movie/movieengine.h"

#include "platform/movie/movielog.h"
#include "platform/movie/mpvnames.h"
#include "platform/process/filename.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <QMetaMethod>
#include <QMetaObject>
#include <clocale>
#include <condition_variable>
#include <malloc.h>
#include <mpv/client.h>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace Platform {

namespace Opt = MpvNames::Option;
namespace Prop = MpvNames::Property;
namespace Val = MpvNames::Value;

namespace {

QByteArray number(double value) { return QByteArray::number(value, 'f', 6); }

// The cores still shutting down on threads of their own; guarded by shutdownMutex.
std::mutex shutdownMutex;
std::condition_variable shutdownDone;
int shutdownsRunning = 0;

} // namespace

// libmpv behind PlayDirection: its reads are the handle's properties, its commands the handle's
// commands and properties, its reports the engine's signals. Lives with its engine on the UI
// thread; without a handle it reads 0 (paused) and commands nothing.
class MovieEngine::DirectionCore final : public PlayDirection::Core {
public:
    explicit DirectionCore(MovieEngine &engine) : engine_(engine) {}

    double time() const override { return engine_.doubleProperty(Prop::timePos); }
    double framesPerSecond() const override { return engine_.doubleProperty(Prop::containerFps); }
    double duration() const override { return engine_.duration(); }
    bool isPaused() const override { return engine_.isPaused(); }
    bool endOfFile() const override
    {
        int flag = 0;
        return engine_.handle_ && mpv_get_property(engine_.handle_, Prop::eofReached, MPV_FORMAT_FLAG, &flag) >= 0
            && flag;
    }

    void setPaused(bool paused) override { engine_.setFlag(Prop::pause, paused); }
    void setPlayBackward(bool backward) override
    {
        setString(Prop::playDir, backward ? Val::backward : Val::forward);
    }
    void setDecoderQueueOpen(bool open) override
    {
        setString(Prop::vdQueueMaxSamples, open ? Val::decoderQueueBackward : Val::decoderQueueHeld);
    }
    void seek(double seconds, bool exact) override
    {
        const QByteArray target = number(seconds);
        engine_.command(
            {MpvNames::Command::seek, target.constData(), exact ? Val::absoluteExact : Val::absoluteKeyframes});
    }
    void seekToEnd() override { engine_.command({MpvNames::Command::seek, "100", Val::absolutePercentExact}); }
    void frameStep() override { engine_.command({MpvNames::Command::frameStep}); }
    void frameBackStep() override { engine_.command({MpvNames::Command::frameBackStep}); }

    void reportEndReached() override
    {
        QMetaObject::invokeMethod(&engine_, &MovieEngine::endReached, Qt::QueuedConnection);
    }
    void reportBackwardUnavailable() override { Q_EMIT engine_.backwardBecameUnavailable(); }

private:
    void setString(const char *name, const char *value)
    {
        if (engine_.handle_)
            mpv_set_property_string(engine_.handle_, name, value);
    }

    MovieEngine &engine_;
};

void MovieEngine::limitMallocArenas()
{
    // glibc gives threads that allocate at the same time arenas of their own, up to eight per
    // core, and an arena keeps what was freed in it. Every core brings a score of new threads
    // (demuxer, decoder and its slice threads, audio, video output); over many movies their freed
    // frames and packets stayed spread over dozens of arenas, and neither the core's end nor
    // malloc_trim gave them back: 120 movies alternating 1080p and a small clip took Reelview from
    // 142 to 664 MB. Two arenas keep it near what one movie needs (204 MB after 120, 195 after
    // one 1080p movie), and playback costs no measurable CPU more (10 s of 1080p30: 3.94 against
    // 3.97 CPU s; 4K: 13.50 against 13.75, inside the noise between runs).
    // glibc fixes its arena limit when a second thread first allocates: hence before any thread.
    static const bool limited = mallopt(M_ARENA_MAX, 2) == 1;
    Q_UNUSED(limited);
}

MovieEngine::MovieEngine() : directionCore_(std::make_unique<DirectionCore>(*this)), direction_(*directionCore_)
{
    // libmpv refuses to run under a locale whose decimal point is not ".". The application sets
    // this at start; a core made before that (a test, a tool) must not depend on it.
    std::setlocale(LC_NUMERIC, "C");
    handle_ = mpv_create();
    if (!handle_) {
        qCWarning(lcMovie) << "libmpv could not create a core";
        return;
    }
    configure();
    if (mpv_initialize(handle_) < 0) {
        qCWarning(lcMovie) << "libmpv could not initialise a core";
        mpv_terminate_destroy(handle_);
        handle_ = nullptr;
        return;
    }
    mpv_request_log_messages(handle_, Val::logLevel);
    mpv_observe_property(handle_, DurationReply, Prop::duration, MPV_FORMAT_DOUBLE);
    mpv_observe_property(handle_, PauseReply, Prop::pause, MPV_FORMAT_FLAG);
    mpv_observe_property(handle_, EofReply, Prop::eofReached, MPV_FORMAT_FLAG);
    // From the start, so the window goes on answering while the file loads.
    mpv_set_wakeup_callback(handle_, &MovieEngine::wakeup, this);
}

MovieEngine::~MovieEngine()
{
    if (!handle_)
        return;
    // Clearing the callback waits for one that is running, so none can post to a dead object.
    mpv_set_wakeup_callback(handle_, nullptr, nullptr);
    // Shutting a core down waits for its threads, which may be stuck in a slow read or in a
    // decoder that hangs: never on the UI thread, so Reelview still quits. Each core takes its
    // memory (frames, packets, decoder state) back to the system when it goes.
    {
        const std::lock_guard<std::mutex> lock(shutdownMutex);
        ++shutdownsRunning;
    }
    std::thread([handle = handle_] {
        mpv_terminate_destroy(handle);
        malloc_trim(0);
        const std::lock_guard<std::mutex> lock(shutdownMutex);
        if (--shutdownsRunning == 0)
            shutdownDone.notify_all();
    }).detach();
}

bool MovieEngine::waitForShutdowns(QDeadlineTimer deadline)
{
    std::unique_lock<std::mutex> lock(shutdownMutex);
    return shutdownDone.wait_until(lock, deadline.deadline<std::chrono::steady_clock>(),
                                   [] { return shutdownsRunning == 0; });
}

namespace {
QByteArray &audioOutputName()
{
    static QByteArray name;
    return name;
}
} // namespace

void MovieEngine::setAudioOutput(const QByteArray &name) { audioOutputName() = name; }

QByteArray MovieEngine::audioOutput() { return audioOutputName(); }

void MovieEngine::configure()
{
    const std::pair<const char *, const char *> options[] = {
        // Reelview is the whole user interface: none of mpv's own files, keys, scripts or text.
        {Opt::config, Val::no},
        {Opt::terminal, Val::no},
        {Opt::inputDefaultBindings, Val::no},
        {Opt::inputVoKeyboard, Val::no},
        {Opt::osc, Val::no},
        {Opt::osdLevel, "0"},
        {Opt::loadScripts, Val::no},
        // load-scripts leaves libmpv's built-in scripts on: the statistics page and the console,
        // each a Lua state on a thread of its own (together 80 to 140 ms of CPU for every core
        // made, most of it while the first picture is on its way), answer only keys libmpv never
        // gets here; without a configuration file there are no conditional profiles to watch.
        {Opt::loadStatsOverlay, Val::no},
        {Opt::loadOsdConsole, Val::no},
        {Opt::loadAutoProfiles, Val::no},
        {Opt::ytdl, Val::no},
        {Opt::resumePlayback, Val::no},
        {Opt::subAuto, Val::no},
        {Opt::audioFileAuto, Val::no},
        // A playlist or folder is not a movie; its entries are never followed.
        {Opt::loadUnsafePlaylists, Val::no},
        // A movie file is read and nothing else: no EDL, reference movie, playlist, archive or
        // ordered chapters that would make Reelview open other files, FIFOs or devices.
        {Opt::accessReferences, Val::no},
        // Cover art of an audio file is not a picture of the movie: audio only is 0 x 0.
        {Opt::audioDisplay, Val::no},
        // Without a sound device, time still runs (and audio-only files still play).
        {Opt::audioFallbackToNull, Val::yes},
        {Opt::audioClient, REELVIEW_APPLICATION_NAME},
        // Opened movies wait for Play.
        {Opt::pause, Val::yes},
        // The end shows the last picture, paused, as Stop would.
        {Opt::keepOpen, Val::yes},
        {Opt::keepOpenPause, Val::yes},
        {Opt::idle, Val::yes},
        // No picture anywhere until a video surface connects a render context.
        {Opt::vo, Val::null},
        // Software decoding: no hardware decoder interop to probe on the OpenGL path either.
        {Opt::hwdec, Val::no},
        {Opt::gpuHwdecInterop, Val::no},
        // The window's layouts choose the player's proportions; the picture fills it.
        {Opt::keepaspect, Val::no},
        {Opt::background, Val::black},
        // Backward play decodes forward in steps; exact seeks and a decoder queue keep it smooth.
        // libmpv's docs advise its demuxer cache for it, but with the cache (libmpv 0.35) backward
        // play of long-GOP files never started and connecting a surface to a paused movie
        // sometimes stalled it for good; without, both work.
        {Opt::hrSeek, Val::yes},
        {Opt::cache, Val::no},
        // Backward play asks the demuxer for earlier packets from the decoder's thread. libmpv
        // 0.35 wakes its demuxer thread for that only while the file is not at its end: turned
        // round at the end (played to it, or Go to end), the demuxer slept through the request,
        // for a second per step back or for good, and backward play never started. With this,
        // every packet the decoder asks for at the end wakes the demuxer; forward play stops
        // asking there, so it costs nothing else.
        {Opt::demuxerForceRetryOnEof, Val::yes},
        // The decoder queue lets libmpv decode on a thread of its own, ahead of the picture shown.
        // Backward play needs it: libmpv decodes each group of pictures forward and hands it out
        // reversed, and without the queue the next group is decoded only once the last picture of
        // this one is shown (1080p30: 284 of 300 pictures shown in 10 s, 298 with it). Forward
        // and paused it only holds memory: its default (50 pictures, 2 s, 512 MiB) costs 140 MB
        // at 1080p and 480 MB at 4K and decodes 60 pictures ahead when a movie opens. libmpv
        // reads vd-queue-enable only when the decoder starts, but the limits while it runs: the
        // queue is held to two pictures, and opened to 50 while libmpv plays backward (turnFor).
        // 64 MiB bounds it at 4K (5 pictures), where backward play is no smoother with more.
        {Opt::vdQueueEnable, Val::yes},
        {Opt::vdQueueMaxSamples, Val::decoderQueueHeld},
        {Opt::vdQueueMaxBytes, "64MiB"},
    };
    // Only outputs that can bring sound on a Linux desktop. libmpv's own list adds SDL's, which
    // on a machine without sound took 89 ms before the first picture to find none; a desktop
    // with sound has a sound server or a device among these, so it loses nothing.
    const QByteArray audio = audioOutput();
    mpv_set_option_string(handle_, Opt::ao, audio.isEmpty() ? Val::desktopAudioOutputs : audio.constData());
    for (const auto &[name, value] : options) {
        if (const int error = mpv_set_option_string(handle_, name, value); error < 0)
            qCInfo(lcMovie) << "libmpv option" << name << "=" << value << ":" << mpv_error_string(error);
    }
}

bool MovieEngine::load(const QString &path)
{
    if (!handle_ || loadState_ != LoadState::Idle)
        return false;
    path_ = path;
    // The name's own bytes: a name that isn't UTF-8 still names its file (see filename.h).
    const QByteArray file = fileNameBytes(path);
    const char *args[] = {MpvNames::Command::loadfile, file.constData(), nullptr};
    if (mpv_command(handle_, args) < 0)
        return false;
    loadState_ = LoadState::Loading;
    return true;
}

void MovieEngine::finishLoad(bool loaded)
{
    if (loadState_ != LoadState::Loading)
        return;
    loadState_ = loaded ? LoadState::Loaded : LoadState::Failed;
    if (loaded) {
        readNaturalSize();
    } else {
        fileLoaded_ = false;
        // Whatever libmpv still reads of the file stops now, not when the core is destroyed.
        const char *stop[] = {MpvNames::Command::stop, nullptr};
        mpv_command_async(handle_, 0, stop);
    }
    Q_EMIT loadFinished(loaded);
}

bool MovieEngine::readsOnlyItsOwnFile()
{
    char *demuxer = mpv_get_property_string(handle_, Prop::currentDemuxer);
    const bool own = demuxer && (qstrcmp(demuxer, Val::lavfDemuxer) == 0 || qstrcmp(demuxer, Val::matroskaDemuxer) == 0);
    if (!own)
        qCInfo(lcMovie) << "not a movie file:" << path_ << "is read by demuxer" << demuxer;
    mpv_free(demuxer);
    return own;
}

bool MovieEngine::videoReady()
{
    char *vid = mpv_get_property_string(handle_, Prop::vid);
    const bool noVideo = !vid || qstrcmp(vid, Val::no) == 0;
    mpv_free(vid);
    if (noVideo)
        return true;
    int64_t width = 0;
    return mpv_get_property(handle_, MpvNames::VideoParam::displayWidth, MPV_FORMAT_INT64, &width) >= 0
        && width > 0;
}

void MovieEngine::readNaturalSize()
{
    int64_t width = 0, height = 0, rotate = 0;
    if (mpv_get_property(handle_, MpvNames::VideoParam::displayWidth, MPV_FORMAT_INT64, &width) < 0
        || mpv_get_property(handle_, MpvNames::VideoParam::displayHeight, MPV_FORMAT_INT64, &height) < 0) {
        naturalSize_ = QSize(0, 0);
        return;
    }
    // The file's rotation rather than the picture's: the software surface has libmpv hand its
    // pictures over unturned and turns them itself.
    mpv_get_property(handle_, MpvNames::Property::trackRotation, MPV_FORMAT_INT64, &rotate);
    // The decoder's display size has the pixel aspect applied but not the rotation.
    if (rotate % 180 == 90)
        std::swap(width, height);
    naturalSize_ = QSize(int(width), int(height));
}

void MovieEngine::wakeup(void *self)
{
    auto *engine = static_cast<MovieEngine *>(self);
    if (!engine->drainQueued_.exchange(true))
        QMetaObject::invokeMethod(engine, &MovieEngine::drainEvents, Qt::QueuedConnection);
}

void MovieEngine::drainEvents()
{
    drainQueued_ = false;
    while (handle_) {
        const mpv_event *event = mpv_wait_event(handle_, 0);
        if (event->event_id == MPV_EVENT_NONE)
            break;
        handleEvent(*event);
        // Ready once the first picture has been decoded (and the core has settled on it) or
        // there is no video.
        if (loadState_ == LoadState::Loading && fileLoaded_ && restarted_ && videoReady())
            finishLoad(true);
    }
}

void MovieEngine::handleEvent(const mpv_event &event)
{
    switch (event.event_id) {
    case MPV_EVENT_LOG_MESSAGE: {
        const auto *message = static_cast<const mpv_event_log_message *>(event.data);
        const QByteArray text = QByteArray(message->text).trimmed();
        qCInfo(lcMovie).noquote() << message->prefix << text;
        if (text.contains(Val::backwardDemuxingDisabled))
            direction_.backwardGivenUp();
        break;
    }
    case MPV_EVENT_FILE_LOADED:
        fileLoaded_ = true;
        if (loadState_ == LoadState::Loading && !readsOnlyItsOwnFile())
            finishLoad(false);
        break;
    case MPV_EVENT_END_FILE: {
        const auto *end = static_cast<const mpv_event_end_file *>(event.data);
        // A playlist or folder ends in a redirect to its entries: not a movie.
        if (loadState_ == LoadState::Loading
            && (end->reason == MPV_END_FILE_REASON_ERROR || end->reason == MPV_END_FILE_REASON_REDIRECT
                || !fileLoaded_)) {
            qCInfo(lcMovie) << "not a movie:" << path_ << "reason" << end->reason
                            << (end->error < 0 ? mpv_error_string(end->error) : "");
            finishLoad(false);
        }
        break;
    }
    case MPV_EVENT_SHUTDOWN:
        finishLoad(false);
        break;
    case MPV_EVENT_SEEK:
        direction_.seekStarted();
        break;
    case MPV_EVENT_PLAYBACK_RESTART:
        if (fileLoaded_)
            restarted_ = true;
        direction_.playbackRestarted();
        break;
    case MPV_EVENT_PROPERTY_CHANGE: {
        const auto *property = static_cast<const mpv_event_property *>(event.data);
        const bool hasDouble = property->format == MPV_FORMAT_DOUBLE && property->data;
        const bool flag = property->format == MPV_FORMAT_FLAG && property->data
                       && *static_cast<const int *>(property->data);
        switch (event.reply_userdata) {
        case TimePosReply:
            if (hasDouble)
                Q_EMIT positionChanged(*static_cast<const double *>(property->data));
            break;
        case DurationReply:
            if (hasDouble)
                Q_EMIT durationChanged(*static_cast<const double *>(property->data));
            break;
        case PauseReply:
            Q_EMIT pauseChanged(flag);
            break;
        case EofReply:
            if (flag)
                Q_EMIT endReached();
            break;
        default:
            break;
        }
        break;
    }
    default:
        break;
    }
}

void MovieEngine::connectNotify(const QMetaMethod &signal)
{
    if (signal == QMetaMethod::fromSignal(&MovieEngine::positionChanged))
        observeTime(true);
}

void MovieEngine::disconnectNotify(const QMetaMethod &signal)
{
    // Qt calls this holding its lock on the connections, which isSignalConnected takes too:
    // whether a listener is left is asked once Qt has let go. An invalid method: everything was
    // disconnected at once.
    if (!signal.isValid() || signal == QMetaMethod::fromSignal(&MovieEngine::positionChanged)) {
        QMetaObject::invokeMethod(
            this, [this] { observeTime(isSignalConnected(QMetaMethod::fromSignal(&MovieEngine::positionChanged))); },
            Qt::QueuedConnection);
    }
}

void MovieEngine::observeTime(bool observed)
{
    if (!handle_ || observed == timeObserved_)
        return;
    timeObserved_ = observed;
    // Observed anew, libmpv reports the present time at once.
    if (observed)
        mpv_observe_property(handle_, TimePosReply, Prop::timePos, MPV_FORMAT_DOUBLE);
    else
        mpv_unobserve_property(handle_, TimePosReply);
}

double MovieEngine::duration() const
{
    double seconds = 0;
    if (!handle_ || mpv_get_property(handle_, Prop::duration, MPV_FORMAT_DOUBLE, &seconds) < 0)
        return 0;
    return seconds;
}

double MovieEngine::position() const { return direction_.position(); }

bool MovieEngine::eofReached() const { return direction_.eofReached(); }

void MovieEngine::setPaused(bool paused) { direction_.setPaused(paused); }

bool MovieEngine::isPaused() const
{
    int flag = 1;
    if (handle_)
        mpv_get_property(handle_, Prop::pause, MPV_FORMAT_FLAG, &flag);
    return flag;
}

void MovieEngine::setSpeed(double speed)
{
    if (speed_ == speed)
        return;
    speed_ = speed;
    setDouble(Prop::speed, speed);
}

void MovieEngine::setBackward(bool backward)
{
    if (handle_)
        direction_.setBackward(backward);
}

void MovieEngine::setVolumePercent(double percent) { setDouble(Prop::volume, percent); }

void MovieEngine::seekTo(double seconds, bool exact)
{
    if (handle_)
        direction_.seekTo(seconds, exact);
}

void MovieEngine::seekToEnd()
{
    if (handle_)
        direction_.seekToEnd();
}

void MovieEngine::frameStep() { direction_.frameStep(); }

void MovieEngine::frameBackStep() { direction_.frameBackStep(); }

double MovieEngine::doubleProperty(const char *name) const
{
    double value = 0;
    if (!handle_ || mpv_get_property(handle_, name, MPV_FORMAT_DOUBLE, &value) < 0)
        return 0;
    return value;
}

QString MovieEngine::stringProperty(const char *name) const
{
    char *value = handle_ ? mpv_get_property_string(handle_, name) : nullptr;
    const QString text = QString::fromUtf8(value);
    mpv_free(value);
    return text;
}

bool MovieEngine::setVideoOutput(const char *name)
{
    return handle_ && mpv_set_property_string(handle_, Prop::vo, name) >= 0;
}

void MovieEngine::command(std::initializer_list<const char *> args)
{
    if (!handle_)
        return;
    std::vector<const char *> argv(args);
    argv.push_back(nullptr);
    if (const int error = mpv_command(handle_, argv.data()); error < 0)
        qCInfo(lcMovie) << "libmpv command" << argv.front() << ":" << mpv_error_string(error);
}

void MovieEngine::setFlag(const char *name, bool value)
{
    int flag = value;
    if (handle_)
        mpv_set_property(handle_, name, MPV_FORMAT_FLAG, &flag);
}

void MovieEngine::setDouble(const char *name, double value)
{
    if (handle_)
        mpv_set_property(handle_, name, MPV_FORMAT_DOUBLE, &value);
}

} // namespace Platform
