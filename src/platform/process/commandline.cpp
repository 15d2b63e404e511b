#include "platform/process/commandline.h"

#include <QByteArrayView>

#include <cerrno>
#include <unistd.h>

namespace Platform {

namespace {

// The options that Qt's application object takes out of argv, as Qt 6 spells them (one dash;
// Qt accepts two as well). Those of the X11 platform are here too: given to another platform
// they are ignored, never mistaken for files.
constexpr QByteArrayView optionsWithValue[] = {
    "platform", "platformpluginpath", "platformtheme", "plugin", "qwindowgeometry", "qwindowtitle",
    "qwindowicon", "session", "style", "stylesheet", "qmljsdebugger", "geometry", "title", "icon",
    "display", "name", "visual",
};
constexpr QByteArrayView optionsWithEquals[] = {"style=", "stylesheet=", "qmljsdebugger="};
constexpr QByteArrayView flags[] = {"reverse", "testability", "widgetcount", "qdevel", "nograb", "dograb"};

// The option's name without its dashes, or an empty view when the argument is no option.
QByteArrayView optionName(QByteArrayView argument)
{
    if (argument.startsWith("--"))
        argument = argument.sliced(2);
    else if (argument.startsWith('-'))
        argument = argument.sliced(1);
    else
        return {};
    return argument;
}

bool isOneOf(QByteArrayView name, const auto &list)
{
    for (QByteArrayView option : list)
        if (name == option)
            return true;
    return false;
}

bool startsWithOneOf(QByteArrayView name, const auto &list)
{
    for (QByteArrayView option : list)
        if (name.startsWith(option))
            return true;
    return false;
}

} // namespace

CommandLine CommandLine::parse(int argc, char **argv, const QByteArray &currentFolder)
{
    CommandLine line;
    if (argc > 0)
        line.qtArguments.push_back(argv[0]);
    bool options = true;
    for (int i = 1; i < argc; ++i) {
        const QByteArrayView argument(argv[i]);
        if (options && argument == "--") {
            options = false;
            continue;
        }
        const QByteArrayView name = options ? optionName(argument) : QByteArrayView();
        if (!name.isEmpty() && isOneOf(name, optionsWithValue)) {
            line.qtArguments.push_back(argv[i]);
            if (i + 1 < argc)
                line.qtArguments.push_back(argv[++i]);
        } else if (!name.isEmpty() && (isOneOf(name, flags) || startsWithOneOf(name, optionsWithEquals))) {
            line.qtArguments.push_back(argv[i]);
        } else {
            line.files.append(absoluteFileName(argument.toByteArray(), currentFolder));
        }
    }
    line.qtArguments.push_back(nullptr);
    return line;
}

QByteArray currentFolder()
{
    QByteArray folder(4096, Qt::Uninitialized);
    while (!::getcwd(folder.data(), size_t(folder.size()))) {
        if (errno != ERANGE || folder.size() > (1 << 20))
            return {};
        folder.resize(folder.size() * 2);
    }
    folder.truncate(qsizetype(qstrlen(folder.constData())));
    // Linux marks a folder that was deleted under us this way: it names nothing any more.
    if (!folder.startsWith('/'))
        return {};
    return folder;
}

QByteArray absoluteFileName(const QByteArray &name, const QByteArray &folder)
{
    if (name.isEmpty() || name.startsWith('/') || folder.isEmpty())
        return name;
    return folder.endsWith('/') ? folder + name : folder + '/' + name;
}

} // namespace Platform
