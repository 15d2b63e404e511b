// Switching the two toggled captions before the menus are shown.
#include "player/mainwindow.h"

#include "menu/menuitems.h"
#include "menu/menumodule.h"
#include "platform/process/exception.h"
#include "platform/movie/movieplayer.h"

#include <QAction>

void MainWindow::Event_EnableMenuItems()
{
    // Both commands toggle, so each caption names the state that choosing the item leads to.
    Platform::MoviePlayer *player = MainMoviePlayer();
    if (!player)
        throw Platform::NilObjectException();
    if (player->controller() == Platform::ControllerKind::none) {
        QAction *item = MovieShowHideController();
        item->setText(MenuModule::MovieShowControllerText());
    } else {
        QAction *item = MovieShowHideController();
        item->setText(MenuModule::MovieHideControllerText());
    }

    if (fullScreen()) {
        QAction *item = SizeFullScreenWindow();
        item->setText(MenuModule::SizeWindowText());
    } else {
        QAction *item = SizeFullScreenWindow();
        item->setText(MenuModule::SizeFullScreenText());
    }
}
