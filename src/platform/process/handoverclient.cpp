#include "platform/process/handoverclient.h"

#include "platform/process/filename.h"
#include "platform/process/handovermessage.h"
#include "platform/process/quitsignals.h"

#include <QDeadlineTimer>
#include <QStringList>

#include <algorithm>
#include <cerrno>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace Platform {

namespace {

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

// A path as the standard error stream shows it.
QString shown(const QByteArray &path)
{
    return printableText(fileNameFromBytes(path));
}

QString listOfNames(const QList<QByteArray> &names)
{
    QString text;
    for (const QByteArray &name : names)
        text += QStringLiteral("\n  ") + shown(name);
    return text;
}

} // namespace

HandOverResult handOver(const QByteArray &socketPath, const QList<QByteArray> &files, std::chrono::milliseconds timeout)
{
    const QDeadlineTimer deadline(timeout);
    HandOverResult result;
    sockaddr_un address;
    if (!HandOver::socketAddress(socketPath, &address))
        return result;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return result;
    const auto done = [fd, &result](HandOverResult::Status status) {
        ::close(fd);
        result.status = status;
        return result;
    };
    // A Unix socket connects at once or not at all; EAGAIN means its backlog is full.
    if (::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0)
        return done(HandOverResult::NoListener);
    // Whoever made the socket is who listens on it: never tell a stranger what the user opens.
    if (!HandOver::peerIsThisUser(fd))
        return done(HandOverResult::Stranger);

    const QByteArray message = HandOver::message(files);
    for (qsizetype sent = 0; sent < message.size();) {
        const ssize_t n = ::send(fd, message.constData() + sent, size_t(message.size() - sent), MSG_NOSIGNAL);
        if (n > 0) {
            sent += n;
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else if (n < 0 && errno == EAGAIN) {
            if (!waitFor(fd, POLLOUT, deadline))
                return done(HandOverResult::NoAnswer);
        } else {
            return done(HandOverResult::NoAnswer);
        }
    }
    QByteArray reply(HandOver::replyBytes, Qt::Uninitialized);
    for (qsizetype got = 0; got < reply.size();) {
        const ssize_t n = ::recv(fd, reply.data() + got, size_t(reply.size() - got), 0);
        if (n > 0) {
            got += n;
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else if (n < 0 && errno == EAGAIN) {
            if (!waitFor(fd, POLLIN, deadline))
                return done(HandOverResult::NoAnswer);
        } else {
            return done(HandOverResult::NoAnswer);
        }
    }
    result.taken = std::min<std::uint32_t>(HandOver::takenIn(reply), std::uint32_t(files.size()));
    return done(HandOverResult::Taken);
}

InstanceLaunch claimOrHandOver(const QByteArray &folder, const QList<QByteArray> &files,
                               std::chrono::milliseconds timeout)
{
    InstanceLaunch launch;
    const QByteArray socketPath = InstanceClaim::socketPathIn(folder);
    sockaddr_un address;
    if (folder.isEmpty() || !HandOver::socketAddress(socketPath, &address)) {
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
        switch (InstanceClaim::take(folder, &launch.claim, &launch.problem)) {
        case InstanceClaim::Attempt::Taken:
        case InstanceClaim::Attempt::Failed:
            return launch;
        case InstanceClaim::Attempt::Held:
            break;
        }

        const HandOverResult result =
            handOver(socketPath, sendable, std::chrono::milliseconds(std::max<qint64>(deadline.remainingTime(), 0)));
        if (result.status == HandOverResult::Taken) {
            const QList<QByteArray> refused = sendable.mid(result.taken);
            launch.outcome = refused.isEmpty() && unsendable.isEmpty() ? InstanceLaunch::HandedOver
                                                                       : InstanceLaunch::NotHandedOver;
            QStringList problems;
            if (!refused.isEmpty())
                problems << QStringLiteral("the running Reelview has too many files waiting; not opened:") + listOfNames(refused);
            if (!unsendable.isEmpty())
                problems << QStringLiteral("too long, relative, or too many at once to hand over; not opened:")
                        + listOfNames(unsendable);
            launch.problem = problems.join(QStringLiteral("\nreelview: "));
            return launch;
        }
        if (result.status == HandOverResult::Stranger) {
            launch.outcome = InstanceLaunch::NotHandedOver;
            launch.problem = QStringLiteral("%1 belongs to another user; not opened:").arg(shown(socketPath))
                + listOfNames(files);
            return launch;
        }
        // A quit signal: the person no longer wants this launch to wait.
        if (quitRequested()) {
            launch.outcome = InstanceLaunch::NotHandedOver;
            launch.problem = QStringLiteral("asked to quit before the running Reelview answered; not opened:")
                + listOfNames(files);
            return launch;
        }
        // The Reelview that holds the lock is still starting, or quitting, or making its socket
        // anew: once it has gone the lock is free and this launch becomes the first.
        if (deadline.hasExpired()) {
            launch.outcome = InstanceLaunch::NotHandedOver;
            launch.problem = QStringLiteral("a Reelview is running but did not answer; not opened:") + listOfNames(files);
            return launch;
        }
        restBriefly(20);
    }
}

} // namespace Platform
