#include "platform/movie/movie.h"

#include "platform/movie/movieengine.h"

#include <QFileInfo>

namespace Platform {

namespace {
// Long enough for a large file on a slow disk; short enough that a stuck open is reported.
constexpr std::chrono::milliseconds openTimeout{10000};
} // namespace

std::shared_ptr<Movie> Movie::openAsMovie(const QString &path)
{
    const QFileInfo info(path);
    // libmpv would read a folder as a playlist of its files; an empty file is nothing at all.
    if (!info.isFile() || info.size() == 0)
        return nullptr;
    auto engine = std::make_unique<MovieEngine>();
    if (!engine->isValid())
        return nullptr;
    // An absolute path is always a local file to libmpv, never a protocol or an option.
    if (!engine->load(info.absoluteFilePath(), openTimeout))
        return nullptr;
    return std::shared_ptr<Movie>(new Movie(std::move(engine)));
}

Movie::Movie(std::unique_ptr<MovieEngine> engine) : engine_(std::move(engine)) {}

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
