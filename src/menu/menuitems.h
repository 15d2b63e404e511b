#pragma once

class QAction;

// The two items whose captions the movie window switches, looked up by name in the application's
// installed menu bar on every call. Each raises Platform::NilObjectException when start-up has
// not installed the bar yet or the item is missing.
QAction *SizeFullScreenWindow();
QAction *MovieShowHideController();
