#include "platform/process/singleinstance.h"

#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>

#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace Platform {

namespace {

// A peer may send at most this much: enough for many paths, too little to matter.
constexpr qint64 kMaxMessage = 256 * 1024;

} // namespace

SingleInstance::SingleInstance(QObject *parent) : QObject(parent) {}

SingleInstance::~SingleInstance() = default;

QString SingleInstance::socketPath()
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        folder = QDir::tempPath();
    return folder + QStringLiteral("/reelview-%1.socket").arg(::getuid());
}

bool SingleInstance::handOver(const QStringList &files)
{
    const QByteArray path = QFile::encodeName(socketPath());
    sockaddr_un address = {};
    if (path.size() >= qsizetype(sizeof address.sun_path))
        return false;
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.constData(), path.size());

    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    if (::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0) {
        ::close(fd);
        return false;
    }
    QByteArray message;
    for (const QString &file : files)
        message += QFileInfo(file).absoluteFilePath().toUtf8() + '\n';
    message += '\n'; // an empty line ends the message
    const char *data = message.constData();
    qsizetype left = message.size();
    bool ok = true;
    while (left > 0) {
        const ssize_t n = ::send(fd, data, size_t(left), MSG_NOSIGNAL);
        if (n <= 0) {
            ok = false;
            break;
        }
        data += n;
        left -= n;
    }
    ::close(fd);
    return ok;
}

bool SingleInstance::listen()
{
    server_ = new QLocalServer(this);
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    const QString path = socketPath();
    if (!server_->listen(path)) {
        // A socket left behind by a Reelview that died: nobody answered the hand-over above.
        QLocalServer::removeServer(path);
        if (!server_->listen(path))
            return false;
    }
    connect(server_, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket *socket = server_->nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
                if (socket->bytesAvailable() + socket->property("received").toLongLong() > kMaxMessage) {
                    socket->abort();
                    return;
                }
                while (socket->canReadLine()) {
                    const QByteArray line = socket->readLine();
                    socket->setProperty("received", socket->property("received").toLongLong() + line.size());
                    const QString file = QString::fromUtf8(line).chopped(1);
                    if (file.isEmpty()) {
                        socket->disconnectFromServer();
                        return;
                    }
                    Q_EMIT fileReceived(file);
                }
            });
        }
    });
    return true;
}

} // namespace Platform
