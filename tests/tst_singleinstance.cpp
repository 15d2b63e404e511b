// The hand-over between launches: where its socket may live, who may talk on it, what a message
// may hold, and the server's bounds (connections, time, descriptors, a socket file that goes).
#include "platform/process/filename.h"
#include "platform/process/handoverclient.h"
#include "platform/process/handovermessage.h"
#include "platform/process/instancefolder.h"
#include "platform/process/singleinstance.h"
#include "testsupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <barrier>
#include <future>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <pwd.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

using Platform::HandOverResult;
using Platform::InstanceLaunch;
using Platform::SingleInstance;
using Platform::claimOrHandOver;
using ByteList = QList<QByteArray>;
using namespace std::chrono_literals;

namespace {

// Runs f on a thread of its own while this thread's event loop serves the connections.
template <typename F>
auto whileServing(F f)
{
    auto result = std::async(std::launch::async, std::move(f));
    while (result.wait_for(0s) != std::future_status::ready)
        QTest::qWait(5);
    return result.get();
}

QByteArray message(const ByteList &names)
{
    QByteArray out("RVH1");
    const auto number = [&out](quint32 n) {
        out += char(n >> 24), out += char(n >> 16), out += char(n >> 8), out += char(n);
    };
    number(quint32(names.size()));
    for (const QByteArray &name : names) {
        number(quint32(name.size()));
        out += name;
    }
    return out;
}

// A bare client: connected, nothing sent.
int connectTo(const QByteArray &path)
{
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// True once the server has closed the client's connection (whatever it replied first).
bool closedByServer(int fd)
{
    char buffer[16];
    for (;;) {
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, MSG_DONTWAIT);
        if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR))
            return true;
        if (n < 0)
            return false;
    }
}

passwd *nobody()
{
    return ::getpwnam("nobody");
}

// A child process running as `nobody` that listens at path (in a folder anyone may enter) and
// reports through the returned pipe how many bytes it received from its first client.
struct StrangerListener {
    pid_t pid = -1;
    int report = -1;

    int receivedBytes()
    {
        int count = -1;
        pollfd p = {report, POLLIN, 0};
        if (::poll(&p, 1, 10000) == 1 && ::read(report, &count, sizeof count) != sizeof count)
            count = -1;
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
        ::close(report);
        return count;
    }
};

StrangerListener strangerListening(const QByteArray &path)
{
    StrangerListener stranger;
    int pipes[2];
    int ready[2];
    if (::pipe(pipes) != 0 || ::pipe(ready) != 0)
        return stranger;
    const passwd *user = nobody();
    const uid_t uid = user->pw_uid;
    const gid_t gid = user->pw_gid;
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
    stranger.pid = ::fork();
    if (stranger.pid == 0) {
        // Only system calls from here on: the parent has threads.
        if (::setgid(gid) != 0 || ::setuid(uid) != 0)
            ::_exit(2);
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        if (::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0 || ::listen(fd, 4) != 0)
            ::_exit(3);
        ::chmod(address.sun_path, 0777);
        [[maybe_unused]] ssize_t w = ::write(ready[1], "r", 1);
        const int client = ::accept(fd, nullptr, nullptr);
        int count = 0;
        char buffer[4096];
        for (ssize_t n; (n = ::read(client, buffer, sizeof buffer)) > 0;)
            count += int(n);
        w = ::write(pipes[1], &count, sizeof count);
        ::_exit(0);
    }
    ::close(pipes[1]);
    ::close(ready[1]);
    char byte;
    pollfd p = {ready[0], POLLIN, 0};
    if (::poll(&p, 1, 10000) != 1 || ::read(ready[0], &byte, 1) != 1)
        stranger.pid = -1;
    ::close(ready[0]);
    stranger.report = pipes[0];
    return stranger;
}

// A child process running as `nobody` that connects to path, sends a complete message and
// reports what came back: the four-byte answer, or -1 when the server closed without one.
int strangerHandsOver(const QByteArray &path)
{
    int pipes[2];
    if (::pipe(pipes) != 0)
        return -2;
    const passwd *user = nobody();
    const uid_t uid = user->pw_uid;
    const gid_t gid = user->pw_gid;
    const QByteArray bytes = message({"/stranger/file.mp4"});
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (::setgid(gid) != 0 || ::setuid(uid) != 0)
            ::_exit(2);
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        int answer = -3;
        if (::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0) {
            [[maybe_unused]] ssize_t s = ::send(fd, bytes.constData(), size_t(bytes.size()), MSG_NOSIGNAL);
            unsigned char reply[4];
            answer = ::recv(fd, reply, 4, MSG_WAITALL) == 4 ? reply[3] : -1;
        }
        [[maybe_unused]] ssize_t w = ::write(pipes[1], &answer, sizeof answer);
        ::_exit(0);
    }
    ::close(pipes[1]);
    int answer = -2;
    // The server answers the stranger from this thread's event loop.
    while (true) {
        pollfd p = {pipes[0], POLLIN, 0};
        if (::poll(&p, 1, 0) == 1)
            break;
        QTest::qWait(5);
    }
    if (::read(pipes[0], &answer, sizeof answer) != sizeof answer)
        answer = -2;
    ::close(pipes[0]);
    ::waitpid(pid, nullptr, 0);
    return answer;
}

} // namespace

class TestSingleInstance : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        dir_ = std::make_unique<QTemporaryDir>();
        QVERIFY(dir_->isValid());
        folder_ = QFile::encodeName(dir_->path());
        received_.clear();
    }

    void instanceFolder_data();
    void instanceFolder();
    void runtimeFolderMadeDuringARunChangesNothing();
    void squattedTemporaryFolderIsPassedBy();
    void strangersSocketGetsNothing();
    void strangerIsRefused();
    void namesArriveIntact();
    void receiverTakesTheFirst();
    void malformedMessages_data();
    void malformedMessages();
    void launchThatGaveUpIsNotTaken();
    void idleClientsAreBounded();
    void unfinishedMessageTimesOut();
    void survivesRunningOutOfDescriptors();
    void removedSocketIsMadeAnew();
    void cleanedFolderKeepsTheClaim_data();
    void cleanedFolderKeepsTheClaim();
    void oneClaimOfManyAtOnce();
    void closeLetsTheNextLaunchClaim();
    void namesInProblemsAreEscaped_data();
    void namesInProblemsAreEscaped();

private:
    // The first Reelview in folder_, serving into received_.
    std::unique_ptr<SingleInstance> serve(qsizetype take = -1)
    {
        InstanceLaunch launch = claimOrHandOver(folder_, {});
        if (launch.outcome != InstanceLaunch::First || !launch.claim.isValid())
            return nullptr;
        auto server = std::make_unique<SingleInstance>(std::move(launch.claim));
        server->setReceiver([this, take](const QStringList &files) {
            const qsizetype taken = take < 0 ? files.size() : std::min(take, files.size());
            for (qsizetype i = 0; i < taken; ++i)
                received_.append(Platform::fileNameBytes(files.at(i)));
            return taken;
        });
        return server;
    }
    QByteArray socketPath() const { return folder_ + "/reelview.socket"; }
    HandOverResult handOver(const ByteList &files, std::chrono::milliseconds timeout = 5s)
    {
        const QByteArray path = socketPath();
        return whileServing([path, files, timeout] { return Platform::handOver(path, files, timeout); });
    }

    std::unique_ptr<QTemporaryDir> dir_;
    QByteArray folder_;
    ByteList received_;
};

// -- Where the socket lives ---------------------------------------------------------------------

void TestSingleInstance::instanceFolder_data()
{
    QTest::addColumn<QString>("runtime");   // own, open, stranger's, unset, not made yet
    QTest::addColumn<QString>("temporary"); // none, stranger's, link, open
    QTest::addColumn<QString>("expected");  // runtime, temporary, cache

    QTest::newRow("the user's own runtime folder") << "own" << "none" << "runtime";
    QTest::newRow("a runtime folder open to others") << "open" << "none" << "temporary";
    QTest::newRow("a runtime folder of another user") << "stranger's" << "none" << "temporary";
    QTest::newRow("no runtime folder") << "unset" << "none" << "temporary";
    // Made here, as this user's and closed: whatever else would make it later (a library during
    // start-up), every launch then lands in the same place.
    QTest::newRow("a runtime folder named but not made yet") << "not made yet" << "none" << "runtime";
    QTest::newRow("the temporary name made first by another user") << "unset" << "stranger's" << "cache";
    QTest::newRow("the temporary name is a link") << "unset" << "link" << "cache";
    QTest::newRow("the temporary name is the user's but open") << "unset" << "open" << "cache";
}

void TestSingleInstance::instanceFolder()
{
    QFETCH(QString, runtime);
    QFETCH(QString, temporary);
    QFETCH(QString, expected);
    if ((runtime == u"stranger's" || temporary == u"stranger's") && ::geteuid() != 0)
        QSKIP("acting as another user needs root");

    const QByteArray run = folder_ + "/run";
    const QByteArray tmp = folder_ + "/tmp";
    const QByteArray cache = folder_ + "/cache";
    const QByteArray own = tmp + "/reelview-" + QByteArray::number(::geteuid());
    if (runtime != u"not made yet")
        QCOMPARE(::mkdir(run.constData(), 0700), 0);
    QCOMPARE(::mkdir(tmp.constData(), 01777), 0);
    QCOMPARE(::chmod(tmp.constData(), 01777), 0);
    if (runtime == u"open")
        QCOMPARE(::chmod(run.constData(), 0755), 0);
    if (runtime == u"stranger's")
        QCOMPARE(::chown(run.constData(), nobody()->pw_uid, nobody()->pw_gid), 0);
    if (temporary == u"stranger's") {
        QCOMPARE(::mkdir(own.constData(), 0777), 0);
        QCOMPARE(::chown(own.constData(), nobody()->pw_uid, nobody()->pw_gid), 0);
    } else if (temporary == u"link") {
        QCOMPARE(::mkdir((folder_ + "/elsewhere").constData(), 0700), 0);
        QCOMPARE(::symlink((folder_ + "/elsewhere").constData(), own.constData()), 0);
    } else if (temporary == u"open") {
        QCOMPARE(::mkdir(own.constData(), 0700), 0);
        QCOMPARE(::chmod(own.constData(), 0777), 0);
    }
    const QByteArray savedRuntime = qgetenv("XDG_RUNTIME_DIR");
    const QByteArray savedTemporary = qgetenv("TMPDIR");
    const QByteArray savedCache = qgetenv("XDG_CACHE_HOME");
    if (runtime == u"unset")
        qunsetenv("XDG_RUNTIME_DIR");
    else
        qputenv("XDG_RUNTIME_DIR", run);
    qputenv("TMPDIR", tmp);
    qputenv("XDG_CACHE_HOME", cache);

    const QByteArray chosen = Platform::instanceFolder();

    qputenv("XDG_RUNTIME_DIR", savedRuntime);
    qputenv("TMPDIR", savedTemporary);
    qputenv("XDG_CACHE_HOME", savedCache);
    const QByteArray want = expected == u"runtime" ? run : expected == u"temporary" ? own : cache + "/reelview-runtime";
    QCOMPARE(chosen, want);
    QVERIFY(Platform::isPrivateFolder(chosen, expected == u"runtime"));
}

// The reported case: XDG_RUNTIME_DIR names a folder that isn't there. The first Reelview chose a
// folder, something made the runtime folder while it started (as this user's and closed), and the
// next launch chose that one instead, found no claim there and became a second Reelview.
void TestSingleInstance::runtimeFolderMadeDuringARunChangesNothing()
{
    const QByteArray run = folder_ + "/run";
    const QByteArray tmp = folder_ + "/tmp";
    QCOMPARE(::mkdir(tmp.constData(), 01777), 0);
    const QByteArray savedRuntime = qgetenv("XDG_RUNTIME_DIR");
    const QByteArray savedTemporary = qgetenv("TMPDIR");
    const QByteArray savedCache = qgetenv("XDG_CACHE_HOME");
    qputenv("XDG_RUNTIME_DIR", run);
    qputenv("TMPDIR", tmp);
    qputenv("XDG_CACHE_HOME", folder_ + "/cache");

    const QByteArray first = Platform::instanceFolder();
    InstanceLaunch launch = claimOrHandOver(first, {});
    // What a library may do while the first Reelview starts.
    const bool madeLater = ::mkdir(run.constData(), 0700) == 0 || errno == EEXIST;
    const QByteArray next = Platform::instanceFolder();

    qputenv("XDG_RUNTIME_DIR", savedRuntime);
    qputenv("TMPDIR", savedTemporary);
    qputenv("XDG_CACHE_HOME", savedCache);
    QVERIFY(madeLater);
    QCOMPARE(launch.outcome, InstanceLaunch::First);
    QVERIFY(launch.claim.isValid());
    QCOMPARE(next, first);
    SingleInstance server(std::move(launch.claim));
    server.setReceiver([this](const QStringList &files) {
        for (const QString &file : files)
            received_.append(Platform::fileNameBytes(file));
        return files.size();
    });
    const InstanceLaunch second = whileServing([next] { return claimOrHandOver(next, {"/second/launch.mp4"}); });
    QCOMPARE(second.outcome, InstanceLaunch::HandedOver);
    QCOMPARE(received_, ByteList{"/second/launch.mp4"});
}

// The reported case: no XDG_RUNTIME_DIR, and another user got to the shared temporary folder
// first, listening where Reelview would have looked. The launch passes it by and starts the
// first Reelview in a folder of the user's own; the stranger hears nothing.
void TestSingleInstance::squattedTemporaryFolderIsPassedBy()
{
    if (::geteuid() != 0)
        QSKIP("acting as another user needs root");
    const QByteArray tmp = folder_ + "/tmp";
    QCOMPARE(::mkdir(tmp.constData(), 01777), 0);
    QCOMPARE(::chmod(tmp.constData(), 01777), 0);
    QCOMPARE(::chmod(folder_.constData(), 0755), 0);
    const QByteArray squatted = tmp + "/reelview-" + QByteArray::number(::geteuid());
    QCOMPARE(::mkdir(squatted.constData(), 0777), 0);
    QCOMPARE(::chmod(squatted.constData(), 0777), 0);
    QCOMPARE(::chown(squatted.constData(), nobody()->pw_uid, nobody()->pw_gid), 0);
    StrangerListener stranger = strangerListening(squatted + "/reelview.socket");
    QVERIFY(stranger.pid > 0);
    const QByteArray savedRuntime = qgetenv("XDG_RUNTIME_DIR");
    const QByteArray savedTemporary = qgetenv("TMPDIR");
    const QByteArray savedCache = qgetenv("XDG_CACHE_HOME");
    qunsetenv("XDG_RUNTIME_DIR");
    qputenv("TMPDIR", tmp);
    qputenv("XDG_CACHE_HOME", folder_ + "/cache");

    InstanceLaunch launch = claimOrHandOver(Platform::instanceFolder(), {"/secret/holiday.mp4"}, 1s);

    qputenv("XDG_RUNTIME_DIR", savedRuntime);
    qputenv("TMPDIR", savedTemporary);
    qputenv("XDG_CACHE_HOME", savedCache);
    QCOMPARE(launch.outcome, InstanceLaunch::First);
    QCOMPARE(launch.claim.socketPath(), folder_ + "/cache/reelview-runtime/reelview.socket");
    // Let the stranger see its (lack of) traffic: knock once so its accept returns.
    ::close(connectTo(squatted + "/reelview.socket"));
    QCOMPARE(stranger.receivedBytes(), 0);
}

// -- Who may talk -------------------------------------------------------------------------------

// A launch never tells another user's socket what it opens, wherever that socket is.
void TestSingleInstance::strangersSocketGetsNothing()
{
    if (::geteuid() != 0)
        QSKIP("acting as another user needs root");
    QCOMPARE(::chmod(folder_.constData(), 0777), 0);
    StrangerListener stranger = strangerListening(socketPath());
    QVERIFY(stranger.pid > 0);

    const HandOverResult result = Platform::handOver(socketPath(), {"/secret/holiday.mp4"}, 2s);

    QCOMPARE(result.status, HandOverResult::Stranger);
    QCOMPARE(stranger.receivedBytes(), 0);
}

// The running Reelview takes nothing from another user, even one who reaches its socket.
void TestSingleInstance::strangerIsRefused()
{
    if (::geteuid() != 0)
        QSKIP("acting as another user needs root");
    auto server = serve();
    QVERIFY(server);
    QCOMPARE(::chmod(folder_.constData(), 0755), 0);
    QCOMPARE(::chmod(socketPath().constData(), 0777), 0);

    QCOMPARE(strangerHandsOver(socketPath()), -1);
    QTest::qWait(50);
    QCOMPARE(received_, ByteList());
    QCOMPARE(handOver({"/own/file.mp4"}).taken, 1u);
    QCOMPARE(received_, ByteList{"/own/file.mp4"});
}

// -- What a message holds -----------------------------------------------------------------------

void TestSingleInstance::namesArriveIntact()
{
    auto server = serve();
    QVERIFY(server);
    const ByteList names{"/m/-clip.mp4", "/m/new\nline.mp4", "/m/caf\xe9.mp4", "", "/m/" + QByteArray(4090, 'x'),
                         "/m/\xf0\x9f\x8e\xac.mp4"};
    const HandOverResult result = handOver(names);
    QCOMPARE(result.status, HandOverResult::Taken);
    QCOMPARE(result.taken, quint32(names.size()));
    QCOMPARE(received_, names);
    QCOMPARE(handOver({}).status, HandOverResult::Taken);
    QCOMPARE(received_.size(), names.size());
}

void TestSingleInstance::receiverTakesTheFirst()
{
    auto server = serve(1);
    QVERIFY(server);
    const HandOverResult result = handOver({"/a", "/b", "/c"});
    QCOMPARE(result.status, HandOverResult::Taken);
    QCOMPARE(result.taken, 1u);
    QCOMPARE(received_, ByteList{"/a"});
}

void TestSingleInstance::malformedMessages_data()
{
    QTest::addColumn<QByteArray>("bytes");
    const QByteArray good = message({"/a.mp4"});
    QTest::newRow("another protocol") << QByteArray("GET / HTTP/1.0\r\n\r\n");
    QTest::newRow("the old newline form") << QByteArray("/a.mp4\n\n");
    QTest::newRow("more names than a launch may send") << message(ByteList(65, "/a"));
    QTest::newRow("a name longer than any path") << message({QByteArray(4096, 'a')});
    QTest::newRow("a NUL inside a name") << message({QByteArray("/a\0b", 4)});
    QTest::newRow("bytes after the message") << good + "x";
    QByteArray huge = good;
    huge[8] = char(0xFF); // the first name's length: nearly 4 GiB
    QTest::newRow("a length near 4 GiB") << huge;
}

void TestSingleInstance::malformedMessages()
{
    QFETCH(QByteArray, bytes);
    auto server = serve();
    QVERIFY(server);
    const int fd = connectTo(socketPath());
    QVERIFY(fd >= 0);
    QCOMPARE(::send(fd, bytes.constData(), size_t(bytes.size()), MSG_NOSIGNAL), ssize_t(bytes.size()));
    QTRY_VERIFY_WITH_TIMEOUT(closedByServer(fd), TestSupport::patienceMs);
    ::close(fd);
    QCOMPARE(received_, ByteList());
    QCOMPARE(server->connectionCount(), 0);
    QCOMPARE(handOver({"/after.mp4"}).taken, 1u);
}

// A launch that stopped waiting for its answer has told its user the file was not opened.
void TestSingleInstance::launchThatGaveUpIsNotTaken()
{
    auto server = serve();
    QVERIFY(server);
    const QByteArray whole = message({"/given/up.mp4"});
    const int fd = connectTo(socketPath());
    QVERIFY(fd >= 0);
    QCOMPARE(::send(fd, whole.constData(), size_t(whole.size()), MSG_NOSIGNAL), ssize_t(whole.size()));
    ::close(fd);
    QTRY_COMPARE_WITH_TIMEOUT(server->connectionCount(), 0, TestSupport::patienceMs);
    QCOMPARE(received_, ByteList());
}

// -- The server's bounds ------------------------------------------------------------------------

// Clients that connect and say nothing hold at most a few descriptors, for a bounded time, and
// never keep a real launch from handing over.
void TestSingleInstance::idleClientsAreBounded()
{
    auto server = serve();
    QVERIFY(server);
    server->setBounds(4, 300ms, 10s);
    std::vector<int> idle;
    for (int i = 0; i < 200; ++i) {
        const int fd = connectTo(socketPath());
        QVERIFY(fd >= 0);
        idle.push_back(fd);
        if (i % 20 == 0)
            QTest::qWait(1);
        QVERIFY(server->connectionCount() <= 4);
    }
    QCOMPARE(handOver({"/real.mp4"}).taken, 1u);
    QCOMPARE(received_, ByteList{"/real.mp4"});
    QVERIFY(server->connectionCount() <= 4);
    for (int fd : idle) {
        QTRY_VERIFY_WITH_TIMEOUT(closedByServer(fd), TestSupport::patienceMs);
        ::close(fd);
    }
    QTRY_COMPARE_WITH_TIMEOUT(server->connectionCount(), 0, TestSupport::patienceMs);
    QVERIFY(server->isListening());
}

void TestSingleInstance::unfinishedMessageTimesOut()
{
    auto server = serve();
    QVERIFY(server);
    // Long enough that the connection is surely seen held before it is closed.
    server->setBounds(16, 1s, 10s);
    const QByteArray whole = message({"/never/finished.mp4"});
    const int fd = connectTo(socketPath());
    QVERIFY(fd >= 0);
    QCOMPARE(::send(fd, whole.constData(), 12, MSG_NOSIGNAL), ssize_t(12));
    QTRY_COMPARE_WITH_TIMEOUT(server->connectionCount(), 1, TestSupport::patienceMs);
    QTRY_VERIFY_WITH_TIMEOUT(closedByServer(fd), TestSupport::patienceMs);
    ::close(fd);
    QCOMPARE(server->connectionCount(), 0);
    QCOMPARE(received_, ByteList());
    QCOMPARE(handOver({"/next.mp4"}).taken, 1u);
}

// With every descriptor in use the server can't accept; it keeps its socket and takes the
// waiting launch once descriptors are free again. (Qt's own local server gives up its socket
// here, and every later launch starts another Reelview.)
void TestSingleInstance::survivesRunningOutOfDescriptors()
{
    auto server = serve();
    QVERIFY(server);
    rlimit saved{};
    QCOMPARE(::getrlimit(RLIMIT_NOFILE, &saved), 0);
    rlimit low = saved;
    low.rlim_cur = std::min<rlim_t>(saved.rlim_cur, 512);
    QCOMPARE(::setrlimit(RLIMIT_NOFILE, &low), 0);

    const QByteArray path = socketPath();
    // The launch's thread is made while descriptors are still there (a thread's start may take
    // one, under the sanitizers for instance); it hands over once it is told to.
    std::promise<void> go;
    auto launch = std::async(std::launch::async, [path, told = go.get_future()] {
        told.wait();
        return Platform::handOver(path, {"/late.mp4"}, 60s);
    });
    // Told in any case, so a check that fails before it doesn't leave the thread waiting.
    auto tell = qScopeGuard([&go] { go.set_value(); });
    std::vector<int> filler;
    for (int fd; (fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC)) >= 0;)
        filler.push_back(fd);
    QCOMPARE(errno, EMFILE);
    // One descriptor left, for the launch's socket: once it waits in the backlog with its message
    // sent, the server has none to accept it with.
    ::close(filler.back());
    filler.pop_back();
    // Each of the server's warnings is one attempt to accept that found no descriptor.
    static std::atomic<int> refusals;
    refusals = 0;
    const QtMessageHandler previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext &context, const QString &text) {
        if (qstrcmp(context.category, "reelview.instance") == 0 && text.startsWith(QLatin1String("could not accept")))
            ++refusals;
    });
    tell.dismiss();
    go.set_value();
    // Two attempts: the server met the shortage and came back for another try.
    const bool triedTwice = QTest::qWaitFor([] { return refusals >= 2; }, TestSupport::patienceMs);
    const bool stillListening = server->isListening() && QFileInfo::exists(QString::fromUtf8(path));
    const bool nothingYet = received_.isEmpty();
    for (int fd : filler)
        ::close(fd);
    ::setrlimit(RLIMIT_NOFILE, &saved);
    qInstallMessageHandler(previous);
    QVERIFY(triedTwice);
    QVERIFY(stillListening);
    QVERIFY(nothingYet);
    while (launch.wait_for(0s) != std::future_status::ready)
        QTest::qWait(5);
    QCOMPARE(launch.get().taken, 1u);
    QCOMPARE(received_, ByteList{"/late.mp4"});
}

// A cleaner of temporary files removes the socket: the server listens there again.
void TestSingleInstance::removedSocketIsMadeAnew()
{
    auto server = serve();
    QVERIFY(server);
    server->setBounds(16, 5s, 50ms);
    QCOMPARE(::unlink(socketPath().constData()), 0);
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(QString::fromUtf8(socketPath())), TestSupport::patienceMs);
    QCOMPARE(handOver({"/again.mp4"}).taken, 1u);
    QCOMPARE(received_, ByteList{"/again.mp4"});
}

void TestSingleInstance::cleanedFolderKeepsTheClaim_data()
{
    QTest::addColumn<QStringList>("removed"); // in this order: socket, lock, folder

    QTest::newRow("the socket") << QStringList{"socket"};
    QTest::newRow("the lock file") << QStringList{"lock"};
    QTest::newRow("the socket and the lock file") << QStringList{"socket", "lock"};
    QTest::newRow("the whole folder") << QStringList{"socket", "lock", "folder"};
}

// A cleaner of temporary files removes what lies in the instance's folder, or the folder itself.
// The running Reelview goes on holding the claim, so the next launch hands its file over instead
// of starting a second Reelview, and it does so at once: the running one notices the removal
// (here with its periodic check of the socket turned off) rather than on its next round.
void TestSingleInstance::cleanedFolderKeepsTheClaim()
{
    QFETCH(QStringList, removed);
    auto server = serve();
    QVERIFY(server);
    server->setBounds(16, 5s, 24h);
    const QByteArray lock = folder_ + "/reelview.lock";
    QVERIFY(QFileInfo::exists(QString::fromUtf8(lock)));
    if (removed.contains(u"socket"))
        QCOMPARE(::unlink(socketPath().constData()), 0);
    if (removed.contains(u"lock"))
        QCOMPARE(::unlink(lock.constData()), 0);
    if (removed.contains(u"folder")) {
        QCOMPARE(::rmdir(folder_.constData()), 0);
        // A launch makes the folder anew when it finds none: the running Reelview must have it first.
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(QString::fromUtf8(socketPath())), TestSupport::patienceMs);
        QVERIFY(Platform::isPrivateFolder(folder_, false));
    }

    const QByteArray folder = folder_;
    const InstanceLaunch next = whileServing([folder] { return claimOrHandOver(folder, {"/after/cleaning.mp4"}, 60s); });

    QCOMPARE(next.outcome, InstanceLaunch::HandedOver);
    QCOMPARE(received_, ByteList{"/after/cleaning.mp4"});
    QVERIFY(server->isListening());
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(QString::fromUtf8(lock)), TestSupport::patienceMs);
}

// -- The claim ----------------------------------------------------------------------------------

// Launches at the same instant: exactly one claims, all the others hand over to it.
void TestSingleInstance::oneClaimOfManyAtOnce()
{
    constexpr int launches = 8;
    std::barrier startLine(launches);
    std::vector<std::future<InstanceLaunch>> results;
    const QByteArray folder = folder_;
    for (int i = 0; i < launches; ++i)
        results.push_back(std::async(std::launch::async, [&startLine, folder, i] {
            startLine.arrive_and_wait();
            return claimOrHandOver(folder, {"/launch/" + QByteArray::number(i)});
        }));
    std::unique_ptr<SingleInstance> server;
    int first = 0;
    int handedOver = 0;
    std::vector<bool> done(launches, false);
    for (int remaining = launches; remaining > 0;) {
        QTest::qWait(5);
        for (int i = 0; i < launches; ++i) {
            if (done[size_t(i)] || results[size_t(i)].wait_for(0s) != std::future_status::ready)
                continue;
            done[size_t(i)] = true;
            --remaining;
            InstanceLaunch launch = results[size_t(i)].get();
            if (launch.outcome == InstanceLaunch::First) {
                // The winner's claim is served at once, as main does.
                ++first;
                QVERIFY(launch.claim.isValid());
                server = std::make_unique<SingleInstance>(std::move(launch.claim));
                server->setReceiver([this](const QStringList &files) {
                    for (const QString &file : files)
                        received_.append(Platform::fileNameBytes(file));
                    return files.size();
                });
            } else {
                QVERIFY2(launch.outcome == InstanceLaunch::HandedOver, qPrintable(launch.problem));
                ++handedOver;
            }
        }
    }
    QCOMPARE(first, 1);
    QCOMPARE(handedOver, launches - 1);
    QCOMPARE(received_.size(), launches - 1);
}

// Once the running Reelview stops answering (it quits), a launch waits; once it has gone, the
// launch becomes the first Reelview itself.
void TestSingleInstance::closeLetsTheNextLaunchClaim()
{
    auto server = serve();
    QVERIFY(server);
    server->close();
    QVERIFY(!QFileInfo::exists(QString::fromUtf8(socketPath())));
    const QByteArray folder = folder_;
    const InstanceLaunch waiting = whileServing([folder] { return claimOrHandOver(folder, {"/x"}, 300ms); });
    QCOMPARE(waiting.outcome, InstanceLaunch::NotHandedOver);
    QVERIFY(waiting.problem.contains(QLatin1String("did not answer")));
    server.reset();
    const InstanceLaunch next = claimOrHandOver(folder, {"/x"}, 300ms);
    QCOMPARE(next.outcome, InstanceLaunch::First);
    QVERIFY(next.claim.isValid());
}

void TestSingleInstance::namesInProblemsAreEscaped_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QString>("shown");

    QTest::newRow("a terminal's title sequence") << QByteArray("/m/\x1b]0;owned\x07.mp4") << "/m/\\x1b]0;owned\\x07.mp4";
    QTest::newRow("a newline that fakes a line") << QByteArray("/m/a.mp4\nreelview: all fine") << "/m/a.mp4\\nreelview: all fine";
    QTest::newRow("a cursor move, C1 form") << QByteArray("/m/\xc2\x9b" "2J.mp4") << "/m/\\u009b2J.mp4";
    QTest::newRow("a byte that isn't UTF-8") << QByteArray("/m/caf\xe9.mp4") << "/m/caf\\xe9.mp4";
}

// A name is bytes that anyone may choose: the standard error stream shows each one on its line
// with its control characters escaped, never as a command to the terminal.
void TestSingleInstance::namesInProblemsAreEscaped()
{
    QFETCH(QByteArray, name);
    QFETCH(QString, shown);
    // A Reelview that holds the claim but doesn't answer yet.
    InstanceLaunch running = claimOrHandOver(folder_, {});
    QVERIFY(running.claim.isValid());

    const InstanceLaunch launch = claimOrHandOver(folder_, {name}, 300ms);

    QCOMPARE(launch.outcome, InstanceLaunch::NotHandedOver);
    const QStringList lines = launch.problem.split(u'\n');
    QCOMPARE(lines, (QStringList{"a Reelview is running but did not answer; not opened:", "  " + shown}));
    for (const QChar c : launch.problem)
        QVERIFY2(c == u'\n' || (c.category() != QChar::Other_Control && !c.isSurrogate()), qPrintable(lines.last()));
}

QTEST_GUILESS_MAIN(TestSingleInstance)
#include "tst_singleinstance.moc"
