// Switching the two toggled captions before the menus are shown.
#include "player/mainwindow.h"

void MainWindow::Event_EnableMenuItems() {}
