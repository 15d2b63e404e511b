#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>

#include <sys/types.h>

class QFileSystemWatcher;
class QSocketNotifier;
class QTimer;

namespace Platform {

// One Reelview per user. The first launch claims the instance: it holds a lock on a folder that
// only the user can enter (and on the lock file in it, as earlier versions did) and listens on a
// local socket there. A later launch finds the lock taken, hands its file names over the socket
// and ends. A cleaner of temporary files may remove the socket, the lock file or the whole
// folder: the running Reelview sees it at once and makes them anew, and the folder's lock, held
// on the folder and not on a name in it, is never free meanwhile.
//
// On the socket (every number 32 bits, most significant byte first):
//   launch -> Reelview: "RVH1", the count of names, then each name as its length and its bytes;
//   Reelview -> launch: how many of the names it took, the first ones (its queue is bounded).
// Each end checks that the other runs as the same user (SO_PEERCRED) before a name passes.
namespace HandOver {
inline constexpr std::uint32_t maxFiles = 64;
// PATH_MAX less its terminating NUL: no longer name can be opened.
inline constexpr std::uint32_t maxNameBytes = 4095;

// The launch's message for these names.
QByteArray message(const QList<QByteArray> &names);
// Reads a message as its bytes arrive: Complete when they are one whole message and nothing more
// (names then holds its names), Incomplete while more bytes could still make one, Bad when none
// can (another protocol, too many names, a name too long or holding NUL, bytes after the end).
enum class Parse { Incomplete, Bad, Complete };
Parse parse(const QByteArray &bytes, QList<QByteArray> *names);
} // namespace HandOver

// The folder for the socket and its lock: $XDG_RUNTIME_DIR when it is the user's own and closed
// to everyone else (made so when it is named but missing); otherwise reelview-UID in the
// temporary folder ($TMPDIR or /tmp), made by this user; otherwise reelview-runtime in the user's
// cache folder. Empty when none will do (the first Reelview then runs on its own, without
// hand-over). Chosen before anything else of the launch runs: each launch must choose alike.
QByteArray instanceFolder();

// True when path is a folder owned by this user that no other user may enter or write. A link
// there is followed only when followLink is true (the user's own $XDG_RUNTIME_DIR may be one; a
// link in a shared temporary folder could be anybody's).
bool isPrivateFolder(const QByteArray &path, bool followLink);

// The claim of the first launch: the held locks and the listening socket. Move-only; closing
// the locks releases the claim.
class InstanceClaim {
public:
    InstanceClaim() = default;
    ~InstanceClaim();
    InstanceClaim(InstanceClaim &&other) noexcept;
    InstanceClaim &operator=(InstanceClaim &&other) noexcept;
    InstanceClaim(const InstanceClaim &) = delete;
    InstanceClaim &operator=(const InstanceClaim &) = delete;

    bool isValid() const { return listenFd_ >= 0; }
    const QByteArray &socketPath() const { return socketPath_; }

private:
    friend class SingleInstance;
    void reset();

    int folderFd_ = -1;
    int lockFd_ = -1;
    int listenFd_ = -1;
    QByteArray folder_;
    QByteArray socketPath_;
};

class SingleInstance : public QObject {
    Q_OBJECT
public:
    // What a launch found, before its application object exists.
    struct Launch {
        enum Outcome { First, HandedOver, NotHandedOver };
        Outcome outcome = First;
        // First: the claim to serve later launches with (invalid when this Reelview runs alone).
        InstanceClaim claim;
        // For the standard error stream: why the files were not all handed over, or why this
        // Reelview runs without hand-over. Empty when all went well.
        QString problem;
    };

    // Claims the instance in `folder`, or hands `files` (absolute names, as bytes) to the
    // Reelview that holds it. Exactly one of several launches at the same instant wins the
    // claim; the others hand over. Waits at most `timeout` for a Reelview that holds the lock
    // but isn't answering yet (still starting, or quitting), and not at all once a quit signal
    // has come (quitRequested).
    static Launch start(const QByteArray &folder, const QList<QByteArray> &files,
                        std::chrono::milliseconds timeout = std::chrono::seconds(10));

    // The hand-over alone, to the socket at `socketPath`.
    struct Result {
        enum Status { Taken, NoListener, Stranger, NoAnswer };
        Status status = NoListener;
        std::uint32_t taken = 0;
    };
    static Result handOver(const QByteArray &socketPath, const QList<QByteArray> &files,
                           std::chrono::milliseconds timeout);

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
    bool isListening() const { return listenFd_ >= 0; }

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
    int listenFd_ = -1;
    dev_t folderDevice_ = 0;
    ino_t folderInode_ = 0;
    dev_t socketDevice_ = 0;
    ino_t socketInode_ = 0;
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
