#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

class QLocalServer;

namespace Platform {

// One Reelview per user: a second launch hands its files over a per-user local socket to the
// running one and ends. The socket lives in the user's runtime folder, open to the user alone.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    explicit SingleInstance(QObject *parent = nullptr);
    ~SingleInstance() override;

    // True when a running Reelview took the files (made absolute here); the caller then exits.
    // Needs no application object, so the second process never opens a window.
    static bool handOver(const QStringList &files);

    // Starts answering later launches; false when the socket can't be had (Reelview then runs
    // on its own, just without hand-over).
    bool listen();

    static QString socketPath();

Q_SIGNALS:
    void fileReceived(const QString &path);

private:
    QLocalServer *server_ = nullptr;
};

} // namespace Platform
