#include "platform/window/appicon.h"

#include "platform/process/appidentity.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace Platform {

QIcon applicationIcon()
{
    static const QString name = QStringLiteral("reelview");
    QIcon icon;
    const QString data = dataFolder();
    if (data.isEmpty())
        return QIcon::fromTheme(name);
    const QDir hicolor(data + QStringLiteral("/../icons/hicolor"));
    static const QRegularExpression sizeFolder(QStringLiteral("^(\\d+)x\\1$"));
    const QStringList folders = hicolor.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &folder : folders) {
        const QRegularExpressionMatch match = sizeFolder.match(folder);
        const QString file = hicolor.filePath(folder + QStringLiteral("/apps/") + name + QStringLiteral(".png"));
        if (match.hasMatch() && QFileInfo(file).isFile()) {
            const int size = match.captured(1).toInt();
            icon.addFile(file, QSize(size, size));
        }
    }
    if (icon.isNull())
        icon = QIcon::fromTheme(name);
    return icon;
}

} // namespace Platform
