#include "player/filetypes.h"

#include <QHash>
#include <memory>

namespace FileTypes {

namespace {

std::unique_ptr<FileType> anyType;
std::unique_ptr<FileType> videoType;
QHash<QString, const FileType *> registered;

const QString kVideoExtensions = QStringLiteral(
    ".3gp;.3gpp;.avi;.dv;.dif;.flc;.fli;.m15;.m1a;.m1s;.m1v;.m75;.moov;.mov;.mp2;.mp4;.mpa;.mpe;"
    ".mpeg;.mpg;.mpg4;.mpm;.mpv;.qt;.vfw;.wmv");

std::unique_ptr<FileType> makeType(const QString &name, const QString &extensions)
{
    auto type = std::make_unique<FileType>();
    type->Name = name;
    type->Extensions = extensions;
    registered.insert(name, type.get());
    return type;
}

} // namespace

void Initialize()
{
    anyType = makeType(QStringLiteral("Any"), QString());
    videoType = makeType(QStringLiteral("Video"), kVideoExtensions);
}

void Release()
{
    registered.clear();
    anyType.reset();
    videoType.reset();
}

const FileType *pAny() { return anyType.get(); }
const FileType *pVideo() { return videoType.get(); }

QString All() { return QStringLiteral("Any;Video;"); }

QStringList nameFiltersFor(const QString &filter)
{
    QStringList filters;
    const QStringList names = filter.split(u';', Qt::SkipEmptyParts);
    for (const QString &name : names) {
        const FileType *type = registered.value(name);
        if (!type)
            continue;
        QStringList patterns;
        for (const QString &ext : type->Extensions.split(u';', Qt::SkipEmptyParts))
            patterns << u'*' + ext;
        if (patterns.isEmpty())
            patterns << QStringLiteral("*");
        filters << QStringLiteral("%1 (%2)").arg(type->Name, patterns.join(u' '));
    }
    return filters;
}

} // namespace FileTypes
