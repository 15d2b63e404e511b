#include "loopbackserver.h"

#include <QCoreApplication>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>

#include <atomic>
#include <thread>

LoopbackServer::LoopbackServer(quint16 port)
{
    server_.listen(QHostAddress::LocalHost, port);
    connect(&server_, &QTcpServer::newConnection, this, &LoopbackServer::onConnection);
}

LoopbackServer::~LoopbackServer() = default;

QString LoopbackServer::address() const
{
    return QStringLiteral("127.0.0.1:%1").arg(port());
}

void LoopbackServer::setReply(const QByteArray &reply, End end)
{
    setScript({{0, reply}}, end);
}

void LoopbackServer::setScript(const QList<Step> &steps, End end)
{
    steps_ = steps;
    end_ = end;
}

void LoopbackServer::setFlood(qint64 total, const QByteArray &pattern)
{
    end_ = End::Flood;
    floodTotal_ = total;
    floodChunk_ = pattern.repeated(std::max<qsizetype>(1, 64 * 1024 / pattern.size()));
}

void LoopbackServer::release()
{
    released_ = true;
    QTcpSocket *socket = std::exchange(held_, nullptr);
    if (!socket)
        return;
    // At once, without the event loop: a test may hold its events back meanwhile.
    for (const Step &step : std::as_const(steps_))
        bytesSent += socket->write(step.bytes);
    socket->flush();
    finish(socket);
}

void LoopbackServer::onConnection()
{
    while (QTcpSocket *socket = server_.nextPendingConnection()) {
        ++connections_;
        socket->setParent(this);
        requests.append(QByteArray());
        const qsizetype index = requests.size() - 1;
        auto started = std::make_shared<bool>(false);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket, index, started] {
            const QByteArray data = socket->readAll();
            if (*started)
                return;
            requests[index] += data;
            if (requests[index].contains("\r\n\r\n")) {
                *started = true;
                Q_EMIT requestReceived(requests[index]);
                startScript(socket);
            }
        });
        connect(socket, &QTcpSocket::disconnected, this, [this] {
            clientGone = true;
            if (!done_)
                clientClosedFirst = true;
        });
    }
}

void LoopbackServer::startScript(QTcpSocket *socket)
{
    done_ = false;
    if (end_ == End::WaitForRelease && !released_) {
        held_ = socket;
        return;
    }
    sendStep(socket, 0);
}

void LoopbackServer::sendStep(QTcpSocket *socket, int index)
{
    if (index >= steps_.size()) {
        finish(socket);
        return;
    }
    QTimer::singleShot(steps_[index].delayMs, socket, [this, socket, index] {
        if (socket->state() != QAbstractSocket::ConnectedState)
            return;
        bytesSent += socket->write(steps_[index].bytes);
        socket->flush();
        sendStep(socket, index + 1);
    });
}

void LoopbackServer::finish(QTcpSocket *socket)
{
    switch (end_) {
    case End::Close:
    case End::WaitForRelease:
        done_ = true;
        socket->disconnectFromHost();
        break;
    case End::StaySilent:
        break;
    case End::Flood:
        floodSent_ = 0;
        connect(socket, &QTcpSocket::bytesWritten, this, [this, socket] { floodMore(socket); });
        floodMore(socket);
        break;
    }
}

void LoopbackServer::floodMore(QTcpSocket *socket)
{
    // Keep a little queued and top it up as the client reads: the flood costs the test no memory.
    const qint64 chunk = floodChunk_.size();
    while (socket->state() == QAbstractSocket::ConnectedState && socket->bytesToWrite() < 4 * chunk
           && floodSent_ < floodTotal_) {
        const qint64 n = std::min(chunk, floodTotal_ - floodSent_);
        const qint64 written = socket->write(floodChunk_.first(n));
        if (written <= 0)
            return;
        floodSent_ += written;
        bytesSent += written;
    }
    if (floodSent_ >= floodTotal_ && socket->bytesToWrite() == 0 && !done_) {
        done_ = true;
        socket->disconnectFromHost();
    }
}

void runBesideEventLoop(const std::function<void()> &fn)
{
    std::atomic_bool finished = false;
    std::thread thread([&] {
        fn();
        finished = true;
    });
    while (!finished)
        QTest::qWait(10);
    thread.join();
}
