#pragma once

class QAction;

// The two items whose captions the movie window switches, looked up by name in the application's
// menu bar on every call. Each raises Platform::NilObjectException while there is no bar (before
// start-up has built it, or after App has gone) or the item is missing.
QAction *SizeFullScreenWindow();
QAction *MovieShowHideController();
