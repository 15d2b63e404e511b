#include "platform/movie/movie.h"

#include "platform/movie/earlyopen.h"
#include "platform/movie/movieengine.h"
#include "platform/movie/movielog.h"
#include "platform/process/filename.h"

#include <QFileInfo>
#include <sys/stat.h>

namespace Platform {

namespace {
std::chrono::milliseconds &openTimeoutSetting()
{
    static std::chrono::milliseconds timeout = Movie::defaultOpenTimeout;
    return timeout;
}
} // namespace

std::chrono::milliseconds Movie::openTimeout() { return openTimeoutSetting(); }

void Movie::setOpenTimeout(std::chrono::milliseconds timeout) { openTimeoutSetting() = timeout; }

std::unique_ptr<MovieOpening> Movie::open(const QString &path, Prepare prepare, Done done)
{
    if (path.isEmpty())
        return nullptr;
    const QFileInfo info(path);
    // libmpv would read a folder as a playlist of its files; an empty file is nothing at all;
    // a device never ends. A named pipe is read like a file (a recording fed into it, say).
    struct stat status {};
    // The name's own bytes: a name that isn't UTF-8 still names its file (see filename.h).
    if (::stat(fileNameBytes(info.absoluteFilePath()).constData(), &status) != 0)
        return nullptr;
    if (S_ISREG(status.st_mode) ? status.st_size == 0 : !S_ISFIFO(status.st_mode))
        return nullptr;
    // The file named at launch may be read already; its core comes with its output connected.
    std::shared_ptr<MovieEngine> engine = EarlyOpen::take(info.absoluteFilePath());
    const bool reading = engine != nullptr;
    if (!engine)
        engine = std::make_shared<MovieEngine>();
    if (!engine->isValid())
        return nullptr;
    if (prepare)
        prepare(engine);
    // Whatever of the early open the surface did not take goes now.
    EarlyOpen::discard();
    // An absolute path is always a local file to libmpv, never a protocol or an option.
    if (!reading && !engine->load(info.absoluteFilePath()))
        return nullptr;
    return std::unique_ptr<MovieOpening>(new MovieOpening(std::move(engine), std::move(done)));
}

MovieOpening::MovieOpening(std::shared_ptr<MovieEngine> engine, Movie::Done done)
    : engine_(std::move(engine)), done_(std::move(done))
{
    // Queued: the engine is still inside its event handling when it reports, and done may let
    // the last reference to it go.
    connect(engine_.get(), &MovieEngine::loadFinished, this, &MovieOpening::finish, Qt::QueuedConnection);
    deadline_.setSingleShot(true);
    connect(&deadline_, &QTimer::timeout, this, [this] {
        qCInfo(lcMovie) << "libmpv did not finish loading in time:" << engine_->path();
        finish(false);
    });
    deadline_.start(Movie::openTimeout());
    // A core read early may have finished before it was taken over.
    if (engine_->loadEnded()) {
        const bool loaded = engine_->isLoaded();
        QMetaObject::invokeMethod(this, [this, loaded] { finish(loaded); }, Qt::QueuedConnection);
    }
}

MovieOpening::~MovieOpening() = default;

void MovieOpening::finish(bool loaded)
{
    if (!done_)
        return;
    deadline_.stop();
    disconnect(engine_.get(), nullptr, this, nullptr);
    std::shared_ptr<Movie> movie;
    if (loaded)
        movie = std::shared_ptr<Movie>(new Movie(engine_));
    engine_.reset();
    // done may destroy this opening: nothing of it is touched afterwards.
    const Movie::Done done = std::exchange(done_, {});
    done(std::move(movie));
}

Movie::Movie(std::shared_ptr<MovieEngine> engine) : engine_(std::move(engine)) {}

Movie::~Movie() = default;

int Movie::baseMovieWidth() const { return engine_->naturalSize().width(); }

int Movie::baseMovieHeight() const { return engine_->naturalSize().height(); }

double Movie::duration() const { return engine_->duration(); }

double Movie::position() const { return engine_->position(); }

void Movie::goToBeginning() { engine_->seekTo(0, true); }

void Movie::goToEnd() { engine_->seekToEnd(); }

QString Movie::path() const { return engine_->path(); }

void Movie::seek(double seconds, bool exact) { engine_->seekTo(seconds, exact); }

void Movie::stepForward() { engine_->frameStep(); }

void Movie::stepBackward() { engine_->frameBackStep(); }

} // namespace Platform
