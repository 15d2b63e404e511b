/*
 * Builds and reads the bytes that pass over the hand-over socket. message writes the magic, the
 * count and each name with its length in front, and parse reads them back; reply and takenIn do
 * the same for the four-byte answer. socketAddress and peerIsThisUser prepare and check the socket
 * that carries them.
 */
#include "platform/process/handovermessage.h"

#include <QByteArrayView>

#include <algorithm>
#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace Platform::HandOver {

namespace {

constexpr char magic[] = "RVH1";
constexpr qsizetype magicSize = 4;

void appendNumber(QByteArray &out, std::uint32_t n)
{
    // Most significant byte first: 0x00000102 becomes the bytes 00 00 01 02.
    out += char(n >> 24);
    out += char(n >> 16);
    out += char(n >> 8);
    out += char(n);
}

// The caller must make sure four bytes exist from at; parse checks the size before each call.
std::uint32_t numberAt(const QByteArray &in, qsizetype at)
{
    const auto *p = reinterpret_cast<const unsigned char *>(in.constData()) + at;
    return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | std::uint32_t(p[3]);
}

} // namespace

QByteArray message(const QList<QByteArray> &names)
{
    QByteArray out(magic, magicSize);
    appendNumber(out, std::uint32_t(names.size()));
    for (const QByteArray &name : names) {
        appendNumber(out, std::uint32_t(name.size()));
        out += name;
    }
    return out;
}

Parse parse(const QByteArray &in, QList<QByteArray> *names)
{
    // Only the bytes received so far are compared, so "RV" alone stays Incomplete while "RX" is
    // Bad at once.
    if (!QByteArrayView(magic, magicSize).startsWith(QByteArrayView(in).first(std::min(in.size(), magicSize))))
        return Parse::Bad;
    if (in.size() < 8)
        return Parse::Incomplete;
    const std::uint32_t count = numberAt(in, 4);
    // The count is checked before any name is read, so an oversized count fails without waiting
    // for more bytes.
    if (count > maxFiles)
        return Parse::Bad;
    names->clear();
    qsizetype at = 8;
    for (std::uint32_t i = 0; i < count; ++i) {
        if (in.size() < at + 4)
            return Parse::Incomplete;
        const std::uint32_t length = numberAt(in, at);
        if (length > maxNameBytes)
            return Parse::Bad;
        if (in.size() < at + 4 + qsizetype(length))
            return Parse::Incomplete;
        const QByteArray name = in.mid(at + 4, length);
        if (name.contains('\0'))
            return Parse::Bad;
        names->append(name);
        at += 4 + length;
    }
    // Any byte after the last name makes the message Bad.
    return in.size() == at ? Parse::Complete : Parse::Bad;
}

QByteArray reply(std::uint32_t taken)
{
    QByteArray out;
    appendNumber(out, taken);
    return out;
}

std::uint32_t takenIn(const QByteArray &reply)
{
    // A reply shorter than four bytes counts as no names taken.
    return reply.size() >= replyBytes ? numberAt(reply, 0) : 0;
}

bool socketAddress(const QByteArray &path, sockaddr_un *address)
{
    *address = {};
    // The check uses >= so the zeroed address keeps a terminating NUL after the path.
    if (path.isEmpty() || path.size() >= qsizetype(sizeof address->sun_path))
        return false;
    address->sun_family = AF_UNIX;
    std::memcpy(address->sun_path, path.constData(), size_t(path.size()));
    return true;
}

bool peerIsThisUser(int fd)
{
    ucred credentials = {};
    socklen_t size = sizeof credentials;
    return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &size) == 0 && size == sizeof credentials
        && credentials.uid == ::geteuid();
}

} // namespace Platform::HandOver
