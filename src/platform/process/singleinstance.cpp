#include "platform/process/singleinstance.h"

#include "platform/process/filename.h"
#include "platform/process/handovermessage.h"
#include "platform/process/instancelog.h"

#include <QFile>
#include <QFileSystemWatcher>
#include <QSocketNotifier>
#include <QTimer>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sys/socket.h>
#include <unistd.h>

namespace Platform {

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
    startListening();
    // A removal in the folder is seen as it happens (inotify), so a launch meanwhile waits
    // moments, not until the next check; the timer stays for file systems that report nothing.
    watcher_ = new QFileSystemWatcher(this);
    watcher_->addPath(QFile::decodeName(claim_.folder()));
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
    listener_ = new QSocketNotifier(claim_.listenFd(), QSocketNotifier::Read, this);
    connect(listener_, &QSocketNotifier::activated, this, &SingleInstance::acceptAll);
}

void SingleInstance::stopListener()
{
    if (!listener_)
        return;
    // Deleted later: this may run inside the notifier's own signal.
    listener_->setEnabled(false);
    listener_->deleteLater();
    listener_ = nullptr;
}

void SingleInstance::acceptAll()
{
    while (claim_.isValid()) {
        const int fd = ::accept4(claim_.listenFd(), nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) {
            if (errno == EINTR || errno == ECONNABORTED)
                continue;
            if (errno != EAGAIN && errno != EWOULDBLOCK)
                pauseAccepting(errno);
            return;
        }
        if (!HandOver::peerIsThisUser(fd)) {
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
            if (connection.buffer.size() > HandOver::maxMessageBytes)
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
    const QByteArray reply = HandOver::reply(std::uint32_t(taken));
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
    if (!claim_.isValid())
        return;
    switch (claim_.renew()) {
    case InstanceClaim::Renewal::Kept:
        break;
    case InstanceClaim::Renewal::SocketRenewed:
        stopListener();
        startListening();
        break;
    case InstanceClaim::Renewal::Lost:
        close();
        return;
    }
    // A folder made anew is watched anew.
    const QString folder = QFile::decodeName(claim_.folder());
    if (watcher_ && !watcher_->directories().contains(folder))
        watcher_->addPath(folder);
}

void SingleInstance::close()
{
    while (!connections_.empty())
        drop(connections_.begin()->first);
    socketCheck_->stop();
    resume_->stop();
    stopListener();
    claim_.stopListening();
}

} // namespace Platform
