// The Size menu's commands.
#include "player/mainwindow.h"

bool MainWindow::SizeFullScreenWindow_Action() { return false; }
bool MainWindow::SizeEnlarge_Action() { return false; }
bool MainWindow::SizeReduce_Action() { return false; }
bool MainWindow::SizeIncreaseWidth_Action() { return false; }
bool MainWindow::SizeDecreaseWidth_Action() { return false; }
bool MainWindow::SizeIncreaseHeight_Action() { return false; }
bool MainWindow::SizeDecreaseHeight_Action() { return false; }
bool MainWindow::SizeRestoreProportions_Action() { return false; }
bool MainWindow::SizeRestoreSize_Action() { return false; }
