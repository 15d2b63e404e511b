#include "menu/menuitems.h"

#include "menu/menu.h"
#include "platform/process/exception.h"

#include <QAction>

namespace {

QAction *installedMenuItem(const QString &name)
{
    Menu *bar = Menu::existingInstance();
    if (!bar)
        throw Platform::NilObjectException();
    QAction *item = bar->findItem(name);
    if (!item)
        throw Platform::NilObjectException();
    return item;
}

} // namespace

QAction *SizeFullScreenWindow()
{
    return installedMenuItem(QStringLiteral("SizeFullScreenWindow"));
}

QAction *MovieShowHideController()
{
    return installedMenuItem(QStringLiteral("MovieShowHideController"));
}
