#include "platform/process/instancefolder.h"

#include "platform/process/appidentity.h"

#include <cerrno>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace Platform {

namespace {

// Makes each missing folder on the way to path, as the user's own (0700).
bool makeOwnFolders(const QByteArray &path)
{
    for (qsizetype slash = path.indexOf('/', 1); slash > 0; slash = path.indexOf('/', slash + 1))
        if (!makeOwnFolder(path.left(slash)))
            return false;
    return makeOwnFolder(path);
}

QByteArray environment(const char *name)
{
    const char *value = std::getenv(name);
    return value && value[0] == '/' ? QByteArray(value) : QByteArray();
}

QByteArray withoutTrailingSlash(QByteArray path)
{
    while (path.size() > 1 && path.endsWith('/'))
        path.chop(1);
    return path;
}

} // namespace

bool makeOwnFolder(const QByteArray &path)
{
    return ::mkdir(path.constData(), 0700) == 0 || errno == EEXIST;
}

bool isPrivateFolder(const QByteArray &path, bool followLink)
{
    struct stat st = {};
    const int status = followLink ? ::stat(path.constData(), &st) : ::lstat(path.constData(), &st);
    return status == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() && (st.st_mode & 077) == 0;
}

QByteArray instanceFolder()
{
    // The session's own folder, as XDG asks it to be: the user's, closed to everyone else. Named
    // but not there, it is made here, as the user's and closed: otherwise this launch would choose
    // a fallback, something of its own start-up (a library) might make the named folder after
    // all, and the next launch would choose that one, find no claim in it and start a second
    // Reelview. Whatever made first, every launch now chooses alike.
    const QByteArray runtime = withoutTrailingSlash(environment("XDG_RUNTIME_DIR"));
    if (!runtime.isEmpty()) {
        struct stat st = {};
        if (::stat(runtime.constData(), &st) != 0 && errno == ENOENT)
            makeOwnFolders(runtime);
        if (isPrivateFolder(runtime, true))
            return runtime;
    }

    // In the shared temporary folder another user may have been first to make any name; a
    // folder is used only when it is this user's and closed.
    QByteArray temporary = withoutTrailingSlash(environment("TMPDIR"));
    if (temporary.isEmpty())
        temporary = "/tmp";
    const QByteArray own = temporary + "/reelview-" + QByteArray::number(::geteuid());
    if (makeOwnFolder(own) && isPrivateFolder(own, false))
        return own;

    QByteArray cache = withoutTrailingSlash(environment("XDG_CACHE_HOME"));
    if (cache.isEmpty()) {
        const QByteArray home = withoutTrailingSlash(homeFolder());
        if (!home.isEmpty())
            cache = home + "/.cache";
    }
    if (!cache.isEmpty()) {
        const QByteArray inCache = cache + "/reelview-runtime";
        if (makeOwnFolders(inCache) && isPrivateFolder(inCache, false))
            return inCache;
    }
    return {};
}

} // namespace Platform
