#include "platform/process/appidentity.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <pwd.h>
#include <unistd.h>

namespace Platform {

namespace {
QString &preferencesOverride()
{
    static QString folder;
    return folder;
}

QString &dataOverride()
{
    static QString folder;
    return folder;
}
} // namespace

QString applicationName() { return QStringLiteral(REELVIEW_APPLICATION_NAME); }
QString creatorCode() { return QStringLiteral(REELVIEW_CREATOR_CODE); }
int majorVersion() { return REELVIEW_VERSION_MAJOR; }
int minorVersion() { return REELVIEW_VERSION_MINOR; }
QString versionText() { return QString::number(majorVersion()) + u'.' + QString::number(minorVersion()); }
QString webHost() { return QStringLiteral(REELVIEW_WEB_HOST); }

QString dataFolder()
{
    if (!dataOverride().isEmpty())
        return dataOverride();
    const QString appDir = QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QString();
    if (!appDir.isEmpty()) {
        const QString installed = QDir(appDir).absoluteFilePath(QStringLiteral("../share/reelview"));
        if (QFileInfo(installed).isDir())
            return QDir::cleanPath(installed);
        const QString beside = QDir(appDir).absoluteFilePath(QStringLiteral("share/reelview"));
        if (QFileInfo(beside).isDir())
            return QDir::cleanPath(beside);
    }
    return {};
}

void setDataFolderOverride(const QString &folder)
{
    dataOverride() = folder;
}

QByteArray homeFolder()
{
    const QByteArray home = qgetenv("HOME");
    if (home.startsWith('/'))
        return home;
    const passwd *user = ::getpwuid(::geteuid());
    return user && user->pw_dir && user->pw_dir[0] == '/' ? QByteArray(user->pw_dir) : QByteArray();
}

QString preferencesFolder()
{
    if (!preferencesOverride().isEmpty())
        return preferencesOverride();
    // Qt's answer takes the root folder for a missing HOME ("//.config", made as root): Qt's
    // is used only where HOME is as it should be.
    QString folder;
    if (qgetenv("XDG_CONFIG_HOME").startsWith('/') || qgetenv("HOME").startsWith('/')) {
        folder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    } else if (const QByteArray home = homeFolder(); !home.isEmpty()) {
        folder = QFile::decodeName(home) + QStringLiteral("/.config");
    }
    if (folder.isEmpty())
        return {};
    QDir dir(folder);
    if (!dir.exists()) {
        // XDG asks for 0700 on a config folder we create ourselves.
        if (!QDir().mkpath(folder))
            return {};
        QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    return folder;
}

void setPreferencesFolderOverride(const QString &folder)
{
    preferencesOverride() = folder;
}

} // namespace Platform
