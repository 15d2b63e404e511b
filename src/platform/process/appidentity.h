#pragma once

#include <QByteArray>
#include <QString>

// Who Reelview is and where its files live; set once by the build.
namespace Platform {

QString applicationName();
QString creatorCode();
int majorVersion();
int minorVersion();
// The major and minor version numbers in decimal joined by "." ("1.0").
QString versionText();
// The maker's web-site host: Help pages, the About window's address line, the update request.
QString webHost();
// Where Reelview's data (translations, pictures) lives: <prefix>/share/reelview when installed,
// the build tree's share/reelview when run from there (the tests' programs, one folder down, find
// it as an installed program does). Empty when neither is there: Reelview then runs without its
// pictures and translations rather than reading a folder of another build or machine.
QString dataFolder();
// Tests point the data folder elsewhere; an empty text restores the real one.
void setDataFolderOverride(const QString &folder);
// The user's home folder, as bytes: $HOME when that names an absolute folder, otherwise (unset,
// empty, relative: a service, a cron job, "env -i") the one the password database gives for this
// user. Empty when neither has one.
QByteArray homeFolder();
// The user's preferences folder (XDG config: $XDG_CONFIG_HOME when absolute, else .config in the
// home folder), created 0700 when missing; empty when it can't be had.
QString preferencesFolder();
// Tests point the preferences folder elsewhere; an empty text restores the real one.
void setPreferencesFolderOverride(const QString &folder);

} // namespace Platform
