// Feeds arbitrary bytes to the command line as its arguments (split at NUL, as the system hands
// them over: an argument can hold any other byte) and checks what must hold whatever they are:
// - Qt gets argv[0], then some of the arguments in their order, then a null pointer;
// - every other argument is a file, but for the first "--" that ends the options; each file is
//   the argument's bytes, made absolute against the current folder, nothing lost or added;
// - a file name survives the trip to a QString and back byte for byte;
// - as the standard error stream shows a name, a terminal acts on none of it (no control
//   character, no byte that isn't UTF-8, no mark that turns text backwards) and it reads back to
//   the name's very bytes, so two names never show alike.
#include "platform/process/commandline.h"
#include "platform/process/filename.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

void check(bool condition)
{
    if (!condition)
        std::abort();
}

// The bytes a shown name stands for: the escapes read back.
QByteArray unescaped(const QString &shown)
{
    QByteArray out;
    for (qsizetype i = 0; i < shown.size(); ++i) {
        const QChar c = shown.at(i);
        if (c != u'\\') {
            if (c.isHighSurrogate()) {
                check(i + 1 < shown.size() && shown.at(i + 1).isLowSurrogate());
                out += QString(shown.mid(i, 2)).toUtf8();
                ++i;
            } else {
                out += QString(c).toUtf8();
            }
            continue;
        }
        check(i + 1 < shown.size());
        const QChar kind = shown.at(++i);
        if (kind == u'\\') {
            out += '\\';
        } else if (kind == u'n') {
            out += '\n';
        } else if (kind == u'r') {
            out += '\r';
        } else if (kind == u't') {
            out += '\t';
        } else if (kind == u'x' || kind == u'u') {
            const int digits = kind == u'x' ? 2 : 4;
            check(i + digits < shown.size());
            bool ok = false;
            const uint value = shown.mid(i + 1, digits).toUInt(&ok, 16);
            check(ok);
            i += digits;
            if (kind == u'x')
                out += char(value); // a byte as it was
            else
                out += QString(QChar(char16_t(value))).toUtf8();
        } else {
            check(false);
        }
    }
    return out;
}

bool isShownSafely(const QString &shown)
{
    for (qsizetype i = 0; i < shown.size(); ++i) {
        const char16_t c = shown.at(i).unicode();
        if (c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x061C || c == 0x200E || c == 0x200F
            || (c >= 0x2028 && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069))
            return false;
        if (QChar::isHighSurrogate(c) && i + 1 < shown.size() && QChar::isLowSurrogate(shown.at(i + 1).unicode()))
            ++i;
        else if (QChar::isSurrogate(c))
            return false;
    }
    // What reaches the terminal is valid UTF-8.
    return QString::fromUtf8(shown.toUtf8()) == shown;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    // The first byte chooses the current folder: one, or none (it was deleted).
    const QByteArray folder = size > 0 && data[0] % 2 ? QByteArray("/home/u/films") : QByteArray();
    QList<QByteArray> arguments = QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)).split('\0');
    std::vector<char *> argv;
    for (QByteArray &argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    const int argc = int(argv.size()) - 1;

    const Platform::CommandLine line = Platform::CommandLine::parse(argc, argv.data(), folder);

    check(line.qtArguments.size() >= 2 && line.qtArguments.front() == argv[0] && line.qtArguments.back() == nullptr);
    check(line.qtArgumentCount() == int(line.qtArguments.size()) - 1);
    // Qt's arguments are argv's own, in order; the rest are files but for the first "--".
    size_t nextQt = 1;
    bool endSeen = false;
    QList<QByteArray> expected;
    for (int i = 1; i < argc; ++i) {
        if (nextQt < line.qtArguments.size() - 1 && line.qtArguments[nextQt] == argv[size_t(i)]) {
            check(!endSeen);
            ++nextQt;
            continue;
        }
        const QByteArray argument(argv[size_t(i)]);
        if (!endSeen && argument == "--") {
            endSeen = true;
            continue;
        }
        expected.append(argument.isEmpty() || argument.startsWith('/') || folder.isEmpty() ? argument
                                                                                          : folder + '/' + argument);
    }
    check(nextQt == line.qtArguments.size() - 1);
    check(line.files == expected);

    for (const QByteArray &file : line.files) {
        check(file.isEmpty() || file.startsWith('/') || folder.isEmpty());
        const QString name = Platform::fileNameFromBytes(file);
        check(Platform::fileNameBytes(name) == file);
        const QString shown = Platform::printableText(name);
        check(isShownSafely(shown));
        check(unescaped(shown) == file);
    }
    return 0;
}
