#pragma once

#include <QByteArray>
#include <QList>

#include <vector>

namespace Platform {

// Reelview's command line:  reelview [Qt's options] [--] [FILE...]
// Qt's own options (-platform NAME, -style=NAME, -reverse ...) with their values are for the
// application object of the first Reelview; "--" ends the options; every other argument, and
// every argument after "--", is a file name, kept as the bytes the system gave (a name may start
// with "-", hold a newline or bytes that aren't UTF-8).
struct CommandLine {
    // argv[0], then Qt's options in their order, then a null pointer: what the application object
    // is constructed with. The texts are argv's own, so they live as long as the process.
    std::vector<char *> qtArguments;
    // The file names in their order, each made absolute against the current folder.
    QList<QByteArray> files;

    static CommandLine parse(int argc, char **argv, const QByteArray &currentFolder);
    // qtArguments' count, without the terminating null pointer.
    int qtArgumentCount() const { return int(qtArguments.size()) - 1; }
};

// The current folder as bytes; empty when it can't be had (it was deleted, say).
QByteArray currentFolder();

// name when it is absolute; else folder/name. A relative name stays as it is when there is no
// folder, and the empty name stays empty (it names no file).
QByteArray absoluteFileName(const QByteArray &name, const QByteArray &folder);

} // namespace Platform
