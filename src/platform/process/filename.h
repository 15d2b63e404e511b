#pragma once

#include <QByteArray>
#include <QString>

namespace Platform {

// A Linux file name is bytes, not text: most are UTF-8, but a name from an old disk or a
// Windows share may hold Latin-1 bytes that no text encoding round-trips. Reelview keeps such a
// name in a QString all the same: UTF-8 sequences as their characters, every other byte b as the
// lone surrogate U+DC00 + b (never produced by decoding valid UTF-8). Text made from such a name
// (a window title) shows "?" for that byte; fileNameBytes gives the original bytes back exactly.
QString fileNameFromBytes(const QByteArray &bytes);
QByteArray fileNameBytes(const QString &name);

// The text as the standard error stream or a log may show it: anyone may choose a file name's
// bytes, and a terminal acts on control characters (a title, a cursor move, a line that looks
// like Reelview's own). Escaped, each as a visible sequence of ASCII: the C0 controls and DEL
// as \n, \r, \t or \xHH, a byte that isn't UTF-8 (from fileNameFromBytes) as \xHH, the C1
// controls, the line and paragraph separators and the marks that turn text backwards as
// \uHHHH, and the backslash itself as \\, so two different names never show alike. Every
// other character stays as it is. Written with one call to every name (or message that holds
// one) that goes to a terminal or a log.
QString printableText(const QString &text);

// What stat(2) says of the named file (links followed), asked with the name's own bytes.
struct FileStatus {
    bool exists = false;
    bool regular = false;
    qint64 size = 0;
};
FileStatus fileStatus(const QString &name);

} // namespace Platform
