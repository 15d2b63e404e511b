#include "app/menuitems.h"

#include "app/app.h"
#include "app/menu.h"
#include "platform/exception.h"

#include <QAction>

namespace {

QAction *installedMenuItem(const QString &name)
{
    App *app = App::instance();
    if (!app)
        throw Platform::NilObjectException();
    Menu *bar = app->menuBar();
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
