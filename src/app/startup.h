#pragma once

#include "app/documentqueue.h"

class App;

// Runs once before the event loop: file types, the application object with its menu bar, the
// application's menu handlers. What it makes or sets lives as long as app (see App).
void Startup(App &app);

// How queued documents open: each through App's OpenDocument; the next once this one has
// finished (the movie window's open is over, its message dismissed). A file whose turn comes
// after the movie window has closed (Reelview quits, perhaps with the preference file's message
// still up) is not opened.
DocumentQueue::Opener documentOpener(App &app);
// True once the movie window has closed: Reelview quits, and takes no more files.
bool quitting();

// Queues the Open event for when the loop runs; the documents waiting in `documents` (the command
// line's files first) start opening after it, one OpenDocument at a time. A quit by signal that
// came before the Open event is carried out right after it.
void queueLaunchEvents(App &app, DocumentQueue &documents);

// The system's quit request by signal (SIGTERM, SIGINT, SIGHUP). Nobody may be there to dismiss a
// box, and a box would hold the quit for good: from here on every message (the preference
// file's, an exception's report) goes to the standard error stream, and a box already up stops
// waiting. Before the launch's Open event has run (the signal came while Reelview started) the
// quit waits for it, so the preferences are loaded before they are saved.
void quitOnSignal(App &app);
