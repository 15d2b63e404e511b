#pragma once

#include "platform/process/instanceclaim.h"

#include <QObject>
#include <QStringList>

#include <chrono>
#include <functional>
#include <map>

class QFileSystemWatcher;
class QSocketNotifier;
class QTimer;

namespace Platform {

// One Reelview per user: the first launch claims the instance (instanceclaim.h) and serves later
// launches from then on, which hand their file names over its socket (handoverclient.h, in the
// words of handovermessage.h) and end. This is the serving side. A cleaner of temporary files may
// remove the socket, the lock file or the whole folder: the server sees it at once and has the
// claim make them anew.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    // Serves later launches on the claimed socket until destroyed or closed. An invalid claim
    // serves nothing. Needs the application object (its event loop delivers the connections).
    explicit SingleInstance(InstanceClaim claim, QObject *parent = nullptr);
    ~SingleInstance() override;

    // Given the names of each complete hand-over, in order; answers how many it took, from the
    // first. Called from the event loop, never from inside another call of Reelview's.
    using Receiver = std::function<qsizetype(const QStringList &files)>;
    void setReceiver(Receiver receiver);

    // Stops answering (Reelview quits): the socket goes, so a later launch waits for the lock
    // and then becomes the first Reelview itself.
    void close();
    bool isListening() const { return claim_.isValid(); }

    // The bounds: at most this many connections at once (a newcomer closes the oldest), each
    // closed when its message isn't complete within `deadline`; besides whenever the folder
    // reports a change, the folder, the lock file and the socket are checked every
    // `socketCheck` and made anew when they were removed. Tests change them.
    void setBounds(int maxConnections, std::chrono::milliseconds deadline, std::chrono::milliseconds socketCheck);
    int connectionCount() const { return int(connections_.size()); }

private:
    struct Connection {
        int fd = -1;
        QSocketNotifier *notifier = nullptr;
        QTimer *deadline = nullptr;
        QByteArray buffer;
    };

    void startListening();
    void stopListener();
    void acceptAll();
    void pauseAccepting(int error);
    void read(quint64 id);
    void timedOut(quint64 id);
    void finish(quint64 id, const QList<QByteArray> &names);
    // Takes the connection off the list and ends its notifier and deadline; its socket, or -1.
    int release(quint64 id);
    void drop(quint64 id);
    // The claim as it was made: the folder (locked), the lock file, the socket, each made and
    // taken anew when it was removed.
    void checkClaim();

    InstanceClaim claim_;
    QFileSystemWatcher *watcher_ = nullptr;
    QSocketNotifier *listener_ = nullptr;
    QTimer *resume_ = nullptr;
    QTimer *socketCheck_ = nullptr;
    Receiver receiver_;
    std::map<quint64, Connection> connections_;
    quint64 nextId_ = 0;
    int maxConnections_ = 16;
    std::chrono::milliseconds deadline_ = std::chrono::seconds(5);
};

} // namespace Platform
