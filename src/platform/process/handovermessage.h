#pragma once

#include <QByteArray>
#include <QList>

#include <cstdint>

struct sockaddr_un;

namespace Platform {

// What a launch and the running Reelview say to each other over the hand-over socket, a local
// stream socket. Every number is 32 bits, most significant byte first:
//   launch -> Reelview: "RVH1", the count of names, then each name as its length and its bytes;
//   Reelview -> launch: how many of the names it took, the first ones (its queue is bounded).
// Each end checks that the other runs as the same user (SO_PEERCRED) before a name passes.
namespace HandOver {

inline constexpr std::uint32_t maxFiles = 64;
// PATH_MAX less its terminating NUL: no longer name can be opened.
inline constexpr std::uint32_t maxNameBytes = 4095;
// The longest message a launch may send.
inline constexpr qsizetype maxMessageBytes = 8 + qsizetype(maxFiles) * (4 + maxNameBytes);
inline constexpr qsizetype replyBytes = 4;

// The launch's message for these names.
QByteArray message(const QList<QByteArray> &names);
// Reads a message as its bytes arrive: Complete when they are one whole message and nothing more
// (names then holds its names), Incomplete while more bytes could still make one, Bad when none
// can (another protocol, too many names, a name too long or holding NUL, bytes after the end).
enum class Parse { Incomplete, Bad, Complete };
Parse parse(const QByteArray &bytes, QList<QByteArray> *names);

// Reelview's answer: how many names it took.
QByteArray reply(std::uint32_t taken);
// The count in an answer of replyBytes bytes.
std::uint32_t takenIn(const QByteArray &reply);

// The socket's address for path; false when path is empty or too long for one.
bool socketAddress(const QByteArray &path, sockaddr_un *address);
// Whether the process at the other end of the connected socket fd runs as this user.
bool peerIsThisUser(int fd);

} // namespace HandOver

} // namespace Platform
