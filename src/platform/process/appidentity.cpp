#include "platform/process/appidentity.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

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

QString preferencesFolder()
{
    if (!preferencesOverride().isEmpty())
        return preferencesOverride();
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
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
