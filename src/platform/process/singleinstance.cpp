#include "platform/process/singleinstance.h"

#include "platform/process/appidentity.h"
#include "platform/process/filename.h"
#include "platform/process/quitsignals.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QFileSystemWatcher>
#include <QLoggingCategory>
#include <QSocketNotifier>
#include <QTimer>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

Q_LOGGING_CATEGORY(lcInstance, "reelview.instance")

namespace Platform {

namespace {

constexpr char magic[] = "RVH1";
constexpr qsizetype maxMessageBytes = 8 + qsizetype(HandOver::maxFiles) * (4 + HandOver::maxNameBytes);

void appendNumber(QByteArray &out, std::uint32_t n)
{
    out += char(n >> 24);
    out += char(n >> 16);
    out += char(n >> 8);
    out += char(n);
}

std::uint32_t numberAt(const QByteArray &in, qsizetype at)
{
    const auto *p = reinterpret_cast<const unsigned char *>(in.constData()) + at;
    return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | std::uint32_t(p[3]);
}

bool peerIsThisUser(int fd)
{
    ucred credentials = {};
    socklen_t size = sizeof credentials;
    return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &size) == 0 && size == sizeof credentials
        && credentials.uid == ::geteuid();
}

bool fillAddress(const QByteArray &path, sockaddr_un *address)
{
    *address = {};
    if (path.isEmpty() || path.size() >= qsizetype(sizeof address->sun_path))
        return false;
    address->sun_family = AF_UNIX;
    std::memcpy(address->sun_path, path.constData(), size_t(path.size()));
    return true;
}

// A listening socket at path, replacing whatever was left there; -1 when it can't be had.
// Called only while holding the lock, so what is at path is no live Reelview's.
int listenAt(const QByteArray &path)
{
    sockaddr_un address;
    if (!fillAddress(path, &address))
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

// Waits for events on fd until the deadline; false when it passed first, or when this launch was
// asked to quit meanwhile (the quit notice wakes the wait).
bool waitFor(int fd, short events, const QDeadlineTimer &deadline)
{
    for (;;) {
        if (quitRequested())
            return false;
        pollfd p[2] = {{fd, events, 0}, {quitNotice(), POLLIN, 0}};
        const qint64 left = deadline.remainingTime();
        const int ready = ::poll(p, p[1].fd >= 0 ? 2 : 1, int(std::min<qint64>(left < 0 ? 1000 : left, 1000)));
        if (ready > 0 && p[0].revents != 0)
            return true;
        if (ready > 0)
            return false; // the quit notice
        if (ready < 0 && errno != EINTR)
            return false;
        if (deadline.hasExpired())
            return false;
    }
}

// Until the quit notice comes, at most `ms`.
void restBriefly(int ms)
{
    pollfd p = {quitNotice(), POLLIN, 0};
    if (p.fd < 0 || ::poll(&p, 1, ms) < 0)
        ::usleep(useconds_t(ms) * 1000);
}

bool makeFolder(const QByteArray &path)
{
    return ::mkdir(path.constData(), 0700) == 0 || errno == EEXIST;
}

// Makes each missing folder on the way to path, as the user's own (0700).
bool makeFolders(const QByteArray &path)
{
    for (qsizetype slash = path.indexOf('/', 1); slash > 0; slash = path.indexOf('/', slash + 1))
        if (!makeFolder(path.left(slash)))
            return false;
    return makeFolder(path);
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

// A path as the standard error stream shows it.
QString shown(const QByteArray &path)
{
    return printableText(fileNameFromBytes(path));
}

bool sameFile(const struct stat &a, const struct stat &b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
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

QString listOfNames(const QList<QByteArray> &names)
{
    QString text;
    for (const QByteArray &name : names)
        text += QStringLiteral("\n  ") + printableText(fileNameFromBytes(name));
    return text;
}

} // namespace

QByteArray HandOver::message(const QList<QByteArray> &names)
{
    QByteArray out(magic, 4);
    appendNumber(out, std::uint32_t(names.size()));
    for (const QByteArray &name : names) {
        appendNumber(out, std::uint32_t(name.size()));
        out += name;
    }
    return out;
}

HandOver::Parse HandOver::parse(const QByteArray &in, QList<QByteArray> *names)
{
    const qsizetype magicSize = 4;
    if (!QByteArrayView(magic, magicSize).startsWith(QByteArrayView(in).first(std::min(in.size(), magicSize))))
        return Parse::Bad;
    if (in.size() < 8)
        return Parse::Incomplete;
    const std::uint32_t count = numberAt(in, 4);
    if (count > maxFiles)
        return Parse::Bad;
    names->clear();
    qsizetype at = 8;
    for (std::uint32_t i = 0; i < count; ++i) {
        if (in.size() < at + 4)
            return Parse::Incomplete;
        const std::uint32_t length = numberAt(in, at);
        if (length > maxNameBytes)
            return Parse::Bad;
        if (in.size() < at + 4 + qsizetype(length))
            return Parse::Incomplete;
        const QByteArray name = in.mid(at + 4, length);
        if (name.contains('\0'))
            return Parse::Bad;
        names->append(name);
        at += 4 + length;
    }
    return in.size() == at ? Parse::Complete : Parse::Bad;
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
            makeFolders(runtime);
        if (isPrivateFolder(runtime, true))
            return runtime;
    }

    // In the shared temporary folder another user may have been first to make any name; a
    // folder is used only when it is this user's and closed.
    QByteArray temporary = withoutTrailingSlash(environment("TMPDIR"));
    if (temporary.isEmpty())
        temporary = "/tmp";
    const QByteArray own = temporary + "/reelview-" + QByteArray::number(::geteuid());
    if (makeFolder(own) && isPrivateFolder(own, false))
        return own;

    QByteArray cache = withoutTrailingSlash(environment("XDG_CACHE_HOME"));
    if (cache.isEmpty()) {
        const QByteArray home = withoutTrailingSlash(homeFolder());
        if (!home.isEmpty())
            cache = home + "/.cache";
    }
    if (!cache.isEmpty()) {
        const QByteArray inCache = cache + "/reelview-runtime";
        if (makeFolders(inCache) && isPrivateFolder(inCache, false))
            return inCache;
    }
    return {};
}

// ---------------------------------------------------------------------------------------------

InstanceClaim::~InstanceClaim()
{
    reset();
}

InstanceClaim::InstanceClaim(InstanceClaim &&other) noexcept
    : folderFd_(std::exchange(other.folderFd_, -1)), lockFd_(std::exchange(other.lockFd_, -1)),
      listenFd_(std::exchange(other.listenFd_, -1)), folder_(std::move(other.folder_)),
      socketPath_(std::move(other.socketPath_))
{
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

// ---------------------------------------------------------------------------------------------

SingleInstance::Result SingleInstance::handOver(const QByteArray &socketPath, const QList<QByteArray> &files,
                                                std::chrono::milliseconds timeout)
{
    const QDeadlineTimer deadline(timeout);
    Result result;
    sockaddr_un address;
    if (!fillAddress(socketPath, &address))
        return result;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return result;
    const auto done = [fd, &result](Result::Status status) {
        ::close(fd);
        result.status = status;
        return result;
    };
    // A Unix socket connects at once or not at all; EAGAIN means its backlog is full.
    if (::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0)
        return done(Result::NoListener);
    // Whoever made the socket is who listens on it: never tell a stranger what the user opens.
    if (!peerIsThisUser(fd))
        return done(Result::Stranger);

    const QByteArray message = HandOver::message(files);
    for (qsizetype sent = 0; sent < message.size();) {
        const ssize_t n = ::send(fd, message.constData() + sent, size_t(message.size() - sent), MSG_NOSIGNAL);
        if (n > 0) {
            sent += n;
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else if (n < 0 && errno == EAGAIN) {
            if (!waitFor(fd, POLLOUT, deadline))
                return done(Result::NoAnswer);
        } else {
            return done(Result::NoAnswer);
        }
    }
    char reply[4];
    for (qsizetype got = 0; got < 4;) {
        const ssize_t n = ::recv(fd, reply + got, size_t(4 - got), 0);
        if (n > 0) {
            got += n;
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else if (n < 0 && errno == EAGAIN) {
            if (!waitFor(fd, POLLIN, deadline))
                return done(Result::NoAnswer);
        } else {
            return done(Result::NoAnswer);
        }
    }
    result.taken = std::min<std::uint32_t>(numberAt(QByteArray(reply, 4), 0), std::uint32_t(files.size()));
    return done(Result::Taken);
}

SingleInstance::Launch SingleInstance::start(const QByteArray &folder, const QList<QByteArray> &files,
                                             std::chrono::milliseconds timeout)
{
    Launch launch;
    const QByteArray socketPath = folder + "/reelview.socket";
    const QByteArray lockPath = folder + "/reelview.lock";
    sockaddr_un address;
    if (folder.isEmpty() || !fillAddress(socketPath, &address)) {
        launch.problem = QStringLiteral("no private folder for the hand-over socket; this Reelview runs on its "
                                        "own, and a later launch will start another");
        return launch;
    }

    // What can travel: absolute names (or the empty one, which names no file) up to the limits.
    QList<QByteArray> sendable;
    QList<QByteArray> unsendable;
    for (const QByteArray &file : files) {
        const bool fits = file.size() <= qsizetype(HandOver::maxNameBytes) && (file.isEmpty() || file.startsWith('/'))
            && sendable.size() < qsizetype(HandOver::maxFiles);
        (fits ? sendable : unsendable).append(file);
    }

    const QDeadlineTimer deadline(timeout);
    for (;;) {
        // The claim is the lock on the folder, taken or not in one step: of launches at the same
        // instant exactly one wins, the lock goes with its process however that ends, and no
        // cleaner of temporary files can take it away by removing a file.
        int folderFd = -1;
        const Hold onFolder = holdFolder(folder, &folderFd);
        if (onFolder == Hold::Unusable) {
            launch.problem = QStringLiteral("the folder %1 can't be used; this Reelview runs on its own").arg(shown(folder));
            return launch;
        }
        if (onFolder == Hold::Taken) {
            // The lock file beside the socket too: a Reelview of an earlier version holds only that.
            const int lock = openLockFile(lockPath);
            if (lock < 0) {
                if (folderFd >= 0)
                    ::close(folderFd);
                launch.problem = QStringLiteral("the lock file %1 can't be used; this Reelview runs on its own")
                                     .arg(shown(lockPath));
                return launch;
            }
            if (::flock(lock, LOCK_EX | LOCK_NB) == 0) {
                const int listenFd = listenAt(socketPath);
                if (listenFd < 0) {
                    ::close(lock);
                    if (folderFd >= 0)
                        ::close(folderFd);
                    launch.problem = QStringLiteral("could not listen at %1; this Reelview runs on its own")
                                         .arg(shown(socketPath));
                    return launch;
                }
                launch.claim.folderFd_ = folderFd;
                launch.claim.lockFd_ = lock;
                launch.claim.listenFd_ = listenFd;
                launch.claim.folder_ = folder;
                launch.claim.socketPath_ = socketPath;
                return launch;
            }
            ::close(lock);
            if (folderFd >= 0)
                ::close(folderFd);
        }

        const Result result = handOver(socketPath, sendable, std::chrono::milliseconds(std::max<qint64>(deadline.remainingTime(), 0)));
        if (result.status == Result::Taken) {
            const QList<QByteArray> refused = sendable.mid(result.taken);
            launch.outcome = refused.isEmpty() && unsendable.isEmpty() ? Launch::HandedOver : Launch::NotHandedOver;
            QStringList problems;
            if (!refused.isEmpty())
                problems << QStringLiteral("the running Reelview has too many files waiting; not opened:") + listOfNames(refused);
            if (!unsendable.isEmpty())
                problems << QStringLiteral("too long, relative, or too many at once to hand over; not opened:")
                        + listOfNames(unsendable);
            launch.problem = problems.join(QStringLiteral("\nreelview: "));
            return launch;
        }
        if (result.status == Result::Stranger) {
            launch.outcome = Launch::NotHandedOver;
            launch.problem = QStringLiteral("%1 belongs to another user; not opened:").arg(shown(socketPath))
                + listOfNames(files);
            return launch;
        }
        // A quit signal: the person no longer wants this launch to wait.
        if (quitRequested()) {
            launch.outcome = Launch::NotHandedOver;
            launch.problem = QStringLiteral("asked to quit before the running Reelview answered; not opened:")
                + listOfNames(files);
            return launch;
        }
        // The Reelview that holds the lock is still starting, or quitting, or making its socket
        // anew: once it has gone the lock is free and this launch becomes the first.
        if (deadline.hasExpired()) {
            launch.outcome = Launch::NotHandedOver;
            launch.problem = QStringLiteral("a Reelview is running but did not answer; not opened:") + listOfNames(files);
            return launch;
        }
        restBriefly(20);
    }
}

// ---------------------------------------------------------------------------------------------

SingleInstance::SingleInstance(InstanceClaim claim, QObject *parent) : QObject(parent), claim_(std::move(claim))
{
    resume_ = new QTimer(this);
    resume_->setSingleShot(true);
    resume_->setInterval(200);
    connect(resume_, &QTimer::timeout, this, [this] {
        if (listener_)
            listener_->setEnabled(true);
        acceptAll();
    });
    socketCheck_ = new QTimer(this);
    socketCheck_->setInterval(std::chrono::seconds(10));
    connect(socketCheck_, &QTimer::timeout, this, &SingleInstance::checkClaim);
    if (!claim_.isValid())
        return;
    listenFd_ = std::exchange(claim_.listenFd_, -1);
    struct stat st = {};
    if (::stat(claim_.folder_.constData(), &st) == 0) {
        folderDevice_ = st.st_dev;
        folderInode_ = st.st_ino;
    }
    startListening();
    // A removal in the folder is seen as it happens (inotify), so a launch meanwhile waits
    // moments, not until the next check; the timer stays for file systems that report nothing.
    watcher_ = new QFileSystemWatcher(this);
    watcher_->addPath(QFile::decodeName(claim_.folder_));
    connect(watcher_, &QFileSystemWatcher::directoryChanged, this, &SingleInstance::checkClaim);
    socketCheck_->start();
}

SingleInstance::~SingleInstance()
{
    close();
}

void SingleInstance::setReceiver(Receiver receiver)
{
    receiver_ = std::move(receiver);
}

void SingleInstance::setBounds(int maxConnections, std::chrono::milliseconds deadline,
                               std::chrono::milliseconds socketCheck)
{
    maxConnections_ = std::max(1, maxConnections);
    deadline_ = deadline;
    socketCheck_->setInterval(socketCheck);
}

void SingleInstance::startListening()
{
    struct stat st = {};
    if (::lstat(claim_.socketPath_.constData(), &st) == 0) {
        socketDevice_ = st.st_dev;
        socketInode_ = st.st_ino;
    }
    listener_ = new QSocketNotifier(listenFd_, QSocketNotifier::Read, this);
    connect(listener_, &QSocketNotifier::activated, this, &SingleInstance::acceptAll);
}

void SingleInstance::acceptAll()
{
    while (listenFd_ >= 0) {
        const int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) {
            if (errno == EINTR || errno == ECONNABORTED)
                continue;
            if (errno != EAGAIN && errno != EWOULDBLOCK)
                pauseAccepting(errno);
            return;
        }
        if (!peerIsThisUser(fd)) {
            qCWarning(lcInstance) << "refused a hand-over from another user";
            ::close(fd);
            continue;
        }
        // The oldest has had longest to finish; a newcomer usually has its message complete.
        if (int(connections_.size()) >= maxConnections_)
            drop(connections_.begin()->first);
        const quint64 id = nextId_++;
        Connection &connection = connections_[id];
        connection.fd = fd;
        connection.notifier = new QSocketNotifier(fd, QSocketNotifier::Read, this);
        connect(connection.notifier, &QSocketNotifier::activated, this, [this, id] { read(id); });
        connection.deadline = new QTimer(this);
        connection.deadline->setSingleShot(true);
        connect(connection.deadline, &QTimer::timeout, this, [this, id] { timedOut(id); });
        connection.deadline->start(deadline_);
        read(id);
    }
}

// Out of descriptors or memory (EMFILE, ENFILE, ENOBUFS...). Qt's own server gives up its socket
// here; this one leaves the launches waiting in the socket's backlog and tries again shortly.
void SingleInstance::pauseAccepting(int error)
{
    qCWarning(lcInstance) << "could not accept a hand-over:" << ::strerror(error) << "- trying again shortly";
    if (listener_)
        listener_->setEnabled(false);
    resume_->start();
}

void SingleInstance::read(quint64 id)
{
    auto found = connections_.find(id);
    if (found == connections_.end())
        return;
    Connection &connection = found->second;
    bool ended = false;
    char chunk[16384];
    for (;;) {
        const ssize_t n = ::read(connection.fd, chunk, sizeof chunk);
        if (n > 0) {
            connection.buffer.append(chunk, n);
            if (connection.buffer.size() > maxMessageBytes)
                return drop(id);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            break;
        ended = true; // the peer closed, or the connection failed
        break;
    }
    QList<QByteArray> names;
    switch (HandOver::parse(connection.buffer, &names)) {
    case HandOver::Parse::Complete:
        // A launch that closed before its answer has given up (it waited longer than it would)
        // and told its user the files were not opened: keep it that way.
        return ended ? drop(id) : finish(id, names);
    case HandOver::Parse::Bad:
        qCWarning(lcInstance) << "dropped a malformed hand-over";
        return drop(id);
    case HandOver::Parse::Incomplete:
        if (ended)
            drop(id);
        return;
    }
}

void SingleInstance::timedOut(quint64 id)
{
    // The event loop may have been busy while the message came in: take what is there first.
    read(id);
    if (connections_.count(id)) {
        qCWarning(lcInstance) << "dropped a hand-over that did not complete in time";
        drop(id);
    }
}

void SingleInstance::finish(quint64 id, const QList<QByteArray> &names)
{
    // Off the list before the receiver runs: whatever it does, this connection is done with.
    const int fd = release(id);
    if (fd < 0)
        return;

    QStringList files;
    for (const QByteArray &name : names)
        files.append(fileNameFromBytes(name));
    const qsizetype taken = receiver_ ? std::clamp<qsizetype>(receiver_(files), 0, files.size()) : 0;
    QByteArray reply;
    appendNumber(reply, std::uint32_t(taken));
    // Four bytes into an empty socket buffer: never short, never blocking.
    [[maybe_unused]] const ssize_t sent = ::send(fd, reply.constData(), size_t(reply.size()), MSG_NOSIGNAL | MSG_DONTWAIT);
    ::close(fd);
}

int SingleInstance::release(quint64 id)
{
    auto found = connections_.find(id);
    if (found == connections_.end())
        return -1;
    const Connection connection = found->second;
    connections_.erase(found);
    // Deleted later: this may run inside the notifier's or the timer's own signal.
    connection.notifier->setEnabled(false);
    connection.notifier->deleteLater();
    connection.deadline->stop();
    connection.deadline->deleteLater();
    return connection.fd;
}

void SingleInstance::drop(quint64 id)
{
    if (const int fd = release(id); fd >= 0)
        ::close(fd);
}

void SingleInstance::checkClaim()
{
    if (listenFd_ < 0)
        return;
    const QByteArray &folder = claim_.folder_;
    struct stat st = {};

    // The folder itself, removed (a cleaner removes an emptied folder) or put back by another.
    if (::stat(folder.constData(), &st) != 0 || st.st_dev != folderDevice_ || st.st_ino != folderInode_) {
        makeFolder(folder);
        int folderFd = -1;
        if (holdFolder(folder, &folderFd) != Hold::Taken || ::stat(folder.constData(), &st) != 0) {
            // A launch was quicker and holds the new folder: it serves there now. Nothing of
            // the folder is this Reelview's any more, so close() removes nothing.
            qCWarning(lcInstance) << "the hand-over folder was removed and is another's now:" << folder;
            if (folderFd >= 0)
                ::close(folderFd);
            close();
            return;
        }
        qCWarning(lcInstance) << "the hand-over folder was removed; made anew at" << folder;
        if (claim_.folderFd_ >= 0)
            ::close(claim_.folderFd_);
        claim_.folderFd_ = folderFd;
        folderDevice_ = st.st_dev;
        folderInode_ = st.st_ino;
        if (!watcher_->directories().contains(QFile::decodeName(folder)))
            watcher_->addPath(QFile::decodeName(folder));
    }

    // The lock file: the folder's lock keeps the claim against every launch of this version, the
    // file's against one of an earlier version.
    const QByteArray lockPath = folder + "/reelview.lock";
    struct stat held = {};
    if (claim_.lockFd_ < 0 || ::fstat(claim_.lockFd_, &held) != 0 || ::lstat(lockPath.constData(), &st) != 0
        || !sameFile(st, held)) {
        const int lock = openLockFile(lockPath);
        if (lock >= 0 && ::flock(lock, LOCK_EX | LOCK_NB) == 0) {
            if (claim_.lockFd_ >= 0)
                ::close(claim_.lockFd_);
            claim_.lockFd_ = lock;
        } else if (lock >= 0) {
            ::close(lock);
        }
    }

    // The socket: removed or replaced. The folder's lock is still ours, so nobody else may serve
    // this path: listen there anew.
    const QByteArray &path = claim_.socketPath_;
    if (::lstat(path.constData(), &st) == 0 && st.st_dev == socketDevice_ && st.st_ino == socketInode_)
        return;
    const int fd = listenAt(path);
    if (fd < 0)
        return;
    qCWarning(lcInstance) << "the hand-over socket was removed; listening anew at" << path;
    listener_->setEnabled(false);
    listener_->deleteLater();
    ::close(listenFd_);
    listenFd_ = fd;
    startListening();
}

void SingleInstance::close()
{
    if (listenFd_ < 0)
        return;
    while (!connections_.empty())
        drop(connections_.begin()->first);
    socketCheck_->stop();
    resume_->stop();
    listener_->setEnabled(false);
    listener_->deleteLater();
    listener_ = nullptr;
    ::close(std::exchange(listenFd_, -1));
    // The socket's file, when it is still the one this Reelview made.
    struct stat st = {};
    const QByteArray &path = claim_.socketPath_;
    if (::lstat(path.constData(), &st) == 0 && st.st_dev == socketDevice_ && st.st_ino == socketInode_)
        ::unlink(path.constData());
}

} // namespace Platform
