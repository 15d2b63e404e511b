// The playback, rate, volume and controller commands.
#include "player/mainwindow.h"

bool MainWindow::MoviePlay_Action() { return false; }
bool MainWindow::MovieStop_Action() { return false; }
bool MainWindow::MovieBeginning_Action() { return false; }
bool MainWindow::MovieEnd_Action() { return false; }
bool MainWindow::MovieIncreaseRate_Action() { return false; }
bool MainWindow::MovieDecreaseRate_Action() { return false; }
bool MainWindow::MovieResetRate_Action() { return false; }
bool MainWindow::MovieReverse_Action() { return false; }
bool MainWindow::VolumeIncrease_Action() { return false; }
bool MainWindow::VolumeDecrease_Action() { return false; }
bool MainWindow::VolumeMaximum_Action() { return false; }
bool MainWindow::VolumeMute_Action() { return false; }
bool MainWindow::MovieShowHideController_Action() { return false; }
