#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QTcpServer>

#include <functional>

class QTcpSocket;

// A real TCP server on 127.0.0.1, on a port of its own, that answers every connection with a
// script: after the request's empty line it sends each step's bytes after the step's delay,
// then closes, stays silent, or floods. It records what each connection asked. UI thread only:
// run the client on another thread (see runBesideEventLoop).
class LoopbackServer : public QObject {
    Q_OBJECT
public:
    struct Step {
        int delayMs = 0;
        QByteArray bytes;
    };
    enum class End { Close, StaySilent, Flood, WaitForRelease };

    // Port 0: a free port of the system's choosing.
    explicit LoopbackServer(quint16 port = 0);
    ~LoopbackServer() override;

    quint16 port() const { return server_.serverPort(); }
    // "127.0.0.1:port": what a client is pointed at.
    QString address() const;

    // The whole reply at once, then the end.
    void setReply(const QByteArray &reply, End end = End::Close);
    void setScript(const QList<Step> &steps, End end);
    // After the steps, `total` bytes of `pattern` repeated, as fast as the client takes them,
    // then close.
    void setFlood(qint64 total, const QByteArray &pattern = "x");
    // With End::WaitForRelease: the steps' bytes are held until release(), which sends them all
    // at once, then closes.
    void release();

    int connections() const { return connections_; }
    // Everything each connection sent up to and including its empty line.
    QList<QByteArray> requests;
    // Bytes sent so far in all, and whether the client closed before the server was done.
    qint64 bytesSent = 0;
    bool clientClosedFirst = false;
    bool clientGone = false;

Q_SIGNALS:
    // A connection's request is complete (its empty line has come).
    void requestReceived(const QByteArray &request);

private:
    void onConnection();
    void startScript(QTcpSocket *socket);
    void sendStep(QTcpSocket *socket, int index);
    void finish(QTcpSocket *socket);
    void floodMore(QTcpSocket *socket);

    QTcpServer server_;
    QList<Step> steps_;
    End end_ = End::Close;
    qint64 floodTotal_ = 0;
    qint64 floodSent_ = 0;
    QByteArray floodChunk_;
    int connections_ = 0;
    bool released_ = false;
    QTcpSocket *held_ = nullptr;
    bool done_ = false;
};

// Runs fn (a blocking client) on a thread of its own while this thread keeps handling events,
// so the server can answer; returns once fn has returned.
void runBesideEventLoop(const std::function<void()> &fn);
