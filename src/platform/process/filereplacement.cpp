#include "platform/process/filereplacement.h"

#include <QList>
#include <QRandomGenerator>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <utility>

namespace Platform {

namespace {

// As many as the kernel follows in one path.
constexpr int maxLinks = 40;

class UniqueFd {
public:
    explicit UniqueFd(int fd = -1) : fd_(fd) {}
    ~UniqueFd() { reset(); }
    UniqueFd(UniqueFd &&other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    UniqueFd &operator=(UniqueFd &&other) noexcept
    {
        if (this != &other) {
            reset();
            fd_ = std::exchange(other.fd_, -1);
        }
        return *this;
    }
    UniqueFd(const UniqueFd &) = delete;
    UniqueFd &operator=(const UniqueFd &) = delete;

    int get() const { return fd_; }
    int release() { return std::exchange(fd_, -1); }
    void reset()
    {
        if (fd_ >= 0)
            ::close(std::exchange(fd_, -1));
    }

private:
    int fd_ = -1;
};

QString systemError(const QByteArray &what, int error)
{
    return QString::fromLocal8Bit(what) + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(error));
}

// The names of a path in order; "" and "." name nothing and are left out.
QList<QByteArray> namesOf(const QByteArray &path)
{
    QList<QByteArray> names;
    for (const QByteArray &name : path.split('/'))
        if (!name.isEmpty() && name != ".")
            names.append(name);
    return names;
}

// What the link open (O_PATH, O_NOFOLLOW) at `link` says: the very link whose owner was checked.
QByteArray targetOf(int link)
{
    QByteArray target(256, Qt::Uninitialized);
    for (;;) {
        const ssize_t size = ::readlinkat(link, "", target.data(), size_t(target.size()));
        if (size < 0)
            return {};
        if (size < target.size()) {
            target.truncate(size);
            return target;
        }
        if (target.size() >= 65536)
            return {};
        target.resize(target.size() * 2);
    }
}

// The kernel's rule with protected_symlinks on: a link that lies in a folder everyone may write
// to and that has the sticky bit is followed only when the follower made it or the folder's
// owner did.
bool mayFollowOnTheWay(const struct stat &link, const struct stat &folder)
{
    const bool shared = (folder.st_mode & S_ISVTX) && (folder.st_mode & S_IWOTH);
    return !shared || link.st_uid == ::geteuid() || link.st_uid == folder.st_uid;
}

// Opens (O_PATH) the folder that holds path's last name, from `from` when the path is relative,
// following the links on the way as mayFollowOnTheWay allows; sets `last` to that name.
bool openFolderOf(int from, const QByteArray &path, UniqueFd *folder, QByteArray *last, int *linksLeft,
                  QString *error)
{
    QList<QByteArray> pending = namesOf(path);
    if (pending.isEmpty() || pending.constLast() == "..") {
        *error = QStringLiteral("no file name in ") + QString::fromLocal8Bit(path);
        return false;
    }
    *last = pending.takeLast();
    UniqueFd current(path.startsWith('/') ? ::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC)
                     : from == AT_FDCWD   ? ::open(".", O_PATH | O_DIRECTORY | O_CLOEXEC)
                                          : ::fcntl(from, F_DUPFD_CLOEXEC, 0));
    if (current.get() < 0) {
        *error = systemError(path, errno);
        return false;
    }
    while (!pending.isEmpty()) {
        const QByteArray name = pending.takeFirst();
        UniqueFd next(::openat(current.get(), name.constData(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
        struct stat st = {};
        if (next.get() < 0 || ::fstat(next.get(), &st) != 0) {
            *error = systemError(name, errno);
            return false;
        }
        if (S_ISDIR(st.st_mode)) {
            current = std::move(next);
            continue;
        }
        if (!S_ISLNK(st.st_mode)) {
            *error = systemError(name, ENOTDIR);
            return false;
        }
        struct stat holder = {};
        if (--*linksLeft < 0 || ::fstat(current.get(), &holder) != 0) {
            *error = systemError(name, ELOOP);
            return false;
        }
        if (!mayFollowOnTheWay(st, holder)) {
            *error = QStringLiteral("%1 is another user's link in a shared folder").arg(QString::fromLocal8Bit(name));
            return false;
        }
        const QByteArray target = targetOf(next.get());
        if (target.isEmpty()) {
            *error = systemError(name, errno ? errno : ENOENT);
            return false;
        }
        pending = namesOf(target) + pending;
        if (target.startsWith('/')) {
            current = UniqueFd(::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC));
            if (current.get() < 0) {
                *error = systemError("/", errno);
                return false;
            }
        }
    }
    *folder = std::move(current);
    return true;
}

} // namespace

FileReplacement::FileReplacement(const QByteArray &path)
{
    open(path);
}

void FileReplacement::open(const QByteArray &path)
{
    int linksLeft = maxLinks;
    UniqueFd folder;
    QByteArray name;
    if (!openFolderOf(AT_FDCWD, path, &folder, &name, &linksLeft, &error_))
        return;

    // The file's own chain: each link the user's, to the user's regular file or to nothing yet.
    bool exists = false;
    mode_t mode = 0;
    for (;;) {
        UniqueFd at(::openat(folder.get(), name.constData(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
        if (at.get() < 0 && errno == ENOENT)
            break;
        struct stat st = {};
        if (at.get() < 0 || ::fstat(at.get(), &st) != 0)
            return fail(systemError(name, errno));
        if (S_ISLNK(st.st_mode)) {
            if (st.st_uid != ::geteuid())
                return fail(QStringLiteral("%1 is another user's link").arg(QString::fromLocal8Bit(name)));
            if (--linksLeft < 0)
                return fail(systemError(name, ELOOP));
            const QByteArray target = targetOf(at.get());
            if (target.isEmpty())
                return fail(systemError(name, ENOENT));
            UniqueFd next;
            if (!openFolderOf(folder.get(), target, &next, &name, &linksLeft, &error_))
                return;
            folder = std::move(next);
            continue;
        }
        if (!S_ISREG(st.st_mode))
            return fail(QStringLiteral("%1 is not a regular file").arg(QString::fromLocal8Bit(name)));
        if (st.st_uid != ::geteuid())
            return fail(QStringLiteral("%1 is another user's file").arg(QString::fromLocal8Bit(name)));
        exists = true;
        mode = st.st_mode & 07777;
        break;
    }

    // Beside the file, under a name nobody has: O_EXCL and O_NOFOLLOW, so nothing planted there
    // beforehand is opened.
    for (int attempt = 0; attempt < 64 && file_ < 0; ++attempt) {
        temporaryName_ = name + '.' + QByteArray::number(QRandomGenerator::global()->generate() % 0x100000000ULL, 36);
        file_ = ::openat(folder.get(), temporaryName_.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                         exists ? 0600 : 0666);
        if (file_ < 0 && errno != EEXIST)
            break;
    }
    if (file_ < 0) {
        const int error = errno;
        temporaryName_.clear();
        return fail(systemError(name, error));
    }
    if (exists)
        ::fchmod(file_, mode & 0777);
    folder_ = folder.release();
    name_ = name;
}

FileReplacement::~FileReplacement()
{
    cancel();
}

bool FileReplacement::write(const QByteArray &bytes)
{
    if (!isOpen() || failed_)
        return false;
    for (qsizetype written = 0; written < bytes.size();) {
        const ssize_t n = ::write(file_, bytes.constData() + written, size_t(bytes.size() - written));
        if (n > 0) {
            written += n;
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else {
            failed_ = true;
            error_ = systemError(name_, n < 0 ? errno : ENOSPC);
            return false;
        }
    }
    return true;
}

bool FileReplacement::commit()
{
    if (!isOpen() || failed_) {
        cancel();
        return false;
    }
    // On the disk before it takes the old file's place: after a crash, the old file or the new
    // one, never an empty one.
    if (::fsync(file_) != 0 || ::close(std::exchange(file_, -1)) != 0) {
        error_ = systemError(name_, errno);
        cancel();
        return false;
    }
    if (::renameat(folder_, temporaryName_.constData(), folder_, name_.constData()) != 0) {
        error_ = systemError(name_, errno);
        cancel();
        return false;
    }
    temporaryName_.clear();
    ::close(std::exchange(folder_, -1));
    return true;
}

void FileReplacement::cancel()
{
    if (file_ >= 0)
        ::close(std::exchange(file_, -1));
    if (folder_ >= 0) {
        if (!temporaryName_.isEmpty())
            ::unlinkat(folder_, temporaryName_.constData(), 0);
        ::close(std::exchange(folder_, -1));
    }
    temporaryName_.clear();
}

bool FileReplacement::remove(const QByteArray &path)
{
    int linksLeft = maxLinks;
    UniqueFd folder;
    QByteArray name;
    QString error;
    return openFolderOf(AT_FDCWD, path, &folder, &name, &linksLeft, &error)
        && ::unlinkat(folder.get(), name.constData(), 0) == 0;
}

void FileReplacement::fail(const QString &why)
{
    error_ = why;
    failed_ = true;
}

} // namespace Platform
