// Feeds arbitrary bytes to the hand-over message reader, first on its own and then as a launch
// would send them to a running Reelview's real server (its socket, its event loop). What must
// hold whatever the bytes are:
// - a complete message is exactly the message its names make: it rebuilds byte for byte, every
//   strict beginning of it is incomplete, and the server takes exactly those names (their bytes
//   intact) and answers with how many it took;
// - a bad message stays bad whatever follows, and the server closes it without an answer and
//   takes nothing;
// - an incomplete message is closed without an answer and takes nothing, whether the launch
//   gives up (closes its end) or just stops sending (the server's deadline).
#include "platform/process/filename.h"
#include "platform/process/handoverclient.h"
#include "platform/process/handovermessage.h"
#include "platform/process/instancefolder.h"
#include "platform/process/singleinstance.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QTemporaryDir>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

using namespace std::chrono_literals;
using Platform::InstanceLaunch;
using Platform::SingleInstance;
using Platform::claimOrHandOver;
namespace HandOver = Platform::HandOver;

namespace {

void check(bool condition)
{
    if (!condition)
        std::abort();
}

struct Server {
    std::unique_ptr<QCoreApplication> app;
    std::unique_ptr<QTemporaryDir> folder;
    std::unique_ptr<SingleInstance> instance;
    QByteArray socketPath;
    QList<QByteArray> received;
    int handOvers = 0;
};

// Never destroyed: at exit Qt's own globals go first, and the application object must not
// outlive them.
Server &server()
{
    static Server *s = new Server;
    return *s;
}

// Lets the server's event loop run once, with the objects it let go of deleted.
void serve()
{
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

int connectToServer()
{
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, server().socketPath.constData(), size_t(server().socketPath.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    check(fd >= 0);
    check(::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0);
    return fd;
}

// Sends all of bytes, letting the server read when the socket is full; false when the server
// closed first (it may, on bytes that are bad already). `inOneGo`: the server saw none of them
// before all were there.
bool sendAll(int fd, const QByteArray &bytes, bool *inOneGo)
{
    *inOneGo = true;
    for (qsizetype sent = 0; sent < bytes.size();) {
        const ssize_t n = ::send(fd, bytes.constData() + sent, size_t(bytes.size() - sent), MSG_NOSIGNAL);
        if (n > 0) {
            sent += n;
        } else if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
            *inOneGo = false;
            serve();
        } else {
            return false;
        }
    }
    return true;
}

// What came back before the server closed the connection.
QByteArray answerUntilClosed(int fd)
{
    QByteArray answer;
    for (;;) {
        char buffer[16];
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, MSG_DONTWAIT);
        if (n > 0) {
            answer.append(buffer, n);
            continue;
        }
        if (n == 0 || (errno != EAGAIN && errno != EINTR))
            return answer;
        serve();
        pollfd p = {fd, POLLIN, 0};
        ::poll(&p, 1, 1);
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    QLoggingCategory::setFilterRules(QStringLiteral("reelview.instance=false"));
    Server &s = server();
    s.app = std::make_unique<QCoreApplication>(*argc, *argv);
    s.folder = std::make_unique<QTemporaryDir>();
    check(s.folder->isValid());
    InstanceLaunch launch = claimOrHandOver(QFile::encodeName(s.folder->path()), {});
    check(launch.outcome == InstanceLaunch::First && launch.claim.isValid());
    s.socketPath = launch.claim.socketPath();
    s.instance = std::make_unique<SingleInstance>(std::move(launch.claim));
    // A short deadline: an unfinished message is dropped after moments, not 5 s.
    s.instance->setBounds(4, 10ms, 24h);
    s.instance->setReceiver([](const QStringList &files) {
        Server &s = server();
        ++s.handOvers;
        for (const QString &file : files)
            s.received.append(Platform::fileNameBytes(file));
        return files.size();
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));

    // The reader on its own.
    QList<QByteArray> names;
    const HandOver::Parse verdict = HandOver::parse(bytes, &names);
    if (verdict == HandOver::Parse::Complete) {
        check(HandOver::message(names) == bytes);
        check(names.size() <= qsizetype(HandOver::maxFiles));
        for (const QByteArray &name : std::as_const(names))
            check(name.size() <= qsizetype(HandOver::maxNameBytes) && !name.contains('\0'));
        QList<QByteArray> ignored;
        for (const qsizetype cut : {bytes.size() - 1, bytes.size() / 2, qsizetype(7), qsizetype(3)})
            if (cut >= 0 && cut < bytes.size())
                check(HandOver::parse(bytes.left(cut), &ignored) == HandOver::Parse::Incomplete);
    } else if (verdict == HandOver::Parse::Bad) {
        QList<QByteArray> ignored;
        check(HandOver::parse(bytes + QByteArray("\0\0\0\0x", 5), &ignored) == HandOver::Parse::Bad);
    }

    // The same bytes to the running server.
    Server &s = server();
    s.received.clear();
    const int handOversBefore = s.handOvers;
    const int fd = connectToServer();
    bool inOneGo = true;
    const bool allSent = sendAll(fd, bytes, &inOneGo);
    check(allSent || verdict == HandOver::Parse::Bad);
    // A launch that gives up closes its end; one that stalls leaves it to the deadline.
    if (verdict == HandOver::Parse::Incomplete && size % 2 == 1)
        ::shutdown(fd, SHUT_WR);
    const QByteArray answer = answerUntilClosed(fd);
    ::close(fd);
    if (verdict == HandOver::Parse::Complete) {
        check(s.handOvers == handOversBefore + 1);
        check(s.received == names);
        check(answer == QByteArray("\0\0\0", 3) + char(names.size()));
    } else if (inOneGo) {
        // (Bytes that come in parts may hold a complete message followed by more: the server
        // rightly takes the message it had whole before the rest came.)
        check(s.handOvers == handOversBefore);
        check(s.received.isEmpty());
        check(answer.isEmpty());
    }
    check(s.instance->isListening());
    check(s.instance->connectionCount() == 0);
    return 0;
}
