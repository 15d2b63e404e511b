// The maker's server for the end-to-end update scenario: listens on 127.0.0.1:PORT and either
// never answers (silent) or answers every request with the bytes of REPLYFILE and closes.
// Each request it receives is written to standard output as it came.
//   e2e_update_server PORT silent
//   e2e_update_server PORT reply REPLYFILE
//   e2e_update_server up        brings the loopback interface up (in a fresh network namespace)
#include "loopbackserver.h"

#include <QCoreApplication>
#include <QFile>

#include <cstdio>
#include <cstring>
#include <net/if.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// What `ip link set lo up` does, without needing iproute2.
int loopbackUp()
{
    const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    if (fd < 0)
        return 1;
    ifreq request{};
    std::strncpy(request.ifr_name, "lo", IFNAMSIZ - 1);
    int status = 1;
    if (::ioctl(fd, SIOCGIFFLAGS, &request) == 0) {
        request.ifr_flags |= IFF_UP | IFF_RUNNING;
        status = ::ioctl(fd, SIOCSIFFLAGS, &request) == 0 ? 0 : 1;
    }
    ::close(fd);
    return status;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc == 2 && std::strcmp(argv[1], "up") == 0)
        return loopbackUp();
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3)
        return 2;
    LoopbackServer server(args.at(1).toUShort());
    if (server.port() == 0) {
        std::fprintf(stderr, "cannot listen on 127.0.0.1:%s\n", qPrintable(args.at(1)));
        return 1;
    }
    if (args.at(2) == QLatin1String("reply")) {
        QFile reply(args.value(3));
        if (!reply.open(QIODevice::ReadOnly))
            return 2;
        server.setReply(reply.readAll());
    } else {
        server.setScript({}, LoopbackServer::End::StaySilent);
    }
    QObject::connect(&server, &LoopbackServer::requestReceived, [](const QByteArray &request) {
        std::fwrite(request.constData(), 1, size_t(request.size()), stdout);
        std::fflush(stdout);
    });
    std::fprintf(stderr, "listening\n");
    return app.exec();
}
