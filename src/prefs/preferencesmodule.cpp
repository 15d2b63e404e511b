#include "prefs/preferencesmodule.h"

#include "platform/process/appidentity.h"
#include "platform/process/filereplacement.h"
#include "platform/process/usermessage.h"
#include "prefs/commonpreferencesmodule.h"
#include "prefs/displaymode.h"
#include "prefs/prefslog.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <variant>

#include <cerrno>

#include <sys/xattr.h>

namespace PreferencesModule {

std::int32_t display_ = DisplayMode::fullScreenWithoutProportions;
bool automaticPlay_ = true;
std::int32_t preferencesWindowLeft_ = -1;
std::int32_t preferencesWindowTop_ = -1;
bool checkForUpdate_ = false;
bool resetPreferences_ = false;

namespace {

// The five stored values, in the order the file holds them, each with its key and the value it
// takes when the file has no non-empty entry for that key. Loading, saving and restoring the
// defaults walk this.
struct StoredValue {
    const char *key;
    std::variant<std::int32_t *, bool *> value;
    std::variant<std::int32_t, bool> fallback;
};

const StoredValue storedValues[] = {
    {"PREFERENCESWINDOWLEFT", &preferencesWindowLeft_, std::int32_t(-1)},
    {"PREFERENCESWINDOWTOP", &preferencesWindowTop_, std::int32_t(-1)},
    {"DISPLAY", &display_, DisplayMode::fullScreenWithoutProportions},
    {"AUTOMATICPLAY", &automaticPlay_, true},
    {"CHECKFORUPDATE", &checkForUpdate_, false},
};

const QString folderMissingMessage = QStringLiteral("The \"Preferences\" folder does not exist.");
const QString fileMissingMessage = QStringLiteral("The preferences file does not exist.");
const QString fileNotCreatedMessage = QStringLiteral("The preferences file could not be created.");

// Formed anew on every load and save: the folder may appear or vanish while Reelview runs.
// Empty when there is no usable folder.
QString preferencesFolder()
{
    const QString folder = Platform::preferencesFolder();
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return {};
    return folder;
}

// Best effort: the creator code travels with the file as an extended attribute where the file
// system keeps them (tmpfs without user xattrs, FAT and many network mounts don't).
void setCreatorCode(int fd)
{
    const QByteArray code = Platform::creatorCode().toLatin1();
    if (fsetxattr(fd, "user.creator", code.constData(), size_t(code.size()), 0) != 0)
        qCDebug(lcPrefs) << "creator code not set:" << qt_error_string(errno);
}

} // namespace

QString preferenceFile(const QString &folder, const QString &name)
{
    if (folder.isEmpty() || name.isEmpty() || name == u"." || name == u".." || name.contains(u'/')
        || name.contains(QChar(0)))
        return {};
    return QDir(folder).filePath(name);
}

void loadPreferences()
{
    const QString folder = preferencesFolder();
    if (folder.isEmpty())
        Platform::displayMessage(folderMissingMessage);
    else
        CommonPreferencesModule::loadFile(preferenceFile(folder, Platform::applicationName()));

    using namespace CommonPreferencesModule;
    for (const StoredValue &stored : storedValues) {
        const QString key = QLatin1String(stored.key);
        const bool defined = isValueOfVariableDefined(key);
        if (auto *integer = std::get_if<std::int32_t *>(&stored.value))
            **integer = defined ? getIntegerOfVariable(key) : std::get<std::int32_t>(stored.fallback);
        else if (auto *boolean = std::get_if<bool *>(&stored.value))
            **boolean = defined ? getBooleanOfVariable(key) : std::get<bool>(stored.fallback);
    }
}

void restoreDefaults()
{
    for (const StoredValue &stored : storedValues) {
        if (auto *integer = std::get_if<std::int32_t *>(&stored.value))
            **integer = std::get<std::int32_t>(stored.fallback);
        else if (auto *boolean = std::get_if<bool *>(&stored.value))
            **boolean = std::get<bool>(stored.fallback);
    }
    resetPreferences_ = false;
}

void savePreferences()
{
    const QString folder = preferencesFolder();
    if (folder.isEmpty()) {
        Platform::displayMessage(folderMissingMessage);
        return;
    }
    const QString file = preferenceFile(folder, Platform::applicationName());
    if (file.isEmpty()) {
        Platform::displayMessage(fileMissingMessage);
        return;
    }
    if (resetPreferences_) {
        // The next launch starts from the defaults; a failed delete changes nothing worth telling.
        // Its folder is reached as a save reaches it: never through another user's link.
        Platform::FileReplacement::remove(QFile::encodeName(file));
        return;
    }

    // Replaced all at once, through the user's own links only, and only where the user's own
    // regular file or nothing lies: a link of another user's (made in a shared folder), a device
    // node, a FIFO or a chain of links that never ends is left exactly as it is.
    Platform::FileReplacement out(QFile::encodeName(file));
    if (!out.isOpen()) {
        qCWarning(lcPrefs) << "could not create" << file << out.errorString();
        Platform::displayMessage(fileNotCreatedMessage);
        return;
    }
    setCreatorCode(out.handle());

    // The two identity lines are written for the reader's sake only: loading ignores them.
    QStringList lines = {
        QStringLiteral("APPLICATIONNAME = ") + Platform::creatorCode(),
        QStringLiteral("APPLICATIONVERSION = ") + Platform::versionText(),
    };
    for (const StoredValue &stored : storedValues) {
        QString text;
        if (auto *integer = std::get_if<std::int32_t *>(&stored.value))
            text = QString::number(**integer);
        else if (auto *boolean = std::get_if<bool *>(&stored.value))
            text = CommonPreferencesModule::getStringFromBoolean(**boolean);
        lines << QLatin1String(stored.key) + QStringLiteral(" = ") + text;
    }
    QByteArray bytes;
    for (const QString &line : lines)
        bytes += line.toLatin1() + '\n';
    // A write the disk cuts short (a full disk mid-file) fails the commit: the previous file stays.
    out.write(bytes);
    if (!out.commit()) {
        qCWarning(lcPrefs) << "could not write" << file << out.errorString();
        Platform::displayMessage(fileNotCreatedMessage);
    }
}

} // namespace PreferencesModule
