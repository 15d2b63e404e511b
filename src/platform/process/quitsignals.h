#pragma once

#include <functional>

namespace Platform {

// SIGTERM, SIGINT and SIGHUP are the system's quit request: Reelview quits as on the Quit command,
// saving the preferences, with status 0.
//
// catchQuitSignals is the first thing main does, before any library starts a thread (the handler
// is then in place for every thread). From then on none of the three ends the process: each sets
// a flag and writes a byte to a self-pipe, whatever thread it lands on. A signal that was blocked
// and waiting when Reelview started arrives here too: the three are unblocked. What the byte
// means is decided later, on the UI thread, by installQuitSignals; until then it waits.
void catchQuitSignals();

// True once one of the three has come. Async-signal-safe; any thread. A launch that is still
// handing its files over gives up when this turns true.
bool quitRequested();

// Becomes readable once one of the three has come; never read here (the UI thread drains it).
// A wait that must end on a quit request polls it with whatever it waits for. -1 before
// catchQuitSignals.
int quitNotice();

// For a child process of Reelview's that goes on without exec (the OpenGL check): the three end
// it again as they end any program, and it holds none of Reelview's pipe.
void restoreDefaultQuitSignals();

// The quit requests reach onQuit on the UI thread, one call for however many signals came at
// once, the ones that came before this call included. Needs the application object. Catches the
// signals first if catchQuitSignals has not run.
void installQuitSignals(std::function<void()> onQuit);

} // namespace Platform
