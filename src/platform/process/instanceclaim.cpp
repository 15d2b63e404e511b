#include "platform/process/instanceclaim.h"

#include "platform/process/filename.h"
#include "platform/process/handovermessage.h"
#include "platform/process/instancefolder.h"
#include "platform/process/instancelog.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <utility>

namespace Platform {

namespace {

// A path as the standard error stream shows it.
QString shown(const QByteArray &path)
{
    return printableText(fileNameFromBytes(path));
}

bool sameFile(const struct stat &a, const struct stat &b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// A listening socket at path, replacing whatever was left there; -1 when it can't be had.
// Called only while holding the lock, so what is at path is no live Reelview's.
int listenAt(const QByteArray &path)
{
    sockaddr_un address;
    if (!HandOver::socketAddress(path, &address))
        return -1;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return -1;
    ::unlink(path.constData());
    if (::bind(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0 || ::listen(fd, 128) != 0) {
        qCWarning(lcInstance) << "could not listen at" << path << ::strerror(errno);
        ::close(fd);
        return -1;
    }
    ::chmod(path.constData(), 0600);
    return fd;
}

enum class Hold { Taken, Held, Unusable };

// Opens the folder and takes its lock, which is the claim. Taken: *fd holds it, or is -1 where the
// file system locks no folders (NFS without local locks; the lock file alone then makes the
// claim, as it did before). Held: another Reelview of this user's has it. Unusable: the folder
// isn't there, or isn't this user's alone.
Hold holdFolder(const QByteArray &folder, int *fd)
{
    *fd = -1;
    const int opened = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    struct stat st = {};
    if (opened < 0 || ::fstat(opened, &st) != 0 || st.st_uid != ::geteuid() || (st.st_mode & 077) != 0) {
        if (opened >= 0)
            ::close(opened);
        return Hold::Unusable;
    }
    if (::flock(opened, LOCK_EX | LOCK_NB) == 0) {
        *fd = opened;
        return Hold::Taken;
    }
    const int error = errno;
    ::close(opened);
    if (error == EWOULDBLOCK)
        return Hold::Held;
    qCDebug(lcInstance) << "the folder can't be locked:" << ::strerror(error);
    return Hold::Taken;
}

// The lock file, made when missing; -1 unless it is a regular file of this user's.
int openLockFile(const QByteArray &path)
{
    const int lock = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    struct stat st = {};
    if (lock >= 0 && (::fstat(lock, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid())) {
        ::close(lock);
        return -1;
    }
    return lock;
}

} // namespace

QByteArray InstanceClaim::socketPathIn(const QByteArray &folder) { return folder + "/reelview.socket"; }

QByteArray InstanceClaim::lockPathIn(const QByteArray &folder) { return folder + "/reelview.lock"; }

InstanceClaim::Attempt InstanceClaim::take(const QByteArray &folder, InstanceClaim *claim, QString *problem)
{
    int folderFd = -1;
    const Hold onFolder = holdFolder(folder, &folderFd);
    if (onFolder == Hold::Unusable) {
        *problem = QStringLiteral("the folder %1 can't be used; this Reelview runs on its own").arg(shown(folder));
        return Attempt::Failed;
    }
    if (onFolder == Hold::Held)
        return Attempt::Held;
    const auto closeFolder = [&folderFd] {
        if (folderFd >= 0)
            ::close(std::exchange(folderFd, -1));
    };
    // The lock file beside the socket too: a Reelview of an earlier version holds only that.
    const QByteArray lockPath = lockPathIn(folder);
    const int lock = openLockFile(lockPath);
    if (lock < 0) {
        closeFolder();
        *problem = QStringLiteral("the lock file %1 can't be used; this Reelview runs on its own").arg(shown(lockPath));
        return Attempt::Failed;
    }
    if (::flock(lock, LOCK_EX | LOCK_NB) != 0) {
        ::close(lock);
        closeFolder();
        return Attempt::Held;
    }
    const QByteArray socketPath = socketPathIn(folder);
    const int listenFd = listenAt(socketPath);
    if (listenFd < 0) {
        ::close(lock);
        closeFolder();
        *problem = QStringLiteral("could not listen at %1; this Reelview runs on its own").arg(shown(socketPath));
        return Attempt::Failed;
    }
    *claim = InstanceClaim();
    claim->folderFd_ = folderFd;
    claim->lockFd_ = lock;
    claim->listenFd_ = listenFd;
    claim->folder_ = folder;
    claim->socketPath_ = socketPath;
    struct stat st = {};
    if (::stat(folder.constData(), &st) == 0) {
        claim->folderDevice_ = st.st_dev;
        claim->folderInode_ = st.st_ino;
    }
    claim->noteSocket();
    return Attempt::Taken;
}

InstanceClaim::~InstanceClaim()
{
    reset();
}

InstanceClaim::InstanceClaim(InstanceClaim &&other) noexcept
{
    *this = std::move(other);
}

InstanceClaim &InstanceClaim::operator=(InstanceClaim &&other) noexcept
{
    if (this != &other) {
        reset();
        folderFd_ = std::exchange(other.folderFd_, -1);
        lockFd_ = std::exchange(other.lockFd_, -1);
        listenFd_ = std::exchange(other.listenFd_, -1);
        folder_ = std::move(other.folder_);
        socketPath_ = std::move(other.socketPath_);
        folderDevice_ = other.folderDevice_;
        folderInode_ = other.folderInode_;
        socketDevice_ = other.socketDevice_;
        socketInode_ = other.socketInode_;
    }
    return *this;
}

void InstanceClaim::reset()
{
    if (listenFd_ >= 0)
        ::close(std::exchange(listenFd_, -1));
    // Last: while the locks are held nobody else may take the socket's path.
    if (lockFd_ >= 0)
        ::close(std::exchange(lockFd_, -1));
    if (folderFd_ >= 0)
        ::close(std::exchange(folderFd_, -1));
}

void InstanceClaim::noteSocket()
{
    struct stat st = {};
    if (::lstat(socketPath_.constData(), &st) == 0) {
        socketDevice_ = st.st_dev;
        socketInode_ = st.st_ino;
    }
}

InstanceClaim::Renewal InstanceClaim::renew()
{
    if (listenFd_ < 0)
        return Renewal::Kept;
    struct stat st = {};

    // The folder itself, removed (a cleaner removes an emptied folder) or put back by another.
    if (::stat(folder_.constData(), &st) != 0 || st.st_dev != folderDevice_ || st.st_ino != folderInode_) {
        makeOwnFolder(folder_);
        int folderFd = -1;
        if (holdFolder(folder_, &folderFd) != Hold::Taken || ::stat(folder_.constData(), &st) != 0) {
            // A launch was quicker and holds the new folder: it serves there now. Nothing of the
            // folder is this Reelview's any more, so nothing of it is removed.
            qCWarning(lcInstance) << "the hand-over folder was removed and is another's now:" << folder_;
            if (folderFd >= 0)
                ::close(folderFd);
            ::close(std::exchange(listenFd_, -1));
            socketDevice_ = 0;
            socketInode_ = 0;
            return Renewal::Lost;
        }
        qCWarning(lcInstance) << "the hand-over folder was removed; made anew at" << folder_;
        if (folderFd_ >= 0)
            ::close(folderFd_);
        folderFd_ = folderFd;
        folderDevice_ = st.st_dev;
        folderInode_ = st.st_ino;
    }

    // The lock file: the folder's lock keeps the claim against every launch of this version, the
    // file's against one of an earlier version.
    const QByteArray lockPath = lockPathIn(folder_);
    struct stat held = {};
    if (lockFd_ < 0 || ::fstat(lockFd_, &held) != 0 || ::lstat(lockPath.constData(), &st) != 0 || !sameFile(st, held)) {
        const int lock = openLockFile(lockPath);
        if (lock >= 0 && ::flock(lock, LOCK_EX | LOCK_NB) == 0) {
            if (lockFd_ >= 0)
                ::close(lockFd_);
            lockFd_ = lock;
        } else if (lock >= 0) {
            ::close(lock);
        }
    }

    // The socket: removed or replaced. The folder's lock is still ours, so nobody else may serve
    // this path: listen there anew.
    if (::lstat(socketPath_.constData(), &st) == 0 && st.st_dev == socketDevice_ && st.st_ino == socketInode_)
        return Renewal::Kept;
    const int fd = listenAt(socketPath_);
    if (fd < 0)
        return Renewal::Kept;
    qCWarning(lcInstance) << "the hand-over socket was removed; listening anew at" << socketPath_;
    ::close(listenFd_);
    listenFd_ = fd;
    noteSocket();
    return Renewal::SocketRenewed;
}

void InstanceClaim::stopListening()
{
    if (listenFd_ < 0)
        return;
    ::close(std::exchange(listenFd_, -1));
    // The socket's file, when it is still the one this claim made.
    struct stat st = {};
    if (::lstat(socketPath_.constData(), &st) == 0 && st.st_dev == socketDevice_ && st.st_ino == socketInode_)
        ::unlink(socketPath_.constData());
}

} // namespace Platform
