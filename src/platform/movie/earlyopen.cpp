#include "platform/movie/earlyopen.h"

#include "platform/movie/movieengine.h"
#include "platform/movie/movielog.h"
#include "platform/movie/softwarerenderer.h"
#include "platform/movie/videosurface.h"
#include "platform/process/filename.h"

#include <sys/stat.h>
#include <utility>

namespace Platform {

namespace {

// Which file, as the system knew it when the early open started: a file replaced or rewritten
// since (a download finishing, say) is opened afresh.
struct FileIdentity {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{};

    bool operator==(const FileIdentity &other) const
    {
        return device == other.device && inode == other.inode && size == other.size
            && modified.tv_sec == other.modified.tv_sec && modified.tv_nsec == other.modified.tv_nsec;
    }
};

// A non-empty regular file's identity; nothing for anything else (a pipe is read once: reading it
// early would take its contents from an open that may never come).
bool identify(const QString &path, FileIdentity *identity)
{
    struct stat status {};
    if (path.isEmpty() || ::stat(fileNameBytes(path).constData(), &status) != 0 || !S_ISREG(status.st_mode)
        || status.st_size == 0)
        return false;
    *identity = {status.st_dev, status.st_ino, status.st_size, status.st_mtim};
    return true;
}

struct Early {
    QString path;
    FileIdentity identity;
    std::shared_ptr<MovieEngine> engine;
    // Made before the core read the file; taken by the surface that shows the core.
    std::unique_ptr<SoftwareRenderer> renderer;
    // The engine handed out by take, whose renderer is still here.
    const MovieEngine *taken = nullptr;
};

Early &early()
{
    static Early state;
    return state;
}

} // namespace

namespace EarlyOpen {

void start(const QString &path)
{
    discard();
    const std::optional<VideoSurface::Backend> backend = VideoSurface::decidedBackend();
    Early &state = early();
    if (backend != VideoSurface::Backend::Software || !identify(path, &state.identity))
        return;
    auto engine = std::make_shared<MovieEngine>();
    if (!engine->isValid())
        return;
    // The output first: libmpv decodes the first picture once, for it.
    std::unique_ptr<SoftwareRenderer> renderer = SoftwareRenderer::create(engine);
    if (!renderer || !engine->load(path))
        return;
    qCDebug(lcMovie) << "reading" << path << "while the window is built";
    state.path = path;
    state.engine = std::move(engine);
    state.renderer = std::move(renderer);
}

std::shared_ptr<MovieEngine> take(const QString &path)
{
    Early &state = early();
    if (!state.engine)
        return nullptr;
    FileIdentity now;
    if (path != state.path || !identify(path, &now) || !(now == state.identity)) {
        discard();
        return nullptr;
    }
    state.taken = state.engine.get();
    return std::exchange(state.engine, nullptr);
}

std::unique_ptr<SoftwareRenderer> takeRenderer(const MovieEngine &engine)
{
    Early &state = early();
    if (state.taken != &engine)
        return nullptr;
    state.taken = nullptr;
    return std::exchange(state.renderer, nullptr);
}

void discard()
{
    Early &state = early();
    // The renderer first: it turns its core's output off as it goes.
    state.renderer.reset();
    state.engine.reset();
    state.taken = nullptr;
    state.path.clear();
}

std::shared_ptr<const MovieEngine> waiting() { return early().engine; }

} // namespace EarlyOpen

} // namespace Platform
