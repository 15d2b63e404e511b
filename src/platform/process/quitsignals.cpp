#include "platform/process/quitsignals.h"

#include "platform/process/exception.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <utility>

namespace Platform {

namespace {

constexpr int quitSignals[] = {SIGTERM, SIGINT, SIGHUP};

int quitPipe[2] = {-1, -1};
volatile sig_atomic_t requested = 0;

// Runs on whichever thread the signal lands on, between any two instructions of its code:
// async-signal-safe calls only, and errno as the interrupted code left it.
void onSignal(int)
{
    const int savedErrno = errno;
    requested = 1;
    const char byte = 1;
    // A full pipe already holds a pending quit.
    [[maybe_unused]] const ssize_t written = ::write(quitPipe[1], &byte, 1);
    errno = savedErrno;
}

} // namespace

void catchQuitSignals()
{
    if (quitPipe[0] >= 0)
        return;
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, quitPipe) != 0) {
        quitPipe[0] = quitPipe[1] = -1;
        return;
    }
    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigset_t three;
    sigemptyset(&three);
    for (int signal : quitSignals) {
        ::sigaction(signal, &action, nullptr);
        sigaddset(&three, signal);
    }
    // After the handler is in place: one that was waiting comes now, as a quit request.
    ::sigprocmask(SIG_UNBLOCK, &three, nullptr);
}

bool quitRequested()
{
    return requested != 0;
}

int quitNotice()
{
    return quitPipe[0];
}

void restoreDefaultQuitSignals()
{
    struct sigaction action = {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    for (int signal : quitSignals)
        ::sigaction(signal, &action, nullptr);
    for (int &end : quitPipe)
        if (end >= 0)
            ::close(std::exchange(end, -1));
}

void installQuitSignals(std::function<void()> onQuit)
{
    catchQuitSignals();
    if (quitPipe[0] < 0)
        return;
    auto *notifier = new QSocketNotifier(quitPipe[0], QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, [onQuit = std::move(onQuit)] {
        char buffer[64];
        while (::read(quitPipe[0], buffer, sizeof buffer) > 0) {
        }
        runGuarded(onQuit);
    });
}

} // namespace Platform
