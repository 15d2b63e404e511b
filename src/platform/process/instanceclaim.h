#pragma once

#include <QByteArray>
#include <QString>

#include <sys/types.h>

namespace Platform {

// The claim of the first Reelview of a user: a lock on the hand-over folder (and on the lock file
// in it, which is all a Reelview of an earlier version holds) and the socket it listens on there.
// Of launches at the same instant exactly one takes it; the locks go with their process however
// that ends, and no cleaner of temporary files can take the claim away by removing a file: the
// folder's lock is held on the folder, not on a name in it. Move-only; the claim is released when
// it goes.
class InstanceClaim {
public:
    enum class Attempt {
        Taken,  // this claim holds it and listens
        Held,   // another Reelview of this user's holds it: hand over to it
        Failed, // the folder, the lock file or the socket can't be had: run on its own
    };
    // Tries to claim the instance in folder; problem says why when it Failed.
    static Attempt take(const QByteArray &folder, InstanceClaim *claim, QString *problem);

    // The socket's and the lock file's places in a hand-over folder.
    static QByteArray socketPathIn(const QByteArray &folder);
    static QByteArray lockPathIn(const QByteArray &folder);

    InstanceClaim() = default;
    ~InstanceClaim();
    InstanceClaim(InstanceClaim &&other) noexcept;
    InstanceClaim &operator=(InstanceClaim &&other) noexcept;
    InstanceClaim(const InstanceClaim &) = delete;
    InstanceClaim &operator=(const InstanceClaim &) = delete;

    // True while it listens.
    bool isValid() const { return listenFd_ >= 0; }
    int listenFd() const { return listenFd_; }
    const QByteArray &folder() const { return folder_; }
    const QByteArray &socketPath() const { return socketPath_; }

    // What a cleaner removed (the folder, the lock file, the socket) is made and taken anew.
    // SocketRenewed: listenFd() is a new socket. Lost: a launch was quicker and holds a new folder
    // there; this claim listens no more and removes nothing of the folder.
    enum class Renewal { Kept, SocketRenewed, Lost };
    Renewal renew();

    // Stops listening and removes the socket's file when it is still this claim's own; the locks
    // stay until the claim goes, so a later launch waits for them and then claims anew.
    void stopListening();

private:
    void reset();
    void noteSocket();

    int folderFd_ = -1;
    int lockFd_ = -1;
    int listenFd_ = -1;
    QByteArray folder_;
    QByteArray socketPath_;
    // Which folder and socket this claim made, so a replaced one is told from its own.
    dev_t folderDevice_ = 0;
    ino_t folderInode_ = 0;
    dev_t socketDevice_ = 0;
    ino_t socketInode_ = 0;
};

} // namespace Platform
