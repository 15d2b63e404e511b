#include "prefs/preferencesmodule.h"

#include "app/app.h"
#include "platform/appidentity.h"
#include "platform/exception.h"
#include "prefs/commonpreferencesmodule.h"
#include "prefs/prefslog.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <sys/xattr.h>

namespace PreferencesModule {

std::int32_t display_ = 0;
bool automaticPlay_ = true;
std::int32_t preferencesWindowLeft_ = -1;
std::int32_t preferencesWindowTop_ = -1;
bool checkForUpdate_ = false;
bool resetPreferences_ = false;

namespace {

const QString folderMissingMessage = QStringLiteral("The \"Preferences\" folder does not exist.");
const QString fileMissingMessage = QStringLiteral("The preferences file does not exist.");
const QString fileNotCreatedMessage = QStringLiteral("The preferences file could not be created.");

void displayMessage(const QString &text)
{
    App *const app = App::instance();
    if (!app)
        throw Platform::NilObjectException();
    app->displayMessage(text);
}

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
        displayMessage(folderMissingMessage);
    else
        CommonPreferencesModule::loadFile(preferenceFile(folder, Platform::applicationName()));

    using namespace CommonPreferencesModule;
    auto integer = [](const char *key, std::int32_t fallback) {
        const QString k = QLatin1String(key);
        return isValueOfVariableDefined(k) ? getIntegerOfVariable(k) : fallback;
    };
    auto boolean = [](const char *key, bool fallback) {
        const QString k = QLatin1String(key);
        return isValueOfVariableDefined(k) ? getBooleanOfVariable(k) : fallback;
    };
    preferencesWindowLeft_ = integer("PREFERENCESWINDOWLEFT", -1);
    preferencesWindowTop_ = integer("PREFERENCESWINDOWTOP", -1);
    display_ = integer("DISPLAY", 0);
    automaticPlay_ = boolean("AUTOMATICPLAY", true);
    checkForUpdate_ = boolean("CHECKFORUPDATE", false);
}

void savePreferences()
{
    const QString folder = preferencesFolder();
    if (folder.isEmpty()) {
        displayMessage(folderMissingMessage);
        return;
    }
    const QString file = preferenceFile(folder, Platform::applicationName());
    if (file.isEmpty()) {
        displayMessage(fileMissingMessage);
        return;
    }
    if (resetPreferences_) {
        // The next launch starts from the defaults; a failed delete changes nothing worth telling.
        QFile::remove(file);
        return;
    }

    // Written beside the file and renamed over it only once every line is in: a crash, a kill or
    // a full disk part-way leaves the previous file whole instead of a truncated one.
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly)) {
        qCWarning(lcPrefs) << "could not create" << file << out.errorString();
        displayMessage(fileNotCreatedMessage);
        return;
    }
    setCreatorCode(out.handle());

    using CommonPreferencesModule::getStringFromBoolean;
    const QString lines[] = {
        QStringLiteral("APPLICATIONNAME = ") + Platform::creatorCode(),
        QStringLiteral("APPLICATIONVERSION = ") + Platform::versionText(),
        QStringLiteral("PREFERENCESWINDOWLEFT = ") + QString::number(preferencesWindowLeft_),
        QStringLiteral("PREFERENCESWINDOWTOP = ") + QString::number(preferencesWindowTop_),
        QStringLiteral("DISPLAY = ") + QString::number(display_),
        QStringLiteral("AUTOMATICPLAY = ") + getStringFromBoolean(automaticPlay_),
        QStringLiteral("CHECKFORUPDATE = ") + getStringFromBoolean(checkForUpdate_),
    };
    bool written = true;
    for (const QString &line : lines) {
        const QByteArray bytes = line.toLatin1() + '\n';
        written = written && out.write(bytes) == bytes.size();
    }
    // Flushed here and checked: Qt 6.4's commit() overlooks a write that the disk cut short while
    // it flushes the buffer (a full disk mid-file), and would rename a truncated file into place.
    if (!written || !out.flush())
        out.cancelWriting();
    if (!out.commit()) {
        qCWarning(lcPrefs) << "could not write" << file << out.errorString();
        displayMessage(fileNotCreatedMessage);
    }
}

} // namespace PreferencesModule
